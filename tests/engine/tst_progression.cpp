#include "enginebench.h"

#include <QTest>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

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
    return std::string(b.rout.viewLetter(p, ix));
}

// Entries after which sub-system i has won (W) and lost (L) its bets as
// `results` has them, in order. Every pair sees the same chances: the
// pair's first letter (20: black, high, even) or its second (1: red, low,
// odd).
std::vector<int> entriesFor(int i, const QString& results)
{
    std::vector<bool> first{true, true}; // the engine's first spin: nothing is settled
    for (const QChar r : results) {
        const std::size_t n = first.size();
        // S bets the chance just come, A the one before it.
        const bool bet = quendrilo::isSSubSystem(i) ? first[n - 1] : first[n - 2];
        first.push_back(r == u'W' ? bet : !bet);
    }
    std::vector<int> entries;
    for (const bool f : first)
        entries.push_back(f ? 20 : 1);
    return entries;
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
    void winFromALevelCycleStartsAgain();
    void settleAtTheBound_data();
    void settleAtTheBound();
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

// The last of `results` settles a bet of the sub-system with the cycle
// balance and the stake before it; the next stake follows the balance
// after a win and stays after a loss. Every sub-system is played in turn.
void TestProgression::settleOneBet_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<int>("balanceBefore");
    QTest::addColumn<int>("stakeBefore");
    QTest::addColumn<int>("balanceAfter");
    QTest::addColumn<int>("stakeAfter");

    const QString L9 = QStringLiteral("LLLLLLLLL");
    QTest::newRow("won to 0") << "LW" << -1 << 1 << 0 << 1;
    QTest::newRow("won to -1") << "LLLLWW" << -3 << 2 << -1 << 1;
    QTest::newRow("won to -3") << "LLLLLLWW" << -5 << 2 << -3 << 2;
    QTest::newRow("won to -7") << L9 + "LLWW" << -10 << 3 << -7 << 2;
    QTest::newRow("won to -8") << L9 + "W" << -9 << 1 << -8 << 3;
    QTest::newRow("won to -12") << L9 + "LLLLW" << -13 << 1 << -12 << 3;
    QTest::newRow("won to -13") << L9 + "LLLLLW" << -14 << 1 << -13 << 4;
    QTest::newRow("lost from 0") << "L" << 0 << 1 << -1 << 1;
    QTest::newRow("lost keeps stake 2") << "LLLLLLLLWL" << -7 << 2 << -9 << 2;
    QTest::newRow("lost keeps stake 3") << L9 + "LLWL" << -10 << 3 << -13 << 3;
}

void TestProgression::settleOneBet()
{
    QFETCH(QString, results);
    QFETCH(int, balanceBefore);
    QFETCH(int, stakeBefore);
    QFETCH(int, balanceAfter);
    QFETCH(int, stakeAfter);

    for (int i = 1; i <= quendrilo::kSubSystemCount; ++i) {
        const std::vector<int> entries = entriesFor(i, results);
        Bench b;
        b.spins(std::vector<int>(entries.begin(), entries.end() - 1));
        QCOMPARE(b.cycleBalance(i), balanceBefore);
        QCOMPARE(b.stake(i), stakeBefore);
        const std::int32_t step = b.step(i);

        b.spin(entries.back());
        QCOMPARE(b.step(i), step + 1);
        QCOMPARE(b.cycleBalance(i), balanceAfter);
        QCOMPARE(b.stake(i), stakeAfter);
        QCOMPARE(b.recorded(i), balanceAfter);
        // The stake that was at play stays with the step it was set at.
        QCOMPARE(b.engine.TBCHSRT()[i].MT.GETVLAINT(step), stakeBefore);
    }
}

// A win from a level cycle ends it in profit: the sub-system starts again
// from step 1, stake 1 and a balance of 0.
void TestProgression::winFromALevelCycleStartsAgain()
{
    for (int i = 1; i <= quendrilo::kSubSystemCount; ++i) {
        const std::vector<int> entries = entriesFor(i, QStringLiteral("LWW"));
        Bench b;
        b.spins(std::vector<int>(entries.begin(), entries.end() - 1));
        QCOMPARE(b.step(i), 3);
        QCOMPARE(b.cycleBalance(i), 0);
        QCOMPARE(b.stake(i), 1);
        b.spin(entries.back());
        QCOMPARE(b.step(i), 1);
        QCOMPARE(b.cycleBalance(i), 0);
        QCOMPARE(b.stake(i), 1);
        QCOMPARE(b.recorded(i), 0);
    }
}

// A cycle balance and a stake no run of a few thousand spins reaches, set
// by hand on the sub-system before its next bet is settled.
void TestProgression::settleAtTheBound_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("balanceBefore");
    QTest::addColumn<int>("stakeBefore");
    QTest::addColumn<int>("balanceAfter");
    QTest::addColumn<int>("stakeAfter");

    QTest::newRow("lost down to the bound") << "L" << INT_MIN + 3 << 10 << INT_MIN << 10;
    QTest::newRow("lost at the bound") << "L" << INT_MIN << 429496731 << INT_MIN << 429496731;
    QTest::newRow("won from the bound") << "W" << INT_MIN << 429496731 << -1717986917 << 343597384;
}

void TestProgression::settleAtTheBound()
{
    QFETCH(QString, result);
    QFETCH(int, balanceBefore);
    QFETCH(int, stakeBefore);
    QFETCH(int, balanceAfter);
    QFETCH(int, stakeAfter);

    for (int i = 1; i <= quendrilo::kSubSystemCount; ++i) {
        const std::vector<int> entries = entriesFor(i, result);
        Bench b;
        b.spins(std::vector<int>(entries.begin(), entries.end() - 1));
        b.setSubSystem(i, balanceBefore, stakeBefore);
        b.spin(entries.back());
        QCOMPARE(b.step(i), 2);
        QCOMPARE(b.cycleBalance(i), balanceAfter);
        QCOMPARE(b.stake(i), stakeAfter);
        QCOMPARE(b.recorded(i), balanceAfter);
    }
}

void TestProgression::restartKeepsTheOldCycleEntries()
{
    // S-NR runs 13 steps, then restarts at the 18; its series from step 2
    // on still hold the old cycle until the new cycle reaches them.
    Bench b;
    b.spins({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 0, 9, 12, 14, 16, 18});
    const quendrilo::SRRIT& s = b.engine.TBCHSRT()[1];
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
        };
        quendrilo::OneBased<Before, quendrilo::kSubSystemCount> sub;
        for (int i = 1; i <= 6; ++i)
            sub[i] = {b.step(i), b.stake(i), b.cycleBalance(i), b.letter(i)};
        quendrilo::PerPair<std::int64_t> running;
        quendrilo::PerPair<std::string> openLetter;
        quendrilo::PerPair<std::int64_t> openStake;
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
            const int p = quendrilo::pairOfSubSystem(i);
            const bool won = sub[i].letter == pairLetterOf(b, p, n);
            const std::int64_t after = sub[i].balance + (won ? sub[i].stake : -sub[i].stake);
            // The bet for the next spin: S the letter just come, A the one before.
            QCOMPARE(b.letter(i), pairLetterOf(b, p, quendrilo::isSSubSystem(i) ? n : n - 1));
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
            const std::int32_t B = b.stake(quendrilo::sSubSystem(p));
            const std::int32_t C = b.stake(quendrilo::aSubSystem(p));
            const std::string H = b.letter(quendrilo::sSubSystem(p));
            const std::string N = b.letter(quendrilo::aSubSystem(p));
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
