#pragma once

#include "backtest/session.h"

#include <cstdint>
#include <map>
#include <string>

namespace quendrilo::backtest {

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
    // The share of values above zero, from 0 to 1.
    double shareAboveZero() const;

private:
    // The value at 0-based rank r of the sorted values.
    std::int64_t valueAt(std::uint64_t r) const;

    std::map<std::int64_t, std::uint64_t> counts_;
    std::uint64_t count_ = 0;
    long double sum_ = 0;
};

// What the sessions of a backtest or a simulation add up to: for the total
// of the followed pairs and for each followed pair, the final balances,
// how many sessions met a stop-loss, the lowest low and the highest stake.
class Summary {
public:
    explicit Summary(const Settings& settings);

    // Sessions are added in their order; the summary depends only on them.
    void add(const SessionResult& r);

    std::uint64_t sessions() const { return sessions_; }
    std::uint64_t entries() const { return entries_; }
    std::uint64_t rows() const { return rows_; }

    // The summary as a person reads it, several lines, each ended by '\n'.
    std::string text() const;

private:
    struct Line {
        Distribution finals;
        std::uint64_t stopped = 0; // sessions that met a stop-loss
        std::int64_t lowest = 0;
        std::int64_t highestStake = 0;
    };
    static void addTo(Line& line, std::int64_t final, std::int64_t low, std::int64_t stake,
                      bool stopped);

    Settings settings_;
    std::uint64_t sessions_ = 0;
    std::uint64_t entries_ = 0;
    std::uint64_t rows_ = 0;
    Line total_;
    PerPair<Line> pairs_;
};

} // namespace quendrilo::backtest
