#include "enginebench.h"

#include <QTest>

#include <climits>
#include <cstdint>
#include <string>

using enginetest::Bench;
using quendrilo::SRRIT;

namespace {

void advance(quendrilo::DIVERS& counter, int times)
{
    for (int n = 0; n < times; ++n)
        counter.SETCN();
}

// Pair p's letter that is not `letter`.
std::string otherLetter(int p, const std::string& letter)
{
    static const char* const first[] = {"", "N", "P", "E"};
    static const char* const second[] = {"", "R", "M", "O"};
    return letter == first[p] ? second[p] : first[p];
}

} // namespace

class TestNetBets : public QObject {
    Q_OBJECT

private slots:
    void combine_data();
    void combine();
    void combineByDirectCall_data();
    void combineByDirectCall();

    void settle_data();
    void settle();
    void pairsAreSettledIndependently();
    void stakeLostTwiceWonOnce();

    void zeroBooksOpenBets_data();
    void zeroBooksOpenBets();
    void zeroRightAfterTheFirstEngineSpin();
    void zeroStopsAtTheLowerBound();
};

void TestNetBets::combine_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("sLetter");
    QTest::addColumn<int>("sStake");
    QTest::addColumn<QString>("aLetter");
    QTest::addColumn<int>("aStake");
    QTest::addColumn<QString>("netLetter");
    QTest::addColumn<int>("netStake");

    QTest::newRow("N 3 against R 1") << 1 << "N" << 3 << "R" << 1 << "N" << 2;
    QTest::newRow("R 1 with R 2") << 1 << "R" << 1 << "R" << 2 << "R" << 3;
    QTest::newRow("N 2 against R 2") << 1 << "N" << 2 << "R" << 2 << "" << 0;
    QTest::newRow("R 1 against N 4") << 1 << "R" << 1 << "N" << 4 << "N" << 3;
    QTest::newRow("same letter, 1 and 1") << 1 << "N" << 1 << "N" << 1 << "N" << 2;
    QTest::newRow("P 5 against M 2") << 2 << "P" << 5 << "M" << 2 << "P" << 3;
    QTest::newRow("M 1 against P 1") << 2 << "M" << 1 << "P" << 1 << "" << 0;
    QTest::newRow("M 2 with M 3") << 2 << "M" << 2 << "M" << 3 << "M" << 5;
    QTest::newRow("E 7 with E 3") << 3 << "E" << 7 << "E" << 3 << "E" << 10;
    QTest::newRow("O 2 against E 9") << 3 << "O" << 2 << "E" << 9 << "E" << 7;
    QTest::newRow("O 1 with O 1") << 3 << "O" << 1 << "O" << 1 << "O" << 2;
    QTest::newRow("largest stakes, same letter")
        << 1 << "R" << 429496731 << "R" << 429496731 << "R" << 858993462;
    QTest::newRow("largest stake against 1")
        << 2 << "P" << 429496731 << "M" << 1 << "P" << 429496730;
    QTest::newRow("sum beyond 32 bits stays at the bound")
        << 3 << "E" << INT_MAX << "E" << INT_MAX << "E" << INT_MAX;
}

