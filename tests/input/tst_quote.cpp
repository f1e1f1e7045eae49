// Names and tokens in messages: as they are when a terminal shows them as
// themselves (accents, backslashes and all), else in bash's $'...' form,
// which lets no control byte, escape sequence or hidden character reach
// the terminal and cannot be taken for a plain name.
#include "input/quote.h"

#include <QtTest>

#include <string>

using quendrilo::files::escapeName;
using quendrilo::files::quoteName;
using quendrilo::files::quoteToken;

// Each *_data slot fills a table whose rows the paired slot runs one at a time through QFETCH, and
// a row fails on any byte of difference.
class TestQuote : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void tokens_data();
    void tokens();
};

void TestQuote::names_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("quoted");  // quoteName()
    QTest::addColumn<QByteArray>("escaped"); // escapeName()

    // A name that needs nothing gets single quotes from quoteName and stays bare in escapeName;
    // the next rows show that accented text, backslashes and other scripts keep this form.
    QTest::newRow("plain") << QByteArray("out.csv") << QByteArray("'out.csv'")
                           << QByteArray("out.csv");
    QTest::newRow("accents") << QByteArray("sp\xc3\xafns t\xc3\xa2"
                                           "ble.txt")
                             << QByteArray("'sp\xc3\xafns t\xc3\xa2"
                                           "ble.txt'")
                             << QByteArray("sp\xc3\xafns t\xc3\xa2"
                                           "ble.txt");
    QTest::newRow("a Windows path") << QByteArray("C:\\Users\\me\\sp\xc3\xafns.txt")
                                    << QByteArray("'C:\\Users\\me\\sp\xc3\xafns.txt'")
                                    << QByteArray("C:\\Users\\me\\sp\xc3\xafns.txt");
    QTest::newRow("other scripts and emoji")
        << QByteArray("\xe5\x8f\xb0\xce\xb1\xf0\x9f\x8e\xb2.txt")
        << QByteArray("'\xe5\x8f\xb0\xce\xb1\xf0\x9f\x8e\xb2.txt'")
        << QByteArray("\xe5\x8f\xb0\xce\xb1\xf0\x9f\x8e\xb2.txt");
    // Inside single quotes a quote is written as '\'' (close, escaped quote, reopen), while
    // escapeName leaves this name bare.
    QTest::newRow("a single quote")
        << QByteArray("it's.csv") << QByteArray("'it'\\''s.csv'") << QByteArray("it's.csv");
    // From here on both functions give the same $'...' form, with common controls written as \n,
    // \t or \r and other bytes as \xHH.
    QTest::newRow("a line feed and a tab")
        << QByteArray("a\nb\tc") << QByteArray("$'a\\nb\\tc'") << QByteArray("$'a\\nb\\tc'");
    QTest::newRow("an escape sequence")
        << QByteArray("\x1b[2J\x1b]0;x\x07.txt") << QByteArray("$'\\x1b[2J\\x1b]0;x\\x07.txt'")
        << QByteArray("$'\\x1b[2J\\x1b]0;x\\x07.txt'");
    // Each byte of the two-byte control character gets its own escape, while the text after it
    // stays plain.
    QTest::newRow("a C1 control") << QByteArray("a\xc2\x9b"
                                                "31m")
                                  << QByteArray("$'a\\xc2\\x9b31m'")
                                  << QByteArray("$'a\\xc2\\x9b31m'");
    // The explicit length of 4 keeps the NUL byte, where a C string would end.
    QTest::newRow("a NUL and DEL") << QByteArray("a\0b\x7f", 4) << QByteArray("$'a\\x00b\\x7f'")
                                   << QByteArray("$'a\\x00b\\x7f'");
    // Bytes that do not form well-formed UTF-8 are escaped one by one, as in this row and the
    // three after it.
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe.txt") << QByteArray("$'\\xff\\xfe.txt'")
                                   << QByteArray("$'\\xff\\xfe.txt'");
    QTest::newRow("an overlong slash")
        << QByteArray("a\xc0\xaf"
                      "b")
        << QByteArray("$'a\\xc0\\xafb'") << QByteArray("$'a\\xc0\\xafb'");
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("$'\\xed\\xa0\\x80'")
                                 << QByteArray("$'\\xed\\xa0\\x80'");
    QTest::newRow("cut in a character")
        << QByteArray("ab\xc3") << QByteArray("$'ab\\xc3'") << QByteArray("$'ab\\xc3'");
    // A right-to-left override shows "exe.txt" as "txt.exe".
    QTest::newRow("a bidirectional override")
        << QByteArray("\xe2\x80\xaetxt.exe") << QByteArray("$'\\xe2\\x80\\xaetxt.exe'")
        << QByteArray("$'\\xe2\\x80\\xaetxt.exe'");
    QTest::newRow("a zero-width space")
        << QByteArray("a\xe2\x80\x8b"
                      "b")
        << QByteArray("$'a\\xe2\\x80\\x8bb'") << QByteArray("$'a\\xe2\\x80\\x8bb'");
    QTest::newRow("a byte-order mark")
        << QByteArray("\xef\xbb\xbf"
                      "5")
        << QByteArray("$'\\xef\\xbb\\xbf5'") << QByteArray("$'\\xef\\xbb\\xbf5'");
    QTest::newRow("a line separator")
        << QByteArray("a\xe2\x80\xa8"
                      "b")
        << QByteArray("$'a\\xe2\\x80\\xa8b'") << QByteArray("$'a\\xe2\\x80\\xa8b'");
    // In the $'...' form a quote becomes \' and a backslash becomes \\, unlike the single-quote
    // form.
    QTest::newRow("a quote, a backslash and a control")
        << QByteArray("it's a\\b\r") << QByteArray("$'it\\'s a\\\\b\\r'")
        << QByteArray("$'it\\'s a\\\\b\\r'");
    // The accented bytes stay raw inside $'...'; only the control byte is escaped.
    QTest::newRow("accents beside a control")
        << QByteArray("\xc3\xa9t\xc3\xa9\x01") << QByteArray("$'\xc3\xa9t\xc3\xa9\\x01'")
        << QByteArray("$'\xc3\xa9t\xc3\xa9\\x01'");
    // A plain name that starts as the other form is quoted where it
    // starts a message.
    QTest::newRow("a name that starts with $'")
        << QByteArray("$'x'") << QByteArray("'$'\\''x'\\'''") << QByteArray("$'$\\'x\\''");
}

