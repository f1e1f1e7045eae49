// The histogram of the sessions' final balances: every session in one bin,
// the body in round bins, the far tails in the open bins at its ends.
#include "figures/histogram.h"

#include <QtTest>

#include <cstdint>
#include <vector>

using namespace quendrilo;

using Counts = std::vector<std::uint64_t>;
using Values = std::vector<std::int64_t>;
Q_DECLARE_METATYPE(Counts)
Q_DECLARE_METATYPE(Values)

class TestHistogram : public QObject {
    Q_OBJECT

private slots:
    void binsOfTheBody_data();
    void binsOfTheBody();
    void everySessionCounted_data();
    void everySessionCounted();
};

void TestHistogram::binsOfTheBody_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("bins");
    QTest::addColumn<double>("tail");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("width");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<std::uint64_t>("below");
    QTest::addColumn<std::uint64_t>("above");

    // 0 to 9 in 5 bins: width 2, from 0 to 10.
    QTest::newRow("whole units, no tail")
        << Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 5 << 0.0 << 0.0 << 2.0 << Counts{2, 2, 2, 2, 2}
        << std::uint64_t{0} << std::uint64_t{0};
    // The body's end is past the greatest value: 10 goes in a bin of its own.
    QTest::newRow("the greatest value inside the body")
        << Values{0, 5, 10} << 5 << 0.0 << 0.0 << 5.0 << Counts{1, 1, 1} << std::uint64_t{0}
        << std::uint64_t{0};
    // A width of 3.6 rounds up to 5, and the body starts at a multiple of it.
    QTest::newRow("a round width, a round start")
        << Values{-13, -3, 4} << 5 << 0.0 << -15.0 << 5.0 << Counts{1, 0, 1, 1} << std::uint64_t{0}
        << std::uint64_t{0};
    // 100 values from 1 to 100 and two far tails: the 1st and 99th
    // percentiles (1.01 and 99.99) hold the body to 0 to 100, and 100 is
    // above it with the far one.
    {
        Values v{-1'750'000, 900'000};
        for (int i = 1; i <= 100; ++i)
            v.push_back(i);
        QTest::newRow("far tails in the open bins")
            << v << 10 << 0.01 << 0.0 << 10.0 << Counts{9, 10, 10, 10, 10, 10, 10, 10, 10, 10}
            << std::uint64_t{1} << std::uint64_t{2};
    }
    QTest::newRow("one value") << Values{-7, -7, -7} << 20 << 0.01 << -7.0 << 1.0 << Counts{3}
                               << std::uint64_t{0} << std::uint64_t{0};
    QTest::newRow("no value") << Values{} << 20 << 0.01 << 0.0 << 1.0 << Counts{}
                              << std::uint64_t{0} << std::uint64_t{0};
}

void TestHistogram::binsOfTheBody()
{
    QFETCH(Values, values);
    QFETCH(int, bins);
    QFETCH(double, tail);
    backtest::Distribution d;
    for (const std::int64_t v : values)
        d.add(v);
    const backtest::Histogram h = backtest::histogramOf(d, static_cast<std::size_t>(bins), tail);
    QTEST(h.low, "low");
    QTEST(h.width, "width");
    QTEST(h.bins, "counts");
    QTEST(h.below, "below");
    QTEST(h.above, "above");
    QCOMPARE(h.count(), static_cast<std::uint64_t>(values.size()));
}

void TestHistogram::everySessionCounted_data()
{
    QTest::addColumn<int>("bins");
    QTest::addColumn<double>("tail");

    QTest::newRow("40 bins, 1% tails") << 40 << 0.01;
    QTest::newRow("7 bins, 5% tails") << 7 << 0.05;
    QTest::newRow("one bin") << 1 << 0.0;
}

// Skewed values of every size, as a progression's finals are: each falls
// in one bin, the one its value says.
void TestHistogram::everySessionCounted()
{
    QFETCH(int, bins);
    QFETCH(double, tail);
    backtest::Distribution d;
    Values values;
    std::uint64_t x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto r = static_cast<std::int64_t>(x >> 40);
        const std::int64_t v = (i % 50 == 0) ? -r * 7 : r % 300 - 100;
        values.push_back(v);
        d.add(v);
    }
    const backtest::Histogram h = backtest::histogramOf(d, static_cast<std::size_t>(bins), tail);
    QCOMPARE(h.count(), values.size());
    QVERIFY(h.bins.size() <= static_cast<std::size_t>(bins) + 1);
    Counts expected(h.bins.size());
    std::uint64_t below = 0, above = 0;
    for (const std::int64_t v : values) {
        const auto at = static_cast<double>(v);
        if (at < h.low)
            ++below;
        else if (at >= h.high())
            ++above;
        else
            ++expected[static_cast<std::size_t>((at - h.low) / h.width)];
    }
    QCOMPARE(h.bins, expected);
    QCOMPARE(h.below, below);
    QCOMPARE(h.above, above);
    QCOMPARE(h.lowest, static_cast<double>(*std::min_element(values.begin(), values.end())));
}

QTEST_GUILESS_MAIN(TestHistogram)
#include "tst_histogram.moc"