// S at step 5 and A at step 1 (just restarted), engine spin index 3: each
// bet is read at its own sub-system's step count. Every other index holds
// a decoy that must not be read.
void TestNetBets::combine()
{
    QFETCH(int, pair);
    QFETCH(QString, sLetter);
    QFETCH(int, sStake);
    QFETCH(QString, aLetter);
    QFETCH(int, aStake);
    QFETCH(QString, netLetter);
    QFETCH(int, netStake);

    Bench b;
    advance(b.raw.MCN, 3);
    SRRIT& S = b.raw.TBCHSRT[2 * pair - 1];
    SRRIT& A = b.raw.TBCHSRT[2 * pair];
    SRRIT& P = b.raw.TBMM[pair];
    advance(S.MCN, 5);
    advance(A.MCN, 1);
    for (int ix : {1, 3, 4}) {
        S.MP.SETVLASTR(otherLetter(pair, sLetter.toStdString()), ix);
        S.MT.SETVLAINT(50, ix);
    }
    for (int ix : {2, 3, 5}) {
        A.MP.SETVLASTR(otherLetter(pair, aLetter.toStdString()), ix);
        A.MT.SETVLAINT(60, ix);
    }
    S.MP.SETVLASTR(sLetter.toStdString(), 5);
    S.MT.SETVLAINT(sStake, 5);
    A.MP.SETVLASTR(aLetter.toStdString(), 1);
    A.MT.SETVLAINT(aStake, 1);
    P.SIT.SETVLINT(-7);
    P.MP.SETVLASTR("N", 2);
    P.MT.SETVLAINT(4, 2);
    P.MS.SETVLAINT(-3, 2);

    b.raw.SET04();

    QCOMPARE(QString::fromStdString(P.MP.GETVLASTR(3)), netLetter);
    QCOMPARE(P.MT.GETVLAINT(3), netStake);
    QCOMPARE(P.MS.GETVLAINT(3), -7);
    // Only index k is written; the running balance and the bets are only read.
    QCOMPARE(P.SIT.GETVLINT(), -7);
    QCOMPARE(P.MP.GETVLASTR(2), std::string("N"));
    QCOMPARE(P.MT.GETVLAINT(2), 4);
    QCOMPARE(P.MS.GETVLAINT(2), -3);
    QCOMPARE(P.MP.GETVLASTR(4), std::string());
    QCOMPARE(S.MCN.GETCN(), 5);
    QCOMPARE(S.MT.GETVLAINT(5), sStake);
    QCOMPARE(A.MCN.GETCN(), 1);
    QCOMPARE(A.MT.GETVLAINT(1), aStake);
}

void TestNetBets::combineByDirectCall_data()
{
    combine_data();
}

void TestNetBets::combineByDirectCall()
{
    QFETCH(int, pair);
    QFETCH(QString, sLetter);
    QFETCH(int, sStake);
    QFETCH(QString, aLetter);
    QFETCH(int, aStake);
    QFETCH(QString, netLetter);
    QFETCH(int, netStake);

    Bench b;
    advance(b.raw.MCN, 6);
    SRRIT& P = b.raw.TBMM[pair];
    P.SIT.SETVLINT(12);
    if (sLetter == aLetter)
        b.raw.SET001UGUALI(sStake, aStake, sLetter.toStdString(), pair);
    else
        b.raw.SET001(sStake, aStake, sLetter.toStdString(), aLetter.toStdString(), pair);

    QCOMPARE(QString::fromStdString(P.MP.GETVLASTR(6)), netLetter);
    QCOMPARE(P.MT.GETVLAINT(6), netStake);
    QCOMPARE(P.MS.GETVLAINT(6), 12);
    QCOMPARE(P.MP.GETVLASTR(5), std::string());
    QCOMPARE(P.MP.GETVLASTR(7), std::string());
    for (int other = 1; other <= quendrilo::kPairCount; ++other)
        if (other != pair)
            QCOMPARE(b.raw.TBMM[other].MT.GETVLAINT(6), 0);
}

void TestNetBets::settle_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("stake");
    QTest::addColumn<int>("spin");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("N 2 on 32 (red) lost") << 1 << "N" << 2 << 32 << 0 << -2;
    QTest::newRow("R 2 on 32 won") << 1 << "R" << 2 << 32 << 0 << 2;
    QTest::newRow("R 3 on 11 (black) lost") << 1 << "R" << 3 << 11 << -4 << -7;
    QTest::newRow("no bet") << 1 << "" << 5 << 32 << 3 << 3;
    QTest::newRow("P 3 on 19 won") << 2 << "P" << 3 << 19 << -5 << -2;
    QTest::newRow("M 3 on 19 lost") << 2 << "M" << 3 << 19 << -5 << -8;
    QTest::newRow("M 1 on 18 won") << 2 << "M" << 1 << 18 << 0 << 1;
    QTest::newRow("E 1 on 2 won") << 3 << "E" << 1 << 2 << 0 << 1;
    QTest::newRow("O 4 on 2 lost") << 3 << "O" << 4 << 2 << 10 << 6;
    QTest::newRow("O 2 on 4 lost") << 3 << "O" << 2 << 4 << 0 << -2;
    QTest::newRow("a letter of another pair") << 2 << "N" << 5 << 19 << 0 << 0;
    QTest::newRow("loss stops at the lower bound") << 1 << "N" << 5 << 32 << INT_MIN + 2 << INT_MIN;
    QTest::newRow("win stops at the upper bound") << 1 << "R" << 5 << 32 << INT_MAX - 1 << INT_MAX;
}