void TestQuote::names()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, quoted);
    QFETCH(QByteArray, escaped);
    // The size is passed so that rows holding NUL bytes reach both functions whole.
    const std::string_view view(name.constData(), std::size_t(name.size()));
    QCOMPARE(QByteArray::fromStdString(quoteName(view)), quoted);
    QCOMPARE(QByteArray::fromStdString(escapeName(view)), escaped);
}

void TestQuote::tokens_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("quoted");

    // At most 40 bytes are kept between the quotes, and a cut is marked by '...' after the closing
    // quote; a token of exactly 40 bytes is kept whole with no mark.
    QTest::newRow("short") << QByteArray("x9") << QByteArray("'x9'");
    QTest::newRow("40 bytes, whole") << QByteArray(40, 'a') << "'" + QByteArray(40, 'a') + "'";
    QTest::newRow("cut after 40 bytes")
        << QByteArray(41, 'a') << "'" + QByteArray(40, 'a') + "'...";
    // 'a' and then two-byte letters: the 40th byte starts a letter, which
    // is left out whole.
    QTest::newRow("cut before a letter") << "a" + QByteArray("\xc3\xa9").repeated(25)
                                         << "'a" + QByteArray("\xc3\xa9").repeated(19) + "'...";
    // The 38 'a's fill bytes 1 to 38; the four-byte character would end at byte 42, past 40, so it
    // is dropped, and the '!' after it goes too.
    QTest::newRow("cut before a character of four bytes")
        << QByteArray(38, 'a') + "\xf0\x9f\x8e\xb2!"
        << "'" + QByteArray(38, 'a') + "'...";
    // The limit counts input bytes, so 40 of the 50 NUL bytes are kept, each shown as \x00.
    QTest::newRow("garbage") << QByteArray(50, '\0')
                             << "$'" + QByteArray("\\x00").repeated(40) + "'...";
    QTest::newRow("an escape sequence in a spin file")
        << QByteArray("1\x1b[31m") << QByteArray("$'1\\x1b[31m'");
    // Byte 40 is the first \xff, which fits as one escaped byte; the second falls past the cut.
    QTest::newRow("invalid UTF-8 at the cut") << QByteArray(39, 'a') + "\xff\xff"
                                              << "$'" + QByteArray(39, 'a') + "\\xff'...";
}

void TestQuote::tokens()
{
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, quoted);
    QCOMPARE(QByteArray::fromStdString(
                 quoteToken(std::string_view(token.constData(), std::size_t(token.size())))),
             quoted);
}

QTEST_GUILESS_MAIN(TestQuote)
#include "tst_quote.moc"
