/*
 * Replays fixed spin sequences into a fresh Bench and checks the sub-systems, the pairs, the
 * engine spin index k and the permanence against tables of expected text. Each data-driven test
 * feeds only the first count entries of one run, so every row stands on its own and shows the
 * state after that entry. The engine starts only at the second non-zero spin, and zeros neither
 * advance the sub-systems nor take a permanence slot. The smaller tests pin down those start-up
 * and zero rules one at a time.
 */
#include "enginebench.h"

#include <QTest>

#include <array>
#include <vector>

using enginetest::Bench;
using enginetest::expectPair;
using enginetest::expectSub;
using enginetest::pairText;
using enginetest::subText;

namespace {

// Sub-system cells are written "step letter stake (balance)"; the brackets
// are only for reading.
QString subCell(const QString& cell)
{
    // The copy is needed because QString::remove changes the string it is called on and the
    // parameter is const; "2 R 1 (-1)" becomes "2 R 1 -1", the form the pair tests pass to
    // expectSub.
    QString c = cell;
    return c.remove(u'(').remove(u')');
}

// Joins the three letters stored for index ix in b.rout in N/R, P/M, E/O order; for 32, the first
// whole-run entry, this gives "R P E".
QString lettersAt(const Bench& b, std::int32_t ix)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdString(b.rout.GETRNX(ix)), QString::fromStdString(b.rout.GETPMX(ix)),
             QString::fromStdString(b.rout.GETOEX(ix)));
}

// Expects count to be no larger than seq.size(), since the index is not checked.
void feed(Bench& b, const std::vector<int>& seq, int count)
{
    for (int i = 0; i < count; ++i)
        b.spin(seq[static_cast<std::size_t>(i)]);
}

// Alternates colour for eight entries, then repeats black, puts a zero in eleventh place, then
// runs red.
const std::vector<int> kColourRun{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 0, 9, 12, 14, 16, 18};
const std::vector<int> kHighLowRun{20, 3, 25, 5};
// The single zero is the sixth entry, so its row must equal the row for 21.
const std::vector<int> kWholeRun{32, 15, 19, 4, 21, 0, 2, 25, 17, 34};

} // namespace

// Each slot with a _data partner runs once per row the partner adds; every test builds its own
// Bench, so no state carries from one test to the next.
class TestEngineExamples : public QObject {
    Q_OBJECT

private slots:
    void colourPairRun_data();
    void colourPairRun();
    void highLowPairRun_data();
    void highLowPairRun();
    void wholeEngineRun_data();
    void wholeEngineRun();

    void firstEngineSpinSetsUp_data();
    void firstEngineSpinSetsUp();
    void zerosBeforeTheSecondSpinLeaveTheEngineIdle();
    void permanenceSkipsTheFirstSpin();
    void secondEngineSpinSettlesNothing();
    void aSubSystemsSkipZeros_data();
    void aSubSystemsSkipZeros();
};

// Pair N/R: S-NR bets the colour just come, A-NR the colour before it.
// The run alternates first (S loses every time, A wins and restarts every
// time), then repeats.
void TestEngineExamples::colourPairRun_data()
{
    QTest::addColumn<int>("count"); // spins of the run entered so far
    QTest::addColumn<QString>("sNR");
    QTest::addColumn<QString>("aNR");

    // The row name is the last spin and its letter, count the entries fed; after 1 and 2, S bets
    // 2's colour N and A bets 1's colour R.
    QTest::newRow("2 (N)") << 2 << "1 N 1 0"
                           << "1 R 1 0";
    QTest::newRow("3 (R)") << 3 << "2 R 1 -1"
                           << "1 N 1 0";
    QTest::newRow("4 (N)") << 4 << "3 N 1 -2"
                           << "1 R 1 0";
    QTest::newRow("5 (R)") << 5 << "4 R 1 -3"
                           << "1 N 1 0";
    QTest::newRow("6 (N)") << 6 << "5 N 1 -4"
                           << "1 R 1 0";
    QTest::newRow("7 (R)") << 7 << "6 R 1 -5"
                           << "1 N 1 0";
    QTest::newRow("8 (N)") << 8 << "7 N 1 -6"
                           << "1 R 1 0";
    // S had N 1 at -6 and 10 is black: it wins 1, reaches -5 at step 8 and its stake becomes 2,
    // which is 1 + (5 + 2) / 5; A bet R and loses 1.
    QTest::newRow("10 (N)") << 9 << "8 N 2 -5"
                            << "2 N 1 -1";
    QTest::newRow("11 (N)") << 10 << "9 N 2 -3"
                            << "3 N 1 0";
    // Matches the row before because the sub-systems take no notice of a zero.
    QTest::newRow("0") << 11 << "9 N 2 -3"
                       << "3 N 1 0";
    QTest::newRow("9 (R)") << 12 << "10 R 2 -5"
                           << "4 N 1 -1";
    QTest::newRow("12 (R)") << 13 << "11 R 2 -3"
                            << "5 R 1 -2";
    QTest::newRow("14 (R)") << 14 << "12 R 1 -1"
                            << "6 R 1 -1";
    QTest::newRow("16 (R)") << 15 << "13 R 1 0"
                            << "7 R 1 0";
    // At 16, S had climbed back to 0 with R 1 open; 18 wins that 1, the balance reaches 1 and S
    // restarts at step 1, and A does the same.
    QTest::newRow("18 (R)") << 16 << "1 R 1 0"
                            << "1 R 1 0";
}

