#include "enginebench.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

using enginetest::Bench;

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::int64_t clamp32(std::int64_t v)
{
    return std::clamp(v, kMin, kMax);
}

constexpr std::array<int, 18> kRed{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                   19, 21, 23, 25, 27, 30, 32, 34, 36};
constexpr std::array<int, 18> kBlack{2,  4,  6,  8,  10, 11, 13, 15, 17,
                                     20, 22, 24, 26, 28, 29, 31, 33, 35};

constexpr int kCycles = 400;

// S-NR bets the colour that has just come: an alternation loses, a repeat
// wins. After two reds (the first transition is never settled: the engine
// starts with the second spin), every cycle is five alternations and one
// repeat, so S-NR loses five bets for every one it wins. The numbers walk
// through the colour tables so that the two other pairs see varied
// spins, and a zero now and then books the open net bets.
std::vector<int> contrivedRun()
{
    std::vector<int> run;
    int turn = 0;
    auto add = [&](bool red) {
        const auto& table = red ? kRed : kBlack;
        run.push_back(table[static_cast<std::size_t>((turn * 7) % 18)]);
        ++turn;
    };
    bool red = true;
    add(red);
    add(red);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (int step = 0; step < 6; ++step) {
            if (step < 5)
                red = !red;
            add(red);
            if (cycle % 7 == 3 && step == 2)
                run.push_back(0);
        }
    }
    return run;
}

struct PairBefore {
    std::int64_t running;
    std::string letter;
    std::int64_t stake;
};

} // namespace

class TestOverflow : public QObject {
    Q_OBJECT

private slots:
    void lossesFiveToOneStayWithinThe32BitRange();
};

void TestOverflow::lossesFiveToOneStayWithinThe32BitRange()
{
    const std::vector<int> run = contrivedRun();
    QVERIFY(run.size() < 9990);

    Bench b;
    // The stake and cycle balance S-NR should have, kept in 64 bits and
    // held at the 32-bit bounds.
    std::int64_t balance = 0;
    std::int64_t stake = 1;
    std::vector<bool> results;
    int atTheBound = 0;
    int firstCycleAtTheBound = -1;
    std::int64_t largestStake = 1;
    std::int64_t lowestPair[4] = {0, 0, 0, 0};

    for (const int num : run) {
        const std::string betBefore = b.letter(1);
        const std::int32_t balanceBefore = b.cycleBalance(1);
        const std::int32_t kBefore = b.k();
        PairBefore pair[4];
        for (int p = 1; p <= 3; ++p)
            pair[p] = {b.running(p), b.netLetter(p), b.netStake(p)};

        b.spin(num);

        // The pairs: every settlement and every zero moves the running
        // balance by exactly the open stake, held at the bounds.
        for (int p = 1; p <= 3; ++p) {
            std::int64_t expected = pair[p].running;
            if (!pair[p].letter.empty()) {
                const bool won =
                    num != 0 && pair[p].letter == (p == 1   ? b.rout.GETRNX(b.rout.GETCN())
                                                   : p == 2 ? b.rout.GETPMX(b.rout.GETCN())
                                                            : b.rout.GETOEX(b.rout.GETCN()));
                expected = clamp32(expected + (won ? pair[p].stake : -pair[p].stake));
            }
            if (kBefore >= 1)
                QCOMPARE(std::int64_t{b.running(p)}, expected);
            QVERIFY(b.netStake(p) >= 0);
            QCOMPARE(b.netStake(p) == 0, b.netLetter(p).empty());
            if (num != 0)
                QCOMPARE(b.pairRecorded(p), b.running(p));
            lowestPair[p] = std::min<std::int64_t>(lowestPair[p], b.running(p));
        }

        // Every sub-system keeps a stake of at least 1 and a balance of at
        // most 0 between spins.
        for (int i = 1; i <= 6; ++i) {
            if (b.step(i) == 0)
                continue;
            QVERIFY(b.stake(i) >= 1);
            QVERIFY(b.cycleBalance(i) <= 0);
            QCOMPARE(b.recorded(i), b.cycleBalance(i));
        }

        if (num == 0 || b.k() < 2)
            continue;

        const bool won = betBefore == b.rout.GETRNX(b.rout.GETCN());
        results.push_back(won);
        if (won) {
            QVERIFY(b.cycleBalance(1) >= balanceBefore);
            balance = clamp32(balance + stake);
            if (balance >= 1) {
                balance = 0;
                stake = 1;
            } else {
                stake = 1 + (-balance + 2) / 5;
            }
        } else {
            QVERIFY(b.cycleBalance(1) <= balanceBefore);
            balance = clamp32(balance - stake);
        }
        QCOMPARE(std::int64_t{b.cycleBalance(1)}, balance);
        QCOMPARE(std::int64_t{b.stake(1)}, stake);
        largestStake = std::max(largestStake, stake);
        if (balance == kMin) {
            ++atTheBound;
            if (firstCycleAtTheBound < 0)
                firstCycleAtTheBound = static_cast<int>(results.size() / 6);
        }
    }

    // The run is what it claims: five losses, then one win, 400 times.
    QCOMPARE(results.size(), std::size_t{kCycles * 6});
    for (std::size_t r = 0; r < results.size(); ++r)
        QVERIFY2(results[r] == (r % 6 == 5), qPrintable(QStringLiteral("result %1").arg(r)));

    // The deficit reaches the bottom of the range early and stays held
    // there: after each win five losses of a fifth of it take it past
    // the bound again.
    QVERIFY(firstCycleAtTheBound >= 0);
    QVERIFY(firstCycleAtTheBound < 60);
    QVERIFY(atTheBound >= kCycles - firstCycleAtTheBound - 1);
    // A stake is set after a win, never at the bound itself.
    QVERIFY(largestStake < quendrilo::Engine::GETPN(std::numeric_limits<std::int32_t>::min()));
    QVERIFY(largestStake > kMax / 6);
    // The black/red net bets follow S-NR's huge stakes: that pair's running
    // balance is driven to the bound as well.
    QCOMPARE(lowestPair[1], kMin);
    qInfo("S-NR at the lower bound from cycle %d on, %d times; lowest pair balances %lld %lld %lld",
          firstCycleAtTheBound, atTheBound, static_cast<long long>(lowestPair[1]),
          static_cast<long long>(lowestPair[2]), static_cast<long long>(lowestPair[3]));
}

QTEST_APPLESS_MAIN(TestOverflow)
#include "tst_overflow.moc"