// The bet open at k - 1 is settled against the spin at GETCN; a decoy
// bet at k must not be.
void TestNetBets::settle()
{
    QFETCH(int, pair);
    QFETCH(QString, open);
    QFETCH(int, stake);
    QFETCH(int, spin);
    QFETCH(int, before);
    QFETCH(int, after);

    Bench b;
    b.rout.SETALL(1);
    b.rout.SETALL(spin);
    advance(b.raw.MCN, 2);
    SRRIT& P = b.raw.TBMM[pair];
    P.MP.SETVLASTR(open.toStdString(), 1);
    P.MT.SETVLAINT(stake, 1);
    P.MS.SETVLAINT(before, 1);
    P.SIT.SETVLINT(before);
    P.MP.SETVLASTR(open == u"N" ? "R" : "N", 2);
    P.MT.SETVLAINT(100, 2);

    b.raw.SET02();

    QCOMPARE(P.SIT.GETVLINT(), after);
    QCOMPARE(QString::fromStdString(P.MP.GETVLASTR(1)), open);
    QCOMPARE(P.MT.GETVLAINT(1), stake);
    QCOMPARE(P.MS.GETVLAINT(1), before);
    for (int other = 1; other <= quendrilo::kPairCount; ++other)
        if (other != pair)
            QCOMPARE(b.raw.TBMM[other].SIT.GETVLINT(), 0);
}

void TestNetBets::pairsAreSettledIndependently()
{
    // 32 is red, high, even: pair 1 wins, pair 2 loses, pair 3 has no bet.
    Bench b;
    b.rout.SETALL(1);
    b.rout.SETALL(32);
    advance(b.raw.MCN, 2);
    b.raw.TBMM[1].MP.SETVLASTR("R", 1);
    b.raw.TBMM[1].MT.SETVLAINT(1, 1);
    b.raw.TBMM[2].MP.SETVLASTR("M", 1);
    b.raw.TBMM[2].MT.SETVLAINT(2, 1);
    b.raw.TBMM[3].MT.SETVLAINT(9, 1);
    b.raw.SET02();
    QCOMPARE(b.raw.TBMM[1].SIT.GETVLINT(), 1);
    QCOMPARE(b.raw.TBMM[2].SIT.GETVLINT(), -2);
    QCOMPARE(b.raw.TBMM[3].SIT.GETVLINT(), 0);
}

void TestNetBets::stakeLostTwiceWonOnce()
{
    Bench b;
    b.rout.SETALL(2);
    for (int spin : {32, 1, 2}) { // red, red, black against "N" 3 each time
        b.rout.SETALL(spin);
        b.raw.MCN.SETCN();
        const std::int32_t k = b.raw.MCN.GETCN();
        if (k < 2)
            b.raw.MCN.SETCN();
        const std::int32_t open = b.raw.MCN.GETCN() - 1;
        b.raw.TBMM[1].MP.SETVLASTR("N", open);
        b.raw.TBMM[1].MT.SETVLAINT(3, open);
        b.raw.SET02();
    }
    QCOMPARE(b.raw.TBMM[1].SIT.GETVLINT(), -3);
}

void TestNetBets::zeroBooksOpenBets_data()
{
    QTest::addColumn<int>("zeros");
    QTest::addColumn<int>("nrAfterZeros");
    QTest::addColumn<int>("eoAfterZeros");
    QTest::addColumn<int>("nrAfter12");
    QTest::addColumn<int>("eoAfter12");

    QTest::newRow("no zero") << 0 << -5 << 0 << -2 << -2;
    QTest::newRow("one zero") << 1 << -8 << -2 << -5 << -4;
    QTest::newRow("two zeros") << 2 << -11 << -4 << -8 << -6;
    QTest::newRow("three zeros") << 3 << -14 << -6 << -11 << -8;
}

