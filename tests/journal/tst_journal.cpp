// The journal file: it holds the run's entries as it stands after every
// write, in a form the replay reads, with its settings as comments; it is
// named by the run's start, goes on from an earlier journal, and says why
// when it cannot be written.

#include "input/spinreader.h"
#include "journal/journal.h"
#include "journal/journaltext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cctype>
#include <csignal>
#include <span>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace quendrilo;
using namespace quendrilo::files;

namespace {

using Entries = std::vector<std::int32_t>;

QByteArray contents(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

Entries readBack(const std::string& path)
{
    const QByteArray text = contents(path);
    const SpinList list = readSpins(std::string_view(text.constData(), std::size_t(text.size())));
    if (list.error)
        qFatal("the journal does not read as spins: %s", list.error->message.c_str());
    return list.spins;
}

const Settings kNrSettings{{true, false, false}, {0, 0, 0}};
const Settings kAllSettings{{true, true, true}, {5, 0, 12}};
const std::string kNr = files::settingsText(kNrSettings);
const std::string kAll = files::settingsText(kAllSettings);

// 2026-12-17 01:02:03 local time.
std::time_t start()
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 1;
    t.tm_min = 2;
    t.tm_sec = 3;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The journals tests take are at most 1 MB.
constexpr std::uint64_t kMaxBytes = 1024 * 1024;

// While it lives, no file of this process may grow past `bytes`: a write
// stops there, as on a full disk, and the next one fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

} // namespace

class TstJournal : public QObject {
    Q_OBJECT

private slots:
    void namedByItsStart();
    void holdsTheEntriesAfterEveryWrite();
    void settingsAreRecordedWhenTheyChange();
    void goesOnFromAnEarlierJournal();
    void readsAsTheReplayReads_data();
    void readsAsTheReplayReads();
    void failedWriteIsReportedAndNothingHalfWritten();
    void lockedWhileWritten();
    void removedOnlyWhenNotInUse();
    void takingWhatIsNoJournal();
    void folderThatCannotBeMade();
    void settingsText();
    void readJournal_data();
    void readJournal();
    void readInPieces_data();
    void readInPieces();
    void settingsStandAmongTheSpins();
};

void TstJournal::namedByItsStart()
{
    QTemporaryDir dir;
    const std::string folder = dir.filePath(QStringLiteral("a/sessions")).toStdString();
    Journal first, second;
    std::string error;
    QVERIFY2(first.create(folder, start(), "# header\n", kNrSettings, error), error.c_str());
    QVERIFY2(second.create(folder, start(), "# header\n", kNrSettings, error), error.c_str());
    QCOMPARE(QString::fromStdString(first.path()),
             QString::fromStdString(folder) + QStringLiteral("/2026-12-17_01-02-03.txt"));
    QCOMPARE(QString::fromStdString(second.path()),
             QString::fromStdString(folder) + QStringLiteral("/2026-12-17_01-02-03-2.txt"));
    QCOMPARE(contents(first.path()), QByteArray("# header\n# settings: --follow=nr "
                                                "--stop-loss=nr=0,pm=0,eo=0\n"));
    QVERIFY(readBack(first.path()).empty());
}

void TstJournal::holdsTheEntriesAfterEveryWrite()
{
    QTemporaryDir dir;
    Journal j;
    std::string error;
    QVERIFY(j.create(dir.path().toStdString(), start(), "# h\n", kNrSettings, error));
    // Entries made, taken back, put back, replaced, taken back to none.
    const std::vector<Entries> steps = {
        {17}, {17, 0, 22, 5}, {17, 0, 22}, {17, 0, 22, 5}, {17, 0, 22, 5, 36, 1, 2}, {17, 0, 9},
        {},   {3, 3},
    };
    for (const Entries& e : steps) {
        QVERIFY2(j.write(e, kNrSettings, error), error.c_str());
        QCOMPARE(readBack(j.path()), e);
        QCOMPARE(Entries(j.entries().begin(), j.entries().end()), e);
    }
    QCOMPARE(contents(j.path()), QByteArray("# h\n# settings: --follow=nr "
                                            "--stop-loss=nr=0,pm=0,eo=0\n3\n3\n"));
}

// A change of settings is recorded when it is made, with no entry; taking
// an entry back never takes back a change of settings: the file is written
// whole again when a settings line follows the entry, cut when none does.
void TstJournal::settingsAreRecordedWhenTheyChange()
{
    QTemporaryDir dir;
    Journal j;
    std::string error;
    QVERIFY(j.create(dir.path().toStdString(), start(), "", kNrSettings, error));
    QVERIFY(j.write(Entries{1, 2}, kNrSettings, error));
    QVERIFY(j.write(Entries{1, 2}, kAllSettings, error));
    const QByteArray settingsLine = "# settings: --follow=nr,pm,eo --stop-loss=nr=5,pm=0,eo=12\n";
    const QByteArray start = "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n1\n2\n";
    QCOMPARE(contents(j.path()), start + settingsLine);
    QVERIFY(j.write(Entries{1, 2, 3, 4}, kAllSettings, error));
    QCOMPARE(contents(j.path()), start + settingsLine + "3\n4\n");

    // Cut: nothing but entries after the one taken back.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(j.path().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    QVERIFY(j.write(Entries{1, 2, 3}, kAllSettings, error));
    QCOMPARE(contents(j.path()), start + settingsLine + "3\n");
    QCOMPARE(inode(), before);

    // Written whole: the settings line after the entry taken back stays,
    // and the journal keeps the mode it was given.
    QCOMPARE(::chmod(j.path().c_str(), 0640), 0);
    QVERIFY(j.write(Entries{1}, kAllSettings, error));
    QCOMPARE(contents(j.path()),
             "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n1\n" + settingsLine);
    QVERIFY(inode() != before);
    struct stat st {};
    QCOMPARE(::stat(j.path().c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0640});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The new file is as locked as the one it replaced, and goes on.
    QVERIFY(Journal::inUse(j.path()));
    QVERIFY(j.write(Entries{1, 7}, kNrSettings, error));
    QCOMPARE(contents(j.path()), "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n1\n" +
                                     settingsLine +
                                     "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n7\n");
    QVERIFY(j.write(Entries{}, kNrSettings, error));
    QCOMPARE(readBack(j.path()), Entries{});
    QCOMPARE(contents(j.path()).count("# settings:"), 3);
    QVERIFY(j.contents().settings);
    QCOMPARE(files::settingsText(*j.contents().settings), kNr);
}

void TstJournal::goesOnFromAnEarlierJournal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("earlier.txt"));
    // Written by hand: several numbers a line, commas, a comment after a
    // number, no line end at the end.
    const QByteArray earlier = "# earlier\n# settings: --follow=eo --stop-loss=nr=0,pm=0,eo=0\n"
                               "1 2,3\n4#x\n5";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    Journal j;
    std::string error;
    QCOMPARE(j.take(path.toStdString(), kMaxBytes, error), Journal::Take::Taken);
    QCOMPARE(Entries(j.entries().begin(), j.entries().end()), (Entries{1, 2, 3, 4, 5}));
    QCOMPARE(contents(j.path()), earlier);

    const Settings eo{{false, false, true}, {0, 0, 0}};
    QVERIFY(j.write(Entries{1, 2, 3, 4, 5, 6}, eo, error));
    QCOMPARE(contents(j.path()), earlier + "\n6\n");
    QVERIFY(j.write(Entries{1, 2}, eo, error));
    QCOMPARE(readBack(j.path()), (Entries{1, 2}));
    QVERIFY(j.write(Entries{1, 2, 30}, eo, error));
    QCOMPARE(readBack(j.path()), (Entries{1, 2, 30}));
    QVERIFY(contents(j.path()).startsWith("# earlier\n"));
}

