/*
 * Sums up sessions into numeric figures and into the text a person reads. Distribution keeps every
 * value as a count per distinct value, which makes its percentiles and nearest ranks exact.
 * Summary::add always feeds the SummaryState, and when the summary was made of sessions (exact_)
 * it also feeds the Distributions in values_. A summary made of a state read back reads its
 * percentiles from the state's bins and sets Figures::binned if any read was not exact. figures()
 * builds the total's line first, then the flat player's, then each followed pair's, and text()
 * lays them out through format() and Table, with a verdict on the fair wheel's edge.
 */
#include "figures/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace quendrilo::backtest {

void Distribution::add(std::int64_t value)
{
    // One map entry per distinct value, so memory grows with the distinct values, not with how
    // many are added.
    ++counts_[value];
    ++count_;
    // The sum is a long double, and mean() divides it as one, so a long run of 64-bit values never
    // overflows an integer sum.
    sum_ += value;
}

double Distribution::mean() const
{
    return count_ == 0 ? 0.0 : static_cast<double>(sum_ / static_cast<long double>(count_));
}

std::int64_t Distribution::valueAt(std::uint64_t r) const
{
    // Walks the values in ascending order, adding their counts until the rank falls inside one:
    // with counts {-2: 3, 5: 2}, ranks 0 to 2 give -2 and ranks 3 and 4 give 5.
    std::uint64_t seen = 0;
    for (const auto& [value, n] : counts_) {
        seen += n;
        if (r < seen)
            return value;
    }
    // A rank past the last value gives the largest value; with no values, 0.
    return counts_.empty() ? 0 : counts_.rbegin()->first;
}

double Distribution::percentile(double p) const
{
    if (count_ == 0)
        return 0.0;
    // With the five values above, p = 0.5 gives h = 2 and -2 exactly; p = 0.95 gives h = 3.8,
    // between ranks 3 and 4, both 5, so 5.
    const double h = static_cast<double>(count_ - 1) * std::clamp(p, 0.0, 1.0);
    const auto below = static_cast<std::uint64_t>(std::floor(h));
    const double lo = static_cast<double>(valueAt(below));
    // At the last rank (p = 1, or a single value) there is no next value to interpolate toward.
    if (below + 1 >= count_)
        return lo;
    const double hi = static_cast<double>(valueAt(below + 1));
    return lo + (h - static_cast<double>(below)) * (hi - lo);
}

std::uint64_t Distribution::nearestRankIndex(double p) const
{
    if (count_ == 0)
        return 0;
    // ceil(p * count) values must be at or below the answer, whose 0-based rank is one less, with
    // p = 0 still rank 0: for 5 values and p = 0.5, ceil(2.5) = 3, so rank 2.
    const auto needed = static_cast<std::uint64_t>(
        std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_)));
    return std::max<std::uint64_t>(needed, 1) - 1;
}

std::int64_t Distribution::nearestRank(double p) const
{
    return count_ == 0 ? 0 : valueAt(nearestRankIndex(p));
}

double Distribution::shareAboveZero() const
{
    if (count_ == 0)
        return 0.0;
    std::uint64_t above = 0;
    // upper_bound(0) starts at the first value strictly above 0, so balances of exactly 0 are not
    // counted as above zero.
    for (auto it = counts_.upper_bound(0); it != counts_.end(); ++it)
        above += it->second;
    return static_cast<double>(above) / static_cast<double>(count_);
}

Summary::Summary(const Settings& settings, std::optional<MoneyUnit> unit, Compare compare)
    : state_(settings, compare), unit_(unit)
{
}

// Made of a state read back: values_ stays empty and exact_ is false, so every percentile comes
// from the state's bins.
Summary::Summary(SummaryState state, std::optional<MoneyUnit> unit)
    : state_(std::move(state)), unit_(unit), exact_(false)
{
}

void Summary::add(const SessionResult& r, Spins spins)
{
    // The state takes every session, saturated or not; values_ takes them only when the summary is
    // exact.
    state_.add(r, spins);
    if (!exact_)
        return;
    // The flat player's values are skipped on its own saturation, apart from the method's, so its
    // distributions may hold a different number of sessions.
    if (r.flat && r.flat->endReason != EndReason::Saturated) {
        values_.flat.add(r.flat->final);
        values_.flatBankrollNeeded.add(r.flat->bankrollNeeded);
    }
    // A saturated session's amounts are the bounds', so it joins none of the method's
    // distributions.
    if (r.endReason == EndReason::Saturated)
        return;
    for (int p = 1; p <= kPairCount; ++p)
        if (state_.settings.follow[p])
            values_.pairs[p].add(r.finalBalance[p]);
    values_.total.add(r.totalFinal);
    values_.bankrollNeeded.add(r.bankrollNeeded);
}

