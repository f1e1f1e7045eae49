// The house-edge check's 95% interval holds what it promises: on the fair
// wheel simulations draw, the total's interval holds -2.70% in about 95
// runs of 100, long sessions with no bankroll included, where a few
// sessions stake most of the units.
#include "backtest/job.h"

#include <QtTest>

#include <variant>

using namespace quendrilo;

class TestCoverage : public QObject {
    Q_OBJECT

private slots:
    void intervalHoldsAFairWheel();
};

// 40 simulations of 400 sessions of 1000 entries, every pair followed and
// no rule: an interval made from the spread of the sessions' results held
// -2.70% in 18 of them; the one made from the entries' variances holds it
// in 39. At least 34 must (the reduced form of the coverage table of
// docs/benchmarks.md, which bench/coverage.sh measures).
void TestCoverage::intervalHoldsAFairWheel()
{
#ifdef QUENDRILO_SANITIZED
    QSKIP("16 M entries take minutes under the sanitizers; the normal build runs this test");
#endif
    constexpr int kRuns = 40;
    backtest::SimulateOptions o;
    o.sessions = 400;
    o.spins = 1000;
    o.common.settings.follow = {true, true, true};
    o.common.jobs = 1;
    int inside = 0;
    for (int k = 1; k <= kRuns; ++k) {
        const backtest::Outcome outcome =
            backtest::playSimulation(o, 7919 * static_cast<std::uint64_t>(k), {});
        const auto& results = std::get<backtest::Results>(outcome);
        const backtest::LineFigures total = results.summary.figures().lines.front();
        QVERIFY(total.inside.has_value());
        inside += *total.inside ? 1 : 0;
    }
    QVERIFY2(inside >= 34, qPrintable(QStringLiteral("%1 of %2 inside").arg(inside).arg(kRuns)));
}

QTEST_GUILESS_MAIN(TestCoverage)
#include "tst_coverage.moc"