void TstJournal::readsAsTheReplayReads_data()
{
    QTest::addColumn<QByteArray>("text");
    // Written on another system: a byte-order mark, CRLF line ends.
    QTest::newRow("a byte-order mark") << QByteArray("\xef\xbb\xbf# header\n1\n2\n3\n");
    QTest::newRow("a byte-order mark, then a number") << QByteArray("\xef\xbb\xbf"
                                                                    "17\n0\n22\n");
    QTest::newRow("CRLF line ends") << QByteArray("# header\r\n1\r\n2\r\n3\r\n");
    QTest::newRow("both, blanks and comments")
        << QByteArray("\xef\xbb\xbf# a\r\n 1,2 # two\r\n\r\n\t3\v\f\r\n# end\r\n");
}

// A journal is read as `quendrilo replay` reads it, and what is taken back
// of it is its last entry, never what comes before.
void TstJournal::readsAsTheReplayReads()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const Entries replayed =
        readSpins(std::string_view(text.constData(), std::size_t(text.size()))).spins;
    QCOMPARE(replayed.size(), std::size_t(3));

    Journal j;
    std::string error;
    QCOMPARE(j.take(path.toStdString(), kMaxBytes, error), Journal::Take::Taken);
    QCOMPARE(Entries(j.entries().begin(), j.entries().end()), replayed);

    Entries changed = replayed;
    changed.back() = 36;
    QVERIFY2(j.write(changed, kNrSettings, error), error.c_str());
    QCOMPARE(readBack(j.path()), changed);
    const qsizetype last = text.lastIndexOf(QByteArray::number(replayed.back()));
    QVERIFY(contents(j.path()).startsWith(text.left(last)));
}