LineFigures Summary::lineFigures(const std::string& name, const LineState& l,
                                 const Distribution& values, bool& binned) const
{
    const std::uint64_t counted = l.finals.count();
    // With no counted session the shares divide by 1, giving 0 instead of dividing by zero.
    const double n = counted == 0 ? 1.0 : static_cast<double>(counted);
    LineFigures f;
    f.name = name;
    f.mean = counted == 0 ? 0.0
                          : static_cast<double>(static_cast<long double>(l.edge.result()) /
                                                static_cast<long double>(counted));
    // The pointers and shares are listed in the same order, median, 5th, then 95th, so each result
    // lands in its own field.
    double* const percentiles[] = {&f.median, &f.p05, &f.p95};
    const double shares[] = {0.5, 0.05, 0.95};
    for (std::size_t i = 0; i < std::size(shares); ++i) {
        if (exact_) {
            *percentiles[i] = values.percentile(shares[i]);
            continue;
        }
        const BinCounts::Read read = l.finals.percentile(shares[i]);
        *percentiles[i] = read.value;
        // binned is shared by every line and both bankroll rows of a Figures, so once any bin read
        // is inexact it stays true.
        binned = binned || !read.exact;
    }
    f.aboveZero = static_cast<double>(l.finals.aboveZero()) / n;
    f.stopLoss = static_cast<double>(l.stopped) / n;
    f.lowestLow = l.lowest;
    f.highestStake = l.highestStake;
    f.staked = static_cast<long double>(l.edge.staked());
    f.result = static_cast<long double>(l.edge.result());
    f.perUnit = l.edge.ratio();
    f.interval = l.edge.interval95();
    f.z = l.edge.z();
    f.inside = l.edge.holdsFairEdge();
    return f;
}

namespace {

// The 0-based rank of the smallest value that at least a share p of
// `count` values are at or below (Distribution::nearestRankIndex()).
std::uint64_t nearestRankIndex(double p, std::uint64_t count)
{
    if (count == 0)
        return 0;
    const auto needed =
        static_cast<std::uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count)));
    return std::max<std::uint64_t>(needed, 1) - 1;
}

} // namespace

std::array<BankrollFigure, 3>
Summary::bankrollFigures(std::uint64_t counted, const BinCounts& needed, const BinCounts& ruined,
                         const Distribution& values, bool& binned) const
{
    // A bankroll a player can bring: the smallest that at least the share
    // of the sessions needed no more than (one session's figure, never one
    // between two), so that --bankroll with it ends at most the rest. The
    // sessions the bankroll ended needed more than any other, so they hold
    // the highest ranks, and their figure is only what they needed at
    // least. From bins, a figure is its bin's greatest value, so that it
    // still ends at most the rest, and among the sessions the bankroll
    // ended, its least, which they needed at least.
    const std::uint64_t kept = needed.count();
    const std::array<double, 3> shares{0.5, 0.95, 0.99};
    std::array<BankrollFigure, 3> figures{};
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // The sessions the bankroll did not end fill ranks 0 to kept - 1, and the ruined fill the
        // ranks above. With 100 counted, 97 kept and 3 ruined, share 0.99 gives ceil(99) - 1 = 98,
        // which is past 97, so the figure is read at rank 1 of the ruined bins and marked at
        // least.
        const std::uint64_t rank = nearestRankIndex(shares[i], counted);
        BankrollFigure& figure = figures[i];
        // atLeast is set from the bins' counts even when the exact values give the figure.
        figure.atLeast = ruined.count() > 0 && rank >= kept;
        if (exact_) {
            figure.units = static_cast<double>(values.nearestRank(shares[i]));
            continue;
        }
        const bins::Span span =
            figure.atLeast ? ruined.placeOf(rank - kept).span : needed.placeOf(rank).span;
        figure.units = static_cast<double>(figure.atLeast ? span.least : span.greatest);
        binned = binned || !span.exact();
    }
    return figures;
}

