#include "enginebench.h"

#include <QTest>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using enginetest::Bench;
using enginetest::betText;
using enginetest::entriesOf;
using quendrilo::aSubSystem;
using quendrilo::sSubSystem;

class TestNetBets : public QObject {
    Q_OBJECT

private slots:
    void combine_data();
    void combine();
    void combineLargeStakes_data();
    void combineLargeStakes();

    void settle_data();
    void settle();
    void settleStopsAtTheBounds_data();
    void settleStopsAtTheBounds();
    void onlyThePairsOwnLettersAreBets();
    void pairsAreSettledIndependently();
    void lostTwiceWonOnce();

    void zeroBooksOpenBets_data();
    void zeroBooksOpenBets();
    void zeroIgnoresAStakeWithoutABet();
    void zeroRightAfterTheFirstEngineSpin();
    void zeroStopsAtTheLowerBound();
};

// The chances of one pair lead its S and A sub-systems to the bets given;
// the net bet is their sum on the same chance, their difference on
// opposite ones. Each sub-system's bet is the one at its own step count,
// and the two counts differ in most rows.
void TestNetBets::combine_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("chances");
    QTest::addColumn<QString>("sBet");
    QTest::addColumn<QString>("aBet");
    QTest::addColumn<QString>("netBet");

    QTest::newRow("N 3 against R 1") << 1 << "NNRNRNRNRNRRN"
                                     << "N 3"
                                     << "R 1"
                                     << "N 2";
    QTest::newRow("R 1 with R 2") << 1 << "RRNNRRR"
                                  << "R 1"
                                  << "R 2"
                                  << "R 3";
    QTest::newRow("N 2 against R 2") << 1 << "NRNRNRRNNRN"
                                     << "N 2"
                                     << "R 2"
                                     << "none";
    QTest::newRow("R 1 against N 4") << 1 << "RNNRRNRRNNRRNR"
                                     << "R 1"
                                     << "N 4"
                                     << "N 3";
    QTest::newRow("same letter, 1 and 1") << 1 << "NNN"
                                          << "N 1"
                                          << "N 1"
                                          << "N 2";
    QTest::newRow("P 5 against M 2") << 2 << "PPMPMPPMPMPMPMPMMPPMP"
                                     << "P 5"
                                     << "M 2"
                                     << "P 3";
    QTest::newRow("M 1 against P 1") << 2 << "PPM"
                                     << "M 1"
                                     << "P 1"
                                     << "none";
    QTest::newRow("M 2 with M 3") << 2 << "PMPMMPPMPPMMPMM"
                                  << "M 2"
                                  << "M 3"
                                  << "M 5";
    QTest::newRow("E 7 with E 3") << 3 << "EEOEOEEOEOEEOEOEEOOEOOEEOEE"
                                  << "E 7"
                                  << "E 3"
                                  << "E 10";
    QTest::newRow("O 2 against E 9") << 3 << "OEEOOEOOEEOEEOOEEOEEOOEO"
                                     << "O 2"
                                     << "E 9"
                                     << "E 7";
    QTest::newRow("O 1 with O 1") << 3 << "EOO"
                                  << "O 1"
                                  << "O 1"
                                  << "O 2";
}

void TestNetBets::combine()
{
    QFETCH(int, pair);
    QFETCH(QString, chances);
    QFETCH(QString, sBet);
    QFETCH(QString, aBet);
    QFETCH(QString, netBet);

    const std::vector<int> entries = entriesOf(pair, chances);
    Bench b;
    b.spins(std::vector<int>(entries.begin(), entries.end() - 1));
    const std::int32_t k = b.k();
    const std::string before = b.netLetter(pair);
    b.spin(entries.back());

    QCOMPARE(b.k(), k + 1);
    const int S = sSubSystem(pair);
    const int A = aSubSystem(pair);
    QCOMPARE(betText(b.letter(S), b.stake(S)), sBet);
    QCOMPARE(betText(b.letter(A), b.stake(A)), aBet);
    QCOMPARE(betText(b.netLetter(pair), b.netStake(pair)), netBet);
    // The bet is written at the new spin index with the balance it starts
    // from; the one before stays as it was.
    QCOMPARE(b.pairRecorded(pair), b.running(pair));
    QCOMPARE(b.engine.TBMM()[pair].MP.GETVLASTR(k), before);
}