// Open at k = 1: pair 1 "R" 3 at -5, pair 2 no bet (a stale stake of 7)
// at 4, pair 3 "O" 2 at 0. Each zero books the open stakes as lost; the
// following 12 (red, low, even) settles the same bets once more.
void TestNetBets::zeroBooksOpenBets()
{
    QFETCH(int, zeros);
    QFETCH(int, nrAfterZeros);
    QFETCH(int, eoAfterZeros);
    QFETCH(int, nrAfter12);
    QFETCH(int, eoAfter12);

    Bench b;
    b.rout.SETALL(1);
    b.rout.SETALL(2);
    advance(b.raw.MCN, 1);
    auto open = [&](int p, const char* letter, int stake, int balance) {
        SRRIT& P = b.raw.TBMM[p];
        P.MP.SETVLASTR(letter, 1);
        P.MT.SETVLAINT(stake, 1);
        P.MS.SETVLAINT(balance, 1);
        P.SIT.SETVLINT(balance);
        // What lies beyond k is not the open bet.
        P.MP.SETVLASTR(p == 1 ? "N" : (p == 2 ? "P" : "E"), 2);
        P.MT.SETVLAINT(50, 2);
    };
    open(1, "R", 3, -5);
    open(2, "", 7, 4);
    open(3, "O", 2, 0);

    for (int z = 0; z < zeros; ++z)
        b.spin(0);

    QCOMPARE(b.raw.MCN.GETCN(), 1);
    QCOMPARE(b.running(1), nrAfterZeros);
    QCOMPARE(b.running(2), 4);
    QCOMPARE(b.running(3), eoAfterZeros);
    // The open bets and the balances recorded with them stay as they were.
    QCOMPARE(b.netLetter(1), std::string("R"));
    QCOMPARE(b.netStake(1), 3);
    QCOMPARE(b.pairRecorded(1), -5);
    QCOMPARE(b.netLetter(3), std::string("O"));
    QCOMPARE(b.netStake(3), 2);
    QCOMPARE(b.pairRecorded(3), 0);
    QCOMPARE(b.pairRecorded(2), 4);

    b.rout.SETALL(12);
    b.raw.MCN.SETCN();
    b.raw.SET02();
    QCOMPARE(b.running(1), nrAfter12);
    QCOMPARE(b.running(2), 4);
    QCOMPARE(b.running(3), eoAfter12);
}

void TestNetBets::zeroRightAfterTheFirstEngineSpin()
{
    Bench b;
    b.spins({7, 22, 0, 0});
    QCOMPARE(b.k(), 1);
    for (int p = 1; p <= 3; ++p) {
        QCOMPARE(b.running(p), 0);
        QCOMPARE(b.pairRecorded(p), 0);
    }
    // The sub-systems take no notice of the zeros.
    for (int i = 1; i <= 6; ++i) {
        QCOMPARE(b.step(i), 1);
        QCOMPARE(b.stake(i), 1);
        QCOMPARE(b.cycleBalance(i), 0);
    }
}

void TestNetBets::zeroStopsAtTheLowerBound()
{
    Bench b;
    b.rout.SETALL(1);
    b.rout.SETALL(2);
    advance(b.raw.MCN, 1);
    SRRIT& P = b.raw.TBMM[1];
    P.MP.SETVLASTR("N", 1);
    P.MT.SETVLAINT(5, 1);
    P.SIT.SETVLINT(INT_MIN + 2);
    b.engine.ZEROSYS();
    QCOMPARE(P.SIT.GETVLINT(), INT_MIN);
    b.engine.ZEROSYS();
    QCOMPARE(P.SIT.GETVLINT(), INT_MIN);
}

QTEST_APPLESS_MAIN(TestNetBets)
#include "tst_netbets.moc"
