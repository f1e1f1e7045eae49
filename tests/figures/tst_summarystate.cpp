// The summary's state: values counted in bins read back as the values
// themselves would give them (exactly from -64 to 63, within a bin's width
// beyond), states that add up to the state of all their sessions whatever
// the split, and counts read back only when they are counts.
#include "figures/summary.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace quendrilo;
using backtest::BinCounts;

using Filled = std::vector<std::pair<std::int64_t, std::uint64_t>>;
Q_DECLARE_METATYPE(Filled)

namespace {

// Values of about `spread` either side of `centre`, one in 50 `far` times
// further.
std::vector<std::int64_t> valuesAround(std::int64_t centre, std::int64_t spread, std::int64_t far,
                                       int count)
{
    std::mt19937_64 draw(7);
    std::uniform_int_distribution<std::int64_t> near(-spread, spread);
    std::vector<std::int64_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(centre + near(draw) * (i % 50 == 0 ? far : 1));
    return values;
}

// A session's result with the figures the summary reads.
backtest::SessionResult session(std::int64_t final, std::int64_t low, std::int32_t stake,
                                backtest::EndReason reason, std::int64_t needed)
{
    backtest::SessionResult r;
    r.entries = 100;
    r.rows = 99;
    r.finalBalance[1] = static_cast<std::int32_t>(final);
    r.lowBalance[1] = static_cast<std::int32_t>(low);
    r.maxStake[1] = stake;
    r.staked[1] = 10 * stake;
    const auto wide = static_cast<backtest::UInt128>(static_cast<std::uint64_t>(stake));
    r.var37[1] = backtest::UInt128{1368} * wide * wide * (backtest::UInt128{1} << 40);
    r.firstAlarm[1] = final < -100 ? 50 : 0;
    r.totalFinal = final;
    r.totalLow = low;
    r.totalMaxStake = stake;
    r.totalStaked = r.staked[1];
    r.totalVar37 = r.var37[1];
    r.endReason = reason;
    r.ended = reason == backtest::EndReason::None ? 0 : static_cast<std::int32_t>(40 + stake);
    r.bankrollNeeded = needed;
    return r;
}

} // namespace

class TestSummaryState : public QObject {
    Q_OBJECT

private slots:
    void percentilesFromBins_data();
    void percentilesFromBins();
    void statesAddUpWhateverTheSplit();
    void countsReadBack_data();
    void countsReadBack();
};