// A write that stops part way, as on a full disk, is said with its reason,
// and what went in of it is cut off again: the file holds whole entries.
void TstJournal::failedWriteIsReportedAndNothingHalfWritten()
{
    QTemporaryDir dir;
    Journal j;
    std::string error;
    QVERIFY(j.create(dir.path().toStdString(), start(), "# h\n", kNrSettings, error));
    QVERIFY(j.write(Entries{1, 2}, kNrSettings, error));
    const QByteArray before = contents(j.path());
    {
        // The file may grow by three bytes: "3\n4" of the next write.
        const FileSizeLimit limit(before.size() + 3);
        QVERIFY(!j.write(Entries{1, 2, 3, 4, 5}, kNrSettings, error));
        QVERIFY2(error.find("File too large") != std::string::npos, error.c_str());
        QVERIFY2(error.find(j.path()) != std::string::npos, error.c_str());
        QCOMPARE(contents(j.path()), before);
        QCOMPARE(Entries(j.entries().begin(), j.entries().end()), (Entries{1, 2}));
        // Every later write tries again, and fails again.
        error.clear();
        QVERIFY(!j.write(Entries{1, 2, 3, 4, 5, 6}, kNrSettings, error));
        QVERIFY(!error.empty());
        QCOMPARE(contents(j.path()), before);
    }
    QVERIFY2(j.write(Entries{1, 2, 3}, kNrSettings, error), error.c_str());
    QCOMPARE(readBack(j.path()), (Entries{1, 2, 3}));
}

// A journal is its own Journal's from its making or taking to its close:
// another one, of this process or another, does not take it meanwhile.
void TstJournal::lockedWhileWritten()
{
    QTemporaryDir dir;
    Journal j;
    std::string error;
    QVERIFY(j.create(dir.path().toStdString(), start(), "# h\n", kNrSettings, error));
    QVERIFY(j.write(Entries{1, 2}, kNrSettings, error));
    // Made whole before it took its name: no other file was left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QString::fromStdString(j.path()).section(QLatin1Char('/'), -1)});
    const std::string path = j.path();
    QVERIFY(Journal::inUse(path));
    Journal other;
    QCOMPARE(other.take(path, kMaxBytes, error), Journal::Take::InUse);
    QVERIFY(!other.isOpen());

    // Moved, it keeps its lock; closed, it lets it go.
    Journal moved = std::move(j);
    QVERIFY(!j.isOpen());
    QCOMPARE(other.take(path, kMaxBytes, error), Journal::Take::InUse);
    QVERIFY(moved.write(Entries{1, 2, 3}, kNrSettings, error));
    moved.close();
    QVERIFY(!Journal::inUse(path));
    QCOMPARE(other.take(path, kMaxBytes, error), Journal::Take::Taken);
    QCOMPARE(Entries(other.entries().begin(), other.entries().end()), (Entries{1, 2, 3}));
    QVERIFY(Journal::inUse(path));
    QCOMPARE(moved.take(path, kMaxBytes, error), Journal::Take::InUse);
}

