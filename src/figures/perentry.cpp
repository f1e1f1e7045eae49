#include "figures/perentry.h"

#include "figures/money.h"
#include "output/csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace quendrilo::backtest {

namespace {

// The bins of a magnitude m >= 0: 0 to 63 one each, then 32 to each power
// of two up to 2^33; a greater magnitude falls in the last.
constexpr std::uint64_t kExact = 64;
constexpr unsigned kSubBits = 5;   // 32 bins to a power of two
constexpr unsigned kTopPower = 32; // the bins end at 2^(kTopPower + 1) - 1
constexpr std::size_t kSideBins = kExact + (kTopPower - 6 + 1) * (1u << kSubBits);
constexpr std::size_t kBins = 2 * kSideBins;
constexpr std::uint64_t kTopMagnitude = (std::uint64_t{2} << kTopPower) - 1;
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

// The bins in the order of the values: the negative values (-1 - m for the
// bins of m, mirrored), then 0 and the positive ones.
constexpr std::size_t binOf(std::int64_t value)
{
    if (value >= 0)
        return kSideBins + sideBin(static_cast<std::uint64_t>(value));
    return kSideBins - 1 - sideBin(~static_cast<std::uint64_t>(value));
}

// The least and greatest values of bin `bin`.
struct Span {
    double least, greatest;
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
        return {-1.0 - static_cast<double>(high), -1.0 - static_cast<double>(low)};
    return {static_cast<double>(low), static_cast<double>(high)};
}

static_assert(binOf(-1) + 1 == binOf(0) && binOf(63) + 1 == binOf(64));
static_assert(binOf(INT64_MIN) == 0 && binOf(INT64_MAX) == kBins - 1);
static_assert(spanOf(binOf(-64)).least == -64 && spanOf(binOf(-65)).greatest == -65);
static_assert(spanOf(binOf(100)).least == 100 && spanOf(binOf(100)).greatest == 101);
static_assert(spanOf(kBins - 1).greatest == double(kTopMagnitude));

} // namespace

std::string PerEntry::csv() const
{
    std::string out = std::string(files::kPerEntryColumns) + "\r\n";
    for (std::size_t i = 1; i <= figures_.size(); ++i) {
        const Figures& f = at(i);
        out += std::to_string(i) + ',' + std::to_string(f.playing) + ',' + fixedText(f.p05, 1) +
               ',' + fixedText(f.median, 1) + ',' + fixedText(f.p95, 1) + "\r\n";
    }
    return out;
}

PerEntryTally::PerEntryTally(std::size_t entries)
    : entries_(entries),
      counts_((entries + kBlockEntries - 1) / kBlockEntries * kBlockEntries * kBins),
      lengths_(entries + 1)
{
    static_assert(kBins == backtest::kBins);
}

void PerEntryTally::bump(std::size_t at)
{
    const std::uint32_t before =
        std::atomic_ref<std::uint32_t>(counts_[at]).fetch_add(1, std::memory_order_relaxed);
    if (before == UINT32_MAX) {
        const std::lock_guard lock(wrapping_);
        ++wraps_[at];
    }
}

std::uint64_t PerEntryTally::countAt(std::size_t at) const
{
    std::uint64_t n = counts_[at];
    if (!wraps_.empty())
        if (const auto wrapped = wraps_.find(at); wrapped != wraps_.end())
            n += wrapped->second << 32;
    return n;
}

void PerEntryTally::add(std::span<const std::int64_t> totals)
{
    for (std::size_t i = 0; i < totals.size(); ++i)
        count(i, totals[i]);
    end(totals.size(), totals.empty() ? 0 : totals.back());
}

void PerEntryTally::count(std::size_t entry, std::int64_t total)
{
    if (entry < entries_)
        bump(cell(entry, binOf(total)));
}

void PerEntryTally::end(std::size_t played, std::int64_t last)
{
    played = std::min(played, entries_);
    lengths_[played].fetch_add(1, std::memory_order_relaxed);
    // From the entry after its last, the session counts with its last
    // balance: as many counts as a session played to its end.
    const std::size_t bin = binOf(played == 0 ? 0 : last);
    for (std::size_t i = played; i < entries_; ++i)
        bump(cell(i, bin));
}

PerEntry PerEntryTally::figures() const
{
    std::vector<PerEntry::Figures> figures(entries_);
    // The sessions that played each entry: those longer than it.
    std::uint64_t sessions = 0;
    for (std::size_t length = entries_ + 1; length-- > 0;) {
        if (length < entries_)
            figures[length].playing = sessions;
        sessions += lengths_[length].load(std::memory_order_relaxed);
    }
    if (sessions == 0)
        return PerEntry(std::move(figures), sessions); // no session played an entry
    // Every entry counts all the sessions, so each percentile lies between
    // the same two ranks at every entry: they are worked out once, with the
    // order to meet them in.
    const std::array<double, 3> shares{0.05, 0.5, 0.95};
    std::array<std::uint64_t, 6> ranks{};
    std::array<double, 3> fractions{};
    for (std::size_t q = 0; q < shares.size(); ++q) {
        const double h = static_cast<double>(sessions - 1) * shares[q];
        const auto below = static_cast<std::uint64_t>(h);
        ranks[2 * q] = below;
        ranks[2 * q + 1] = std::min(below + 1, sessions - 1);
        fractions[q] = h - std::floor(h);
    }
    std::array<std::size_t, 6> order{0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });

    for (std::size_t e = 0; e < entries_; ++e) {
        std::array<double, 6> values{};
        std::size_t next = 0;
        std::uint64_t before = 0; // values in the bins before
        for (std::size_t bin = 0; bin < kBins && next < order.size(); ++bin) {
            const std::uint64_t n = countAt(cell(e, bin));
            for (; next < order.size() && ranks[order[next]] < before + n; ++next) {
                const Span span = spanOf(bin);
                const double place = (static_cast<double>(ranks[order[next]] - before) + 0.5) /
                                     static_cast<double>(n);
                values[order[next]] = span.least + (span.greatest - span.least) * place;
            }
            before += n;
        }
        PerEntry::Figures& f = figures[e];
        std::array<double*, 3> out{&f.p05, &f.median, &f.p95};
        for (std::size_t q = 0; q < shares.size(); ++q)
            *out[q] = values[2 * q] + fractions[q] * (values[2 * q + 1] - values[2 * q]);
    }
    return PerEntry(std::move(figures), sessions);
}

} // namespace quendrilo::backtest
