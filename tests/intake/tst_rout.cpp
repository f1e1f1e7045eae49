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

// A classification as the window sets it up: both colour tables filled.
struct Filled {
    Rout rout;
    Filled()
    {
        rout.SETTBNN();
        rout.SETTBRR();
    }
};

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
    // Outside the wheel: no colour, no dozen, no column; high/low and
    // even/odd still apply.
    QTest::newRow("37") << 37 << ""
                        << "P"
                        << "O"
                        << ""
                        << "";
    QTest::newRow("-3") << -3 << ""
                        << ""
                        << "E"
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

    Filled f;
    f.rout.SETALL(num);
    QCOMPARE(f.rout.GETCN(), 1);
    QCOMPARE(qs(f.rout.GETRNX(1)), rn);
    QCOMPARE(qs(f.rout.GETPMX(1)), pm);
    QCOMPARE(qs(f.rout.GETOEX(1)), oe);
    QCOMPARE(qs(f.rout.GETDOZZ(1)), dozen);
    QCOMPARE(qs(f.rout.GETCOL(1)), column);

    // The same number recorded later in a run lands in its own slot.
    Filled g;
    g.rout.SETALL(num == 1 ? 2 : 1);
    g.rout.SETALL(num);
    QCOMPARE(g.rout.GETCN(), 2);
    QCOMPARE(qs(g.rout.GETRNX(2)), rn);
    QCOMPARE(qs(g.rout.GETPMX(2)), pm);
    QCOMPARE(qs(g.rout.GETOEX(2)), oe);
    QCOMPARE(qs(g.rout.GETDOZZ(2)), dozen);
    QCOMPARE(qs(g.rout.GETCOL(2)), column);
}

void TestRout::colourTablesHoldEachNumberOnce()
{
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
        int seen = 0;
        for (int i = 1; i <= 20; ++i)
            seen += (f.rout.TBRR()[i] == n) + (f.rout.TBNN()[i] == n);
        QVERIFY2(seen == 1, qPrintable(QStringLiteral("number %1 seen %2 times").arg(n).arg(seen)));
    }
}

void TestRout::freshAfterTableFill()
{
    // The fill uses the spin count as its cursor and leaves it at 0, with
    // nothing written to any history.
    Filled f;
    QCOMPARE(f.rout.GETCN(), 0);
    for (std::int32_t ix : {1, 2, 18, 19}) {
        QCOMPARE(f.rout.GETRNX(ix), std::string());
        QCOMPARE(f.rout.GETPMX(ix), std::string());
        QCOMPARE(f.rout.GETOEX(ix), std::string());
        QCOMPARE(f.rout.GETDOZZ(ix), std::string());
        QCOMPARE(f.rout.GETCOL(ix), std::string());
    }
    f.rout.SETALL(22);
    QCOMPARE(f.rout.GETCN(), 1);
    QCOMPARE(f.rout.GETRNX(1), std::string("N"));
}

void TestRout::zeroRecordsNothing()
{
    Filled f;
    f.rout.SETALL(0);
    f.rout.SETALL(0);
    QCOMPARE(f.rout.GETCN(), 0);
    QCOMPARE(f.rout.GETRNX(1), std::string());
    QCOMPARE(f.rout.GETOEX(1), std::string());
    QCOMPARE(f.rout.GETCOL(1), std::string());

    f.rout.SETALL(36);
    QCOMPARE(f.rout.GETCN(), 1);
    QCOMPARE(f.rout.GETRNX(1), std::string("R"));
    QCOMPARE(f.rout.GETDOZZ(1), std::string("D3"));

    // A zero after recorded spins leaves both the count and the slots alone.
    f.rout.SETALL(0);
    QCOMPARE(f.rout.GETCN(), 1);
    QCOMPARE(f.rout.GETRNX(1), std::string("R"));
    QCOMPARE(f.rout.GETRNX(2), std::string());
}

