// The scanner fed in pieces gives what the whole input gives at once, in
// memory that does not grow with the input, with places past 2^31 bytes.
#include "common/qtest_std.h"
#include "input/spinreader.h"
#include "input/spinscanner.h"

#include <QtTest>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

using quendrilo::files::readSpins;
using quendrilo::files::SpinList;
using quendrilo::files::SpinMarks;
using quendrilo::files::SpinScanner;

namespace {

// Feeds `input` cut at `cuts` (increasing offsets) and collects the result.
SpinList scanInPieces(std::string_view input, const std::vector<std::size_t>& cuts)
{
    SpinList result;
    SpinScanner scanner;
    std::size_t from = 0;
    bool ok = true;
    for (std::size_t cut : cuts) {
        ok = scanner.feed(input.substr(from, cut - from), result.spins);
        from = cut;
        if (!ok)
            break;
    }
    if (ok)
        ok = scanner.feed(input.substr(from), result.spins) && scanner.finish(result.spins);
    if (!ok) {
        result.spins.clear();
        result.error = scanner.error();
    }
    return result;
}

// The places the scanner marks, fed `input` cut at `cuts`, written out:
// "@OFFSET" for a spin, "#OFFSET:LINE" for a comment, "^" if it starts its
// line; "!" where the input was refused.
QString marksInPieces(std::string_view input, const std::vector<std::size_t>& cuts)
{
    SpinScanner scanner;
    std::vector<std::int32_t> spins;
    SpinMarks marks;
    std::size_t from = 0;
    bool ok = true;
    for (std::size_t cut : cuts) {
        ok = ok && scanner.feed(input.substr(from, cut - from), spins, marks);
        from = cut;
    }
    ok = ok && scanner.feed(input.substr(from), spins, marks) && scanner.finish(spins, marks);
    if (marks.spins.size() != spins.size())
        return QStringLiteral("%1 spins, %2 marked").arg(spins.size()).arg(marks.spins.size());
    QString text;
    for (std::uint64_t offset : marks.spins)
        text += QStringLiteral("@%1 ").arg(offset);
    for (const SpinMarks::Comment& c : marks.comments)
        text += QStringLiteral("#%1:%2%3 ").arg(c.offset).arg(c.line).arg(c.startsLine ? "^" : "");
    return ok ? text : text + QLatin1Char('!');
}

QString describe(const SpinList& list)
{
    if (list.error)
        return QStringLiteral("%1:%2: %3")
            .arg(list.error->line)
            .arg(list.error->column)
            .arg(QString::fromStdString(list.error->message));
    QStringList spins;
    for (std::int32_t s : list.spins)
        spins << QString::number(s);
    return spins.join(' ');
}

std::string repeated(std::string_view unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

} // namespace

class TestSpinScanner : public QObject {
    Q_OBJECT

private slots:
    void piecesGiveTheWholeResult_data();
    void piecesGiveTheWholeResult();
    void marksArePlacesInTheInput_data() { piecesGiveTheWholeResult_data(); }
    void marksArePlacesInTheInput();
    void endlessTokenIsRefusedEarly();
    void placesPast2GiB_data();
    void placesPast2GiB();
};

void TestSpinScanner::piecesGiveTheWholeResult_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    const QString tail = QStringLiteral(" is not a roulette number (0 to 36)");
    QTest::newRow("numbers and comments")
        << QByteArray("# head 99\n12,13 16\r\n0 # zero\n\n007,36#x\n5") << "12 13 16 0 7 36 5";
    QTest::newRow("refused after a comment")
        << QByteArray("1 2 # 37 here is fine\n 3 37 4") << "2:4: '37'" + tail;
    QTest::newRow("byte-order mark, then numbers") << QByteArray("\xef\xbb\xbf"
                                                                 "5 6\n7")
                                                   << "5 6 7";
    QTest::newRow("byte-order mark alone") << QByteArray("\xef\xbb\xbf") << "";
    QTest::newRow("byte-order mark, then a bad token") << QByteArray("\xef\xbb\xbf"
                                                                     "1 x")
                                                       << "1:3: 'x'" + tail;
    QTest::newRow("byte-order mark twice") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                                                         "5")
                                           << "1:1: $'\\xef\\xbb\\xbf5'" + tail;
    QTest::newRow("byte-order mark cut short") << QByteArray("\xef\xbb"
                                                             "5")
                                               << "1:1: $'\\xef\\xbb5'" + tail;
    QTest::newRow("byte-order mark later on") << QByteArray("5\n1 \xef\xbb\xbf"
                                                            "6")
                                              << "2:3: $'\\xef\\xbb\\xbf6'" + tail;
    QTest::newRow("long run of zeros is a number") << QByteArray(90, '0') + "36 1"
                                                   << "36 1";
    QTest::newRow("long bad token, cut in the message")
        << "1 " + QByteArray(45, '0') + "x"
        << "1:3: '" + QString(40, '0') + "'..." + tail;
    QTest::newRow("bad token of 40 bytes, not cut") << "1 " + QByteArray(40, 'x') + " 2"
                                                    << "1:3: '" + QString(40, 'x') + "'" + tail;
    QTest::newRow("bad token of 41 bytes, cut")
        << "1 " + QByteArray(41, 'x') << "1:3: '" + QString(40, 'x') + "'..." + tail;
    QTest::newRow("37 at the very end") << QByteArray("1 2 37") << "1:5: '37'" + tail;
}