// A journal is deleted only when no Journal holds it, and then for good.
void TstJournal::removedOnlyWhenNotInUse()
{
    QTemporaryDir dir;
    Journal j;
    std::string error;
    QVERIFY(j.create(dir.path().toStdString(), start(), "# h\n", kNrSettings, error));
    QVERIFY(j.write(Entries{4, 5}, kNrSettings, error));
    const std::string path = j.path();
    QCOMPARE(Journal::remove(path, error), Journal::Removal::InUse);
    QCOMPARE(readBack(path), (Entries{4, 5}));
    // Written whole again (an entry taken back before a settings line), it is
    // still held.
    QVERIFY(j.write(Entries{4}, kAllSettings, error));
    QVERIFY(j.write(Entries{}, kAllSettings, error));
    QCOMPARE(Journal::remove(path, error), Journal::Removal::InUse);

    j.close();
    QCOMPARE(Journal::remove(path, error), Journal::Removal::Removed);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
    QCOMPARE(Journal::remove(path, error), Journal::Removal::Failed);
    QVERIFY2(error.find("No such file") != std::string::npos, error.c_str());
}

void TstJournal::takingWhatIsNoJournal()
{
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    {
        QFile f(large);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(kMaxBytes) + 1));
    }
    Journal j;
    std::string error;
    QCOMPARE(j.take(large.toStdString(), kMaxBytes, error), Journal::Take::Failed);
    QVERIFY2(error.find("larger than 1 MB") != std::string::npos, error.c_str());
    QVERIFY(!Journal::inUse(large.toStdString()));
    QCOMPARE(j.take(dir.filePath(QStringLiteral("none.txt")).toStdString(), kMaxBytes, error),
             Journal::Take::Failed);
    QVERIFY2(error.find("No such file") != std::string::npos, error.c_str());
    QVERIFY(!j.isOpen());
}

void TstJournal::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Journal j;
    std::string error;
    QVERIFY(!j.create((file + QStringLiteral("/quendrilo/sessions")).toStdString(), start(), "",
                      kNrSettings, error));
    QVERIFY2(error.find("Not a directory") != std::string::npos, error.c_str());
    QVERIFY(!j.isOpen());
    QVERIFY(!j.write(Entries{1}, kNrSettings, error));
}

void TstJournal::settingsText()
{
    QCOMPARE(files::settingsText({{false, false, false}, {0, 999, 0}}),
             std::string("--follow= --stop-loss=nr=0,pm=999,eo=0"));
    QCOMPARE(kAll, std::string("--follow=nr,pm,eo --stop-loss=nr=5,pm=0,eo=12"));
    const std::string iso = Journal::isoTime(start());
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^2026-12-17T01:02:03[+-]\d\d:\d\d$)"))
                 .match(QString::fromStdString(iso))
                 .hasMatch(),
             iso.c_str());
}