void TestEngineExamples::colourPairRun()
{
    QFETCH(int, count);
    QFETCH(QString, sNR);
    QFETCH(QString, aNR);

    Bench b;
    feed(b, kColourRun, count);
    // Sub-systems 1 and 2 are S-NR and A-NR; 3 and 4, used below, are S-PM and A-PM.
    QCOMPARE(subText(b, 1), expectSub(1, sNR));
    QCOMPARE(subText(b, 2), expectSub(2, aNR));
}

// Pair P/M: the A sub-system restarts twice in a row.
void TestEngineExamples::highLowPairRun_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sPM");
    QTest::addColumn<QString>("aPM");

    // After 20 and 3, S bets 3's letter M and A bets 20's letter P.
    QTest::newRow("3 (M)") << 2 << "1 M 1 0"
                           << "1 P 1 0";
    QTest::newRow("25 (P)") << 3 << "2 P 1 -1"
                            << "1 M 1 0";
    QTest::newRow("5 (M)") << 4 << "3 M 1 -2"
                           << "1 P 1 0";
}

void TestEngineExamples::highLowPairRun()
{
    QFETCH(int, count);
    QFETCH(QString, sPM);
    QFETCH(QString, aPM);

    Bench b;
    feed(b, kHighLowRun, count);
    QCOMPARE(subText(b, 3), expectSub(3, sPM));
    QCOMPARE(subText(b, 4), expectSub(4, aPM));
}

