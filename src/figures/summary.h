#pragma once

#include "figures/money.h"
#include "figures/summarystate.h"
#include "play/session.h"
#include "play/wide.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// What a fair wheel takes of every unit staked on an even chance: a net
// bet of stake s, settled by the next entry, wins s on 18 numbers and
// loses it on 18 and on the zero, so it loses s / 37 on average.
inline constexpr double kFairWheelEdge = -1.0 / 37.0;

// The distribution of one figure over sessions: every value is kept as a
// count per distinct value, so the percentiles are exact and the memory
// grows with the number of distinct values, not of sessions.
class Distribution {
public:
    void add(std::int64_t value);

    std::uint64_t count() const { return count_; }
    double mean() const;
    // The p-th percentile (p from 0 to 1), interpolated linearly between
    // the two values around rank (count - 1) * p; 0 with no value.
    double percentile(double p) const;
    // The smallest value that at least a share p of the values (p from 0
    // to 1) are at or below: one of the values, never between two; 0 with
    // no value.
    std::int64_t nearestRank(double p) const;
    // The 0-based rank nearestRank(p) takes its value from.
    std::uint64_t nearestRankIndex(double p) const;
    // The share of values above zero, from 0 to 1.
    double shareAboveZero() const;
    // How many times each distinct value came, by value.
    const std::map<std::int64_t, std::uint64_t>& counts() const { return counts_; }

private:
    // The value at 0-based rank r of the sorted values.
    std::int64_t valueAt(std::uint64_t r) const;

    std::map<std::int64_t, std::uint64_t> counts_;
    std::uint64_t count_ = 0;
    long double sum_ = 0;
};

// One line of the summary: the total of the followed pairs, the flat
// player's total beside it, or one pair.
struct LineFigures {
    std::string name; // "total", "flat", or the pair's key
    // The flat player's line, which has no stop-loss and no highest stake
    // (both 0 here, and written "-").
    bool flat = false;
    // The final balance over the sessions, and the shares (0 to 1) of
    // sessions that ended above zero and that met a stop-loss.
    double mean = 0, median = 0, p05 = 0, p95 = 0;
    double aboveZero = 0, stopLoss = 0;
    std::int64_t lowestLow = 0;
    std::int64_t highestStake = 0;
    // The units staked, the result, the result per unit staked, its
    // interval, z, and whether the interval holds a fair wheel's -2.70%
    // (EdgeCheck).
    long double staked = 0;
    long double result = 0;
    std::optional<double> perUnit;
    std::optional<Interval> interval;
    std::optional<double> z;
    std::optional<bool> inside;
};

// A percentile of the bankroll needed. Where it falls among the sessions
// the bankroll ended, what they needed is known only up to the entry that
// ended them: the figure is a lower bound.
struct BankrollFigure {
    double units = 0;
    bool atLeast = false;
};

// The flat player's figures of a run (Compare::Flat), as the method's of
// Figures: over the sessions its bets ended before the bounds (counted);
// why its sessions ended, the share ruined and the bankroll needed.
struct FlatFigures {
    std::uint64_t counted = 0;
    std::array<std::uint64_t, kEndReasons.size() + 1> endedBy{};
    std::uint64_t ruinedWithin100 = 0;
    std::uint64_t ruinedWithin1000 = 0;
    std::array<BankrollFigure, 3> bankroll{};

    std::uint64_t endedFor(EndReason reason) const
    {
        return endedBy[static_cast<std::size_t>(reason)];
    }
};

// Every figure of a summary, as numbers. A saturated session's amounts are
// the bounds', not the method's: it counts among the sessions, entries and
// rows played, and in endedBy, and in no other figure.
struct Figures {
    std::uint64_t sessions = 0;
    std::uint64_t entries = 0;
    std::uint64_t rows = 0;
    std::uint64_t counted = 0; // the sessions every other figure is over
    // The total, the flat player's line (with its figures), then each
    // followed pair.
    std::vector<LineFigures> lines;
    // How many sessions ended for each reason, indexed by the reason's
    // value (EndReason::None: played to their end).
    std::array<std::uint64_t, kEndReasons.size() + 1> endedBy{};
    double meanEntries = 0;
    std::uint64_t ruinedWithin100 = 0;
    std::uint64_t ruinedWithin1000 = 0;
    // The 50th, 95th and 99th percentiles of the bankroll needed.
    std::array<BankrollFigure, 3> bankroll{};
    // The flat player's, with its figures.
    std::optional<FlatFigures> flat;
    // Whether a percentile (of a final balance or of the bankroll needed)
    // was read from a bin of more than one value: a summary of a state.
    bool binned = false;

    std::uint64_t endedFor(EndReason reason) const
    {
        return endedBy[static_cast<std::size_t>(reason)];
    }
};

// What the sessions of a backtest or a simulation add up to: for the total
// of the followed pairs and for each followed pair, the final balances,
// how many sessions met a stop-loss, the lowest low, the highest stake,
// the units staked and the result per unit staked against a fair wheel's;
// why sessions ended, and the bankroll they needed. Saturated sessions are
// counted apart and left out of every figure. With a money unit, the text
// gives the amounts in money too. Sessions played with a flat player
// beside the method give its figures too, a line "flat" under the total's
// in each table and lines of its own for its rules and bankroll.
//
// A summary made of sessions keeps their figures, and its percentiles are
// exact; one made of a state read back (SummaryState, which holds them in
// bins) reads its percentiles from the bins, and its text says so where
// one is not exact. Every other figure is the same either way.
class Summary {
public:
    explicit Summary(const Settings& settings, std::optional<MoneyUnit> unit = std::nullopt,
                     Compare compare = Compare::None);
    explicit Summary(SummaryState state, std::optional<MoneyUnit> unit = std::nullopt);

    // Sessions are added in their order; the summary depends only on them.
    void add(const SessionResult& r, Spins spins);

    // Every sum, count and extreme, as it adds up with other parts' (for
    // `--state`).
    const SummaryState& state() const { return state_; }
    std::uint64_t sessions() const { return state_.sessions; }
    std::uint64_t entries() const { return state_.entries; }
    std::uint64_t rows() const { return state_.rows; }
    // The followed pairs' total balance at the end of each session counted
    // (none in a summary of a state).
    const Distribution& totalFinals() const { return values_.total; }
    // The flat player's, when its sessions were added.
    const Distribution* flatFinals() const { return state_.flat ? &values_.flat : nullptr; }

    Figures figures() const;
    // The summary as a person reads it, several lines, each ended by '\n'.
    std::string text() const;

private:
    // The figures of the sessions added one by one, for exact percentiles.
    struct Values {
        Distribution total;
        PerPair<Distribution> pairs;
        Distribution bankrollNeeded;
        Distribution flat;
        Distribution flatBankrollNeeded;
    };
    LineFigures lineFigures(const std::string& name, const LineState& line,
                            const Distribution& values, bool& binned) const;
    // The percentiles of the bankroll needed of `counted` sessions: from
    // `values` when exact, else from the bins of those the bankroll did
    // not end (`needed`) and of those it did (`ruined`).
    std::array<BankrollFigure, 3> bankrollFigures(std::uint64_t counted, const BinCounts& needed,
                                                  const BinCounts& ruined,
                                                  const Distribution& values, bool& binned) const;

    SummaryState state_;
    std::optional<MoneyUnit> unit_;
    bool exact_ = true; // made of sessions: `values_` holds them
    Values values_;
};

} // namespace quendrilo::backtest
