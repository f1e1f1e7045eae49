/*
 * Checks RunStats against figures worked out by hand, figures counted over recorded spins, and a
 * direct recount. The data-driven slots build a RunStats from a list of entries with RunStats::of.
 * They compare one target's hits, share, sleeper and longest absence, one chance's current and
 * longest run, or the fair-wheel check and its sentence. figuresOf and chanceNamed turn a row's
 * target text into the matching accessor. recordedPermanence adds the recorded spins one by one
 * and recounts every figure from the raw entries at sampled points.
 */
#include "common/recordedspins.h"
#include "intake/wheel.h"
#include "stats/runstats.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

using namespace quendrilo::stats;
using quendrilo::kNumberCount;
using V = std::vector<std::int32_t>;

// Registers the entry vector with Qt's meta-type system so that the QTest data columns and QFETCH
// can carry it under the alias V.
Q_DECLARE_METATYPE(std::vector<std::int32_t>)

namespace {

// The figures of a target named as the window names it: a number "0" to
// "36", a dozen "D1", a column "C1" or a chance letter "N".
Figures figuresOf(const RunStats& stats, const QString& target)
{
    // Dozen labels are tried first, then column labels, then chance letters; only text matching
    // none of them is read as a number, and text that is not a number ends the test run through
    // qFatal instead of returning empty figures.
    for (Dozen d : kDozens)
        if (target == QLatin1String(label(d)))
            return stats.dozen(d);
    for (Column c : kColumns)
        if (target == QLatin1String(label(c)))
            return stats.column(c);
    for (Chance c : kChances)
        if (target == QLatin1String(letter(c)))
            return stats.chance(c);
    bool ok = false;
    const int n = target.toInt(&ok);
    if (!ok)
        qFatal("unknown target %s", qPrintable(target));
    // There is no range check here; the rows only name numbers from 0 to 36, and
    // outOfRangeIsIgnored covers the rest.
    return stats.number(n);
}

Chance chanceNamed(const QString& name)
{
    for (Chance c : kChances)
        if (name == QLatin1String(letter(c)))
            return c;
    // qFatal does not return, so no value is needed after it; a misspelt letter in a row aborts
    // the whole run.
    qFatal("unknown chance %s", qPrintable(name));
}

// Entries where number n comes counts[n] times: the counts behind a
// chi-square worked out by hand. The order does not matter to it.
V withCounts(const std::array<std::int32_t, kNumberCount>& counts)
{
    // Each number's copies sit together in ascending order, and the total size is the sum of the
    // counts; for example counts[0] = 3 and counts[1] = 0 give three 0s first and no 1.
    V entries;
    for (std::int32_t n = 0; n < kNumberCount; ++n)
        entries.insert(entries.end(), std::size_t(counts[std::size_t(n)]), n);
    return entries;
}

// Every number `base` times, then `changes` added to some of them.
std::array<std::int32_t, kNumberCount> counts(std::int32_t base,
                                              std::initializer_list<std::pair<int, int>> changes)
{
    // Example: counts(5, {{0, 5}, {1, -5}}) gives 10 for zero, 0 for one and 5 for each of the
    // other 35 numbers, 185 entries in all.
    std::array<std::int32_t, kNumberCount> c;
    c.fill(base);
    for (auto [n, d] : changes)
        c[std::size_t(n)] += d;
    return c;
}

// The first 5000 spins recorded at a real table. The rows that play them
// hold figures counted over them by a separate script.
const V& recordedStart()
{
    // Built once, on the first call, from the full recorded list, which must hold at least 5000
    // spins; later calls return the same vector by reference, so every row and recordedPermanence
    // share one copy.
    static const V spins = [] {
        const V recorded = testdata::recordedSpins();
        return V(recorded.begin(), recorded.begin() + 5000);
    }();
    return spins;
}

} // namespace

class TestStats : public QObject {
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void runs_data();
    void runs();
    void outOfRangeIsIgnored();
    void clearStartsAgain();
    void fairWheel_data();
    void fairWheel();
    void recordedPermanence();
};

