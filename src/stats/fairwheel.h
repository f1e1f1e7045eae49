#pragma once

#include "intake/wheel.h"

#include <array>
#include <cstdint>
#include <string>

namespace quendrilo::stats {

// The fair-wheel check: Pearson's chi-square of the 37 counts against equal
// shares (entries / 37 expected for every number), with 36 degrees of
// freedom, at the 1% level. The test is only sound once every number is
// expected at least 5 times, hence the least number of entries.
inline constexpr std::int32_t kFairWheelMinEntries = 5 * kNumberCount; // 185
inline constexpr int kFairWheelDegrees = kNumberCount - 1;             // 36
inline constexpr double kFairWheelCritical = 58.62;                    // chi-square, 36 degrees, 1%

struct FairWheelCheck {
    std::int32_t entries = 0;
    double chiSquare = 0.0;     // 0 with no entries
    bool enoughEntries = false; // entries >= kFairWheelMinEntries
    // The counts fit a fair wheel: enough entries, and a statistic below
    // kFairWheelCritical.
    bool passes = false;
};

// The check of the counts of the numbers 0 to 36 (index = number).
FairWheelCheck checkFairWheel(const std::array<std::int32_t, kNumberCount>& counts);

// The check in one sentence, the same for the window and the command line:
// "The counts fit a fair wheel at the 1% level (chi-square 31.2, 36 degrees
// of freedom)."; "The counts do not fit a fair wheel at the 1% level
// (...)."; "The fair-wheel check needs at least 185 entries (12 so far)."
// The figure has one decimal and a decimal point whatever the locale.
std::string fairWheelSentence(const FairWheelCheck& check);

} // namespace quendrilo::stats