// Every way of cutting the input in two, and in pieces of one byte.
void TestSpinScanner::piecesGiveTheWholeResult()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    const std::string_view text(input.constData(), std::size_t(input.size()));
    QCOMPARE(describe(readSpins(text)), expected);
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        QCOMPARE(describe(scanInPieces(text, {cut, cut})), expected);
    std::vector<std::size_t> bytes;
    for (std::size_t i = 1; i < text.size(); ++i)
        bytes.push_back(i);
    QCOMPARE(describe(scanInPieces(text, bytes)), expected);
}

// Each spin is marked where its token starts and each comment where its
// '#' is, with its line, however the input is cut; a byte-order mark
// counts in the offsets.
void TestSpinScanner::marksArePlacesInTheInput()
{
    QFETCH(QByteArray, input);
    const std::string_view text(input.constData(), std::size_t(input.size()));
    const QString whole = marksInPieces(text, {});

    // What the input itself says: each spin's token read from its offset,
    // each comment's '#', its line and what comes before it on the line.
    const std::vector<std::int32_t> spins = readSpins(text).spins;
    SpinScanner scanner;
    std::vector<std::int32_t> scanned;
    SpinMarks marks;
    if (scanner.feed(text, scanned, marks))
        scanner.finish(scanned, marks);
    QCOMPARE(marks.spins.size(), scanned.size());
    for (std::size_t i = 0; i < marks.spins.size(); ++i) {
        std::size_t at = marks.spins[i];
        QVERIFY(at == 0 || !std::isdigit(static_cast<unsigned char>(input[qsizetype(at - 1)])));
        std::int32_t value = 0;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
            value = value * 10 + (text[at] - '0');
        QCOMPARE(value, scanned[i]);
    }
    if (!scanner.error())
        QCOMPARE(scanned, spins);
    const std::size_t bom = input.startsWith("\xef\xbb\xbf") ? 3 : 0;
    for (const SpinMarks::Comment& c : marks.comments) {
        QCOMPARE(input[qsizetype(c.offset)], '#');
        const QByteArray before = input.left(qsizetype(c.offset));
        QCOMPARE(qint64(c.line), qint64(before.count('\n') + 1));
        QCOMPARE(c.startsLine, c.offset == bom || before.endsWith('\n'));
    }

    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        QCOMPARE(marksInPieces(text, {cut, cut}), whole);
    std::vector<std::size_t> bytes;
    for (std::size_t i = 1; i < text.size(); ++i)
        bytes.push_back(i);
    QCOMPARE(marksInPieces(text, bytes), whole);
}

// NUL bytes are no separator: an endless run of them is one token, refused
// once it is longer than a message quotes, not read to its end.
void TestSpinScanner::endlessTokenIsRefusedEarly()
{
    SpinScanner scanner;
    std::vector<std::int32_t> spins;
    const std::string zeros(16, '\0');
    int pieces = 0;
    while (scanner.feed(zeros, spins) && pieces < 1000)
        ++pieces;
    QCOMPARE(pieces, 2); // the third piece brings the 41st byte
    QVERIFY(scanner.error());
    QCOMPARE(scanner.error()->line, 1);
    QCOMPARE(scanner.error()->column, 1);
    QCOMPARE(scanner.error()->message,
             "$'" + repeated("\\x00", 40) + "'... is not a roulette number (0 to 36)");
    QVERIFY(!scanner.feed("1", spins));
    QVERIFY(spins.empty());
}

void TestSpinScanner::placesPast2GiB_data()
{
    QTest::addColumn<char>("filler");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("column");

    // One piece of 1 MiB of filler is fed 2049 times: 2^31 + 2^20 bytes.
    const qint64 filled = (qint64(1) << 31) + (qint64(1) << 20);
    QTest::newRow("blanks: the column") << ' ' << qint64(1) << filled + 5;
    QTest::newRow("line ends: the line") << '\n' << filled + 1 << qint64(5);
}

void TestSpinScanner::placesPast2GiB()
{
    QFETCH(char, filler);
    QFETCH(qint64, line);
    QFETCH(qint64, column);
    SpinScanner scanner;
    std::vector<std::int32_t> spins;
    const std::string piece(std::size_t(1) << 20, filler);
    for (int i = 0; i < 2049; ++i)
        QVERIFY(scanner.feed(piece, spins));
    QVERIFY(!scanner.feed("1 2 37 ", spins));
    QCOMPARE(spins, (std::vector<std::int32_t>{1, 2}));
    QVERIFY(scanner.error());
    QCOMPARE(scanner.error()->line, line);
    QCOMPARE(scanner.error()->column, column);
}

QTEST_APPLESS_MAIN(TestSpinScanner)
#include "tst_spinscanner.moc"