// A row gives the entries, a target as figuresOf reads it, and the expected hits, sleeper (entries
// since the target last came) and longest absence (the longest such stretch, the current one
// included). Share is not a column because figures derives it from hits.
void TestStats::figures_data()
{
    QTest::addColumn<V>("entries");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("sleeper");
    QTest::addColumn<int>("longestAbsence");

    QTest::newRow("empty: a number") << V{} << "7" << 0 << 0 << 0;
    QTest::newRow("empty: the zero") << V{} << "0" << 0 << 0 << 0;
    QTest::newRow("empty: a chance") << V{} << "R" << 0 << 0 << 0;

    // A zero is an entry: it counts in every sleeper and absence.
    QTest::newRow("zeros first: the zero") << V{0, 0, 5} << "0" << 2 << 1 << 1;
    // 5 is red, so red hits once at the end; the two zeros before it form a stretch of 2 without
    // red.
    QTest::newRow("zeros first: red") << V{0, 0, 5} << "R" << 1 << 0 << 2;
    QTest::newRow("zeros first: D1") << V{0, 0, 5} << "D1" << 1 << 0 << 2;
    // No black came at all, so sleeper and longest absence both equal the three entries, zeros
    // included.
    QTest::newRow("zeros first: never came") << V{0, 0, 5} << "N" << 0 << 3 << 3;
    QTest::newRow("zeros between: the number") << V{3, 0, 0, 3} << "3" << 2 << 0 << 2;
    QTest::newRow("zeros between: C3") << V{3, 0, 0, 3} << "C3" << 2 << 0 << 2;
    QTest::newRow("zeros between: odd") << V{3, 0, 0, 3} << "O" << 2 << 0 << 2;
    // Zero is not even and 3 is odd, so even is absent for all four entries.
    QTest::newRow("zeros between: even") << V{3, 0, 0, 3} << "E" << 0 << 4 << 4;
    // The zero hits twice at the end; the 14 before it is its only absence, of length 1.
    QTest::newRow("zeros last: the zero") << V{14, 0, 0} << "0" << 2 << 0 << 1;
    QTest::newRow("zeros last: the number") << V{14, 0, 0} << "14" << 1 << 2 << 2;
    QTest::newRow("zeros last: D2") << V{14, 0, 0} << "D2" << 1 << 2 << 2;
    QTest::newRow("zeros last: red") << V{14, 0, 0} << "R" << 1 << 2 << 2;

    // 2 comes at the first and third entry; the four entries after it are both the current sleeper
    // and the longest absence.
    QTest::newRow("longest absence is the current one")
        << V{2, 17, 2, 8, 9, 10, 11} << "2" << 2 << 4 << 4;
    // Four entries, 5 to 8, separate the first 2 from the second; the 2s at the end leave the
    // sleeper at 0 while the longest absence stays 4.
    QTest::newRow("longest absence has ended") << V{2, 5, 6, 7, 8, 2, 2} << "2" << 3 << 0 << 4;
    // The three 1s before 36 form a leading absence of 3, which counts even though 36 had not yet
    // come; the 1 after it gives sleeper 1.
    QTest::newRow("absent from the start, then came") << V{1, 1, 1, 36, 1} << "36" << 1 << 1 << 3;

    // C1 holds 1, 4, …, 34, so both ends hit, with 35 and 36 between them as an absence of 2.
    QTest::newRow("C1 holds 34 and 1") << V{34, 35, 36, 1} << "C1" << 2 << 0 << 2;
    QTest::newRow("C2 holds 35") << V{34, 35, 36, 1} << "C2" << 1 << 2 << 2;
    // 34, 35 and 36 all fall in D3, and the closing 1 gives sleeper 1.
    QTest::newRow("D3 is 25 to 36") << V{34, 35, 36, 1} << "D3" << 3 << 1 << 1;
    QTest::newRow("12 is in D1") << V{12, 13} << "D1" << 1 << 1 << 1;
    QTest::newRow("13 is in D2") << V{12, 13} << "D2" << 1 << 0 << 1;
    // These rows test the boundary pair: 18 counts as low (M) and 19 as high (P).
    QTest::newRow("18 is low") << V{18, 19} << "M" << 1 << 1 << 1;
    QTest::newRow("19 is high") << V{18, 19} << "P" << 1 << 0 << 1;
    // The zero before the 2 counts as an absence of 1 for even, although zero belongs to no
    // chance.
    QTest::newRow("a zero is not even, yet an entry") << V{0, 2} << "E" << 1 << 0 << 1;
    QTest::newRow("a zero is in no column, yet an entry") << V{0, 3} << "C3" << 1 << 0 << 1;

    // These expectations hold only for the first 5000 recorded spins that recordedStart returns.
    QTest::newRow("recorded: the zero") << recordedStart() << "0" << 119 << 43 << 166;
    QTest::newRow("recorded: the most hits") << recordedStart() << "26" << 171 << 13 << 289;
    QTest::newRow("recorded: the longest absence") << recordedStart() << "31" << 146 << 31 << 322;
    QTest::newRow("recorded: D1") << recordedStart() << "D1" << 1586 << 1 << 19;
    QTest::newRow("recorded: red") << recordedStart() << "R" << 2388 << 0 << 13;
}