// The whole engine over ten entries, one row per entry: the spin's
// letters, the engine spin index, the six sub-systems (step, letter and
// stake of the next bet, cycle balance) and the three pairs (net bet at k,
// running balance).
void TestEngineExamples::wholeEngineRun_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("k");
    QTest::addColumn<QStringList>("subs");
    QTest::addColumn<QStringList>("pairs");

    // With one spin k is still 0; the k == 0 branch checks that nothing is set.
    QTest::newRow("32") << 1 << "R P E" << 0 << QStringList() << QStringList();
    QTest::newRow("15") << 2 << "N M O" << 1 << QStringList{"1 N 1 (0)", "1 R 1 (0)", "1 M 1 (0)",
                                                            "1 P 1 (0)", "1 O 1 (0)", "1 E 1 (0)"}
                        << QStringList{"none (0)", "none (0)", "none (0)"};
    // S-EO and A-EO both bet O 1, so the E/O pair nets O 2 and its balance is still 0.
    QTest::newRow("19") << 3 << "R P O" << 2 << QStringList{"2 R 1 (-1)", "1 N 1 (0)", "2 P 1 (-1)",
                                                            "1 M 1 (0)",  "1 O 1 (0)", "2 O 1 (-1)"}
                        << QStringList{"none (0)", "none (0)", "O 2 (0)"};
    // 4 is even, so the O 2 net bet is lost and the running balance drops to -2; the new E 1 and O
    // 1 cancel to none.
    QTest::newRow("4") << 4 << "N M E" << 3 << QStringList{"3 N 1 (-2)", "1 R 1 (0)",  "3 M 1 (-2)",
                                                           "1 P 1 (0)",  "2 E 1 (-1)", "3 O 1 (-2)"}
                       << QStringList{"none (0)", "none (0)", "none (-2)"};
    QTest::newRow("21") << 5 << "R P O" << 4
                        << QStringList{"4 R 1 (-3)", "1 N 1 (0)",  "4 P 1 (-3)",
                                       "1 M 1 (0)",  "3 O 1 (-2)", "4 E 1 (-1)"}
                        << QStringList{"none (0)", "none (0)", "none (-2)"};
    // The zero leaves k at 4 and every cell as after 21, and the letters read at b.rout.GETCN()
    // are still 21's.
    QTest::newRow("0") << 6 << "R P O" << 4 << QStringList{"4 R 1 (-3)", "1 N 1 (0)",  "4 P 1 (-3)",
                                                           "1 M 1 (0)",  "3 O 1 (-2)", "4 E 1 (-1)"}
                       << QStringList{"none (0)", "none (0)", "none (-2)"};
    QTest::newRow("2") << 7 << "N M E" << 5 << QStringList{"5 N 1 (-4)", "1 R 1 (0)",  "5 M 1 (-4)",
                                                           "1 P 1 (0)",  "4 E 1 (-3)", "5 O 1 (0)"}
                       << QStringList{"none (0)", "none (0)", "none (-2)"};
    QTest::newRow("25") << 8 << "R P O" << 6
                        << QStringList{"6 R 1 (-5)", "1 N 1 (0)",  "6 P 1 (-5)",
                                       "1 M 1 (0)",  "5 O 1 (-4)", "1 E 1 (0)"}
                        << QStringList{"none (0)", "none (0)", "none (-2)"};
    // S-EO wins its O 1 on 17 (-4 to -3, stake 1 + 5 / 5 = 2), A-EO loses its E 1, so the net is O
    // 3; no E/O bet was open, so the running balance stays -2.
    QTest::newRow("17") << 9 << "N M O" << 7
                        << QStringList{"7 N 1 (-6)", "1 R 1 (0)",  "7 M 1 (-6)",
                                       "1 P 1 (0)",  "6 O 2 (-3)", "2 O 1 (-1)"}
                        << QStringList{"none (0)", "none (0)", "O 3 (-2)"};
    // 34 is even, so O 3 is lost (-2 to -5); S-EO then bets E 2 against A-EO's O 1, a net of E 1.
    QTest::newRow("34") << 10 << "R P E" << 8
                        << QStringList{"8 R 1 (-7)", "1 N 1 (0)",  "8 P 1 (-7)",
                                       "1 M 1 (0)",  "7 E 2 (-5)", "3 O 1 (-2)"}
                        << QStringList{"none (0)", "none (0)", "E 1 (-5)"};
}

void TestEngineExamples::wholeEngineRun()
{
    QFETCH(int, count);
    QFETCH(QString, letters);
    QFETCH(int, k);
    QFETCH(QStringList, subs);
    QFETCH(QStringList, pairs);

    Bench b;
    feed(b, kWholeRun, count);
    QCOMPARE(lettersAt(b, b.rout.GETCN()), letters);
    QCOMPARE(b.k(), k);

    // Before the engine starts, step is 0 and index 1 of every sub-system and pair record is still
    // empty.
    if (k == 0) {
        // Not started: nothing in any sub-system or pair.
        for (int i = 1; i <= quendrilo::kSubSystemCount; ++i) {
            QCOMPARE(b.step(i), 0);
            QCOMPARE(b.engine.TBCHSRT()[i].MP.GETVLASTR(1), std::string());
        }
        for (int p = 1; p <= quendrilo::kPairCount; ++p) {
            QCOMPARE(b.running(p), 0);
            QCOMPARE(b.engine.TBMM()[p].MP.GETVLASTR(1), std::string());
        }
        return;
    }

    // subs[i - 1] is sub-system i and loses its brackets first; the pair cells go to expectPair as
    // written.
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(subText(b, i), expectSub(i, subCell(subs[i - 1])));
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(pairText(b, p), expectPair(p, pairs[p - 1]));

    // The spin at k is the last non-zero entry.
    int last = 0;
    // For count 6 the last entry is the zero, so last stays 21, which is what k = 4 must hold.
    for (int i = 0; i < count; ++i)
        if (kWholeRun[static_cast<std::size_t>(i)] != 0)
            last = kWholeRun[static_cast<std::size_t>(i)];
    QCOMPARE(b.engine.PERM().GETVLAINT(k), last);

    // No zero in this run finds an open bet, so the balance recorded at k
    // is the running balance.
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(b.pairRecorded(p), b.running(p));
}

void TestEngineExamples::firstEngineSpinSetsUp_data()
{
    QTest::addColumn<std::vector<int>>("entries");
    // Zeros before or between the first two non-zero spins change nothing.
    QTest::newRow("7, 22") << std::vector<int>{7, 22};
    QTest::newRow("7, 0, 22") << std::vector<int>{7, 0, 22};
    QTest::newRow("0, 0, 7, 0, 0, 22") << std::vector<int>{0, 0, 7, 0, 0, 22};
}

