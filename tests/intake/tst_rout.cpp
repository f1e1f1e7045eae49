/*
 * Tests Rout, which records roulette spins and keeps five letter codes for each spin slot: colour
 * (R or N), half (M or P), odd or even (O or E), dozen (D1 to D3) and column (C1 to C3). SETALL
 * records one number, and GETCN gives the count of recorded spins. The getters read a 1-based slot
 * and give an empty string for any slot never written. SETTBRR and SETTBNN fill two colour tables,
 * read through TBRR and TBNN. The tests pin down how zeros are handled, the reset through GETCNCL,
 * reads out of range and the fixed history CAPACITY.
 */
#include "common/qtest_std.h"
#include "intake/rout.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>

using quendrilo::Rout;

namespace {

// The colour tables filled, as the design's start-up fills them. The
// classification does not read them.
struct Filled {
    Rout rout;
    // A Rout with both tables filled; tests that only classify numbers use a bare Rout instead.
    Filled()
    {
        rout.SETTBNN();
        rout.SETTBRR();
    }
};

// Converts Rout's std::string results so that QCOMPARE can set them against the QString columns.
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

class TestRout : public QObject {
    Q_OBJECT

private slots:
    void classification_data();
    void classification();
    void colourTablesHoldEachNumberOnce();
    void freshAfterTableFill();
    void zeroRecordsNothing();
    void sevenZeroTwentyTwo();
    void getcnclClearsTheCount();
    void readingBeyondTheCount_data();
    void readingBeyondTheCount();
    void historiesKeepEveryEntry();
    void fullHistoryWritesNothingFurther();
};

// One row per number. The codes follow the data's pattern: M for 1 to 18 and P for 19 to 36, D1 to
// D3 for each block of twelve, and C1, C2 or C3 as n mod 3 is 1, 2 or 0; colour is listed number
// by number.
void TestRout::classification_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("rn");
    QTest::addColumn<QString>("pm");
    QTest::addColumn<QString>("oe");
    QTest::addColumn<QString>("dozen");
    QTest::addColumn<QString>("column");
    QTest::newRow("1") << 1 << "R"
                       << "M"
                       << "O"
                       << "D1"
                       << "C1";
    QTest::newRow("2") << 2 << "N"
                       << "M"
                       << "E"
                       << "D1"
                       << "C2";
    QTest::newRow("3") << 3 << "R"
                       << "M"
                       << "O"
                       << "D1"
                       << "C3";
    QTest::newRow("4") << 4 << "N"
                       << "M"
                       << "E"
                       << "D1"
                       << "C1";
    QTest::newRow("5") << 5 << "R"
                       << "M"
                       << "O"
                       << "D1"
                       << "C2";
    QTest::newRow("6") << 6 << "N"
                       << "M"
                       << "E"
                       << "D1"
                       << "C3";
    QTest::newRow("7") << 7 << "R"
                       << "M"
                       << "O"
                       << "D1"
                       << "C1";
    QTest::newRow("8") << 8 << "N"
                       << "M"
                       << "E"
                       << "D1"
                       << "C2";
    QTest::newRow("9") << 9 << "R"
                       << "M"
                       << "O"
                       << "D1"
                       << "C3";
    QTest::newRow("10") << 10 << "N"
                        << "M"
                        << "E"
                        << "D1"
                        << "C1";
    QTest::newRow("11") << 11 << "N"
                        << "M"
                        << "O"
                        << "D1"
                        << "C2";
    QTest::newRow("12") << 12 << "R"
                        << "M"
                        << "E"
                        << "D1"
                        << "C3";
    QTest::newRow("13") << 13 << "N"
                        << "M"
                        << "O"
                        << "D2"
                        << "C1";
    QTest::newRow("14") << 14 << "R"
                        << "M"
                        << "E"
                        << "D2"
                        << "C2";
    QTest::newRow("15") << 15 << "N"
                        << "M"
                        << "O"
                        << "D2"
                        << "C3";
    QTest::newRow("16") << 16 << "R"
                        << "M"
                        << "E"
                        << "D2"
                        << "C1";
    QTest::newRow("17") << 17 << "N"
                        << "M"
                        << "O"
                        << "D2"
                        << "C2";
    QTest::newRow("18") << 18 << "R"
                        << "M"
                        << "E"
                        << "D2"
                        << "C3";
    QTest::newRow("19") << 19 << "R"
                        << "P"
                        << "O"
                        << "D2"
                        << "C1";
    QTest::newRow("20") << 20 << "N"
                        << "P"
                        << "E"
                        << "D2"
                        << "C2";
    QTest::newRow("21") << 21 << "R"
                        << "P"
                        << "O"
                        << "D2"
                        << "C3";
    QTest::newRow("22") << 22 << "N"
                        << "P"
                        << "E"
                        << "D2"
                        << "C1";
    QTest::newRow("23") << 23 << "R"
                        << "P"
                        << "O"
                        << "D2"
                        << "C2";
    QTest::newRow("24") << 24 << "N"
                        << "P"
                        << "E"
                        << "D2"
                        << "C3";
    QTest::newRow("25") << 25 << "R"
                        << "P"
                        << "O"
                        << "D3"
                        << "C1";
    QTest::newRow("26") << 26 << "N"
                        << "P"
                        << "E"
                        << "D3"
                        << "C2";
    QTest::newRow("27") << 27 << "R"
                        << "P"
                        << "O"
                        << "D3"
                        << "C3";
    QTest::newRow("28") << 28 << "N"
                        << "P"
                        << "E"
                        << "D3"
                        << "C1";
    QTest::newRow("29") << 29 << "N"
                        << "P"
                        << "O"
                        << "D3"
                        << "C2";
    QTest::newRow("30") << 30 << "R"
                        << "P"
                        << "E"
                        << "D3"
                        << "C3";
    QTest::newRow("31") << 31 << "N"
                        << "P"
                        << "O"
                        << "D3"
                        << "C1";
    QTest::newRow("32") << 32 << "R"
                        << "P"
                        << "E"
                        << "D3"
                        << "C2";
    QTest::newRow("33") << 33 << "N"
                        << "P"
                        << "O"
                        << "D3"
                        << "C3";
    QTest::newRow("34") << 34 << "R"
                        << "P"
                        << "E"
                        << "D3"
                        << "C1";
    QTest::newRow("35") << 35 << "N"
                        << "P"
                        << "O"
                        << "D3"
                        << "C2";
    QTest::newRow("36") << 36 << "R"
                        << "P"
                        << "E"
                        << "D3"
                        << "C3";
    // Off the wheel: counted, with no letter and no label.
    QTest::newRow("37") << 37 << ""
                        << ""
                        << ""
                        << ""
                        << "";
    // A negative number is treated like 37: it is counted in GETCN but given empty codes.
    QTest::newRow("-3") << -3 << ""
                        << ""
                        << ""
                        << ""
                        << "";
}