// Stakes no run of a few thousand spins reaches, set on both sub-systems
// of N/R after "N R": S bets R, A bets N. Then R comes (S wins and A
// loses: both bet R) or N (S loses, A wins: they bet N and R).
void TestNetBets::combineLargeStakes_data()
{
    QTest::addColumn<int>("sBalance");
    QTest::addColumn<int>("sStake");
    QTest::addColumn<int>("aBalance");
    QTest::addColumn<int>("aStake");
    QTest::addColumn<QString>("chance");
    QTest::addColumn<QString>("sBet");
    QTest::addColumn<QString>("aBet");
    QTest::addColumn<QString>("netBet");

    // S wins 1 at the lowest balance: its next stake is a fifth of the
    // deficit; A keeps the largest stake a win can set.
    QTest::newRow("largest stakes, same letter") << INT_MIN << 1 << INT_MIN << 429496731 << "R"
                                                 << "R 429496730"
                                                 << "R 429496731"
                                                 << "R 858993461";
    QTest::newRow("sum past 32 bits stays at the bound")
        << INT_MIN << 1 << INT_MIN << INT_MAX << "R"
        << "R 429496730"
        << "R 2147483647"
        << "R 2147483647";
    QTest::newRow("largest stake against 1") << INT_MIN << 429496731 << -1 << 1 << "N"
                                             << "N 429496731"
                                             << "R 1"
                                             << "N 429496730";
}

void TestNetBets::combineLargeStakes()
{
    QFETCH(int, sBalance);
    QFETCH(int, sStake);
    QFETCH(int, aBalance);
    QFETCH(int, aStake);
    QFETCH(QString, chance);
    QFETCH(QString, sBet);
    QFETCH(QString, aBet);
    QFETCH(QString, netBet);

    Bench b;
    b.spins(entriesOf(1, QStringLiteral("NR")));
    b.setSubSystem(1, sBalance, sStake);
    b.setSubSystem(2, aBalance, aStake);
    b.spins(entriesOf(1, chance));

    QCOMPARE(betText(b.letter(1), b.stake(1)), sBet);
    QCOMPARE(betText(b.letter(2), b.stake(2)), aBet);
    QCOMPARE(betText(b.netLetter(1), b.netStake(1)), netBet);
    // Each balance stops at the lower bound rather than wrap round.
    QVERIFY(b.cycleBalance(1) < 0);
    QVERIFY(b.cycleBalance(2) <= 0);
}

// The bet open after `chances` is settled against the next chance.
void TestNetBets::settle_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("chances");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("N 2, red comes: lost") << 1 << "NNN"
                                          << "N 2"
                                          << "R" << 0 << -2;
    QTest::newRow("R 2, red comes: won") << 1 << "NRR"
                                         << "R 2"
                                         << "R" << 0 << 2;
    QTest::newRow("R 3, black comes: lost") << 1 << "NRNRNRR"
                                            << "R 3"
                                            << "N" << 0 << -3;
    QTest::newRow("no bet") << 1 << "NNR"
                            << "none"
                            << "N" << 0 << 0;
    QTest::newRow("P 3, high comes: won") << 2 << "PPMPMPP"
                                          << "P 3"
                                          << "P" << 0 << 3;
    QTest::newRow("M 3, high comes: lost") << 2 << "PMPMPMM"
                                           << "M 3"
                                           << "P" << 0 << -3;
    QTest::newRow("M 1, low comes: won") << 2 << "PMMPPMP"
                                         << "M 1"
                                         << "M" << -4 << -3;
    QTest::newRow("E 1, even comes: won") << 3 << "OEEOOEO"
                                          << "E 1"
                                          << "E" << -4 << -3;
    QTest::newRow("O 4, even comes: lost") << 3 << "EOEOEEOOEOO"
                                           << "O 4"
                                           << "E" << -5 << -9;
    QTest::newRow("O 2, even comes: lost") << 3 << "EOO"
                                           << "O 2"
                                           << "E" << 0 << -2;
}

