/*
 * Checks readSpins, which turns text into a list of roulette numbers or an error. Accepted rows
 * must give exactly the expected numbers with no error. Refused rows must give an error at a given
 * line and column, with an empty number list. Together the rows show the grammar: blanks, commas
 * and line ends separate tokens, '#' starts a comment that runs to the line end, and a token must
 * be a plain decimal from 0 to 36.
 */
#include "input/spinreader.h"

#include <QtTest>

#include <string>
#include <vector>

using quendrilo::files::readSpins;

// Lets std::vector<std::int32_t> serve as a QTest column type, so the expected spins can be
// compared with QCOMPARE.
Q_DECLARE_METATYPE(std::vector<std::int32_t>)

class TestSpinReader : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void TestSpinReader::accepted_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<std::vector<std::int32_t>>("spins");

    using V = std::vector<std::int32_t>;
    QTest::newRow("empty") << QByteArray() << V{};
    QTest::newRow("only blanks and comments") << QByteArray(" \n# nothing\n\t,\n") << V{};
    QTest::newRow("blanks") << QByteArray("1 2  3") << V{1, 2, 3};
    QTest::newRow("commas, no blanks") << QByteArray("0,36,7") << V{0, 36, 7};
    QTest::newRow("line ends, CRLF") << QByteArray("5\r\n6\r\n") << V{5, 6};
    QTest::newRow("comment after a number") << QByteArray("12# the rest 99\n13") << V{12, 13};
    QTest::newRow("leading zeros") << QByteArray("007 00") << V{7, 0};
    QTest::newRow("no final line end") << QByteArray("1\n2") << V{1, 2};
    // Consecutive and trailing commas make empty fields, which are skipped, not refused.
    QTest::newRow("empty fields") << QByteArray("1,,2,") << V{1, 2};
}

void TestSpinReader::accepted()
{
    QFETCH(QByteArray, input);
    QFETCH(std::vector<std::int32_t>, spins);
    const auto list = readSpins(std::string_view(input.constData(), size_t(input.size())));
    QVERIFY(!list.error);
    QCOMPARE(list.spins, spins);
}

void TestSpinReader::refused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    // Line and column are 1-based and point at the first byte of the refused token; the message
    // quotes the token, cut after 40 bytes with '...', before this tail.
    const QString tail = QStringLiteral(" is not a roulette number (0 to 36)");
    QTest::newRow("37") << QByteArray("1 2\n3\n10 2 37") << 3 << 6 << "'37'" + tail;
    QTest::newRow("negative") << QByteArray("-1") << 1 << 1 << "'-1'" + tail;
    QTest::newRow("plus sign") << QByteArray("+5") << 1 << 1 << "'+5'" + tail;
    QTest::newRow("word") << QByteArray("4 red") << 1 << 3 << "'red'" + tail;
    QTest::newRow("decimal") << QByteArray("3.5") << 1 << 1 << "'3.5'" + tail;
    QTest::newRow("exponent") << QByteArray("1e3") << 1 << 1 << "'1e3'" + tail;
    QTest::newRow("too long for any integer") << QByteArray("1 99999999999999999999999999") << 1
                                              << 3 << "'99999999999999999999999999'" + tail;
    // A NUL is not a separator, so the '2' and the NUL form one token at column 3, shown in the
    // $'...' form.
    QTest::newRow("NUL byte") << QByteArray("1 2\0 3", 6) << 1 << 3 << "$'2\\x00'" + tail;
    QTest::newRow("after a comment line")
        << QByteArray("# 37 is fine here\n 0x10") << 2 << 2 << "'0x10'" + tail;
    // A semicolon is no separator either, so "1;2" is a single token.
    QTest::newRow("semicolon") << QByteArray("1;2") << 1 << 1 << "'1;2'" + tail;
    QTest::newRow("long token is cut")
        << QByteArray(60, 'x') << 1 << 1 << "'" + QString(40, 'x') + "'..." + tail;
}

void TestSpinReader::refused()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    const auto list = readSpins(std::string_view(input.constData(), size_t(input.size())));
    QVERIFY(list.error);
    QVERIFY(list.spins.empty());
    QCOMPARE(list.error->line, line);
    QCOMPARE(list.error->column, column);
    QCOMPARE(QString::fromStdString(list.error->message), message);
}

QTEST_APPLESS_MAIN(TestSpinReader)
#include "tst_spinreader.moc"