void TstJournal::readJournal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("follow"); // the pairs followed, as 0 and 1; empty: no settings
    QTest::addColumn<QList<int>>("limits");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QString>("damage"); // "LINE:COLUMN: message", or empty

    const QByteArray all = QByteArray::fromStdString("# settings: " + kAll + "\n");
    const QByteArray nr = QByteArray::fromStdString("# settings: " + kNr + "\n");
    const QList<int> none;
    const QString bad = QStringLiteral("the settings do not read: ");
    QTest::newRow("one") << all + "1\n2\n"
                         << "111" << QList<int>{5, 0, 12} << QList<int>{1, 2} << "";
    QTest::newRow("the last of several") << all + "1\n" + nr + "2\n"
                                         << "100" << QList<int>{0, 0, 0} << QList<int>{1, 2} << "";
    QTest::newRow("at the very end, CRLF")
        << QByteArray("1\r\n# settings: --follow=eo --stop-loss=nr=1,pm=2,eo=3\r\n") << "001"
        << QList<int>{1, 2, 3} << QList<int>{1} << "";
    QTest::newRow("after a byte-order mark")
        << "\xef\xbb\xbf" + all + "7\n"
        << "111" << QList<int>{5, 0, 12} << QList<int>{7} << "";
    QTest::newRow("none followed") << QByteArray("# settings: --follow= --stop-loss=nr=0,pm=0,eo=0")
                                   << "000" << QList<int>{0, 0, 0} << none << "";
    QTest::newRow("no settings") << QByteArray("# a spin file\n1 2 3\n") << "" << none
                                 << QList<int>{1, 2, 3} << "";
    QTest::newRow("not at a line's start")
        << QByteArray("1 # settings: --follow=pm --stop-loss=nr=0\n") << "" << none << QList<int>{1}
        << "";
    QTest::newRow("an unknown pair")
        << QByteArray("# settings: --follow=xx --stop-loss=nr=0\n") << "" << none << none
        << "1:1: " + bad + "'xx' is not one of nr, pm, eo";
    QTest::newRow("a limit out of range")
        << QByteArray("# settings: --follow=nr --stop-loss=nr=1000\n") << "" << none << none
        << "1:1: " + bad + "'1000' is not a limit from 0 to 999";
    QTest::newRow("no stop-loss")
        << QByteArray("# settings: --follow=nr\n") << "" << none << none
        << "1:1: " + bad + "they are not of the form --follow=PAIRS --stop-loss=LIMITS";
    QTest::newRow("a bad one after good ones: read up to it")
        << all + "1\n2\n# settings: --follow=nr,nr --stop-loss=\n3\n" + nr << "111"
        << QList<int>{5, 0, 12} << QList<int>{1, 2} << "4:1: " + bad + "nr is given twice";
    QTest::newRow("a bad token: read up to it")
        << all + "1 2\n3 x9 4\n" + nr << "111" << QList<int>{5, 0, 12} << QList<int>{1, 2, 3}
        << "3:3: 'x9' is not a roulette number (0 to 36)";
}

void TstJournal::readJournal()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, follow);
    QFETCH(QList<int>, limits);
    QFETCH(QList<int>, entries);
    QFETCH(QString, damage);
    const JournalText read =
        files::readJournal(std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(QList<int>(read.entries.begin(), read.entries.end()), entries);
    QCOMPARE(read.entryOffsets.size(), read.entries.size());
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        // Each entry's token starts at its offset.
        const QByteArray from = text.mid(qsizetype(read.entryOffsets[i]));
        qsizetype digits = 0;
        while (digits < from.size() && std::isdigit(static_cast<unsigned char>(from[digits])))
            ++digits;
        QCOMPARE(from.left(digits).toInt(), read.entries[i]);
    }
    QString shownDamage;
    if (read.damage)
        shownDamage = QStringLiteral("%1:%2: %3")
                          .arg(read.damage->line)
                          .arg(read.damage->column)
                          .arg(QString::fromStdString(read.damage->message));
    QCOMPARE(shownDamage, damage);
    QCOMPARE(read.settings.has_value(), !follow.isEmpty());
    if (!read.settings)
        return;
    QString followed;
    for (bool f : read.settings->follow)
        followed += f ? u'1' : u'0';
    QCOMPARE(followed, follow);
    QCOMPARE((QList<int>{read.settings->stopLoss[1], read.settings->stopLoss[2],
                         read.settings->stopLoss[3]}),
             limits);
}

