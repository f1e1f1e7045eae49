#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// One quantile of a stream of values, in fixed memory, by the P² algorithm
// (Jain and Chlamtac, 1985): five markers, at the least value, the
// quantile, the greatest and half-way between, whose heights are moved
// along a parabola through their neighbours as the values come. Exact while
// it holds five values or fewer; the same values in the same order give
// the same estimate.
class StreamQuantile {
public:
    explicit StreamQuantile(double p = 0.5) : p_(p) {}

    void add(double x);
    std::uint64_t count() const { return count_; }
    // The estimate; 0 with no value.
    double value() const;

private:
    double parabolic(int i, double d) const;
    double linear(int i, int d) const;

    double p_;
    std::uint64_t count_ = 0;
    std::array<double, 5> height_{}; // the markers' heights (the values, while five or fewer)
    std::array<std::int64_t, 5> position_{}; // their positions, 1-based ranks
    // Where the three inner markers should be, 1 + (count - 1) times p/2,
    // p and (1 + p)/2: moved on by those steps at each value.
    std::array<double, 3> wanted_{};
};

// Per entry of a session (1 to its longest), over sessions taken in their
// order: how many sessions played it, and the 5th, 50th and 95th
// percentiles of the followed pairs' total balance after it, where a
// session that ended before it counts with its last balance. The memory
// grows with the entries of a session, never with the sessions.
class PerEntry {
public:
    struct Figures {
        std::uint64_t playing = 0; // sessions that played the entry
        double p05 = 0, median = 0, p95 = 0;
    };

    // For sessions of at most `entries` entries.
    explicit PerEntry(std::size_t entries);

    // One session: its total balance after each entry it played.
    void add(std::span<const std::int64_t> totals);

    std::size_t entries() const { return entries_.size(); }
    std::uint64_t sessions() const { return sessions_; }
    // Entry `entry`, 1 to entries().
    Figures at(std::size_t entry) const;

    // The figures as CSV (RFC 4180, CRLF line ends), header first:
    // entry,playing,p05,median,p95; one record per entry.
    std::string csv() const;

private:
    struct Entry {
        std::uint64_t playing = 0;
        std::array<StreamQuantile, 3> quantiles{StreamQuantile(0.05), StreamQuantile(0.5),
                                                StreamQuantile(0.95)};
    };
    std::vector<Entry> entries_;
    std::uint64_t sessions_ = 0;
};

} // namespace quendrilo::backtest