void TestRout::classification()
{
    QFETCH(int, num);
    QFETCH(QString, rn);
    QFETCH(QString, pm);
    QFETCH(QString, oe);
    QFETCH(QString, dozen);
    QFETCH(QString, column);

    // A fresh Rout with one SETALL must show a count of 1 and the row's codes in slot 1.
    Rout rout;
    rout.SETALL(num);
    QCOMPARE(rout.GETCN(), 1);
    QCOMPARE(qs(rout.GETRNX(1)), rn);
    QCOMPARE(qs(rout.GETPMX(1)), pm);
    QCOMPARE(qs(rout.GETOEX(1)), oe);
    QCOMPARE(qs(rout.GETDOZZ(1)), dozen);
    QCOMPARE(qs(rout.GETCOL(1)), column);

    // The same number recorded later in a run lands in its own slot.
    Rout later;
    // A different first spin fills slot 1, so reading slot 2 proves the codes are stored per slot
    // and not only for the latest spin; for 37 or -3, slot 2 stays empty even though the count is
    // 2.
    later.SETALL(num == 1 ? 2 : 1);
    later.SETALL(num);
    QCOMPARE(later.GETCN(), 2);
    QCOMPARE(qs(later.GETRNX(2)), rn);
    QCOMPARE(qs(later.GETPMX(2)), pm);
    QCOMPARE(qs(later.GETOEX(2)), oe);
    QCOMPARE(qs(later.GETDOZZ(2)), dozen);
    QCOMPARE(qs(later.GETCOL(2)), column);
}