void TestStats::figures()
{
    QFETCH(V, entries);
    QFETCH(QString, target);
    QFETCH(int, hits);
    QFETCH(int, sleeper);
    QFETCH(int, longestAbsence);

    const RunStats stats = RunStats::of(entries);
    // entries() counts every entry given, zeros included.
    QCOMPARE(stats.entries(), std::int32_t(entries.size()));
    const Figures f = figuresOf(stats, target);
    QCOMPARE(f.hits, hits);
    // Share is hits over entries, and 0 instead of a division by zero when there are no entries.
    QCOMPARE(f.share, entries.empty() ? 0.0 : double(hits) / double(entries.size()));
    QCOMPARE(f.sleeper, sleeper);
    QCOMPARE(f.longestAbsence, longestAbsence);
    // zeros() must give exactly the figures of number(0), compared with the equality of Figures.
    QVERIFY(stats.zeros() == stats.number(0));
}

void TestStats::runs_data()
{
    QTest::addColumn<V>("entries");
    QTest::addColumn<QString>("chance");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("longest");

    // Runs count consecutive entries of one chance. Zeros are passed over, neither extending nor
    // breaking a run, so a list of only zeros leaves both values at 0.
    QTest::newRow("empty") << V{} << "E" << 0 << 0;
    QTest::newRow("only zeros") << V{0, 0} << "R" << 0 << 0;
    // 1, 3 and 5 are red and the zero between them is passed over, so the three reds form one run.
    QTest::newRow("R R 0 R is a run of 3") << V{1, 3, 0, 5} << "R" << 3 << 3;
    QTest::newRow("R R 0 R: black") << V{1, 3, 0, 5} << "N" << 0 << 0;
    // A trailing zero leaves the current run at 2 instead of ending it.
    QTest::newRow("a zero last keeps the run") << V{1, 3, 0} << "R" << 2 << 2;
    // 2, 4 and 6 are even, and the zeros around and between them do not break the run; odd has no
    // run at all.
    QTest::newRow("zeros around and between") << V{0, 2, 0, 0, 4, 0, 6, 0} << "E" << 3 << 3;
    QTest::newRow("zeros around and between: odd") << V{0, 2, 0, 0, 4, 0, 6, 0} << "O" << 0 << 0;
    // Red runs through 1, 3 and 5, black 2 resets it, and 7 starts a new run, giving current 1 and
    // longest 3; black's single 2 gives current 0 and longest 1.
    QTest::newRow("the other chance breaks it") << V{1, 3, 5, 2, 7} << "R" << 1 << 3;
    QTest::newRow("the other chance's run") << V{1, 3, 5, 2, 7} << "N" << 0 << 1;
    QTest::newRow("longest is the current run") << V{2, 1, 3, 5, 7} << "R" << 4 << 4;
    // 19 and 20 make a run of 2, the zero is passed over, low 1 breaks the run and 21 restarts it
    // at 1.
    QTest::newRow("broken through a zero") << V{19, 20, 0, 1, 21} << "P" << 1 << 2;
    // The final 1 ends the high run of 3, so high's current run is 0 while low's is 1.
    QTest::newRow("pairs apart: high") << V{19, 20, 21, 1} << "P" << 0 << 3;
    QTest::newRow("pairs apart: low") << V{19, 20, 21, 1} << "M" << 1 << 1;
    QTest::newRow("recorded: red") << recordedStart() << "R" << 2 << 12;
    QTest::newRow("recorded: even") << recordedStart() << "E" << 1 << 14;
}

