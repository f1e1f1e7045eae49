/*
 * Keeps a backtest summary's figures as exact sums, counts, extremes and binned distributions, so
 * that states built from any split of the sessions, added in any order, give the same whole.
 * EdgeCheck sums results, stakes and variances scaled by 37^2 in 128 bits, and derives the ratio,
 * the 95% interval and z from those sums. BinCounts counts values in a fixed set of bins, keeps
 * the least and greatest exactly, and reads percentiles by spreading a bin's values evenly across
 * it. LineState combines the two for one line, and Endings counts why sessions ended. SummaryState
 * and FlatState feed each session into these; a saturated session only reaches the counts. Every
 * merging add returns false when a count or sum would pass its bits.
 */
#include "figures/summarystate.h"

#include <algorithm>
#include <cmath>

namespace quendrilo::backtest {

namespace {

// 1.96 = 49 / 25, the half-width of a 95% interval in standard errors.
constexpr std::uint32_t kZ95Numerator = 49;
constexpr std::uint32_t kZ95Denominator = 25;

// The most a check's result or units staked may sum to, so that 37 M =
// 37 result + staked stays a 128-bit number; a run of the most sessions at
// the highest stakes stays below 2^90.
constexpr Int128 kMaxSum = Int128{1} << 120;

// Adds `more` into `to` and returns false if the sum passed 64 bits; `to` then holds the wrapped
// sum, so a caller that must leave a value unchanged adds into a copy, as BinCounts::add does.
bool addCount(std::uint64_t& to, std::uint64_t more)
{
    return !__builtin_add_overflow(to, more, &to);
}

} // namespace

// One session's figures: result and staked grow in 128 bits by 64-bit amounts, while the variance
// sum's overflow is latched and then stays set.
void EdgeCheck::add(std::int64_t result, std::int64_t staked, UInt128 var37)
{
    result_ += result;
    staked_ += staked;
    // Once overflowed_ is set, the short-circuit leaves var37_ where it stopped instead of adding
    // more.
    overflowed_ = overflowed_ || __builtin_add_overflow(var37_, var37, &var37_);
}

// Both sides are kept within ±2^120, so the trial sums cannot overflow 128 bits and can be checked
// before anything changes.
bool EdgeCheck::add(const EdgeCheck& other)
{
    const Int128 result = result_ + other.result_;
    const Int128 staked = staked_ + other.staked_;
    if (result > kMaxSum || result < -kMaxSum || staked > kMaxSum || staked < -kMaxSum)
        return false;
    result_ = result;
    staked_ = staked;
    // A variance overflow does not refuse the merge; it only marks the check as having no result.
    overflowed_ =
        overflowed_ || other.overflowed_ || __builtin_add_overflow(var37_, other.var37_, &var37_);
    return true;
}

// Clamping restores the ±2^120 bound that add() relies on; the variance sum and its flag are taken
// as given.
EdgeCheck EdgeCheck::of(Int128 result, Int128 staked, UInt128 var37, bool overflowed)
{
    EdgeCheck check;
    check.result_ = std::clamp(result, -kMaxSum, kMaxSum);
    check.staked_ = std::clamp(staked, -kMaxSum, kMaxSum);
    check.var37_ = var37;
    check.overflowed_ = overflowed;
    return check;
}

// Divides in long double before narrowing. For example, result -27 over 1000 staked gives -0.027.
std::optional<double> EdgeCheck::ratio() const
{
    if (staked_ <= 0)
        return std::nullopt;
    return static_cast<double>(static_cast<long double>(result_) /
                               static_cast<long double>(staked_));
}

// var37_ sums 37^2 V, so its root divided by 37 is sqrt(sum V). For example, var37 13690000 has
// root 3700, /37 gives 100, and with 10000 staked the half-width is 1.96·100/10000 = 0.0196.
std::optional<Interval> EdgeCheck::interval95() const
{
    if (!checked())
        return std::nullopt;
    const long double r = static_cast<long double>(result_) / static_cast<long double>(staked_);
    const long double half = 1.96L * std::sqrt(static_cast<long double>(var37_)) / 37 /
                             static_cast<long double>(staked_);
    return Interval{static_cast<double>(r - half), static_cast<double>(r + half)};
}

std::optional<double> EdgeCheck::z() const
{
    if (!checked())
        return std::nullopt;
    // m37() is 0 exactly when result/staked equals -1/37, so z measures 37 M against the root of
    // the scaled variance sum.
    return static_cast<double>(ratioToRoot(m37(), var37_));
}

std::optional<bool> EdgeCheck::holdsFairEdge() const
{
    if (!checked())
        return std::nullopt;
    // 1.96 is passed as 49/25, so the comparison of |37 M| with the root of var37 stays in whole
    // numbers.
    return withinRootTimes(m37(), var37_, kZ95Numerator, kZ95Denominator);
}

bool EdgeCheck::beyond(std::uint32_t bound) const
{
    // Without a check (nothing staked, or the variances overflowed), no bound is passed.
    return checked() && !withinRootTimes(m37(), var37_, bound, 1);
}

BinCounts::BinCounts() : counts_(bins::kBins) {}

// The first value sets both extremes; otherwise the initial 0 would bound them, so the values 5
// and 9 would give a least of 0 instead of 5.
void BinCounts::add(std::int64_t value)
{
    ++counts_[bins::binOf(value)];
    least_ = count_ == 0 ? value : std::min(least_, value);
    greatest_ = count_ == 0 ? value : std::max(greatest_, value);
    ++count_;
}

// The total is tried in a copy first; each bin holds at most the total, so once the total fits, no
// bin can overflow.
bool BinCounts::add(const BinCounts& other)
{
    std::uint64_t count = count_;
    if (!addCount(count, other.count_))
        return false; // and so no bin's count passes 64 bits either
    for (std::size_t bin = 0; bin < bins::kBins; ++bin)
        counts_[bin] += other.counts_[bin];
    // Extremes change only when the other holds values; an empty side takes the other's extremes
    // outright.
    if (other.count_ > 0) {
        least_ = count_ == 0 ? other.least_ : std::min(least_, other.least_);
        greatest_ = count_ == 0 ? other.greatest_ : std::max(greatest_, other.greatest_);
    }
    count_ = count;
    return true;
}

// Counts from the bin of 1 upward. Single-value bins cover -64 to 63, so that bin holds only 1,
// and the bins run in value order.
std::uint64_t BinCounts::aboveZero() const
{
    std::uint64_t above = 0;
    for (std::size_t bin = bins::binOf(1); bin < bins::kBins; ++bin)
        above += counts_[bin];
    return above;
}

// Walks the bins, adding up `before` until the rank falls inside one. For example, counts 3, 0, 5
// and rank 4 give before 3 and inBin 5 in the third bin, whose span is cut to the counted least
// and greatest.
BinCounts::Place BinCounts::placeOf(std::uint64_t rank) const
{
    Place place;
    for (std::size_t bin = 0; bin < bins::kBins; ++bin) {
        const std::uint64_t n = counts_[bin];
        if (rank < place.before + n) {
            const bins::Span span = bins::spanOf(bin);
            place.span = {std::max(span.least, least_), std::min(span.greatest, greatest_)};
            place.inBin = n;
            return place;
        }
        place.before += n;
    }
    // Past the last value: the greatest.
    place.span = {greatest(), greatest()};
    place.before = count_ == 0 ? 0 : count_ - 1;
    place.inBin = 1;
    return place;
}

// Ranks 0 and count-1 read the kept extremes. Any other rank in a wide bin is placed at (offset +
// 0.5)/inBin across its span: in span 128..255 with 4 values, offset 1 gives 128 + 127·0.375 =
// 175.625, which is not exact.
BinCounts::Read BinCounts::valueAt(std::uint64_t rank) const
{
    // The least and the greatest are kept.
    if (rank == 0)
        return {static_cast<double>(least()), true};
    if (rank + 1 >= count_)
        return {static_cast<double>(greatest()), true};
    const Place place = placeOf(rank);
    if (place.span.exact())
        return {static_cast<double>(place.span.least), true};
    const double share =
        (static_cast<double>(rank - place.before) + 0.5) / static_cast<double>(place.inBin);
    return {static_cast<double>(place.span.least) +
                static_cast<double>(place.span.greatest - place.span.least) * share,
            false};
}

// h = (count-1)·p; for example 11 values and p 0.25 give h = 2.5, halfway between ranks 2 and 3.
// The result is exact only if both reads are exact, or if the upper read carries no weight.
BinCounts::Read BinCounts::percentile(double p) const
{
    if (count_ == 0)
        return {};
    const double h = static_cast<double>(count_ - 1) * std::clamp(p, 0.0, 1.0);
    const auto below = static_cast<std::uint64_t>(std::floor(h));
    const Read lo = valueAt(below);
    // p of 1 lands on the top rank, which has no neighbour above it.
    if (below + 1 >= count_)
        return lo;
    const double share = h - static_cast<double>(below);
    const Read hi = valueAt(below + 1);
    return {lo.value + share * (hi.value - lo.value), lo.exact && (hi.exact || share == 0)};
}

std::vector<std::pair<std::int64_t, std::uint64_t>> BinCounts::filled() const
{
    std::vector<std::pair<std::int64_t, std::uint64_t>> bins;
    for (std::size_t bin = 0; bin < bins::kBins; ++bin)
        if (counts_[bin] > 0)
            bins.emplace_back(bins::spanOf(bin).least, counts_[bin]);
    return bins;
}

// Accepts only what filled() could give: each value is a bin's least, the bins rise strictly,
// counts are non-zero, and the total fits. An empty list matches only extremes of 0, which are
// what least() and greatest() report with no values.
std::optional<BinCounts>
BinCounts::of(const std::vector<std::pair<std::int64_t, std::uint64_t>>& filled, std::int64_t least,
              std::int64_t greatest)
{
    BinCounts counts;
    std::size_t next = 0; // the first bin that may come next
    for (const auto& [value, n] : filled) {
        const std::size_t bin = bins::binOf(value);
        // `next` is one past the last bin taken, so a bin given twice or out of order falls below
        // it.
        if (bins::spanOf(bin).least != value || bin < next || n == 0 || !addCount(counts.count_, n))
            return std::nullopt;
        counts.counts_[bin] = n;
        next = bin + 1;
    }
    if (filled.empty())
        return least == 0 && greatest == 0 ? std::optional(counts) : std::nullopt;
    if (bins::binOf(least) != bins::binOf(filled.front().first) ||
        bins::binOf(greatest) != bins::binOf(filled.back().first) ||
        (counts.count_ == 1 && least != greatest) || least > greatest)
        return std::nullopt;
    counts.least_ = least;
    counts.greatest_ = greatest;
    return counts;
}

// lowest starts at 0 and only goes down; the final balance serves both as a counted value and as
// the check's result.
void LineState::add(std::int64_t final, std::int64_t low, std::int64_t stake, std::int64_t staked,
                    UInt128 var37, bool stoppedByLoss)
{
    finals.add(final);
    stopped += stoppedByLoss ? 1 : 0;
    lowest = std::min(lowest, low);
    highestStake = std::max(highestStake, stake);
    edge.add(final, staked, var37);
}

bool LineState::add(const LineState& other)
{
    // The parts are added in turn, so a false after finals succeeded leaves this line half added.
    if (!finals.add(other.finals) || !addCount(stopped, other.stopped) || !edge.add(other.edge))
        return false;
    lowest = std::min(lowest, other.lowest);
    highestStake = std::max(highestStake, other.highestStake);
    return true;
}

void Endings::addCounted(EndReason reason, std::int32_t ended, std::int64_t needed)
{
    // A ruined session counts within 100 and/or within 1000 by the entry it ended at (250 counts
    // only within 1000); its bankroll goes apart from the others'.
    if (reason == EndReason::Bankroll) {
        ruinedWithin100 += ended <= 100 ? 1 : 0;
        ruinedWithin1000 += ended <= 1000 ? 1 : 0;
        bankrollRuined.add(needed);
    } else {
        bankrollNeeded.add(needed);
    }
}

bool Endings::addEndings(const Endings& other)
{
    bool fits = addCount(ruinedWithin100, other.ruinedWithin100) &&
                addCount(ruinedWithin1000, other.ruinedWithin1000) &&
                bankrollNeeded.add(other.bankrollNeeded) &&
                bankrollRuined.add(other.bankrollRuined);
    // Stops at the first count that overflows.
    for (std::size_t i = 0; i < endedBy.size() && fits; ++i)
        fits = addCount(endedBy[i], other.endedBy[i]);
    return fits;
}

void FlatState::add(const FlatResult& r)
{
    // Every flat result counts in endedBy, a saturated one included, before the early return.
    ++endedBy[static_cast<std::size_t>(r.endReason)];
    // Its bets past the bounds were on the bounds' net bets.
    if (r.endReason == EndReason::Saturated)
        return;
    // Stake 0 and no stop keep the flat line's highest stake and stop count at 0.
    line.add(r.final, r.low, 0, r.staked, r.var37, false);
    addCounted(r.endReason, r.ended, r.bankrollNeeded);
}

bool FlatState::add(const FlatState& other)
{
    return line.add(other.line) && addEndings(other);
}

void SummaryState::add(const SessionResult& r, Spins spins)
{
    ++sessions;
    if (r.flat)
        (flat ? *flat : flat.emplace()).add(*r.flat);
    entries += static_cast<std::uint64_t>(r.entries);
    rows += static_cast<std::uint64_t>(r.rows);
    ++endedBy[static_cast<std::size_t>(r.endReason)];
    // A saturated session's figures are the bounds', not the method's.
    if (r.endReason == EndReason::Saturated)
        return;
    // Only sessions counted here decide allDrawn and countedEntries; entries and rows above take
    // every session.
    allDrawn = allDrawn && spins == Spins::Drawn;
    countedEntries += static_cast<std::uint64_t>(r.entries);
    bool anyStopped = false;
    // Only followed pairs get figures; the total's stop counts the session once if any followed
    // pair met its stop-loss.
    for (int p = 1; p <= kPairCount; ++p) {
        if (!settings.follow[p])
            continue;
        const bool stopped = r.firstAlarm[p] != 0;
        anyStopped = anyStopped || stopped;
        pairs[p].add(r.finalBalance[p], r.lowBalance[p], r.maxStake[p], r.staked[p], r.var37[p],
                     stopped);
    }
    total.add(r.totalFinal, r.totalLow, r.totalMaxStake, r.totalStaked, r.totalVar37, anyStopped);
    addCounted(r.endReason, r.ended, r.bankrollNeeded);
}

bool SummaryState::add(const SummaryState& other)
{
    bool fits = addCount(sessions, other.sessions) && addCount(entries, other.entries) &&
                addCount(rows, other.rows) && addCount(countedEntries, other.countedEntries) &&
                total.add(other.total) && addEndings(other);
    for (int p = 1; p <= kPairCount && fits; ++p)
        fits = pairs[p].add(other.pairs[p]);
    // allDrawn is combined even when an add failed.
    allDrawn = allDrawn && other.allDrawn;
    // A state with a flat player and one without are refused, though the parts above are already
    // added.
    if (flat.has_value() != other.flat.has_value())
        return false;
    return fits && (!flat || flat->add(*other.flat));
}

} // namespace quendrilo::backtest
