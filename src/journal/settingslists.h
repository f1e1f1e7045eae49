#pragma once

#include "intake/pairs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendrilo::files {

// The pairs followed and their stop-loss limits as text, the way the
// command line takes them and a journal records them: "nr,eo" and
// "nr=10,eo=5", each pair by its key.

// The highest stop-loss limit.
inline constexpr std::int32_t kMaxStopLoss = 999;

// A whole number: decimal digits only (leading zeros are fine), from `min`
// to `max`. The one reader of a decimal number in the program's options
// and lists: the limits here, the command line's counts and seed.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t min,
                                         std::uint64_t max);

// A comma-separated list of pairs, each at most once; empty for none.
// Returns what is wrong, or nothing; `follow` holds exactly the pairs named.
std::string parseFollow(std::string_view list, PerPair<bool>& follow);

// pair=limit items, each pair at most once, limits 0 to kMaxStopLoss.
// Returns what is wrong, or nothing; a pair not named keeps its limit.
std::string parseStopLoss(std::string_view list, PerPair<std::int32_t>& limits);

// Where only the followed pairs are played (a backtest, a simulation), a
// stop-loss limit of a pair that is not followed would never be met: what
// is wrong ("eo is not followed: ..."), or nothing.
std::string checkLimitsFollowed(const PerPair<bool>& follow, const PerPair<std::int32_t>& limits);

// The lists parseFollow() and parseStopLoss() read back: the pairs
// followed, in table order; every pair's limit.
std::string followText(const PerPair<bool>& follow);
std::string stopLossText(const PerPair<std::int32_t>& limits);

} // namespace quendrilo::files
