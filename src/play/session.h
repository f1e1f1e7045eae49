#pragma once

#include "intake/pairs.h"
#include "play/wide.h"
#include "run/run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quendrilo::backtest {

// The rules by which a player stops a session, each optional; with none,
// every session is played to its last entry unless it saturates (see
// EndReason). They are checked after each entry, on what the run shows
// then; B, T and W are betting units.
struct StopRules {
    // Ruined: the followed pairs' total balance is at or below -B, or their
    // next net stakes are more than is left (B plus the balance).
    std::optional<std::int64_t> bankroll;
    // A followed pair's next net stake is above T: the table takes no more.
    std::optional<std::int64_t> tableMax;
    // The total balance is at or above W: the player leaves, and places no
    // next bet.
    std::optional<std::int64_t> target;
    // A followed pair's stop-loss message would come at the next entry: the
    // pipeline's test, on the balance the notebook recorded with the pair's
    // last net bet (what a zero took since counts from the next number).
    bool quitOnAlarm = false;
};

// Why a session ended before its last entry. When several reasons hold
// after the same entry, the first in this order names the end: a player
// at the target leaves before any next bet could ruin them, meet the
// table's maximum or raise an alarm (and the bankroll's "at or below -B"
// cannot hold then).
enum class EndReason : std::uint8_t {
    None, // played to its last entry
    // A followed pair's balance or stake, or one of its sub-systems'
    // balances, reached the 32-bit bounds: the figures past it would be
    // the bounds', not the method's.
    Saturated,
    Target,
    Bankroll,
    TableMax,
    Alarm,
};
inline constexpr std::array<EndReason, 5> kEndReasons{EndReason::Saturated, EndReason::Target,
                                                      EndReason::Bankroll, EndReason::TableMax,
                                                      EndReason::Alarm};

// The most a session's var37 can hold, one pair's and the total's: a run's
// entries at stakes below 2^31 a pair. A record that holds more is not one
// this program wrote.
inline constexpr UInt128 kMaxPairVar37 = UInt128{1368} * (UInt128{1} << 62) * Run::LIMIT;
inline constexpr UInt128 kMaxTotalVar37 =
    UInt128{37 * 37 * kPairCount * kPairCount} * (UInt128{1} << 62) * Run::LIMIT;

// What a session's method is set beside: nothing, or a flat player.
enum class Compare : std::uint8_t { None, Flat };

// The reason as the records write it ("bankroll", "table_max", ...; empty
// for None), and back.
std::string_view endReasonName(EndReason reason);
std::optional<EndReason> endReasonNamed(std::string_view name);

// The flat player beside the method (Compare::Flat), through the same
// entries of the same run: at every entry at which a followed pair's net
// bet is open, one unit on that bet's chance (no net bet, no flat bet; a
// zero takes it as it takes the method's, and the entry that settles the
// bet stakes it again). It obeys StopRules::bankroll and ::target on its
// own balance and stakes, as the method does on its own; the table's
// maximum and the alarm are the method's and do not end it. A saturated
// run ends both. Once the method's session has ended, the run goes on for
// the flat player, which bets on the net bets the run still makes (the
// method's player places none of them, and its figures stay as they were
// at its end), until its own rules or the session's last entry end it.
struct FlatResult {
    std::int64_t final = 0;  // the followed pairs' total after the last entry it played
    std::int64_t low = 0;    // the lowest after any entry, or 0
    std::int64_t staked = 0; // one unit per open net bet, at every entry it played
    UInt128 var37 = 0;       // as SessionResult::totalVar37, of its bets
    // As the method's SessionResult::ended, ::endReason (Saturated, Target
    // or Bankroll) and ::bankrollNeeded.
    std::int32_t ended = 0;
    EndReason endReason = EndReason::None;
    std::int64_t bankrollNeeded = 0;

    bool operator==(const FlatResult&) const = default;
};

// What one session did, read from its run after each entry played.
struct SessionResult {
    std::int32_t entries = 0; // entries played
    std::int32_t rows = 0;    // notebook rows written

    // Per pair, the engine's balance after the last entry played (what a
    // zero took included), the lowest balance after any entry or 0 if it
    // never went below, and the highest net stake after any entry.
    PerPair<std::int32_t> finalBalance;
    PerPair<std::int32_t> lowBalance;
    PerPair<std::int32_t> maxStake;
    // The entry (1-based, within the session) at which the pair's first
    // stop-loss message came, or would have come had the session gone on
    // after its last entry played; 0 if none.
    PerPair<std::int32_t> firstAlarm;
    // The turnover: at every entry played, the stake of the pair's open
    // net bet, if it had one (a bet that a zero took stays open, and the
    // entry that settles it counts it again).
    PerPair<std::int64_t> staked;
    // The sum over the entries played of 37^2 V, V the variance of the
    // entry's result on a fair wheel given the bets open before it: with
    // x(k) the result if number k comes and S the units staked, 37^2 V =
    // 37 sum_k x(k)^2 - S^2, a whole number. For one pair's bet of stake s
    // it is 1368 s^2.
    PerPair<UInt128> var37;

    // The same for the sum of the followed pairs, entry by entry.
    std::int64_t totalFinal = 0;
    std::int64_t totalLow = 0;
    std::int64_t totalMaxStake = 0;
    std::int64_t totalStaked = 0;
    // The followed pairs' bets together: their covariances on the same
    // number included.
    UInt128 totalVar37 = 0;

    // The last entry played when a rule ended the session (0 if played to
    // its end), and the rule.
    std::int32_t ended = 0;
    EndReason endReason = EndReason::None;
    // The smallest bankroll B with which StopRules::bankroll would not
    // have ended the session as it was played (for a session the bankroll
    // ended, the one that would have carried it past that entry; for one
    // that reached its target, what carried it there, the rules before the
    // bankroll ending it whatever B).
    std::int64_t bankrollNeeded = 0;

    // The flat player's figures, with Compare::Flat.
    std::optional<FlatResult> flat;

    bool operator==(const SessionResult&) const = default;
};

// What watches a session's balances as it is played: the followed pairs'
// total after each entry (0-based) played, entry by entry; and with
// Compare::Flat the flat player's after each entry it played.
class BalanceWatcher {
public:
    virtual void balance(std::size_t entry, std::int64_t total) = 0;
    virtual void flatBalance(std::size_t /*entry*/, std::int64_t /*total*/) {}

protected:
    ~BalanceWatcher() = default;
};

// Plays `entries` (each 0 to 36; a session holds at most Run::LIMIT
// entries, so the capacity stop never comes) through a fresh run with the
// given settings until a rule ends it, and reads what the run shows after
// each entry, telling `watcher`, when given, the total balance then. With
// Compare::Flat the flat player plays beside the method, and the run goes
// on until both have ended.
SessionResult playSession(std::span<const std::int8_t> entries, const Settings& settings,
                          const StopRules& rules = {}, BalanceWatcher* watcher = nullptr,
                          Compare compare = Compare::None);

} // namespace quendrilo::backtest