void TestSummaryState::percentilesFromBins_data()
{
    QTest::addColumn<qint64>("centre");
    QTest::addColumn<qint64>("spread");
    QTest::addColumn<qint64>("far");
    QTest::addColumn<bool>("exact");

    QTest::newRow("within -64 to 63: exact") << qint64(0) << qint64(60) << qint64(1) << true;
    QTest::newRow("a few values") << qint64(-3) << qint64(2) << qint64(1) << true;
    QTest::newRow("hundreds") << qint64(-200) << qint64(300) << qint64(40) << false;
    QTest::newRow("millions") << qint64(-1'000'000) << qint64(5'000'000) << qint64(40) << false;
    QTest::newRow("past the 32 bits of a pair")
        << qint64(-6'000'000'000) << qint64(100) << qint64(1) << false;
}

// Each percentile from the bins is the values' own where its bins hold one
// value, and within the width of the bins around it elsewhere; the least
// and the greatest are exact.
void TestSummaryState::percentilesFromBins()
{
    QFETCH(qint64, centre);
    QFETCH(qint64, spread);
    QFETCH(qint64, far);
    QFETCH(bool, exact);
    const std::vector<std::int64_t> values = valuesAround(centre, spread, far, 2001);
    BinCounts bins;
    backtest::Distribution kept;
    for (const std::int64_t v : values) {
        bins.add(v);
        kept.add(v);
    }
    for (const double p : {0.0, 0.01, 0.05, 0.5, 0.95, 0.99, 1.0}) {
        const BinCounts::Read read = bins.percentile(p);
        const double truth = kept.percentile(p);
        if (exact) {
            QVERIFY(read.exact);
            QCOMPARE(read.value, truth);
            continue;
        }
        // A bin spans at most 1/32 of its values.
        const double width = std::max(1.0, std::abs(truth) / 32);
        QVERIFY2(
            std::abs(read.value - truth) <= width,
            qPrintable(QStringLiteral("p %1: %2 against %3").arg(p).arg(read.value).arg(truth)));
        QVERIFY(!read.exact || read.value == truth);
    }
    QCOMPARE(bins.percentile(0).value, double(kept.counts().begin()->first));
    QCOMPARE(bins.percentile(1).value, double(kept.counts().rbegin()->first));
    QCOMPARE(bins.count(), kept.count());
    QCOMPARE(double(bins.aboveZero()) / double(bins.count()), kept.shareAboveZero());
}

// The states of the parts of a run, added in any order, are the state of
// all its sessions: the same summary, byte for byte, whatever the split.
void TestSummaryState::statesAddUpWhateverTheSplit()
{
    Settings settings;
    settings.follow = {true, false, false};
    settings.stopLoss = {100, 0, 0};
    std::vector<backtest::SessionResult> sessions;
    std::mt19937_64 draw(11);
    const backtest::EndReason reasons[] = {backtest::EndReason::None, backtest::EndReason::Bankroll,
                                           backtest::EndReason::Target,
                                           backtest::EndReason::Saturated};
    for (int i = 0; i < 600; ++i) {
        const auto final = static_cast<std::int64_t>(draw() % 4000) - 3000;
        const backtest::EndReason reason = reasons[draw() % 4];
        sessions.push_back(session(final, std::min<std::int64_t>(final, 0) - 5,
                                   static_cast<std::int32_t>(draw() % 3000), reason,
                                   reason == backtest::EndReason::Bankroll ? 4000 : 900));
    }
    backtest::SummaryState whole(settings);
    for (const auto& s : sessions)
        whole.add(s, backtest::Spins::Drawn);
    const std::string text = backtest::Summary(whole).text();
    QVERIFY(text.find("Percentiles read from a state's bins") != std::string::npos);

    for (const int parts : {2, 3, 7, 600}) {
        // Each part's state, then the parts added last first.
        std::vector<backtest::SummaryState> states(static_cast<std::size_t>(parts),
                                                   backtest::SummaryState(settings));
        for (std::size_t i = 0; i < sessions.size(); ++i)
            states[i * static_cast<std::size_t>(parts) / sessions.size()].add(
                sessions[i], backtest::Spins::Drawn);
        backtest::SummaryState summed(settings);
        for (auto it = states.rbegin(); it != states.rend(); ++it)
            QVERIFY(summed.add(*it));
        QCOMPARE(backtest::Summary(summed).text(), text);
        QVERIFY(summed.total.edge.result() == whole.total.edge.result());
        QVERIFY(summed.total.edge.var37() == whole.total.edge.var37());
    }
}

void TestSummaryState::countsReadBack_data()
{
    QTest::addColumn<Filled>("filled");
    QTest::addColumn<qint64>("least");
    QTest::addColumn<qint64>("greatest");
    QTest::addColumn<bool>("read");

    QTest::newRow("counts") << Filled{{-66, 2}, {3, 1}, {100, 4}} << qint64(-65) << qint64(101)
                            << true;
    QTest::newRow("none") << Filled{} << qint64(0) << qint64(0) << true;
    QTest::newRow("none, with extremes") << Filled{} << qint64(-3) << qint64(0) << false;
    QTest::newRow("not a bin's least value")
        << Filled{{-65, 2}} << qint64(-65) << qint64(-65) << false;
    QTest::newRow("out of order") << Filled{{3, 1}, {-2, 1}} << qint64(-2) << qint64(3) << false;
    QTest::newRow("a bin twice") << Filled{{3, 1}, {3, 1}} << qint64(3) << qint64(3) << false;
    QTest::newRow("an empty bin") << Filled{{3, 0}} << qint64(3) << qint64(3) << false;
    QTest::newRow("the least outside the first bin")
        << Filled{{-66, 2}, {3, 1}} << qint64(-70) << qint64(3) << false;
    QTest::newRow("one value, two extremes")
        << Filled{{100, 1}} << qint64(100) << qint64(101) << false;
    QTest::newRow("counts past 64 bits")
        << Filled{{1, UINT64_MAX}, {2, 1}} << qint64(1) << qint64(2) << false;
}

// Counts are read back only when they are counts of values as add() makes
// them, so that a state file's bins cannot make a figure of nothing.
void TestSummaryState::countsReadBack()
{
    QFETCH(Filled, filled);
    QFETCH(qint64, least);
    QFETCH(qint64, greatest);
    QFETCH(bool, read);
    const auto counts = BinCounts::of(filled, least, greatest);
    QCOMPARE(counts.has_value(), read);
    if (counts) {
        QCOMPARE(counts->filled(), filled);
        QCOMPARE(counts->least(), std::int64_t(least));
        QCOMPARE(counts->greatest(), std::int64_t(greatest));
    }
}

QTEST_APPLESS_MAIN(TestSummaryState)
#include "tst_summarystate.moc"
