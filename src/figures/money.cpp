/*
 * Reads a betting unit from the text of --unit into an integer scaled by 10^places, and prints
 * amounts of units as money through fixedText(). Parsing goes digit by digit, so the unit itself
 * never passes through floating point.
 */
#include "figures/money.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quendrilo::backtest {

std::optional<MoneyUnit> MoneyUnit::parse(std::string_view text)
{
    MoneyUnit unit{0, 0};
    bool point = false;
    bool digits = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // A second point, any other non-digit, or a decimal past kMaxPlaces refuses the whole
        // text.
        if (c < '0' || c > '9' || (point && unit.places == kMaxPlaces))
            return std::nullopt;
        digits = true;
        unit.places += point ? 1 : 0;
        unit.scaled = unit.scaled * 10 + (c - '0');
        if (unit.scaled > kMaxUnit * 10'000) // past the largest, whatever the places to come
            return std::nullopt;
    }
    std::int64_t one = 1;
    for (int i = 0; i < unit.places; ++i)
        one *= 10;
    // A lone "." has no digits and is refused; for "2.5", scaled is 25 and one is 10, so the bound
    // is 10'000'000.
    if (!digits || unit.scaled == 0 || unit.scaled > kMaxUnit * one)
        return std::nullopt;
    return unit;
}

std::string MoneyUnit::rule()
{
    return "an amount above 0 and up to " + std::to_string(kMaxUnit) +
           ", such as 2.5, with at most " + std::to_string(kMaxPlaces) + " decimals";
}

std::string MoneyUnit::text(long double units) const
{
    // For 1072 units at a unit of 2.5, the product with scaled 25 is 26800, which one division by
    // 10 brings to 2680.
    long double amount = units * static_cast<long double>(scaled);
    for (int i = 0; i < places; ++i)
        amount /= 10;
    return fixedText(amount, std::max(2, places));
}

std::string fixedText(long double value, int places)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Lf", places, value);
    std::string text = buf;
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace quendrilo::backtest