void TestEngineExamples::firstEngineSpinSetsUp()
{
    QFETCH(std::vector<int>, entries);
    Bench b;
    for (int n : entries)
        b.spin(n);

    // k is 1 after the second non-zero spin, and permanence index 1 holds 22, not 7.
    QCOMPARE(b.k(), 1);
    QCOMPARE(b.engine.PERM().GETVLAINT(1), 22);
    // In sub-system order S-NR, A-NR, S-PM, A-PM, S-EO, A-EO: each S takes 22 (black, high, even),
    // each A takes 7 (red, low, odd).
    const std::array<const char*, 6> bets{"N", "R", "P", "M", "E", "O"};
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(
            subText(b, i),
            expectSub(i, QStringLiteral("1 %1 1 0").arg(bets[static_cast<std::size_t>(i - 1)])));
    for (int p = 1; p <= 3; ++p) {
        // S and A of every pair bet opposite letters with stake 1, so every net bet cancels to
        // none.
        QCOMPARE(pairText(b, p), expectPair(p, QStringLiteral("none (0)")));
        QCOMPARE(b.pairRecorded(p), 0);
    }
}

void TestEngineExamples::zerosBeforeTheSecondSpinLeaveTheEngineIdle()
{
    Bench b;
    // 7 is the only non-zero entry, so the engine never reaches its first spin.
    b.spins({0, 0, 7, 0, 0, 0});
    QCOMPARE(b.k(), 0);
    QCOMPARE(b.engine.PERM().GETVLAINT(1), 0);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(b.step(i), 0);
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(b.running(p), 0);
}

void TestEngineExamples::permanenceSkipsTheFirstSpin()
{
    Bench b;
    b.spins({7, 22, 0, 5});
    // The zero takes no permanence slot: 5 goes to index 2 and index 3 stays 0.
    QCOMPARE(b.k(), 2);
    QCOMPARE(b.engine.PERM().GETVLAINT(1), 22);
    QCOMPARE(b.engine.PERM().GETVLAINT(2), 5);
    QCOMPARE(b.engine.PERM().GETVLAINT(3), 0);
    QCOMPARE(b.engine.PERM().GETCN(), 0);
}

void TestEngineExamples::secondEngineSpinSettlesNothing()
{
    // Whatever the third spin, the open bets at k = 1 are all empty.
    for (int third = 1; third <= 36; ++third) {
        // A fresh Bench per value, so each third spin is checked from the same start.
        Bench b;
        b.spins({7, 22, third});
        // The third spin settles the bets open at k = 1, which are all none, so nothing moves.
        QCOMPARE(b.k(), 2);
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(b.running(p), 0);
            QCOMPARE(b.pairRecorded(p), 0);
        }
    }
}

void TestEngineExamples::aSubSystemsSkipZeros_data()
{
    QTest::addColumn<std::vector<int>>("entries");
    QTest::addColumn<QString>("aBets"); // A-NR, A-PM, A-EO

    // On the first engine spin the A sub-systems take the spin before.
    QTest::newRow("7, 0, 12") << std::vector<int>{7, 0, 12} << "R M O";
    // On a later step too: the zero is not the spin before.
    QTest::newRow("7, 22, 0, 12") << std::vector<int>{7, 22, 0, 12} << "N P E";
    // Three zeros behave as one: A still takes 22, the last non-zero spin before 12.
    QTest::newRow("7, 22, 0, 0, 0, 12") << std::vector<int>{7, 22, 0, 0, 0, 12} << "N P E";
}

void TestEngineExamples::aSubSystemsSkipZeros()
{
    QFETCH(std::vector<int>, entries);
    QFETCH(QString, aBets);
    Bench b;
    for (int n : entries)
        b.spin(n);
    // Sub-systems 2, 4 and 6 are A-NR, A-PM and A-EO.
    const QString got =
        QStringLiteral("%1 %2 %3")
            .arg(QString::fromStdString(b.letter(2)), QString::fromStdString(b.letter(4)),
                 QString::fromStdString(b.letter(6)));
    QCOMPARE(got, aBets);
}

// Builds main without an application object; the moc include supplies the Q_OBJECT code for a
// class declared in this .cpp.
QTEST_APPLESS_MAIN(TestEngineExamples)
#include "tst_engine_examples.moc"