void TestRout::sevenZeroTwentyTwo()
{
    Filled f;
    for (int n : {7, 0, 22})
        f.rout.SETALL(n);
    QCOMPARE(f.rout.GETCN(), 2);
    QCOMPARE(f.rout.GETRNX(1), std::string("R"));
    QCOMPARE(f.rout.GETPMX(1), std::string("M"));
    QCOMPARE(f.rout.GETOEX(1), std::string("O"));
    QCOMPARE(f.rout.GETDOZZ(1), std::string("D1"));
    QCOMPARE(f.rout.GETCOL(1), std::string("C1"));
    QCOMPARE(f.rout.GETRNX(2), std::string("N"));
    QCOMPARE(f.rout.GETPMX(2), std::string("P"));
    QCOMPARE(f.rout.GETOEX(2), std::string("E"));
    QCOMPARE(f.rout.GETDOZZ(2), std::string("D2"));
    QCOMPARE(f.rout.GETCOL(2), std::string("C1"));
    QCOMPARE(f.rout.GETRNX(3), std::string());
}

void TestRout::getcnclClearsTheCount()
{
    Filled f;
    QCOMPARE(f.rout.GETCNCL(), 0);
    QCOMPARE(f.rout.GETCN(), 0);

    f.rout.SETALL(5);
    f.rout.SETALL(8);
    QCOMPARE(f.rout.GETCN(), 2);
    QCOMPARE(f.rout.GETCNCL(), 0);
    QCOMPARE(f.rout.GETCN(), 0);
    // The histories are not cleared, and the next spin lands in slot 1 again.
    QCOMPARE(f.rout.GETRNX(2), std::string("N"));
    f.rout.SETALL(11);
    QCOMPARE(f.rout.GETCN(), 1);
    QCOMPARE(f.rout.GETRNX(1), std::string("N"));
    QCOMPARE(f.rout.GETOEX(1), std::string("O"));
}

void TestRout::readingBeyondTheCount_data()
{
    QTest::addColumn<int>("index");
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
    Filled f;
    for (int n : {1, 20, 33})
        f.rout.SETALL(n);
    QCOMPARE(f.rout.GETCN(), 3);
    QCOMPARE(f.rout.GETRNX(index), std::string());
    QCOMPARE(f.rout.GETPMX(index), std::string());
    QCOMPARE(f.rout.GETOEX(index), std::string());
    QCOMPARE(f.rout.GETDOZZ(index), std::string());
    QCOMPARE(f.rout.GETCOL(index), std::string());
}

void TestRout::historiesKeepEveryEntry()
{
    // A long run: every slot keeps the letters of its own spin, up to 9999.
    Filled f;
    for (int i = 0; i < Rout::CAPACITY; ++i)
        f.rout.SETALL(i % 36 + 1);
    QCOMPARE(f.rout.GETCN(), Rout::CAPACITY);
    for (std::int32_t ix : {1, 2, 9909, 9910, 9989, 9990, 9998, 9999}) {
        const int num = (ix - 1) % 36 + 1;
        Filled one;
        one.rout.SETALL(num);
        QCOMPARE(f.rout.GETRNX(ix), one.rout.GETRNX(1));
        QCOMPARE(f.rout.GETPMX(ix), one.rout.GETPMX(1));
        QCOMPARE(f.rout.GETOEX(ix), one.rout.GETOEX(1));
        QCOMPARE(f.rout.GETDOZZ(ix), one.rout.GETDOZZ(1));
        QCOMPARE(f.rout.GETCOL(ix), one.rout.GETCOL(1));
    }
}

void TestRout::fullHistoryWritesNothingFurther()
{
    Filled f;
    for (int i = 0; i < Rout::CAPACITY; ++i)
        f.rout.SETALL(1);
    f.rout.SETALL(22);
    QCOMPARE(f.rout.GETCN(), Rout::CAPACITY + 1);
    QCOMPARE(f.rout.GETRNX(Rout::CAPACITY + 1), std::string());
    QCOMPARE(f.rout.GETCOL(Rout::CAPACITY + 1), std::string());
    QCOMPARE(f.rout.GETRNX(Rout::CAPACITY), std::string("R"));
    QCOMPARE(f.rout.GETPMX(Rout::CAPACITY), std::string("M"));
    QCOMPARE(f.rout.GETDOZZ(Rout::CAPACITY), std::string("D1"));
}

QTEST_APPLESS_MAIN(TestRout)
#include "tst_rout.moc"
