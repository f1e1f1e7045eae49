#include "backtest/perentry.h"

#include "backtest/money.h"
#include "output/csv.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quendrilo::backtest {

namespace {

// The bins of a magnitude m >= 0: 0 to 63 one each, then 32 to each power
// of two up to 2^63.
constexpr std::uint64_t kExact = 64;
constexpr unsigned kSubBits = 5; // 32 bins to a power of two
constexpr std::size_t kSideBins = kExact + (62 - 6 + 1) * (1u << kSubBits);
constexpr std::size_t kBins = 2 * kSideBins;

constexpr std::size_t sideBin(std::uint64_t m)
{
    if (m < kExact)
        return m;
    const unsigned power = static_cast<unsigned>(std::bit_width(m)) - 1; // 6 to 63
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

const std::size_t PerEntryTally::kTilesAcross = kBins / kTileBins;

PerEntryTally::PerEntryTally(std::size_t entries)
    : entries_(entries), played_(rowsFor(entries) * kTilesAcross),
      carried_(rowsFor(entries + 1) * kTilesAcross), tiles_(1), playing_(entries)
{
    static_assert(kBins % kTileBins == 0);
}

void PerEntryTally::count(std::vector<std::uint32_t>& directory, std::size_t entry,
                          std::int64_t value)
{
    const std::size_t bin = binOf(value);
    std::uint32_t& tile = directory[entry / kTileEntries * kTilesAcross + bin / kTileBins];
    if (tile == 0) {
        tile = static_cast<std::uint32_t>(tiles_.size());
        tiles_.emplace_back();
    }
    ++tiles_[tile][bin % kTileBins * kTileEntries + entry % kTileEntries];
}

template <typename Fn>
void PerEntryTally::forEachBin(const std::vector<std::uint32_t>& directory, std::size_t entry,
                               Fn&& fn) const
{
    const std::size_t row = entry / kTileEntries * kTilesAcross;
    for (std::size_t t = 0; t < kTilesAcross; ++t)
        if (const std::uint32_t tile = directory[row + t])
            for (std::size_t i = 0; i < kTileBins; ++i)
                if (const std::uint64_t n = tiles_[tile][i * kTileEntries + entry % kTileEntries])
                    fn(t * kTileBins + i, n);
}

void PerEntryTally::add(std::span<const std::int64_t> totals)
{
    ++sessions_;
    const std::size_t played = std::min(totals.size(), entries_);
    for (std::size_t i = 0; i < played; ++i) {
        ++playing_[i];
        count(played_, i, totals[i]);
    }
    // From the entry after its last, the session counts with its last
    // balance.
    if (played < entries_)
        count(carried_, played, played == 0 ? 0 : totals[played - 1]);
}

PerEntry PerEntryTally::figures() const
{
    std::vector<PerEntry::Figures> figures(entries_);
    if (sessions_ == 0)
        return PerEntry(std::move(figures), sessions_); // no session played an entry
    // Every entry counts all the sessions, so each percentile lies between
    // the same two ranks at every entry: they are worked out once, with the
    // order to meet them in.
    const std::array<double, 3> shares{0.05, 0.5, 0.95};
    std::array<std::uint64_t, 6> ranks{};
    std::array<double, 3> fractions{};
    for (std::size_t q = 0; q < shares.size(); ++q) {
        const double h = static_cast<double>(sessions_ - 1) * shares[q];
        const auto below = static_cast<std::uint64_t>(h);
        ranks[2 * q] = below;
        ranks[2 * q + 1] = std::min(below + 1, sessions_ - 1);
        fractions[q] = h - std::floor(h);
    }
    std::array<std::size_t, 6> order{0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });

    // The balances of every session at the entry: those carried from the
    // entries before, and those of the sessions that played it.
    std::vector<std::uint64_t> bins(kBins);
    auto add = [&](std::size_t bin, std::uint64_t n) { bins[bin] += n; };
    auto take = [&](std::size_t bin, std::uint64_t n) { bins[bin] -= n; };
    for (std::size_t e = 0; e < entries_; ++e) {
        forEachBin(carried_, e, add);
        forEachBin(played_, e, add);
        std::array<double, 6> values{};
        std::size_t next = 0;
        std::uint64_t before = 0; // values in the bins before
        for (std::size_t bin = 0; bin < kBins && next < order.size(); ++bin) {
            const std::uint64_t n = bins[bin];
            for (; next < order.size() && ranks[order[next]] < before + n; ++next) {
                const Span span = spanOf(bin);
                const double place = (static_cast<double>(ranks[order[next]] - before) + 0.5) /
                                     static_cast<double>(n);
                values[order[next]] = span.least + (span.greatest - span.least) * place;
            }
            before += n;
        }
        PerEntry::Figures& f = figures[e];
        f.playing = playing_[e];
        std::array<double*, 3> out{&f.p05, &f.median, &f.p95};
        for (std::size_t q = 0; q < shares.size(); ++q)
            *out[q] = values[2 * q] + fractions[q] * (values[2 * q + 1] - values[2 * q]);
        forEachBin(played_, e, take);
    }
    return PerEntry(std::move(figures), sessions_);
}

} // namespace quendrilo::backtest
