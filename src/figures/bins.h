#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace quendrilo::backtest::bins {

// The bins in which the figures per entry and a summary's state count
// values they do not keep one by one: every value from -64 to 63 its own
// bin, and beyond, 32 bins to each power of two up to 2^33, so that a bin
// spans at most 1/32 of the values in it. The followed pairs' total of
// 32-bit balances stays within -3 * 2^31 and 3 * 2^31; a value beyond
// 2^33 falls in the outermost bin.
//
// The bins of a magnitude m >= 0: 0 to 63 one each, then 32 to each power
// of two; the negative values -1 - m take the bins of m, mirrored, so that
// the bins follow the order of the values.
inline constexpr std::uint64_t kExact = 64;
inline constexpr unsigned kSubBits = 5;   // 32 bins to a power of two
inline constexpr unsigned kTopPower = 32; // the bins end at 2^(kTopPower + 1) - 1
inline constexpr std::size_t kSideBins = kExact + (kTopPower - 6 + 1) * (1u << kSubBits);
inline constexpr std::size_t kBins = 2 * kSideBins;
inline constexpr std::uint64_t kTopMagnitude = (std::uint64_t{2} << kTopPower) - 1;
static_assert(3 * (std::uint64_t{1} << 31) <= kTopMagnitude); // every total of three pairs

constexpr std::size_t sideBin(std::uint64_t m)
{
    m = std::min(m, kTopMagnitude);
    if (m < kExact)
        return m;
    const unsigned power = static_cast<unsigned>(std::bit_width(m)) - 1; // 6 to kTopPower
    const std::uint64_t sub = (m >> (power - kSubBits)) & ((1u << kSubBits) - 1);
    return kExact + (power - 6) * (1u << kSubBits) + sub;
}

// The bin of `value`, 0 to kBins - 1, in the order of the values.
constexpr std::size_t binOf(std::int64_t value)
{
    if (value >= 0)
        return kSideBins + sideBin(static_cast<std::uint64_t>(value));
    return kSideBins - 1 - sideBin(~static_cast<std::uint64_t>(value));
}

// The least and the greatest value of a bin (of the outermost bins, those
// of the magnitudes up to 2^33).
struct Span {
    std::int64_t least = 0;
    std::int64_t greatest = 0;

    bool exact() const { return least == greatest; }
};

constexpr Span spanOf(std::size_t bin)
{
    const bool negative = bin < kSideBins;
    const std::size_t side = negative ? kSideBins - 1 - bin : bin - kSideBins;
    std::uint64_t low = side, high = side;
    if (side >= kExact) {
        const std::size_t q = side - kExact;
        const unsigned power = static_cast<unsigned>(6 + (q >> kSubBits));
        low = ((std::uint64_t{1} << kSubBits) + (q & ((1u << kSubBits) - 1))) << (power - kSubBits);
        high = low + (std::uint64_t{1} << (power - kSubBits)) - 1;
    }
    if (negative)
        return {-1 - static_cast<std::int64_t>(high), -1 - static_cast<std::int64_t>(low)};
    return {static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)};
}

static_assert(binOf(-1) + 1 == binOf(0) && binOf(63) + 1 == binOf(64));
static_assert(binOf(INT64_MIN) == 0 && binOf(INT64_MAX) == kBins - 1);
static_assert(spanOf(binOf(-64)).least == -64 && spanOf(binOf(-65)).greatest == -65);
static_assert(spanOf(binOf(100)).least == 100 && spanOf(binOf(100)).greatest == 101);
static_assert(spanOf(kBins - 1).greatest == static_cast<std::int64_t>(kTopMagnitude));
static_assert(binOf(spanOf(kBins / 2 + 500).least) == kBins / 2 + 500);

} // namespace quendrilo::backtest::bins