Figures Summary::figures() const
{
    const SummaryState& s = state_;
    Figures f;
    f.sessions = s.sessions;
    f.entries = s.entries;
    f.rows = s.rows;
    f.counted = s.counted();
    // The total is pushed first, and text() takes f.lines.front() as the total for the verdict.
    f.lines.push_back(lineFigures("total", s.total, values_.total, f.binned));
    if (s.flat) {
        f.lines.push_back(lineFigures("flat", s.flat->line, values_.flat, f.binned));
        // Marked so that text() writes "-" for its stop-loss and its highest stake.
        f.lines.back().flat = true;
        FlatFigures& flat = f.flat.emplace();
        flat.counted = s.flat->counted();
        flat.endedBy = s.flat->endedBy;
        flat.ruinedWithin100 = s.flat->ruinedWithin100;
        flat.ruinedWithin1000 = s.flat->ruinedWithin1000;
        flat.bankroll =
            bankrollFigures(flat.counted, s.flat->bankrollNeeded, s.flat->bankrollRuined,
                            values_.flatBankrollNeeded, f.binned);
    }
    for (int p = 1; p <= kPairCount; ++p)
        if (s.settings.follow[p])
            f.lines.push_back(
                lineFigures(std::string(pairFacts(p).key), s.pairs[p], values_.pairs[p], f.binned));
    f.endedBy = s.endedBy;
    // The mean number of entries is taken over the counted sessions only, and is 0 when there are
    // none.
    f.meanEntries = f.counted == 0
                        ? 0.0
                        : static_cast<double>(s.countedEntries) / static_cast<double>(f.counted);
    f.ruinedWithin100 = s.ruinedWithin100;
    f.ruinedWithin1000 = s.ruinedWithin1000;
    f.bankroll = bankrollFigures(f.counted, s.bankrollNeeded, s.bankrollRuined,
                                 values_.bankrollNeeded, f.binned);
    return f;
}

namespace {

// A line of a table, its blanks at the end dropped.
std::string format(const char* pattern, auto... values)
{
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, pattern, values...);
    // snprintf returns the length it would have written, or a negative value on failure; the clamp
    // keeps the line within the 255 characters the buffer holds, and at least empty.
    std::string line(buf, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
    const bool ended = !line.empty() && line.back() == '\n';
    if (ended)
        line.pop_back();
    // Trailing blanks are dropped before the newline is put back; on an all-blank line
    // find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    return ended ? line + '\n' : line;
}

// A table whose columns are as wide as their widest cell, at least `width`:
// the first cell of a row flush left, the others flush right, each after
// one blank at least, so that no two ever run together.
class Table {
public:
    explicit Table(std::vector<std::size_t> widths) : widths_(std::move(widths)) {}

    void add(std::vector<std::string> row)
    {
        // Each column widens to fit the row's cell, so widths only ever grow as rows are added.
        for (std::size_t i = 0; i < row.size() && i < widths_.size(); ++i)
            widths_[i] = std::max(widths_[i], row[i].size());
        rows_.push_back(std::move(row));
    }

    std::string text() const
    {
        std::string out;
        for (const std::vector<std::string>& row : rows_) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const std::string pad(widths_[i] - row[i].size(), ' ');
                // The first cell is padded after itself, and each other cell is padded before,
                // behind one blank: at width 9 the cell "12.5" comes after one blank and five pad
                // blanks.
                line += i == 0 ? row[i] + pad : " " + pad + row[i];
            }
            line.erase(line.find_last_not_of(' ') + 1);
            out += line + '\n';
        }
        return out;
    }

private:
    std::vector<std::size_t> widths_;
    std::vector<std::vector<std::string>> rows_;
};

std::string count(std::uint64_t n, const char* one, const char* many)
{
    // Singular only for exactly 1: "1 session", but "0 sessions".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string percent(double share, int places = 1)
{
    // percent(0.0255, 2) writes 2.55 with 2 places, followed by "%".
    return fixedText(100.0L * share, places) + "%";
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
        // A limit of 0 means the pair has no stop-loss, so it is left out of the list.
        if (limit == 0)
            continue;
        if (!out.empty())
            out += ", ";
        out += std::string(pairFacts(p).key) + "=" + std::to_string(limit);
    }
    if (out.empty())
        return "none";
    // The design's alarm, which the share that met a stop-loss and
    // --quit-on-alarm read: the balance the notebook recorded with the
    // pair's last net bet, which a zero's loss joins at the next number.
    return out + " (on the notebook's balance: a zero's loss counts from the next number)";
}

std::string intervalText(const std::optional<Interval>& interval)
{
    if (!interval)
        return "none";
    return percent(interval->low, 2) + " to " + percent(interval->high, 2);
}

// |z| above this on the spins this program draws is a fault of the
// program: a fair wheel gives it less than once in a million runs.
constexpr std::uint32_t kFaultZ = 5;

