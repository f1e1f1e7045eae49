#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendrilo::backtest {

// What one betting unit is worth, as --unit gives it: a positive decimal
// such as 2.5, with at most kMaxPlaces decimals, up to kMaxUnit.
struct MoneyUnit {
    static constexpr int kMaxPlaces = 4;
    static constexpr std::int64_t kMaxUnit = 1'000'000;

    std::int64_t scaled = 1; // the amount times 10^places
    int places = 0;          // the decimals given

    // "2.5" and the like; nothing for anything else ("2,5", "0", "1e3").
    static std::optional<MoneyUnit> parse(std::string_view text);
    // How --unit's help and its message say what it takes.
    static std::string rule();

    // `units` betting units as money, with two decimals (more if the unit
    // has more): 1072 units at 2.5 are "2680.00".
    std::string text(long double units) const;

    bool operator==(const MoneyUnit&) const = default;
};

// `value` with `places` decimals, and never "-0.00": a value that rounds
// to zero has no sign.
std::string fixedText(long double value, int places);

} // namespace quendrilo::backtest
