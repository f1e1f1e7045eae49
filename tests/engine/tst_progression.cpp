#include "enginebench.h"

#include <QTest>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

using enginetest::Bench;
using quendrilo::Engine;

namespace {

// Stake for a cycle balance, the integer way: one unit plus a fifth of
// the deficit, rounded to the nearest, in 64 bits.
std::int64_t stakeByFloor(std::int64_t balance)
{
    if (balance >= 0)
        return 1;
    const std::int64_t d = -balance;
    return 1 + (d + 2) / 5;
}

// The same, the floating-point way: deficit / 5.0 with an extended
// precision divisor, stored as a double, rounded half to even.
std::int64_t stakeByRounding(std::int64_t balance)
{
    if (balance >= 0)
        return 1;
    const long double d = static_cast<long double>(-balance);
    const double q = static_cast<double>(d / 5.0L);
    return 1 + static_cast<std::int64_t>(std::nearbyint(q));
}

std::string pairLetterOf(const Bench& b, int p, std::int32_t ix)
{
    return p == 1 ? b.rout.GETRNX(ix) : (p == 2 ? b.rout.GETPMX(ix) : b.rout.GETOEX(ix));
}

} // namespace

class TestProgression : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stakeForBalance_data();
    void stakeForBalance();
    void stakeAgreesWithBothRulesEverywhere();
    void settleOneBet_data();
    void settleOneBet();
    void restartKeepsTheOldCycleEntries();
    void invariantsOverLongRuns_data();
    void invariantsOverLongRuns();
};

void TestProgression::initTestCase()
{
    QCOMPARE(std::fegetround(), FE_TONEAREST);
}

void TestProgression::stakeForBalance_data()
{
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("stake");

    QTest::newRow("INT_MAX") << INT_MAX << 1;
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("-2") << -2 << 1;
    QTest::newRow("-3") << -3 << 2;
    QTest::newRow("-4") << -4 << 2;
    QTest::newRow("-5") << -5 << 2;
    QTest::newRow("-7") << -7 << 2;
    QTest::newRow("-8") << -8 << 3;
    QTest::newRow("-12") << -12 << 3;
    QTest::newRow("-13") << -13 << 4;
    QTest::newRow("-17") << -17 << 4;
    QTest::newRow("-18") << -18 << 5;
    QTest::newRow("-22") << -22 << 5;
    QTest::newRow("-23") << -23 << 6;
    QTest::newRow("-498") << -498 << 101;
    QTest::newRow("-502") << -502 << 101;
    QTest::newRow("-503") << -503 << 102;
    QTest::newRow("-999999999") << -999999999 << 200000001;
    QTest::newRow("-1000000000") << -1000000000 << 200000001;
    QTest::newRow("-1073741824") << -1073741824 << 214748366;
    QTest::newRow("-1717986917") << -1717986917 << 343597384;
    QTest::newRow("-2147483643") << -2147483643 << 429496730;
    QTest::newRow("-2147483646") << -2147483646 << 429496730;
    QTest::newRow("INT_MIN+1") << INT_MIN + 1 << 429496730;
    QTest::newRow("INT_MIN") << INT_MIN << 429496731;
}

void TestProgression::stakeForBalance()
{
    QFETCH(int, balance);
    QFETCH(int, stake);
    QCOMPARE(Engine::GETPN(balance), stake);
    QCOMPARE(stakeByFloor(balance), std::int64_t{stake});
    QCOMPARE(stakeByRounding(balance), std::int64_t{stake});
}

void TestProgression::stakeAgreesWithBothRulesEverywhere()
{
    auto check = [](std::int64_t v) {
        const auto balance = static_cast<std::int32_t>(v);
        const std::int64_t got = Engine::GETPN(balance);
        if (got != stakeByFloor(v) || got != stakeByRounding(v))
            return false;
        // While in deficit, the stake never exceeds it.
        return v >= 0 ? got == 1 : got <= -v;
    };
    // Near zero, near the bottom of the range, and across the whole range.
    for (std::int64_t v = -200000; v <= 200; ++v)
        QVERIFY2(check(v), qPrintable(QString::number(v)));
    for (std::int64_t v = INT32_MIN; v <= std::int64_t{INT32_MIN} + 200000; ++v)
        QVERIFY2(check(v), qPrintable(QString::number(v)));
    for (std::int64_t v = INT32_MIN; v <= INT32_MAX; v += 104729)
        QVERIFY2(check(v), qPrintable(QString::number(v)));
}

