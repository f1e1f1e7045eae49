/*
 * Checks the notebook (Carnet) that a Run fills as numbers are entered through a Recorder front:
 * its header row, the rows of a worked ten-entry run, the rows a zero writes, a sub-system's
 * restart after a win, and how cells hold numbers, letters or nothing. Each test builds a fresh
 * Run, feeds it with enter or SETTEXT, then reads rows back through rowText, cellText and cell.
 * The tests read YT().GETCN() as the number of the latest row written; row 0 holds the header.
 */
#include "recorder.h"

#include <QTest>

#include <memory>
#include <vector>

using quendrilo::Carnet;
using quendrilo::Run;
using runtest::enter;
using runtest::Recorder;
using runtest::rowText;

class TestCarnet : public QObject {
    Q_OBJECT

private slots:
    void headerRow();
    void wholeRunRows_data();
    void wholeRunRows();
    void zeroRowRepeatsThePreviousRow_data();
    void zeroRowRepeatsThePreviousRow();
    void restartRow();
    void onlySpinsFromTheSecondWriteRows();
    void numbersAndLettersAsText();
};

void TestCarnet::headerRow()
{
    Run run;
    // rowText drops trailing empty cells, so the expected text stops at column 34 (eoS) and the
    // loop below checks columns 35 on by hand; the leading "_" is the empty column 0.
    QCOMPARE(rowText(run, 0),
             QStringLiteral("_ perm cn S-NR T S cn A-NR T S cn S-PM T S cn A-PM T S "
                            "cn S-EO T S cn A-EO T S nrP nrT nrS pmP pmT pmS eoP "
                            "eoT eoS"));
    QVERIFY(run.carnet().cell(0, 0).isEmpty());
    for (int col = 35; col < Carnet::COLUMNS; ++col)
        QVERIFY(run.carnet().cell(col, 0).isEmpty());
    // A fresh run has written nothing past the header, so the counter and the last written row
    // both stay at 0.
    QCOMPARE(run.carnet().YT().GETCN(), 0);
    QCOMPARE(run.carnet().lastWrittenRow(), 0);
}

// The notebook of a whole worked run: one row per spin from the second
// non-zero one on. The pair cells show the balance recorded at k.
void TestCarnet::wholeRunRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    // Row 1 comes from 15, not 32: the first entry writes no row. Each pair group is step, letter,
    // stake, balance; the last nine cells are, per pair, the net letter, net stake and pair
    // balance.
    QTest::newRow("15") << 1
                        << "1 15 1 N 1 0 1 R 1 0 1 M 1 0 1 P 1 0 1 O 1 0 1 E 1 0 _ 0 0 _ 0 0 _ 0 0";
    QTest::newRow("19") << 2
                        << "2 19 2 R 1 -1 1 N 1 0 2 P 1 -1 1 M 1 0 1 O 1 0 2 O 1 -1 "
                           "_ 0 0 _ 0 0 O 2 0";
    QTest::newRow("4") << 3
                       << "3 4 3 N 1 -2 1 R 1 0 3 M 1 -2 1 P 1 0 2 E 1 -1 3 O 1 -2 "
                          "_ 0 0 _ 0 0 _ 0 -2";
    QTest::newRow("21") << 4
                        << "4 21 4 R 1 -3 1 N 1 0 4 P 1 -3 1 M 1 0 3 O 1 -2 4 E 1 -1 "
                           "_ 0 0 _ 0 0 _ 0 -2";
    // The zero's row 5 copies row 4 after the index cell, so its spin column still reads 21.
    QTest::newRow("0") << 5
                       << "5 21 4 R 1 -3 1 N 1 0 4 P 1 -3 1 M 1 0 3 O 1 -2 4 E 1 -1 "
                          "_ 0 0 _ 0 0 _ 0 -2";
    QTest::newRow("2") << 6
                       << "6 2 5 N 1 -4 1 R 1 0 5 M 1 -4 1 P 1 0 4 E 1 -3 5 O 1 0 "
                          "_ 0 0 _ 0 0 _ 0 -2";
    QTest::newRow("25") << 7
                        << "7 25 6 R 1 -5 1 N 1 0 6 P 1 -5 1 M 1 0 5 O 1 -4 1 E 1 0 "
                           "_ 0 0 _ 0 0 _ 0 -2";
    QTest::newRow("17") << 8
                        << "8 17 7 N 1 -6 1 R 1 0 7 M 1 -6 1 P 1 0 6 O 2 -3 2 O 1 -1 "
                           "_ 0 0 _ 0 0 O 3 -2";
    QTest::newRow("34") << 9
                        << "9 34 8 R 1 -7 1 N 1 0 8 P 1 -7 1 M 1 0 7 E 2 -5 3 O 1 -2 "
                           "_ 0 0 _ 0 0 E 1 -5";
}