void TestRout::colourTablesHoldEachNumberOnce()
{
    // TBRR and TBNN are read from index 1: indices 1 to 18 hold the red and black numbers in
    // increasing order, and indices 19 and 20 hold 0.
    Filled f;
    const std::array<int, 18> red{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                  19, 21, 23, 25, 27, 30, 32, 34, 36};
    const std::array<int, 18> black{2,  4,  6,  8,  10, 11, 13, 15, 17,
                                    20, 22, 24, 26, 28, 29, 31, 33, 35};
    for (int i = 1; i <= 18; ++i) {
        QCOMPARE(f.rout.TBRR()[i], red[static_cast<std::size_t>(i - 1)]);
        QCOMPARE(f.rout.TBNN()[i], black[static_cast<std::size_t>(i - 1)]);
    }
    for (int i = 19; i <= 20; ++i) {
        QCOMPARE(f.rout.TBRR()[i], 0);
        QCOMPARE(f.rout.TBNN()[i], 0);
    }

    // Each number from 1 to 36 is in exactly one table, once.
    for (int n = 1; n <= 36; ++n) {
        // Each of the 36 numbers must appear exactly once across both tables' indices 1 to 20,
        // which also catches a table holding a number twice.
        int seen = 0;
        for (int i = 1; i <= 20; ++i)
            seen += (f.rout.TBRR()[i] == n) + (f.rout.TBNN()[i] == n);
        QVERIFY2(seen == 1, qPrintable(QStringLiteral("number %1 seen %2 times").arg(n).arg(seen)));
    }

    // The classification, which reads the wheel's facts, gives each
    // number the colour of its table.
    for (int i = 1; i <= 18; ++i) {
        // Recording each table entry and reading its colour ties the tables to the classification:
        // every TBRR entry must come out as R and every TBNN entry as N.
        Rout fromRed;
        fromRed.SETALL(f.rout.TBRR()[i]);
        QCOMPARE(fromRed.GETRNX(1), std::string("R"));
        Rout fromBlack;
        fromBlack.SETALL(f.rout.TBNN()[i]);
        QCOMPARE(fromBlack.GETRNX(1), std::string("N"));
    }
}

void TestRout::freshAfterTableFill()
{
    // The fill uses the spin count as its cursor and leaves it at 0, with
    // nothing written to any history.
    Filled f;
    // Slots 1, 2, 18 and 19 are probed, so neither the filled range nor the slot after it may hold
    // codes.
    QCOMPARE(f.rout.GETCN(), 0);
    for (std::int32_t ix : {1, 2, 18, 19}) {
        QCOMPARE(f.rout.GETRNX(ix), std::string());
        QCOMPARE(f.rout.GETPMX(ix), std::string());
        QCOMPARE(f.rout.GETOEX(ix), std::string());
        QCOMPARE(f.rout.GETDOZZ(ix), std::string());
        QCOMPARE(f.rout.GETCOL(ix), std::string());
    }
    // The first spin after the fill lands in slot 1, confirming that the cursor was reset.
    f.rout.SETALL(22);
    QCOMPARE(f.rout.GETCN(), 1);
    QCOMPARE(f.rout.GETRNX(1), std::string("N"));
}

void TestRout::zeroRecordsNothing()
{
    Rout rout;
    // Zero is skipped entirely: neither call advances the count or writes slot 1.
    rout.SETALL(0);
    rout.SETALL(0);
    QCOMPARE(rout.GETCN(), 0);
    QCOMPARE(rout.GETRNX(1), std::string());
    QCOMPARE(rout.GETOEX(1), std::string());
    QCOMPARE(rout.GETCOL(1), std::string());

    // A first nonzero spin then takes slot 1, as if the zeros had never been fed.
    rout.SETALL(36);
    QCOMPARE(rout.GETCN(), 1);
    QCOMPARE(rout.GETRNX(1), std::string("R"));
    QCOMPARE(rout.GETDOZZ(1), std::string("D3"));

    // A zero after recorded spins leaves both the count and the slots alone.
    rout.SETALL(0);
    QCOMPARE(rout.GETCN(), 1);
    QCOMPARE(rout.GETRNX(1), std::string("R"));
    QCOMPARE(rout.GETRNX(2), std::string());
}

void TestRout::sevenZeroTwentyTwo()
{
    Rout rout;
    // With 0 skipped, 22 takes slot 2 right after 7; both are in column C1 (7 and 22 each leave
    // remainder 1 when divided by 3), but they differ in every other code.
    for (int n : {7, 0, 22})
        rout.SETALL(n);
    QCOMPARE(rout.GETCN(), 2);
    QCOMPARE(rout.GETRNX(1), std::string("R"));
    QCOMPARE(rout.GETPMX(1), std::string("M"));
    QCOMPARE(rout.GETOEX(1), std::string("O"));
    QCOMPARE(rout.GETDOZZ(1), std::string("D1"));
    QCOMPARE(rout.GETCOL(1), std::string("C1"));
    QCOMPARE(rout.GETRNX(2), std::string("N"));
    QCOMPARE(rout.GETPMX(2), std::string("P"));
    QCOMPARE(rout.GETOEX(2), std::string("E"));
    QCOMPARE(rout.GETDOZZ(2), std::string("D2"));
    QCOMPARE(rout.GETCOL(2), std::string("C1"));
    QCOMPARE(rout.GETRNX(3), std::string());
}

