/*
 * Computes Pearson's chi-square of the 37 number counts and turns the result into the one sentence
 * shown for it. checkFairWheel fills the FairWheelCheck that fairWheelSentence then reads.
 */
#include "stats/fairwheel.h"

#include <charconv>

namespace quendrilo::stats {

FairWheelCheck checkFairWheel(const std::array<std::int32_t, kNumberCount>& counts)
{
    FairWheelCheck check;
    for (std::int32_t c : counts)
        check.entries += c;
    // With no entries the expected count would be zero, so the sum is skipped and chiSquare stays
    // 0; 370 entries, for instance, give 10 expected per number.
    if (check.entries > 0) {
        const double expected = double(check.entries) / kNumberCount;
        for (std::int32_t c : counts) {
            const double d = c - expected;
            check.chiSquare += d * d / expected;
        }
    }
    check.enoughEntries = check.entries >= kFairWheelMinEntries;
    check.passes = check.enoughEntries && check.chiSquare < kFairWheelCritical;
    return check;
}

std::string fairWheelSentence(const FairWheelCheck& check)
{
    if (!check.enoughEntries)
        return "The fair-wheel check needs at least " + std::to_string(kFairWheelMinEntries) +
               " entries (" + std::to_string(check.entries) + " so far).";

    // to_chars ignores the locale, which the window sets from the
    // environment.
    char figure[32];
    // One fixed decimal, so 31.24 is written as 31.2.
    const auto end =
        std::to_chars(figure, figure + sizeof figure, check.chiSquare, std::chars_format::fixed, 1)
            .ptr;
    return std::string(check.passes ? "The counts fit" : "The counts do not fit") +
           " a fair wheel at the 1% level (chi-square " + std::string(figure, end) + ", " +
           std::to_string(kFairWheelDegrees) + " degrees of freedom).";
}

} // namespace quendrilo::stats