void TestCarnet::wholeRunRows()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    Run run;
    Recorder front;
    // Ten entries give nine rows: 32 writes none and the zero writes one.
    enter(run, front, {32, 15, 19, 4, 21, 0, 2, 25, 17, 34});
    QCOMPARE(run.carnet().YT().GETCN(), 9);
    QCOMPARE(rowText(run, row), text);
}

void TestCarnet::zeroRowRepeatsThePreviousRow_data()
{
    QTest::addColumn<std::vector<int>>("entries");
    // No open bet at the zero.
    QTest::newRow("after 21") << std::vector<int>{32, 15, 19, 4, 21};
    // An open "O" 3: the zero moves the running balance, not the row.
    QTest::newRow("after 17") << std::vector<int>{32, 15, 19, 4, 21, 0, 2, 25, 17};
    // Right after the engine's first spin.
    QTest::newRow("after 22") << std::vector<int>{7, 22};
}

void TestCarnet::zeroRowRepeatsThePreviousRow()
{
    QFETCH(std::vector<int>, entries);
    Run run;
    Recorder front;
    for (int n : entries)
        run.SETTEXT(n, front);
    const int before = run.carnet().YT().GETCN();
    // The row before the zeros is kept so both zero rows can be compared with it.
    const QString previous = rowText(run, before);

    run.SETTEXT(0, front);
    run.SETTEXT(0, front);
    QCOMPARE(run.carnet().YT().GETCN(), before + 2);
    for (int row : {before + 1, before + 2}) {
        QCOMPARE(run.carnet().cellText(0, row), std::to_string(row));
        // section(u' ', 1) drops the index cell, so each zero row must equal the previous row from
        // the spin column on while column 0 holds its own number.
        QCOMPARE(rowText(run, row).section(u' ', 1), previous.section(u' ', 1));
    }
}

void TestCarnet::restartRow()
{
    // At 3 A-NR wins its first bet and restarts: step 1, stake 1, balance 0
    // (not the +1 that ended the cycle); S-NR loses.
    Run run;
    Recorder front;
    enter(run, front, {1, 2, 3});
    // Columns 0 to 9 are the index, the spin 3, then S-NR (step 2, R, stake 1, balance -1) and
    // A-NR (step 1, N, stake 1, balance 0).
    QCOMPARE(rowText(run, 2).section(u' ', 0, 9), QStringLiteral("2 3 2 R 1 -1 1 N 1 0"));
}

void TestCarnet::onlySpinsFromTheSecondWriteRows()
{
    Run run;
    Recorder front;
    enter(run, front, {1, 2, 3});
    // Entry 1 writes no row; 2 writes row 1 and 3 writes row 2, so row 3 stays blank.
    QCOMPARE(run.carnet().YT().GETCN(), 2);
    QCOMPARE(run.carnet().lastWrittenRow(), 2);
    QCOMPARE(run.carnet().cellText(0, 1), std::string("1"));
    QCOMPARE(run.carnet().cellText(1, 1), std::string("2"));
    QCOMPARE(run.carnet().cellText(0, 2), std::string("2"));
    QCOMPARE(run.carnet().cellText(1, 2), std::string("3"));
    QCOMPARE(rowText(run, 3), QString());
}

void TestCarnet::numbersAndLettersAsText()
{
    Run run;
    Recorder front;
    enter(run, front, {32, 15, 19, 4, 21, 0, 2, 25, 17, 34});
    // Row 9: S-EO's balance and the E/O pair's balance are negative.
    QCOMPARE(run.carnet().cellText(21, 9), std::string("-5"));
    QCOMPARE(run.carnet().cellText(34, 9), std::string("-5"));
    // A balance is held as a Number cell that cellText formats; a letter such as column 32's is a
    // Text cell.
    QCOMPARE(run.carnet().cell(21, 9).kind, Carnet::Cell::Kind::Number);
    QCOMPARE(run.carnet().cell(21, 9).number, -5);
    // A pair without a net bet: an empty letter cell, then 0 and its balance.
    QVERIFY(run.carnet().cell(26, 9).isEmpty());
    QCOMPARE(run.carnet().cellText(26, 9), std::string());
    QCOMPARE(run.carnet().cellText(27, 9), std::string("0"));
    QCOMPARE(run.carnet().cell(32, 9).kind, Carnet::Cell::Kind::Text);
    QCOMPARE(run.carnet().cellText(32, 9), std::string("E"));
    // Nothing beyond column 34.
    for (int col = 35; col < Carnet::COLUMNS; ++col)
        QVERIFY(run.carnet().cell(col, 9).isEmpty());
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestCarnet)
#include "tst_carnet.moc"
