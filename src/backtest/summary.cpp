/*
 * Gathers the results of a run's sessions into figures for the total and for each followed pair,
 * then prints them as a table. Summary::add passes each session's results to addTo, once per
 * followed pair and once for the total. Each Line keeps a Distribution of final balances, a count
 * of stopped sessions, the lowest low and the highest stake. Distribution stores a count for each
 * distinct value in value order, so its mean, percentiles and share above zero come from those
 * counts rather than from a list of every session.
 */
#include "backtest/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quendrilo::backtest {

void Distribution::add(std::int64_t value)
{
    ++counts_[value];
    ++count_;
    sum_ += value;
}

double Distribution::mean() const
{
    // An empty distribution gives 0 rather than dividing by zero.
    return count_ == 0 ? 0.0 : static_cast<double>(sum_ / static_cast<long double>(count_));
}

std::int64_t Distribution::valueAt(std::uint64_t r) const
{
    // r is a zero-based rank in value order; walking the counts finds its value, e.g. counts
    // {-5:2, 0:1, 10:3} with r 2 gives seen 2, then 3, so 0.
    std::uint64_t seen = 0;
    for (const auto& [value, n] : counts_) {
        seen += n;
        if (r < seen)
            return value;
    }
    // A rank past the end gives the greatest value, or 0 when there are no values.
    return counts_.empty() ? 0 : counts_.rbegin()->first;
}

double Distribution::percentile(double p) const
{
    if (count_ == 0)
        return 0.0;
    // Linear interpolation between neighbouring ranks, e.g. 5 values with p 0.95: h is 3.8, so 0.8
    // of the way from rank 3 to rank 4; p is clamped to 0..1.
    const double h = static_cast<double>(count_ - 1) * std::clamp(p, 0.0, 1.0);
    const auto below = static_cast<std::uint64_t>(std::floor(h));
    const double lo = static_cast<double>(valueAt(below));
    // The last rank has no next value to interpolate towards.
    if (below + 1 >= count_)
        return lo;
    const double hi = static_cast<double>(valueAt(below + 1));
    return lo + (h - static_cast<double>(below)) * (hi - lo);
}

double Distribution::shareAboveZero() const
{
    if (count_ == 0)
        return 0.0;
    std::uint64_t above = 0;
    // upper_bound(0) skips a balance of exactly 0, so it does not count as above.
    for (auto it = counts_.upper_bound(0); it != counts_.end(); ++it)
        above += it->second;
    return static_cast<double>(above) / static_cast<double>(count_);
}

Summary::Summary(const Settings& settings) : settings_(settings) {}

void Summary::addTo(Line& line, std::int64_t final, std::int64_t low, std::int64_t stake,
                    bool stopped)
{
    line.finals.add(final);
    line.stopped += stopped ? 1 : 0;
    line.lowest = std::min(line.lowest, low);
    line.highestStake = std::max(line.highestStake, stake);
}

void Summary::add(const SessionResult& r)
{
    ++sessions_;
    entries_ += static_cast<std::uint64_t>(r.entries);
    rows_ += static_cast<std::uint64_t>(r.rows);
    bool anyStopped = false;
    // Pairs are numbered from 1; unfollowed pairs are skipped, so their lines stay empty.
    for (int p = 1; p <= kPairCount; ++p) {
        if (!settings_.follow[p])
            continue;
        const bool stopped = r.firstAlarm[p] != 0;
        anyStopped = anyStopped || stopped;
        addTo(pairs_[p], r.finalBalance[p], r.lowBalance[p], r.maxStake[p], stopped);
    }
    // The total counts a session as stopped when any followed pair raised an alarm.
    addTo(total_, r.totalFinal, r.totalLow, r.totalMaxStake, anyStopped);
}

namespace {

std::string format(const char* pattern, auto... values)
{
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, pattern, values...);
    // Output longer than 255 characters is cut off, and a negative snprintf result gives an empty
    // string.
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
}

std::string followedText(const Settings& settings)
{
    std::string out;
    for (int p = 1; p <= kPairCount; ++p) {
        if (!settings.follow[p])
            continue;
        if (!out.empty())
            out += ", ";
        out += std::string(pairFacts(p).key) + " (" + std::string(pairFacts(p).caption) + ")";
    }
    return out.empty() ? "none" : out;
}

std::string stopLossText(const Settings& settings)
{
    std::string out;
    for (int p = 1; p <= kPairCount; ++p) {
        const std::int32_t limit = settings.stopLoss[p];
        // A limit of 0 is left out, so all zeros print as none.
        if (limit == 0)
            continue;
        if (!out.empty())
            out += ", ";
        out += std::string(pairFacts(p).key) + "=" + std::to_string(limit);
    }
    return out.empty() ? "none" : out;
}

} // namespace

std::string Summary::text() const
{
    std::string out;
    out +=
        format("Sessions: %llu, entries: %llu, notebook rows: %llu\n",
               static_cast<unsigned long long>(sessions_),
               static_cast<unsigned long long>(entries_), static_cast<unsigned long long>(rows_));
    out += "Followed pairs: " + followedText(settings_) +
           "; stop-loss: " + stopLossText(settings_) + "\n";
    out += "Final balance in betting units, over the sessions:\n";
    out += format("%-6s %9s %9s %9s %9s %9s %10s %11s %13s\n", "", "mean", "median", "5th pct",
                  "95th pct", "above 0", "stop-loss", "lowest low", "highest stake");
    auto line = [&](const std::string& name, const Line& l) {
        // With no sessions the divisor is 1, which avoids dividing by zero; stopped is 0 then
        // anyway.
        const double n = sessions_ == 0 ? 1.0 : static_cast<double>(sessions_);
        out += format("%-6s %9.2f %9.1f %9.1f %9.1f %8.1f%% %9.1f%% %11lld %13lld\n", name.c_str(),
                      l.finals.mean(), l.finals.percentile(0.5), l.finals.percentile(0.05),
                      l.finals.percentile(0.95), 100.0 * l.finals.shareAboveZero(),
                      100.0 * static_cast<double>(l.stopped) / n, static_cast<long long>(l.lowest),
                      static_cast<long long>(l.highestStake));
    };
    line("total", total_);
    // Pair rows follow the total in pair-number order, the same order as followedText.
    for (int p = 1; p <= kPairCount; ++p)
        if (settings_.follow[p])
            line(std::string(pairFacts(p).key), pairs_[p]);
    return out;
}

} // namespace quendrilo::backtest