void TestStats::runs()
{
    QFETCH(V, entries);
    QFETCH(QString, chance);
    QFETCH(int, current);
    QFETCH(int, longest);

    // runs takes a Chance, so the row's letter is mapped first.
    const Runs r = RunStats::of(entries).runs(chanceNamed(chance));
    QCOMPARE(r.current, current);
    QCOMPARE(r.longest, longest);
}

void TestStats::outOfRangeIsIgnored()
{
    RunStats stats = RunStats::of(V{5, 0, 5});
    const RunStats before = stats;
    // Each refused add must return false; the extremes of int test both ends of the range check.
    for (std::int32_t n : {-1, 37, INT_MIN, INT_MAX})
        QVERIFY(!stats.add(n));
    QVERIFY(stats == before);
    // A list that mixes out-of-range values with 5, 0, 5 must build exactly the plain {5, 0, 5}
    // stats, so the bad values leave no trace in any figure.
    QVERIFY(RunStats::of(V{37, 5, -1, 0, 5, 100}) == before);
    // Asking for a number outside the wheel gives default-constructed Figures instead of failing.
    QVERIFY(stats.number(37) == Figures{});
    QVERIFY(stats.number(-1) == Figures{});
    // A valid add still works after the refused ones: 36 becomes the fourth entry.
    QVERIFY(stats.add(36));
    QCOMPARE(stats.entries(), 4);
}

void TestStats::clearStartsAgain()
{
    RunStats stats = RunStats::of(V{1, 2, 0, 3, 1});
    stats.clear();
    // After clear the state equals a default-constructed RunStats. Adding 4 must then match a
    // fresh build of {4}, so nothing from the earlier five entries carries over, such as a sleeper
    // or a run.
    QVERIFY(stats == RunStats{});
    stats.add(4);
    QVERIFY(stats == RunStats::of(V{4}));
}

void TestStats::fairWheel_data()
{
    QTest::addColumn<V>("entries");
    QTest::addColumn<double>("chiSquare");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("sentence");

    // The statistic enters the sentence with one decimal, as the fills below show (10.0, 360.0).
    const QString fits = "The counts fit a fair wheel at the 1% level (chi-square %1, 36 "
                         "degrees of freedom).";
    const QString fails = "The counts do not fit a fair wheel at the 1% level (chi-square %1, "
                          "36 degrees of freedom).";
    // Below 185 entries the sentence gives only the count, and enoughEntries and passes are both
    // false whatever the statistic.
    const QString tooFew = "The fair-wheel check needs at least 185 entries (%1 so far).";

    QTest::newRow("empty") << V{} << 0.0 << false << false << tooFew.arg(0);
    // One of each of the 37 numbers matches the expectation exactly, for a statistic of 0, yet 37
    // entries are too few to pass.
    QTest::newRow("each number once")
        << withCounts(counts(1, {})) << 0.0 << false << false << tooFew.arg(37);
    // 9 zeros, no 1, five of each other number: 184 entries; the sum of
    // the squared counts is 81 + 35 * 25 = 956, and the statistic
    // 37 * 956 / 184 - 184.
    QTest::newRow("184 entries are too few")
        << withCounts(counts(5, {{0, 4}, {1, -5}})) << 37.0 * 956 / 184 - 184 << false << false
        << tooFew.arg(184);
    // 185 entries, 5 expected each: (5² + 5²) / 5 = 10.
    QTest::newRow("185 entries, fits")
        << withCounts(counts(5, {{0, 5}, {1, -5}})) << 10.0 << true << true << fits.arg("10.0");
    // 45 zeros and none of 1 to 8: (40² + 8 * 5²) / 5 = 360.
    QTest::newRow("185 entries, does not fit")
        << withCounts(counts(
               5,
               {{0, 40}, {1, -5}, {2, -5}, {3, -5}, {4, -5}, {5, -5}, {6, -5}, {7, -5}, {8, -5}}))
        << 360.0 << true << false << fails.arg("360.0");
    // 370 entries, 10 expected each; the squared differences add up to
    // 256 + 64 + 64 + 100 + 100 + 1 + 1 = 586, just under 586.2.
    QTest::newRow("just under the critical value")
        << withCounts(counts(10, {{0, 16}, {1, -8}, {2, -8}, {3, 10}, {4, -10}, {5, 1}, {6, -1}}))
        << 58.6 << true << true << fits.arg("58.6");
    // This is the row above with 6 at +1 and 7 and 8 at −1 each: 256 + 64 + 64 + 100 + 100 + 1 + 1
    // + 1 + 1 = 588, and over 10 expected that gives 58.8, so the limit lies between 58.6 and
    // 58.8.
    QTest::newRow("just over the critical value")
        << withCounts(counts(
               10,
               {{0, 16}, {1, -8}, {2, -8}, {3, 10}, {4, -10}, {5, 1}, {6, 1}, {7, -1}, {8, -1}}))
        << 58.8 << true << false << fails.arg("58.8");
    // The recorded prefix must give 35.7 to within the 1e-9 used below.
    QTest::newRow("recorded") << recordedStart() << 35.7 << true << true << fits.arg("35.7");
}

