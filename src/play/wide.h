#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendrilo::backtest {

// Whole numbers of 128 bits, for the sums that pass 64: a session's sum of
// its entries' variances (37^2 times each, a whole number) passes 2^80 at
// the stakes a long session reaches, and the summary adds up the units
// staked and the results of any number of sessions exactly.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

// `value` in decimal, appended to `out`.
void appendDecimal(std::string& out, UInt128 value);
std::string decimalText(UInt128 value);
// Decimal digits only, at most `max`; nothing for anything else.
std::optional<UInt128> decimalNumber(std::string_view text, UInt128 max);

// Whether |m| <= (p / q) sqrt(v), decided on the whole numbers (q^2 m^2 <=
// p^2 v, in 256 bits): no rounding decides on which side a figure falls.
// p and q are small (at most 2^16).
bool withinRootTimes(Int128 m, UInt128 v, std::uint32_t p, std::uint32_t q);

// The same test as a value: m / sqrt(v) (0 for v = 0).
long double ratioToRoot(Int128 m, UInt128 v);

} // namespace quendrilo::backtest