void TestNetBets::settle()
{
    QFETCH(int, pair);
    QFETCH(QString, chances);
    QFETCH(QString, open);
    QFETCH(QString, next);
    QFETCH(int, before);
    QFETCH(int, after);

    Bench b;
    b.spins(entriesOf(pair, chances));
    QCOMPARE(betText(b.netLetter(pair), b.netStake(pair)), open);
    QCOMPARE(b.running(pair), before);
    b.spins(entriesOf(pair, next));
    QCOMPARE(b.running(pair), after);
    QCOMPARE(b.pairRecorded(pair), after);
}

// A running balance no run of a few thousand spins brings near a bound,
// set by hand with a bet of 2 open.
void TestNetBets::settleStopsAtTheBounds_data()
{
    QTest::addColumn<QString>("chances");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("loss stops at the lower bound") << "NNN"
                                                   << "R" << INT_MIN + 1 << INT_MIN;
    QTest::newRow("win stops at the upper bound") << "NRR"
                                                  << "R" << INT_MAX - 1 << INT_MAX;
}

void TestNetBets::settleStopsAtTheBounds()
{
    QFETCH(QString, chances);
    QFETCH(QString, next);
    QFETCH(int, before);
    QFETCH(int, after);

    Bench b;
    b.spins(entriesOf(1, chances));
    QCOMPARE(b.netStake(1), 2);
    b.raw().TBMM[1].SIT.SETVLINT(before);
    b.spins(entriesOf(1, next));
    QCOMPARE(b.running(1), after);
}

// A record holding a letter of another pair (which the engine never writes)
// is no bet: neither a spin nor a zero settles it.
void TestNetBets::onlyThePairsOwnLettersAreBets()
{
    Bench b;
    b.spins({6, 6, 24}); // P/M: no bet
    QCOMPARE(b.netLetter(2), std::string());
    quendrilo::SRRIT& P = b.raw().TBMM[2];
    P.MP.SETVLASTR("N", b.k());
    P.MT.SETVLAINT(5, b.k());
    b.spin(0);
    QCOMPARE(b.running(2), 0);
    b.spin(19);
    QCOMPARE(b.running(2), 0);
}

void TestNetBets::pairsAreSettledIndependently()
{
    // Open after 9, 25, 36: R 2 on N/R, P 2 on P/M, nothing on E/O. Then 7
    // (red, low, odd): N/R wins, P/M loses, E/O has nothing to settle.
    Bench b;
    b.spins({9, 25, 36});
    QCOMPARE(betText(b.netLetter(1), b.netStake(1)), QStringLiteral("R 2"));
    QCOMPARE(betText(b.netLetter(2), b.netStake(2)), QStringLiteral("P 2"));
    QCOMPARE(betText(b.netLetter(3), b.netStake(3)), QStringLiteral("none"));
    b.spin(7);
    QCOMPARE(b.running(1), 2);
    QCOMPARE(b.running(2), -2);
    QCOMPARE(b.running(3), 0);
}

void TestNetBets::lostTwiceWonOnce()
{
    // After the seventh chance N/R has N 3 open; red loses it, then R 1 is
    // lost to black, then N 1 is won.
    Bench b;
    const std::vector<int> entries = entriesOf(1, QStringLiteral("NNRNRNNRNN"));
    b.spins(std::vector<int>(entries.begin(), entries.begin() + 7));
    QCOMPARE(betText(b.netLetter(1), b.netStake(1)), QStringLiteral("N 3"));
    QCOMPARE(b.running(1), 0);
    const int expected[] = {-3, -4, -3};
    for (int i = 0; i < 3; ++i) {
        b.spin(entries[static_cast<std::size_t>(7 + i)]);
        QCOMPARE(b.running(1), expected[i]);
    }
}