void TestRout::getcnclClearsTheCount()
{
    Rout rout;
    // GETCNCL returns 0 and resets the count, here on a Rout that has no spins.
    QCOMPARE(rout.GETCNCL(), 0);
    QCOMPARE(rout.GETCN(), 0);

    rout.SETALL(5);
    rout.SETALL(8);
    QCOMPARE(rout.GETCN(), 2);
    // After two spins the call still returns 0, not the old count, and it sets GETCN back to 0.
    QCOMPARE(rout.GETCNCL(), 0);
    QCOMPARE(rout.GETCN(), 0);
    // The histories are not cleared, and the next spin lands in slot 1 again.
    QCOMPARE(rout.GETRNX(2), std::string("N"));
    // The old slot 2 entry for 8 survives the reset, while this spin overwrites slot 1 with the
    // codes for 11.
    rout.SETALL(11);
    QCOMPARE(rout.GETCN(), 1);
    QCOMPARE(rout.GETRNX(1), std::string("N"));
    QCOMPARE(rout.GETOEX(1), std::string("O"));
}

void TestRout::readingBeyondTheCount_data()
{
    QTest::addColumn<int>("index");
    // After three spins, indices past the count, 0, negative values and the int extremes must all
    // give empty strings.
    QTest::newRow("count + 1") << 4;
    QTest::newRow("count + 100") << 103;
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("10000") << 10000;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestRout::readingBeyondTheCount()
{
    QFETCH(int, index);
    Rout rout;
    // Spins 1, 20 and 33 fill slots 1 to 3 with nonempty codes, so an empty result shows that the
    // index was rejected rather than read from a stored slot.
    for (int n : {1, 20, 33})
        rout.SETALL(n);
    QCOMPARE(rout.GETCN(), 3);
    QCOMPARE(rout.GETRNX(index), std::string());
    QCOMPARE(rout.GETPMX(index), std::string());
    QCOMPARE(rout.GETOEX(index), std::string());
    QCOMPARE(rout.GETDOZZ(index), std::string());
    QCOMPARE(rout.GETCOL(index), std::string());
}

void TestRout::historiesKeepEveryEntry()
{
    // A long run: every slot keeps the letters of its own spin, up to 9999.
    Rout rout;
    // Spin i+1 records i % 36 + 1, so slot ix holds (ix - 1) % 36 + 1; for ix = 9999 that is 9998
    // % 36 + 1 = 27.
    for (int i = 0; i < Rout::CAPACITY; ++i)
        rout.SETALL(i % 36 + 1);
    QCOMPARE(rout.GETCN(), Rout::CAPACITY);
    for (std::int32_t ix : {1, 2, 9909, 9910, 9989, 9990, 9998, 9999}) {
        const int num = (ix - 1) % 36 + 1;
        // A fresh Rout holding just that number gives the reference codes in its slot 1.
        Rout one;
        one.SETALL(num);
        QCOMPARE(rout.GETRNX(ix), one.GETRNX(1));
        QCOMPARE(rout.GETPMX(ix), one.GETPMX(1));
        QCOMPARE(rout.GETOEX(ix), one.GETOEX(1));
        QCOMPARE(rout.GETDOZZ(ix), one.GETDOZZ(1));
        QCOMPARE(rout.GETCOL(ix), one.GETCOL(1));
    }
}

void TestRout::fullHistoryWritesNothingFurther()
{
    Rout rout;
    // After CAPACITY spins of 1 the history is full. The next SETALL still raises the count to
    // CAPACITY + 1 but writes no codes, and the last stored slot keeps the codes of 1.
    for (int i = 0; i < Rout::CAPACITY; ++i)
        rout.SETALL(1);
    rout.SETALL(22);
    QCOMPARE(rout.GETCN(), Rout::CAPACITY + 1);
    QCOMPARE(rout.GETRNX(Rout::CAPACITY + 1), std::string());
    QCOMPARE(rout.GETCOL(Rout::CAPACITY + 1), std::string());
    QCOMPARE(rout.GETRNX(Rout::CAPACITY), std::string("R"));
    QCOMPARE(rout.GETPMX(Rout::CAPACITY), std::string("M"));
    QCOMPARE(rout.GETDOZZ(Rout::CAPACITY), std::string("D1"));
}

QTEST_APPLESS_MAIN(TestRout)
#include "tst_rout.moc"
