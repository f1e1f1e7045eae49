#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quendrilo {

// The wheel's facts, once, for every part that classifies a number (the
// letter histories, the statistics, the window's pictures): its numbers,
// the red and the black ones, the halves and the parities, and the dozen
// and column of a number, and their names.
inline constexpr std::int32_t kHighestNumber = 36;
inline constexpr int kNumberCount = kHighestNumber + 1; // 0 to 36

inline constexpr std::array<std::int32_t, 18> kRedNumbers{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                                          19, 21, 23, 25, 27, 30, 32, 34, 36};
inline constexpr std::array<std::int32_t, 18> kBlackNumbers{2,  4,  6,  8,  10, 11, 13, 15, 17,
                                                            20, 22, 24, 26, 28, 29, 31, 33, 35};

// The numbers 1 to 36 each have a colour, a half and a parity, one chance
// of each even-chance pair; the zero, and a number off the wheel, has none.
constexpr bool hasChances(std::int32_t n)
{
    return n >= 1 && n <= kHighestNumber;
}

// Bit n set for each red number n.
inline constexpr std::uint64_t kRedBits = [] {
    std::uint64_t bits = 0;
    for (std::int32_t n : kRedNumbers)
        bits |= std::uint64_t{1} << n;
    return bits;
}();

constexpr bool isRed(std::int32_t n)
{
    return hasChances(n) && (kRedBits >> n & 1) != 0;
}
constexpr bool isBlack(std::int32_t n)
{
    return hasChances(n) && (kRedBits >> n & 1) == 0;
}
// Low (manque) is 1 to 18, high (passe) 19 to 36.
constexpr bool isLow(std::int32_t n)
{
    return hasChances(n) && n <= 18;
}
constexpr bool isHigh(std::int32_t n)
{
    return hasChances(n) && n > 18;
}
constexpr bool isOdd(std::int32_t n)
{
    return hasChances(n) && n % 2 == 1;
}
constexpr bool isEven(std::int32_t n)
{
    return hasChances(n) && n % 2 == 0;
}

// 1 to 3 for the numbers 1 to 36, 0 for the zero (it is in no dozen).
constexpr int dozenOf(std::int32_t n)
{
    return hasChances(n) ? (n + 11) / 12 : 0;
}

// 1 to 3 (the column of 1, of 2, of 3), 0 for the zero.
constexpr int columnOf(std::int32_t n)
{
    return hasChances(n) ? (n - 1) % 3 + 1 : 0;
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

// The two tables split the numbers 1 to 36 between them, each number once.
static_assert([] {
    int red = 0;
    int black = 0;
    for (std::int32_t n = 1; n <= kHighestNumber; ++n) {
        red += isRed(n);
        black += isBlack(n);
    }
    for (std::int32_t n : kBlackNumbers)
        if (!isBlack(n))
            return false;
    return red == 18 && black == 18;
}());

} // namespace quendrilo