// Whether the total's interval holds the fair wheel's edge, in words.
std::string verdict(const LineFigures& total, const EdgeCheck& check, std::uint64_t counted,
                    bool drawn)
{
    const std::string fair = percent(kFairWheelEdge, 2);
    // Checked in this order: without a result per unit there is nothing to compare; without a
    // known inside there is no interval; every later message carries z.
    if (!total.perUnit)
        return "Nothing was staked: there is no result per unit staked to set against a fair "
               "wheel's " +
               fair + ".";
    if (!total.inside)
        return "The sum of the entries' variances passed 128 bits: there is no interval to set "
               "against a fair wheel's " +
               fair + ".";
    const std::string z =
        "(z = " + fixedText(*total.z, 2) + ", over " + count(counted, "session", "sessions") + ")";
    if (*total.inside)
        return "The total's interval holds a fair wheel's " + fair + " " + z +
               ": the spins behaved as a fair wheel would for the bets the method placed.";
    // Only when the program drew every spin does a |z| beyond kFaultZ point to the program;
    // otherwise an outside interval is put down to chance.
    if (drawn && check.beyond(kFaultZ))
        return "The total's interval does not hold a fair wheel's " + fair + " " + z +
               ": the wheel this program draws is fair, and gives |z| above " +
               std::to_string(kFaultZ) +
               " less than once in a million runs: please report it as a fault of the program.";
    return "The total's interval does not hold a fair wheel's " + fair + " " + z +
           ": a fair wheel gives a result this far from " + fair +
           " for these bets less than one time in twenty; with a figure for the total and one "
           "for each pair, one of them outside now and then is expected by chance.";
}

} // namespace