void TestNetBets::zeroBooksOpenBets_data()
{
    QTest::addColumn<int>("zeros");
    QTest::addColumn<int>("nrAfterZeros");
    QTest::addColumn<int>("eoAfterZeros");
    QTest::addColumn<int>("nrAfter12");
    QTest::addColumn<int>("eoAfter12");

    QTest::newRow("no zero") << 0 << 0 << 0 << -2 << 2;
    QTest::newRow("one zero") << 1 << -2 << -2 << -4 << 0;
    QTest::newRow("two zeros") << 2 << -4 << -4 << -6 << -2;
    QTest::newRow("three zeros") << 3 << -6 << -6 << -8 << -4;
}

// Open after 6, 6, 24: N 2 on N/R, nothing on P/M, E 2 on E/O, all at 0.
// Each zero books the open stakes as lost; the following 12 (red, low,
// even) settles the same bets once more.
void TestNetBets::zeroBooksOpenBets()
{
    QFETCH(int, zeros);
    QFETCH(int, nrAfterZeros);
    QFETCH(int, eoAfterZeros);
    QFETCH(int, nrAfter12);
    QFETCH(int, eoAfter12);

    Bench b;
    b.spins({6, 6, 24});
    QCOMPARE(betText(b.netLetter(1), b.netStake(1)), QStringLiteral("N 2"));
    QCOMPARE(betText(b.netLetter(2), b.netStake(2)), QStringLiteral("none"));
    QCOMPARE(betText(b.netLetter(3), b.netStake(3)), QStringLiteral("E 2"));

    for (int z = 0; z < zeros; ++z)
        b.spin(0);

    QCOMPARE(b.k(), 2);
    QCOMPARE(b.running(1), nrAfterZeros);
    QCOMPARE(b.running(2), 0);
    QCOMPARE(b.running(3), eoAfterZeros);
    // The open bets and the balances recorded with them stay as they were.
    QCOMPARE(betText(b.netLetter(1), b.netStake(1)), QStringLiteral("N 2"));
    QCOMPARE(betText(b.netLetter(3), b.netStake(3)), QStringLiteral("E 2"));
    for (int p = 1; p <= quendrilo::kPairCount; ++p)
        QCOMPARE(b.pairRecorded(p), 0);

    b.spin(12);
    QCOMPARE(b.running(1), nrAfter12);
    QCOMPARE(b.running(2), 0);
    QCOMPARE(b.running(3), eoAfter12);
}

// A pair without a bet whose record holds a stake (which the engine never
// leaves) loses nothing at a zero: the letter makes the bet.
void TestNetBets::zeroIgnoresAStakeWithoutABet()
{
    Bench b;
    b.spins({6, 6, 24}); // P/M: no bet
    b.raw().TBMM[2].MT.SETVLAINT(7, b.k());
    b.spin(0);
    QCOMPARE(b.running(2), 0);
    QCOMPARE(b.running(1), -2);
}

void TestNetBets::zeroRightAfterTheFirstEngineSpin()
{
    Bench b;
    b.spins({7, 22, 0, 0});
    QCOMPARE(b.k(), 1);
    for (int p = 1; p <= quendrilo::kPairCount; ++p) {
        QCOMPARE(b.running(p), 0);
        QCOMPARE(b.pairRecorded(p), 0);
    }
    // The sub-systems take no notice of the zeros.
    for (int i = 1; i <= quendrilo::kSubSystemCount; ++i) {
        QCOMPARE(b.step(i), 1);
        QCOMPARE(b.stake(i), 1);
        QCOMPARE(b.cycleBalance(i), 0);
    }
}

// A running balance set by hand next to the bound, with N 2 open.
void TestNetBets::zeroStopsAtTheLowerBound()
{
    Bench b;
    b.spins({6, 6, 24});
    b.raw().TBMM[1].SIT.SETVLINT(INT_MIN + 1);
    b.spin(0);
    QCOMPARE(b.running(1), INT_MIN);
    b.spin(0);
    QCOMPARE(b.running(1), INT_MIN);
}

QTEST_APPLESS_MAIN(TestNetBets)
#include "tst_netbets.moc"