// One settled bet of a sub-system at step j = 3, the stake of step 2
// being the one at play.
void TestProgression::settleOneBet_data()
{
    QTest::addColumn<bool>("won");
    QTest::addColumn<int>("balanceBefore");
    QTest::addColumn<int>("stakeBefore");
    QTest::addColumn<int>("balanceAfter");
    QTest::addColumn<int>("stakeAfter");

    QTest::newRow("won from 0") << true << 0 << 1 << 1 << 1;
    QTest::newRow("won to 0") << true << -1 << 1 << 0 << 1;
    QTest::newRow("won to -1") << true << -3 << 2 << -1 << 1;
    QTest::newRow("won to -3") << true << -5 << 2 << -3 << 2;
    QTest::newRow("won to -7") << true << -10 << 3 << -7 << 2;
    QTest::newRow("won to -8") << true << -9 << 1 << -8 << 3;
    QTest::newRow("won to -12") << true << -13 << 1 << -12 << 3;
    QTest::newRow("won to -13") << true << -14 << 1 << -13 << 4;
    QTest::newRow("lost from 0") << false << 0 << 1 << -1 << 1;
    QTest::newRow("lost keeps stake 2") << false << -7 << 2 << -9 << 2;
    QTest::newRow("lost keeps stake 3") << false << -10 << 3 << -13 << 3;
    QTest::newRow("lost down to the bound") << false << INT_MIN + 3 << 10 << INT_MIN << 10;
    QTest::newRow("lost at the bound") << false << INT_MIN << 429496731 << INT_MIN << 429496731;
    QTest::newRow("won from the bound") << true << INT_MIN << 429496731 << -1717986917 << 343597384;
}

void TestProgression::settleOneBet()
{
    QFETCH(bool, won);
    QFETCH(int, balanceBefore);
    QFETCH(int, stakeBefore);
    QFETCH(int, balanceAfter);
    QFETCH(int, stakeAfter);

    for (int i = 1; i <= 6; ++i) {
        Bench b;
        quendrilo::SRRIT& s = b.raw.TBCHSRT[i];
        for (int n = 0; n < 3; ++n)
            s.MCN.SETCN();
        s.MT.SETVLAINT(99, 1);
        s.MT.SETVLAINT(stakeBefore, 2);
        s.SIT.SETVLINT(balanceBefore);

        if (won)
            b.raw.SETPIU(i);
        else
            b.raw.SETMENO(i);

        QCOMPARE(s.SIT.GETVLINT(), balanceAfter);
        QCOMPARE(s.MT.GETVLAINT(3), stakeAfter);
        QCOMPARE(s.MS.GETVLAINT(3), balanceAfter);
        QCOMPARE(s.MT.GETVLAINT(2), stakeBefore);
        QCOMPARE(s.MCN.GETCN(), 3);
        // The other sub-systems are not touched.
        for (int other = 1; other <= quendrilo::kSubSystemCount; ++other) {
            if (other == i)
                continue;
            QCOMPARE(b.raw.TBCHSRT[other].SIT.GETVLINT(), 0);
            QCOMPARE(b.raw.TBCHSRT[other].MT.GETVLAINT(3), 0);
        }
    }
}

void TestProgression::restartKeepsTheOldCycleEntries()
{
    // S-NR runs 13 steps, then restarts at the 18; its series from step 2
    // on still hold the old cycle until the new cycle reaches them.
    Bench b;
    b.spins({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 0, 9, 12, 14, 16, 18});
    const quendrilo::SRRIT& s = b.raw.TBCHSRT[1];
    QCOMPARE(s.MCN.GETCN(), 1);
    QCOMPARE(s.MT.GETVLAINT(8), 2);
    QCOMPARE(s.MS.GETVLAINT(8), -5);
    QCOMPARE(s.MP.GETVLASTR(13), std::string("R"));
    QCOMPARE(s.MS.GETVLAINT(13), 0);

    // A lost first bet of the new cycle overwrites step 2 only.
    b.spin(2);
    QCOMPARE(s.MCN.GETCN(), 2);
    QCOMPARE(s.MP.GETVLASTR(2), std::string("N"));
    QCOMPARE(s.MS.GETVLAINT(2), -1);
    QCOMPARE(s.MS.GETVLAINT(3), -2);
}

void TestProgression::invariantsOverLongRuns_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("zeroEvery"); // one entry in that many is a zero
    for (unsigned seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed << (seed % 3 == 0 ? 0 : 37);
}