void TstJournal::readInPieces_data()
{
    readJournal_data();
    const QByteArray settings = "# settings: --follow=eo --stop-loss=nr=0,pm=0,eo=4";
    QTest::newRow("a long comment") << "# " + QByteArray(3000, 'x') + "\n" + settings + "\n5\n"
                                    << "001" << QList<int>{0, 0, 4} << QList<int>{5} << "";
    QTest::newRow("a settings line too long to be one")
        << "1\n" + settings + QByteArray(1000, ' ') + "\n2\n"
        << "" << QList<int>{} << QList<int>{1}
        << "2:1: the settings do not read: the line is longer than 1024 bytes";
}

// Read a piece at a time, whatever the pieces, a journal gives what it
// gives read whole: its entries at their places, its last settings, and
// the place where it stops being a journal.
void TstJournal::readInPieces()
{
    QFETCH(QByteArray, text);
    const std::string_view whole(text.constData(), std::size_t(text.size()));
    const JournalText read = files::readJournal(whole);
    for (const std::size_t size :
         {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(4096)}) {
        JournalText pieces;
        JournalReader reader({
            .spins =
                [&](std::span<const std::int32_t> spins, std::span<const std::uint64_t> offsets) {
                    pieces.entries.insert(pieces.entries.end(), spins.begin(), spins.end());
                    pieces.entryOffsets.insert(pieces.entryOffsets.end(), offsets.begin(),
                                               offsets.end());
                },
            .comment = [&](std::uint64_t offset,
                           std::string_view) { pieces.commentLines.push_back(offset); },
            .settings = [&](const Settings& settings) { pieces.settings = settings; },
        });
        bool accepted = true;
        for (std::size_t at = 0; at < whole.size() && accepted; at += size)
            accepted = reader.feed(whole.substr(at, size));
        accepted = accepted && reader.finish();
        QCOMPARE(accepted, !read.damage.has_value());
        QCOMPARE(pieces.entries, read.entries);
        QCOMPARE(pieces.entryOffsets, read.entryOffsets);
        QCOMPARE(pieces.commentLines, read.commentLines);
        QCOMPARE(pieces.settings.has_value(), read.settings.has_value());
        if (read.settings)
            QCOMPARE(files::settingsText(*pieces.settings), files::settingsText(*read.settings));
        if (read.damage) {
            QVERIFY(reader.error());
            QCOMPARE(reader.error()->line, read.damage->line);
            QCOMPARE(reader.error()->column, read.damage->column);
            QCOMPARE(reader.error()->message, read.damage->message);
        }
    }
}

// A settings line comes between the spins it stands between, so that a
// reader plays each entry with the settings in force where it stands;
// only a line that starts with it is one.
void TstJournal::settingsStandAmongTheSpins()
{
    const QByteArray text = "1 2\n# settings: " + QByteArray::fromStdString(kAll) +
                            "\n3\n# a comment\r\n# settings: " + QByteArray::fromStdString(kNr) +
                            "\r\n4 5 # settings: --follow=pm --stop-loss=nr=0\n6";
    const QString expected = QStringLiteral("1 2 | %1 | 3 | %2 | 4 5 6")
                                 .arg(QString::fromStdString(kAll), QString::fromStdString(kNr));
    const std::string_view whole(text.constData(), std::size_t(text.size()));
    for (std::size_t size = 1; size <= whole.size(); ++size) {
        QStringList events;
        QString spins;
        JournalReader reader({
            .spins =
                [&](std::span<const std::int32_t> taken, std::span<const std::uint64_t>) {
                    for (std::int32_t n : taken)
                        spins += (spins.isEmpty() ? QString() : QStringLiteral(" ")) +
                                 QString::number(n);
                },
            .comment = {},
            .settings =
                [&](const Settings& settings) {
                    if (!spins.isEmpty())
                        events << spins;
                    spins.clear();
                    events << QString::fromStdString(files::settingsText(settings));
                },
        });
        for (std::size_t at = 0; at < whole.size(); at += size)
            QVERIFY(reader.feed(whole.substr(at, size)));
        QVERIFY(reader.finish());
        events << spins;
        QCOMPARE(events.join(QStringLiteral(" | ")), expected);
    }
}

QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
