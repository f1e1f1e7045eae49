// Reading a named input a piece at a time: what it hands out, and how a
// read that fails, at the start or in the middle, is told.
#include "common/qtest_std.h"
#include "input/inputreader.h"
#include "input/spinreader.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using quendrilo::files::descriptorReader;
using quendrilo::files::InputReader;
using quendrilo::files::ReadFunction;

namespace {

// Everything the reader hands out, to its end or its failure.
std::string readAll(InputReader& input)
{
    std::string all;
    for (std::string_view piece; !(piece = input.next()).empty();)
        all += piece;
    return all;
}

} // namespace

class TestInputReader : public QObject {
    Q_OBJECT

private slots:
    void namedInputThatCannotBeRead_data();
    void namedInputThatCannotBeRead();
    void standardInputThatCannotBeRead_data();
    void standardInputThatCannotBeRead();
    void failureInTheMiddle();
    void wholeFileInPieces();
    void nonBlockingStandardInputIsWaitedFor();
};

void TestInputReader::namedInputThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing") << QByteArray("/nonexistent/spins.txt")
                             << "cannot read '/nonexistent/spins.txt': No such file or directory";
    QTest::newRow("a folder") << QByteArray("/") << "cannot read '/': Is a directory";
    QTest::newRow("the current folder") << QByteArray(".") << "cannot read '.': Is a directory";
    QTest::newRow("control bytes in the name")
        << QByteArray("/nonexistent/a\nb\x1b[31m\\")
        << "cannot read $'/nonexistent/a\\nb\\x1b[31m\\\\': No such file or directory";
}

void TestInputReader::namedInputThatCannotBeRead()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, error);
    InputReader input(name.toStdString());
    QVERIFY(readAll(input).empty());
    QVERIFY(input.failed());
    QCOMPARE(QString::fromStdString(input.error()), error);
}

void TestInputReader::standardInputThatCannotBeRead_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("error");

    QTest::newRow("closed") << "closed"
                            << "cannot read '<stdin>': Bad file descriptor";
    QTest::newRow("a folder") << "folder"
                              << "cannot read '<stdin>': Is a directory";
}

void TestInputReader::standardInputThatCannotBeRead()
{
    QFETCH(QString, what);
    QFETCH(QString, error);
    int fd = ::open("/", O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    if (what == "closed")
        ::close(fd); // the number is now that of no open file
    {
        InputReader input("-", descriptorReader(fd));
        QCOMPARE(input.displayName(), "<stdin>");
        QVERIFY(readAll(input).empty());
        QCOMPARE(QString::fromStdString(input.error()), error);
    }
    if (what != "closed")
        ::close(fd);
}

// Pieces come as they are read; an I/O error after them ends the input as
// a failure, not as its end.
void TestInputReader::failureInTheMiddle()
{
    int calls = 0;
    const ReadFunction source = [&calls](char* buffer, std::size_t size) -> std::ptrdiff_t {
        if (++calls > 3) {
            errno = EIO;
            return -1;
        }
        const std::string piece = "1 2 3 ";
        return std::ptrdiff_t(piece.copy(buffer, std::min(size, piece.size())));
    };
    InputReader input = InputReader::fromFunction("spins.txt", source);
    std::string all = readAll(input);
    QCOMPARE(all, "1 2 3 1 2 3 1 2 3 ");
    QVERIFY(input.failed());
    QCOMPARE(input.error(), "cannot read 'spins.txt': Input/output error");
    QVERIFY(input.next().empty());
    QCOMPARE(calls, 4); // never read again once failed

    // Through readSpins: the spins come, then no refusal but the failure.
    calls = 0;
    InputReader again = InputReader::fromFunction("spins.txt", source);
    int spins = 0;
    const auto refused = quendrilo::files::readSpins(
        again, [&spins](std::span<const std::int32_t> batch) { spins += int(batch.size()); });
    QVERIFY(!refused);
    QVERIFY(again.failed());
    QCOMPARE(spins, 9);
}

void TestInputReader::wholeFileInPieces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("spins.txt");
    // Three pieces and a bit, so that the end falls inside the fourth.
    QByteArray content(qsizetype(3 * InputReader::kPieceSize + 1000), ' ');
    for (qsizetype i = 0; i < content.size(); i += 7)
        content[i] = char('0' + i % 10);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    InputReader input(path.toStdString());
    QCOMPARE(QByteArray::fromStdString(readAll(input)), content);
    QVERIFY(!input.failed());
}

void TestInputReader::nonBlockingStandardInputIsWaitedFor()
{
    int fds[2];
    QCOMPARE(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    std::thread writer([fd = fds[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!::write(fd, "1 2", 3);
        ::close(fd);
    });
    InputReader input("-", descriptorReader(fds[0]));
    const std::string all = readAll(input);
    writer.join();
    ::close(fds[0]);
    QVERIFY(!input.failed());
    QCOMPARE(all, "1 2");
}

QTEST_APPLESS_MAIN(TestInputReader)
#include "tst_inputreader.moc"