// Random runs: after every entry, each sub-system and each pair must be
// in a state that its rules allow, given the state before the entry.
void TestProgression::invariantsOverLongRuns()
{
    QFETCH(unsigned, seed);
    QFETCH(int, zeroEvery);

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> numbers(1, 36);
    std::uniform_int_distribution<int> chance(1, zeroEvery > 0 ? zeroEvery : 1);

    Bench b;
    b.spins({numbers(rng), numbers(rng)});

    for (int entry = 0; entry < 3000; ++entry) {
        const int num = zeroEvery > 0 && chance(rng) == 1 ? 0 : numbers(rng);

        struct Before {
            std::int32_t step, stake, balance;
            std::string letter;
        } sub[7];
        for (int i = 1; i <= 6; ++i)
            sub[i] = {b.step(i), b.stake(i), b.cycleBalance(i), b.letter(i)};
        std::int64_t running[4];
        std::string openLetter[4];
        std::int64_t openStake[4];
        for (int p = 1; p <= 3; ++p) {
            running[p] = b.running(p);
            openLetter[p] = b.netLetter(p);
            openStake[p] = b.netStake(p);
        }
        const std::int32_t kBefore = b.k();

        b.spin(num);

        if (num == 0) {
            QCOMPARE(b.k(), kBefore);
            for (int i = 1; i <= 6; ++i) {
                QCOMPARE(b.step(i), sub[i].step);
                QCOMPARE(b.cycleBalance(i), sub[i].balance);
            }
            for (int p = 1; p <= 3; ++p)
                QCOMPARE(std::int64_t{b.running(p)},
                         running[p] - (openLetter[p].empty() ? 0 : openStake[p]));
            continue;
        }

        const std::int32_t n = b.rout.GETCN();
        QCOMPARE(b.k(), kBefore + 1);
        QCOMPARE(b.engine.PERM().GETVLAINT(b.k()), num);

        for (int i = 1; i <= 6; ++i) {
            const int p = (i + 1) / 2;
            const bool won = sub[i].letter == pairLetterOf(b, p, n);
            const std::int64_t after = sub[i].balance + (won ? sub[i].stake : -sub[i].stake);
            // The bet for the next spin: S the letter just come, A the one before.
            QCOMPARE(b.letter(i), pairLetterOf(b, p, i % 2 == 1 ? n : n - 1));
            QVERIFY(b.stake(i) >= 1);
            QVERIFY(b.cycleBalance(i) <= 0);
            QCOMPARE(b.recorded(i), b.cycleBalance(i));
            if (after >= 1) {
                // Only a won first unit from a level cycle ends it.
                QVERIFY(won);
                QCOMPARE(sub[i].balance, 0);
                QCOMPARE(sub[i].stake, 1);
                QCOMPARE(b.step(i), 1);
                QCOMPARE(b.stake(i), 1);
                QCOMPARE(b.cycleBalance(i), 0);
            } else {
                QCOMPARE(b.step(i), sub[i].step + 1);
                QCOMPARE(std::int64_t{b.cycleBalance(i)}, after);
                QCOMPARE(b.stake(i), won ? Engine::GETPN(b.cycleBalance(i)) : sub[i].stake);
                if (b.cycleBalance(i) < 0)
                    QVERIFY(b.stake(i) <= -std::int64_t{b.cycleBalance(i)});
                else
                    QCOMPARE(b.stake(i), 1);
            }
        }

        for (int p = 1; p <= 3; ++p) {
            // Settlement of the bet that was open.
            std::int64_t expected = running[p];
            if (!openLetter[p].empty())
                expected += openLetter[p] == pairLetterOf(b, p, n) ? openStake[p] : -openStake[p];
            QCOMPARE(std::int64_t{b.running(p)}, expected);
            QCOMPARE(b.pairRecorded(p), b.running(p));

            // The new net bet from the two sub-systems' bets.
            const std::int32_t B = b.stake(2 * p - 1);
            const std::int32_t C = b.stake(2 * p);
            const std::string H = b.letter(2 * p - 1);
            const std::string N = b.letter(2 * p);
            if (H == N) {
                QCOMPARE(b.netLetter(p), H);
                QCOMPARE(b.netStake(p), B + C);
            } else if (B == C) {
                QCOMPARE(b.netLetter(p), std::string());
                QCOMPARE(b.netStake(p), 0);
            } else {
                QCOMPARE(b.netLetter(p), B > C ? H : N);
                QCOMPARE(b.netStake(p), B > C ? B - C : C - B);
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestProgression)
#include "tst_progression.moc"
