#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quendrilo {

// The wheel's facts, for every part that classifies a number: the red and
// the black numbers (the classification fills its colour tables from
// them), and the dozen and column of a number, and their names.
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

// The names of dozen d and column c (1 to 3): "D1" to "D3", "C1" to "C3".
inline constexpr std::array<std::string_view, 3> kDozenLabels{"D1", "D2", "D3"};
inline constexpr std::array<std::string_view, 3> kColumnLabels{"C1", "C2", "C3"};

constexpr std::string_view dozenLabel(int d)
{
    return kDozenLabels[static_cast<std::size_t>(d - 1)];
}
constexpr std::string_view columnLabel(int c)
{
    return kColumnLabels[static_cast<std::size_t>(c - 1)];
}

} // namespace quendrilo