std::string Summary::text() const
{
    const SummaryState& s = state_;
    // Each early return ends the text at the first point where nothing more can be reported: no
    // sessions, no notebook rows, or every session saturated.
    if (s.sessions == 0)
        return "no sessions\n";
    const Figures f = figures();
    std::string out;
    out +=
        format("Sessions: %llu, entries: %llu, notebook rows: %llu\n",
               static_cast<unsigned long long>(s.sessions),
               static_cast<unsigned long long>(s.entries), static_cast<unsigned long long>(s.rows));
    out += "Followed pairs: " + followedText(s.settings) +
           "; stop-loss: " + stopLossText(s.settings) + "\n";
    if (s.rows == 0)
        return out + "no notebook rows\n";
    const std::uint64_t saturated = f.endedFor(EndReason::Saturated);
    if (saturated > 0)
        out += "Left out of every figure below: " + count(saturated, "session", "sessions") +
               " whose balances or stakes reached the 32-bit bounds (saturated; " +
               (saturated == 1 ? "its record stays" : "their records stay") + ").\n";
    if (f.counted == 0)
        return out + "Every session reached the 32-bit bounds: none is left to sum up.\n";
    // The flat player's counted sessions can differ because its saturation is judged apart from
    // the method's.
    if (f.flat && f.flat->counted != f.counted)
        out += "The flat player's figures are over " +
               count(f.flat->counted, "session", "sessions") +
               ", those in which the run did not reach the 32-bit bounds before its end.\n";

    // The flat player's line has no stop-loss and no highest stake.
    auto unlessFlat = [](const LineFigures& l, std::string figure) {
        return l.flat ? std::string("-") : figure;
    };
    out += "Final balance in betting units, over the sessions:\n";
    out += format("%-6s %9s %9s %9s %9s %9s %10s %11s %13s\n", "", "mean", "median", "5th pct",
                  "95th pct", "above 0", "stop-loss", "lowest low", "highest stake");
    for (const LineFigures& l : f.lines)
        out += format("%-6s %9s %9s %9s %9s %9s %10s %11lld %13s\n", l.name.c_str(),
                      fixedText(l.mean, 2).c_str(), fixedText(l.median, 1).c_str(),
                      fixedText(l.p05, 1).c_str(), fixedText(l.p95, 1).c_str(),
                      percent(l.aboveZero).c_str(), unlessFlat(l, percent(l.stopLoss)).c_str(),
                      static_cast<long long>(l.lowestLow),
                      unlessFlat(l, std::to_string(l.highestStake)).c_str());

    const std::string fair = percent(kFairWheelEdge, 2);
    out += "Units staked and the result per unit staked, against a fair wheel's " + fair + ":\n";
    out += format("%-6s %15s %15s %9s %19s %7s %9s\n", "", "units staked", "result", "per unit",
                  "95% interval", "z", fair.c_str());
    for (const LineFigures& l : f.lines) {
        // Blank when there is no interval to compare; otherwise inside or outside a fair wheel's
        // edge.
        const char* verdictWord = !l.inside ? "" : *l.inside ? "inside" : "outside";
        out += format("%-6s %15s %15s %9s %19s %7s %9s\n", l.name.c_str(),
                      fixedText(l.staked, 0).c_str(), fixedText(l.result, 0).c_str(),
                      l.perUnit ? percent(*l.perUnit, 2).c_str() : "none",
                      intervalText(l.interval).c_str(), l.z ? fixedText(*l.z, 2).c_str() : "none",
                      verdictWord);
    }
    out += verdict(f.lines.front(), s.total.edge, f.counted, s.allDrawn) + "\n";

    // The shares of the sessions each of `reasons` ended, of `counted`.
    auto endedText = [](const auto& ended, std::uint64_t counted, auto reasons) {
        // For the method's rows, counted is never 0 here, since text() has already returned when
        // it was.
        const double n = static_cast<double>(counted);
        std::string text;
        for (const EndReason reason : reasons)
            text += std::string(text.empty() ? " " : ", ") + std::string(endReasonName(reason)) +
                    " " + percent(static_cast<double>(ended.endedFor(reason)) / n);
        return text + "; played to the end " +
               percent(static_cast<double>(ended.endedFor(EndReason::None)) / n);
    };
    auto ruinedText = [](const auto& ended, std::uint64_t counted) {
        const double n = static_cast<double>(counted);
        return " within 100 entries " + percent(static_cast<double>(ended.ruinedWithin100) / n) +
               ", within 1000 " + percent(static_cast<double>(ended.ruinedWithin1000) / n) +
               ", in all " + percent(static_cast<double>(ended.endedFor(EndReason::Bankroll)) / n) +
               "\n";
    };
    // The saturated are left out, and said above; the flat player's only
    // rules are the bankroll and the target.
    const std::array<EndReason, 4> rules{EndReason::Target, EndReason::Bankroll,
                                         EndReason::TableMax, EndReason::Alarm};
    const std::array<EndReason, 2> flatRules{EndReason::Target, EndReason::Bankroll};
    // The method is listed with its four rules and the flat player with its two; the share played
    // to the end follows each list.
    out += "Ended by a rule:" + endedText(f, f.counted, rules) +
           "; entries played: " + fixedText(f.meanEntries, 1) + " on average\n";
    if (f.flat)
        out += "Flat betting, ended by a rule:" + endedText(*f.flat, f.flat->counted, flatRules) +
               "\n";
    out += "Ruined:" + ruinedText(f, f.counted);
    if (f.flat)
        out += "Flat betting, ruined:" + ruinedText(*f.flat, f.flat->counted);
    // amount turns units into text, either plain units or money, so one lambda writes both kinds
    // of bankroll line.
    auto bankrollLine = [](const std::array<BankrollFigure, 3>& bankroll, auto amount) {
        const char* names[] = {"50th pct", "95th pct", "99th pct"};
        std::string line;
        for (std::size_t i = 0; i < bankroll.size(); ++i)
            line += std::string(i == 0 ? " " : ", ") + names[i] + " " +
                    (bankroll[i].atLeast ? "at least " : "") + amount(bankroll[i].units);
        return line;
    };
    const auto inUnits = [](double amount) { return fixedText(amount, 0); };
    out += "Bankroll needed in betting units:" + bankrollLine(f.bankroll, inUnits) + "\n";
    if (f.flat)
        out += "Flat betting, bankroll needed in betting units:" +
               bankrollLine(f.flat->bankroll, inUnits) + "\n";

    // The money tables appear only when a money unit was given.
    if (unit_) {
        const MoneyUnit unit = *unit_;
        auto money = [unit](long double units) { return unit.text(units); };
        out += "In money, at " + money(1) + " per unit:\n";
        Table table({6, 13, 13, 13, 15, 15});
        table.add({"", "mean final", "lowest low", "highest stake", "staked", "result"});
        for (const LineFigures& l : f.lines)
            table.add({l.name, money(l.mean), money(static_cast<long double>(l.lowestLow)),
                       unlessFlat(l, money(static_cast<long double>(l.highestStake))),
                       money(l.staked), money(l.result)});
        out += table.text();
        out += "Bankroll needed:" + bankrollLine(f.bankroll, money) + "\n";
        if (f.flat)
            out += "Flat betting, bankroll needed:" + bankrollLine(f.flat->bankroll, money) + "\n";
    }
    // The note on bins is added once, at the end, if any percentile in any line or bankroll row
    // was read inexactly.
    if (f.binned)
        out += "Percentiles read from a state's bins, where a bin holds more than one value: each "
               "within its bin's width (at most 1/32 of its value) of the sessions' own; a "
               "bankroll needed is its bin's greatest value, and after \"at least\" its least.\n";
    return out;
}

} // namespace quendrilo::backtest
