#include "play/wide.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quendrilo::backtest {

namespace {

// A number of 256 bits, as its high and low halves.
struct U256 {
    UInt128 high = 0;
    UInt128 low = 0;

    bool operator<=(const U256& other) const
    {
        return high != other.high ? high < other.high : low <= other.low;
    }
};

// x * y, exactly: four products of 64-bit halves.
U256 product(UInt128 x, UInt128 y)
{
    constexpr UInt128 kMask = ~std::uint64_t{0};
    const UInt128 x0 = x & kMask, x1 = x >> 64, y0 = y & kMask, y1 = y >> 64;
    const UInt128 p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    // The middle column: the high half of p00 and the low halves of the
    // cross products, with what carries out of it.
    const UInt128 middle = (p00 >> 64) + (p01 & kMask) + (p10 & kMask);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & kMask)};
}

} // namespace

void appendDecimal(std::string& out, UInt128 value)
{
    char digits[40]; // 2^128 has 39
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    std::reverse(digits, digits + n);
    out.append(digits, n);
}

std::string decimalText(UInt128 value)
{
    std::string text;
    appendDecimal(text, value);
    return text;
}

std::optional<UInt128> decimalNumber(std::string_view text, UInt128 max)
{
    if (text.empty())
        return std::nullopt;
    UInt128 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<UInt128>(c - '0');
        if (value > (max - digit) / 10)
            return std::nullopt; // past max, and never wraps round
        value = value * 10 + digit;
    }
    return value;
}

bool withinRootTimes(Int128 m, UInt128 v, std::uint32_t p, std::uint32_t q)
{
    const UInt128 a = m < 0 ? -static_cast<UInt128>(m) : static_cast<UInt128>(m);
    // p^2 v < 2^160, and q^2 a^2 >= a^2: past 2^80, a is outside.
    if (a >> 80 != 0)
        return false;
    const UInt128 qa = a * q; // below 2^96
    return product(qa, qa) <= product(static_cast<UInt128>(p) * p, v);
}

long double ratioToRoot(Int128 m, UInt128 v)
{
    if (v == 0)
        return 0;
    return static_cast<long double>(m) / std::sqrt(static_cast<long double>(v));
}

} // namespace quendrilo::backtest
