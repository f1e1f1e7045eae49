#pragma once

#include "figures/bins.h"
#include "play/session.h"
#include "play/wide.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quendrilo::backtest {

// Where a session's spins come from: recorded at a table, or drawn by this
// program's fair wheel.
enum class Spins : std::uint8_t { Recorded, Drawn };

// A 95% confidence interval.
struct Interval {
    double low = 0;
    double high = 0;
};

// The house-edge check of one line of the summary, over the sessions it
// takes: the result per unit staked R = (sum of results) / (sum of
// stakes), and how far it lies from a fair wheel's -1/37, measured where
// the uncertainty arises, at each entry. The stakes are fixed before an
// entry, so its result has a known variance V on a fair wheel; each
// session gives the sum of 37^2 V over its entries (a whole number), and
// z = 37 M / sqrt(sum 37^2 V), with 37 M = 37 sum(result) + sum(staked),
// is near a standard normal on a fair wheel. The 95% interval is
// R +- 1.96 sqrt(sum V) / sum(staked), which holds -1/37 exactly when
// |z| <= 1.96. Every sum is of whole numbers, kept exactly: the sessions
// may come in any number and in any order, and checks add up.
class EdgeCheck {
public:
    void add(std::int64_t result, std::int64_t staked, UInt128 var37);
    // Adds another check's sums: false, and nothing added, when the result
    // or the units staked would pass 128 bits.
    bool add(const EdgeCheck& other);
    // A check of these sums, as a summary's state keeps them.
    static EdgeCheck of(Int128 result, Int128 staked, UInt128 var37, bool overflowed);

    Int128 result() const { return result_; }
    Int128 staked() const { return staked_; }
    UInt128 var37() const { return var37_; }
    // Whether the sum of the variances passed 128 bits (some 10^11
    // sessions at the highest stakes): there is then no check.
    bool overflowed() const { return overflowed_; }
    // Nothing while nothing was staked.
    std::optional<double> ratio() const;
    // Nothing while nothing was staked, or once the variances overflowed.
    std::optional<Interval> interval95() const;
    std::optional<double> z() const;
    // Whether the interval holds -1/37 (|z| <= 1.96), and whether |z| is
    // above `bound`, decided on the whole numbers.
    std::optional<bool> holdsFairEdge() const;
    bool beyond(std::uint32_t bound) const;

private:
    bool checked() const { return staked_ > 0 && !overflowed_; }
    Int128 m37() const { return 37 * result_ + staked_; }

    Int128 result_ = 0;
    Int128 staked_ = 0;
    UInt128 var37_ = 0;
    bool overflowed_ = false;
};

// Values counted in bins (bins.h), their least and greatest kept exactly:
// a fixed size whatever the values, and counts that add up in any order.
// A figure read from the bins is exact where its bin, narrowed to the
// least and the greatest value counted, holds a single value (every bin
// from -64 to 63 does), and within the bin's width elsewhere.
class BinCounts {
public:
    BinCounts();

    void add(std::int64_t value);
    // Adds another's counts: false, and nothing added, when a count would
    // pass 64 bits.
    bool add(const BinCounts& other);

    std::uint64_t count() const { return count_; }
    // The least and the greatest value counted; 0 with none.
    std::int64_t least() const { return count_ == 0 ? 0 : least_; }
    std::int64_t greatest() const { return count_ == 0 ? 0 : greatest_; }
    std::uint64_t aboveZero() const;

    // The bin of the value at 0-based rank `rank` of the sorted values,
    // narrowed to the values counted, and where that rank lies in it.
    struct Place {
        bins::Span span;
        std::uint64_t before = 0; // the values in the bins before
        std::uint64_t inBin = 0;  // the values in this bin
    };
    Place placeOf(std::uint64_t rank) const;

    // A figure read from the counts, and whether it is exact.
    struct Read {
        double value = 0;
        bool exact = true;
    };
    // The p-th percentile (p from 0 to 1), interpolated linearly between
    // the two values around rank (count - 1) * p as Distribution's is, a
    // value of a wider bin taken at its place among the bin's values as if
    // they were spread evenly; 0 with no value.
    Read percentile(double p) const;