void TestStats::fairWheel()
{
    QFETCH(V, entries);
    QFETCH(double, chiSquare);
    QFETCH(bool, enough);
    QFETCH(bool, passes);
    QFETCH(QString, sentence);

    const FairWheelCheck check = RunStats::of(entries).fairWheel();
    QCOMPARE(check.entries, std::int32_t(entries.size()));
    // The tolerance is an absolute 1e-9; on failure the message shows the computed statistic with
    // 17 significant digits.
    QVERIFY2(std::abs(check.chiSquare - chiSquare) < 1e-9,
             qPrintable(QString::number(check.chiSquare, 'g', 17)));
    // enoughEntries and passes are separate flags: a statistic under the limit still fails when
    // there are too few entries.
    QCOMPARE(check.enoughEntries, enough);
    QCOMPARE(check.passes, passes);
    QCOMPARE(QString::fromStdString(fairWheelSentence(check)), sentence);
}

// The figures of the first spins of a recorded table, added one by one,
// against a plain recount of the same entries at many points on the way.
void TestStats::recordedPermanence()
{
    const V& spins = recordedStart();

    using Is = std::function<bool(std::int32_t)>;
    // Each target carries its name for the failure messages, a predicate deciding from a raw
    // number whether an entry hits it, and the RunStats accessor for its figures.
    struct Target {
        QString name;
        Is is;
        std::function<Figures(const RunStats&)> figures;
    };
    std::vector<Target> targets;
    for (std::int32_t n = 0; n <= quendrilo::kHighestNumber; ++n)
        targets.push_back({QString::number(n), [n](std::int32_t x) { return x == n; },
                           [n](const RunStats& s) { return s.number(n); }});
    // Dozen d + 1 spans 12d + 1 to 12d + 12, so D2 is 13 to 24, and zero falls in none.
    for (int d = 0; d < 3; ++d)
        targets.push_back({QString("D%1").arg(d + 1),
                           [d](std::int32_t x) { return x >= 12 * d + 1 && x <= 12 * d + 12; },
                           [d](const RunStats& s) { return s.dozen(kDozens[std::size_t(d)]); }});
    // Column c + 1 holds the numbers whose remainder by 3 is (c + 1) % 3: C1 gets 1, 4, …, 34 and
    // C3 gets 3, …, 36. Zero is excluded explicitly because 0 % 3 is also 0.
    for (int c = 0; c < 3; ++c)
        targets.push_back({QString("C%1").arg(c + 1),
                           [c](std::int32_t x) { return x != 0 && x % 3 == (c + 1) % 3; },
                           [c](const RunStats& s) { return s.column(kColumns[std::size_t(c)]); }});
    // These predicates are indexed by the Chance value cast to size_t, so their order must follow
    // the order of Chance's values. Zero is in none of the six, which is why black and even test x
    // != 0.
    const std::array<Is, 6> chanceIs{
        [](std::int32_t x) { return x != 0 && !quendrilo::isRed(x); },
        [](std::int32_t x) { return quendrilo::isRed(x); },
        [](std::int32_t x) { return x >= 19; },
        [](std::int32_t x) { return x >= 1 && x <= 18; },
        [](std::int32_t x) { return x != 0 && x % 2 == 0; },
        [](std::int32_t x) { return x % 2 == 1; },
    };
    for (Chance c : kChances)
        targets.push_back({QLatin1String(letter(c)), chanceIs[std::size_t(c)],
                           [c](const RunStats& s) { return s.chance(c); }});

    RunStats stats;
    // A count of 0 checks the empty state before any spin; each later pass adds exactly one spin,
    // and add must accept it.
    for (std::size_t count = 0; count <= spins.size(); ++count) {
        if (count > 0)
            QVERIFY(stats.add(spins[count - 1]));
        // Each check walks all entries so far for every target. So checks run at every count up to
        // 40, then only at multiples of 250 and at the last count; for example, counts 41 to 249
        // only add spins.
        if (count > 40 && count % 250 != 0 && count != spins.size())
            continue;

        const QString at = QString(" after %1 entries").arg(count);
        QCOMPARE(stats.entries(), std::int32_t(count));
        for (const Target& t : targets) {
            // Walk the entries once: every stretch without the target.
            std::int32_t hits = 0, since = 0, longest = 0;
            // At the end, since is the stretch after the last hit, which is the sleeper. longest
            // takes the largest since at each miss, so an unfinished absence counts as well.
            for (std::size_t i = 0; i < count; ++i) {
                if (t.is(spins[i])) {
                    ++hits;
                    since = 0;
                } else {
                    ++since;
                    longest = std::max(longest, since);
                }
            }
            const Figures f = t.figures(stats);
            QVERIFY2(f.hits == hits, qPrintable(t.name + " hits" + at));
            QVERIFY2(f.sleeper == since, qPrintable(t.name + " sleeper" + at));
            QVERIFY2(f.longestAbsence == longest, qPrintable(t.name + " longest absence" + at));
            // Share is compared with == rather than a tolerance, so RunStats must compute it as
            // the double division of hits by entries.
            QVERIFY2(f.share == (count ? double(hits) / double(count) : 0.0),
                     qPrintable(t.name + " share" + at));
        }
        for (Chance c : kChances) {
            // The runs on the non-zero spins alone.
            std::int32_t run = 0, longest = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // Zeros are skipped entirely, neither extending nor resetting the run, as in
                // runs_data.
                if (spins[i] == 0)
                    continue;
                // Any other miss resets the run to 0, and longest is updated after each non-zero
                // spin.
                run = chanceIs[std::size_t(c)](spins[i]) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            const QString name = QLatin1String(letter(c));
            QVERIFY2(stats.runs(c).current == run, qPrintable(name + " current run" + at));
            QVERIFY2(stats.runs(c).longest == longest, qPrintable(name + " longest run" + at));
        }
        // The chi-square is worked out from scratch: the expected count is count / 37 per number,
        // and (observed − expected)² / expected is summed over all 37 numbers; it stays 0 when
        // there are no entries.
        double chi = 0;
        if (count > 0) {
            const double expected = double(count) / 37;
            for (std::int32_t n = 0; n <= quendrilo::kHighestNumber; ++n) {
                const double o =
                    double(std::count(spins.begin(), spins.begin() + V::difference_type(count), n));
                chi += (o - expected) * (o - expected) / expected;
            }
        }
        // The tolerance is relative for statistics above 1 and an absolute 1e-9 below.
        QVERIFY2(std::abs(stats.fairWheel().chiSquare - chi) < 1e-9 * std::max(1.0, chi),
                 qPrintable("chi-square" + at));
        // The rebuild after an undo gives the same statistics.
        QVERIFY2(RunStats::of(std::span(spins.data(), count)) == stats, qPrintable("rebuilt" + at));
    }
}

// No QApplication is created; these tests need only QObject and QTest.
QTEST_APPLESS_MAIN(TestStats)
#include "tst_stats.moc"
