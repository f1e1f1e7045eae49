#pragma once

#include <array>
#include <cstdint>

namespace quendrilo {

// The wheel's facts, for every part that classifies a number: the red and
// the black numbers (the classification fills its colour tables from
// them), and the dozen and column of a number.
inline constexpr std::array<std::int32_t, 18> kRedNumbers{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                                          19, 21, 23, 25, 27, 30, 32, 34, 36};
inline constexpr std::array<std::int32_t, 18> kBlackNumbers{2,  4,  6,  8,  10, 11, 13, 15, 17,
                                                            20, 22, 24, 26, 28, 29, 31, 33, 35};

inline constexpr std::int32_t kHighestNumber = 36;

constexpr bool isRed(std::int32_t n)
{
    for (std::int32_t r : kRedNumbers)
        if (r == n)
            return true;
    return false;
}

// 1 to 3 for the numbers 1 to 36, 0 for the zero (it is in no dozen).
constexpr int dozenOf(std::int32_t n)
{
    return n >= 1 && n <= kHighestNumber ? (n + 11) / 12 : 0;
}

// 1 to 3 (the column of 1, of 2, of 3), 0 for the zero.
constexpr int columnOf(std::int32_t n)
{
    return n >= 1 && n <= kHighestNumber ? (n - 1) % 3 + 1 : 0;
}

} // namespace quendrilo