    // The bins that hold values, in order: each by its least value (that
    // of the bin, not of the values counted), and its count.
    std::vector<std::pair<std::int64_t, std::uint64_t>> filled() const;
    // Counts read back: `filled` as filled() gives it, and the least and
    // greatest value. Nothing when they are not counts of values (a bin
    // that is none, out of order, given twice or empty; extremes outside
    // the first and the last bin; a count past 64 bits).
    static std::optional<BinCounts>
    of(const std::vector<std::pair<std::int64_t, std::uint64_t>>& filled, std::int64_t least,
       std::int64_t greatest);

private:
    // The value at rank `rank`, as placeOf() finds it.
    Read valueAt(std::uint64_t rank) const;

    std::vector<std::uint64_t> counts_; // per bin
    std::uint64_t count_ = 0;
    std::int64_t least_ = 0;
    std::int64_t greatest_ = 0;
};

// One line of a summary's state: the total of the followed pairs, or one
// pair, over the sessions counted.
struct LineState {
    BinCounts finals;          // the final balances
    std::uint64_t stopped = 0; // the sessions that met a stop-loss
    std::int64_t lowest = 0;   // the lowest low (0 if never below zero)
    std::int64_t highestStake = 0;
    EdgeCheck edge; // the results (the final balances' sum), the stakes, the variances

    // One session's figures.
    void add(std::int64_t final, std::int64_t low, std::int64_t stake, std::int64_t staked,
             UInt128 var37, bool stoppedByLoss);
    // False when a count or a sum would pass its bits.
    bool add(const LineState& other);
};

// How a player's sessions ended, the method's or the flat player's: why,
// how many the bankroll ruined, and the bankroll they needed.
struct Endings {
    // How many sessions ended for each reason, indexed by the reason's value.
    std::array<std::uint64_t, kEndReasons.size() + 1> endedBy{};
    std::uint64_t ruinedWithin100 = 0;
    std::uint64_t ruinedWithin1000 = 0;
    // The bankroll needed by the sessions counted: apart, those the
    // bankroll ended, whose figure is only what they needed at least (and
    // more than any other needed).
    BinCounts bankrollNeeded;
    BinCounts bankrollRuined;

    std::uint64_t endedFor(EndReason reason) const
    {
        return endedBy[static_cast<std::size_t>(reason)];
    }
    // A session counted (not saturated) that `reason` ended at entry
    // `ended`, and the bankroll it needed.
    void addCounted(EndReason reason, std::int32_t ended, std::int64_t needed);
    // False when a count would pass 64 bits.
    bool addEndings(const Endings& other);
};

// The flat player's figures beside the method's (Compare::Flat): its
// total over the followed pairs (`line`, which no stop-loss and no highest
// stake concern: both stay 0), and its endings, kept as the method's are.
// A session the bounds ended before the flat player did counts in endedBy
// alone.
struct FlatState : Endings {
    LineState line;

    std::uint64_t counted() const { return line.finals.count(); }

    void add(const FlatResult& r);
    // False when a count or a sum would pass its bits.
    bool add(const FlatState& other);
};

// What a summary adds up over sessions, kept so that it adds up again:
// every figure the summary prints, as a count, an exact sum or an extreme,
// and the distributions behind its percentiles as counts in bins. States
// of any parts of a run add up to the state of the whole, whatever the
// parts and their order; a state's size is fixed, whatever the sessions.
//
// A saturated session counts among the sessions, entries and rows, and in
// endedBy, and in no other figure (see Summary).
struct SummaryState : Endings {
    SummaryState() = default;
    // With Compare::Flat, the flat player's figures too.
    explicit SummaryState(const Settings& followed, Compare compare = Compare::None)
        : settings(followed)
    {
        if (compare == Compare::Flat)
            flat.emplace();
    }

    Settings settings; // the pairs followed (the lines) and their limits
    std::uint64_t sessions = 0;
    std::uint64_t entries = 0;
    std::uint64_t rows = 0;
    std::uint64_t countedEntries = 0; // of the sessions counted
    bool allDrawn = true;             // every session counted was drawn by this program
    LineState total;
    PerPair<LineState> pairs; // the followed pairs'; the others' stay empty
    // The flat player's, in a run with one beside the method.
    std::optional<FlatState> flat;

    // The sessions every figure but the first line's is over.
    std::uint64_t counted() const { return total.finals.count(); }

    void add(const SessionResult& r, Spins spins);
    // Adds a state of the same settings, with a flat player or without as
    // this one. False when a count or a sum would pass its bits: this state
    // is then half added, and not to be used.
    bool add(const SummaryState& other);
};

} // namespace quendrilo::backtest
