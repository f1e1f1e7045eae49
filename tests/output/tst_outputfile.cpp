// Where an output goes and how: files replaced whole through a temporary
// file, links followed, descriptors written as they stand, read-only files
// refused, and no temporary file left behind, signals included.
#include "common/qtest_std.h"
#include "output/outputfile.h"

#include <QtTest>

#include <csignal>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using quendrilo::files::Sink;
using quendrilo::files::writeFileAtomically;
using quendrilo::files::WriteOptions;
using quendrilo::files::WriteStatus;

// Registers WriteStatus with Qt's meta-type system, so refused_data can put it in a column and
// refused can take it back with QFETCH.
Q_DECLARE_METATYPE(WriteStatus)

namespace {

// The content ends in CRLF, and the output is compared byte for byte, so any change to the line
// ends would show.
const std::string kNew = "new content\r\n";

// Gives the content to the sink in two pieces, the first 4 bytes and the rest, so the pieces must
// be joined in order. If the sink refuses the first piece, the second is never given and false
// comes back.
bool produceNew(const Sink& sink)
{
    return sink(kNew.substr(0, 4)) && sink(kNew.substr(4));
}

// A file that cannot be opened reads as a marker, not as empty, so a missing output never matches
// expected empty content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The file is created at 0600 and only then set to `mode` with fchmod. This way the umask cannot
// alter the mode, and even a 0444 mode is set after the bytes are in. Any failure, from open
// through close, gives false.
bool writeFile(const QString& path, const QByteArray& data, int mode)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), std::size_t(data.size())) == data.size() &&
                    ::fchmod(fd, mode_t(mode)) == 0;
    return ::close(fd) == 0 && ok;
}

// The result of stat is not checked. A path that cannot be stat'ed gives a zeroed struct, so its
// mode reads as 0 and its inode as 0.
struct stat statOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// "name->target" pairs, made as symbolic links in `dir`; the target as given.
bool makeLinks(const QDir& dir, const QStringList& links)
{
    for (const QString& pair : links) {
        const QStringList parts = pair.split(QStringLiteral("->"));
        // symlink takes the target first, stored as given. A relative target is resolved from the
        // link's own folder, not from the working directory.
        if (::symlink(QFile::encodeName(parts[1]).constData(),
                      QFile::encodeName(dir.filePath(parts[0])).constData()) != 0)
            return false;
    }
    return true;
}

// Hidden files left in the folder: there must be none.
QStringList leftovers(const QString& dir)
{
    // The ".*" pattern never yields "." or "..", because they are folders and only files are asked
    // for. QDir::System widens the list past regular files.
    return QDir(dir).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void replaced_data();
    void replaced();
    void refused_data();
    void refused();
    void descriptors_data();
    void descriptors();
    void ownerAndGroupKept();
    void failedProducerLeavesTheOldFile();
    void signalDuringTheWrite_data();
    void signalDuringTheWrite();

private:
    mode_t umask_ = 0;
};

void TestOutputFile::initTestCase()
{
    // Fixes the umask at 022, so the mode of a newly made file is the same whatever the
    // environment's umask. The earlier value is kept in umask_.
    umask_ = ::umask(022);
}

void TestOutputFile::replaced_data()
{
    QTest::addColumn<QString>("out");       // the path given, in a fresh folder
    QTest::addColumn<QStringList>("links"); // made first: "name->target"
    QTest::addColumn<QString>("existing");  // a file made first, holding "old"
    QTest::addColumn<int>("mode");          // its mode
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("written"); // the regular file that gets the output
    QTest::addColumn<int>("newMode");     // and its mode then

    // With umask 022, a file made new is expected at 0644, which is 0666 less 022.
    QTest::newRow("new file") << "out.csv" << QStringList() << "" << 0 << false << "out.csv"
                              << 0644;
    QTest::newRow("mode kept") << "out.csv" << QStringList() << "out.csv" << 0640 << false
                               << "out.csv" << 0640;
    // Forced, a read-only file is replaced, and the replacement keeps 0444.
    QTest::newRow("read-only, forced")
        << "out.csv" << QStringList() << "out.csv" << 0444 << true << "out.csv" << 0444;
    QTest::newRow("link followed") << "link.csv" << QStringList{"link.csv->out.csv"} << "out.csv"
                                   << 0600 << false << "out.csv" << 0600;
    // The middle link's "./" target must resolve like any relative one. Every link in the chain
    // must still be a link afterwards.
    QTest::newRow("chain of links")
        << "a.csv" << QStringList{"a.csv->b.csv", "b.csv->./c.csv", "c.csv->out.csv"} << "out.csv"
        << 0664 << false << "out.csv" << 0664;
    // A link whose target does not exist yet: the output creates out.csv, and the link stays a
    // link.
    QTest::newRow("dangling link: its target is made")
        << "link.csv" << QStringList{"link.csv->out.csv"} << "" << 0 << false << "out.csv" << 0644;
    // "sub->." makes sub/link.csv the same as link.csv in the folder. Its target other/out.csv
    // resolves from the link's folder, through other->., to out.csv in the folder.
    QTest::newRow("relative link into another folder")
        << "sub/link.csv" << QStringList{"sub->.", "other->.", "link.csv->other/out.csv"} << "" << 0
        << false << "out.csv" << 0644;
    // The %1 is replaced by the folder's absolute path in replaced() before the links are made.
    QTest::newRow("absolute link") << "link.csv" << QStringList{"link.csv->%1/out.csv"} << "out.csv"
                                   << 0644 << false << "out.csv" << 0644;
    // The names sit at and just under the usual 255-byte name limit. The name is length-4 'n's
    // plus ".csv", so 255 gives 251 'n's and a 255-byte name.
    for (int length : {248, 250, 254, 255}) {
        const QString name = QString(length - 4, 'n') + ".csv";
        QTest::addRow("name of %d bytes, new", length)
            << name << QStringList() << "" << 0 << false << name << 0644;
        QTest::addRow("name of %d bytes, replaced", length)
            << name << QStringList() << name << 0600 << false << name << 0600;
    }
}

void TestOutputFile::replaced()
{
    QFETCH(QString, out);
    QFETCH(QStringList, links);
    QFETCH(QString, existing);
    QFETCH(int, mode);
    QFETCH(bool, force);
    QFETCH(QString, written);
    QFETCH(int, newMode);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    for (QString& l : links)
        l.replace(QStringLiteral("%1"), tmp.path());
    QVERIFY(makeLinks(dir, links));
    // An empty `existing` means no file is made beforehand, and `mode` is then unused.
    if (!existing.isEmpty())
        QVERIFY(writeFile(dir.filePath(existing), "old", mode));

    std::string error;
    QCOMPARE(writeFileAtomically(dir.filePath(out).toStdString(), produceNew,
                                 WriteOptions{.force = force}, error),
             WriteStatus::Written);
    QVERIFY(error.empty());
    QCOMPARE(readFile(dir.filePath(written)), QByteArray::fromStdString(kNew));
    // Content and mode are checked on `written`, the regular file at the end of any links, not on
    // the path given.
    const struct stat st = statOf(dir.filePath(written));
    QCOMPARE(int(st.st_mode & 07777), newMode);
    // Every link must still be a link: the output goes through the link to its target instead of
    // replacing the link with a regular file.
    for (const QString& l : links) {
        const QString name = l.section(QStringLiteral("->"), 0, 0);
        QVERIFY2(QFileInfo(dir.filePath(name)).isSymLink(), qPrintable(name));
    }
    QCOMPARE(leftovers(tmp.path()), QStringList());
}

void TestOutputFile::refused_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<int>("mode"); // of "out.csv", made first; 0: none
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<QString>("error"); // %1: the folder

    QTest::newRow("read-only") << "out.csv" << QStringList() << 0444 << WriteStatus::ReadOnly
                               << "cannot write '%1/out.csv': the file is read-only";
    QTest::newRow("link to a read-only file")
        << "link.csv" << QStringList{"link.csv->out.csv"} << 0400 << WriteStatus::ReadOnly
        << "cannot write '%1/link.csv': the file is read-only";
    // A loop ends in ELOOP and reports Failed, not ReadOnly, though out.csv itself exists.
    QTest::newRow("link loop") << "a.csv" << QStringList{"a.csv->b.csv", "b.csv->a.csv"} << 0644
                               << WriteStatus::Failed
                               << "cannot write '%1/a.csv': Too many levels of symbolic links";
    QTest::newRow("link to itself")
        << "a.csv" << QStringList{"a.csv->a.csv"} << 0644 << WriteStatus::Failed
        << "cannot write '%1/a.csv': Too many levels of symbolic links";
    // "." is the folder itself, so opening it for writing gives EISDIR.
    QTest::newRow("a folder") << "." << QStringList() << 0644 << WriteStatus::Failed
                              << "cannot write '%1/.': Is a directory";
    QTest::newRow("missing folder") << "no/out.csv" << QStringList() << 0644 << WriteStatus::Failed
                                    << "cannot write '%1/no/out.csv': No such file or directory";
    QTest::newRow("a file as a folder")
        << "out.csv/x" << QStringList() << 0644 << WriteStatus::Failed
        << "cannot write '%1/out.csv/x': Not a directory";
    // 256 bytes is one past the 255-byte name limit, so the error is ENAMETOOLONG.
    QTest::newRow("name too long")
        << QString(256, 'n') << QStringList() << 0644 << WriteStatus::Failed
        << "cannot write '%1/" + QString(256, 'n') + "': File name too long";
    // The name holds an escape sequence and a line end. The message must quote it in $'...' form
    // with \x1b and \n written out. The folder "no" does not exist, so the write fails before
    // anything is made.
    QTest::newRow("control bytes in the name")
        << "no/\x1b[2J\n"
        << QStringList() << 0644 << WriteStatus::Failed
        << "cannot write $'%1/no/\\x1b[2J\\n': No such file or directory";
}

void TestOutputFile::refused()
{
    QFETCH(QString, out);
    QFETCH(QStringList, links);
    QFETCH(int, mode);
    QFETCH(WriteStatus, status);
    QFETCH(QString, error);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    QVERIFY(makeLinks(dir, links));
    // out.csv is always made with the row's mode, so every row can check at 813-814 that a refused
    // write left its content and mode alone.
    QVERIFY(writeFile(dir.filePath("out.csv"), "old", mode));

    std::string message;
    // {} gives default WriteOptions, so force is off, unlike the forced row of replaced.
    QCOMPARE(writeFileAtomically(dir.filePath(out).toStdString(), produceNew, {}, message), status);
    QCOMPARE(QString::fromStdString(message), error.arg(tmp.path()));
    QCOMPARE(readFile(dir.filePath("out.csv")), QByteArray("old"));
    QCOMPARE(int(statOf(dir.filePath("out.csv")).st_mode & 07777), mode);
    QCOMPARE(leftovers(tmp.path()), QStringList());
}

void TestOutputFile::descriptors_data()
{
    QTest::addColumn<QString>("path"); // %1: the descriptor
    QTest::addColumn<int>("standard"); // the descriptor it must be: -1 any

    QTest::newRow("/dev/stdout") << "/dev/stdout" << 1;
    QTest::newRow("/dev/stderr") << "/dev/stderr" << 2;
    // The %1 becomes the number of the descriptor under test at 855.
    QTest::newRow("/dev/fd/N") << "/dev/fd/%1" << -1;
    QTest::newRow("/proc/self/fd/N") << "/proc/self/fd/%1" << -1;
    QTest::newRow("/proc/thread-self/fd/N") << "/proc/thread-self/fd/%1" << -1;
    QTest::newRow("a link to /dev/stdout") << "link" << 1;
}

// A descriptor opened to append (as `>>` opens it) gets the output at its
// end; the file is neither replaced nor cut.
void TestOutputFile::descriptors()
{
    QFETCH(QString, path);
    QFETCH(int, standard);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = tmp.filePath("app.csv");
    QVERIFY(writeFile(file, "before\n", 0644));
    const ino_t inode = statOf(file).st_ino;
    QVERIFY(makeLinks(QDir(tmp.path()), {"link->/dev/stdout"}));
    // O_APPEND opens the file the way a shell's `>>` does. The output must land after "before\n".
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    QVERIFY(fd >= 0);
    int target = fd, saved = -1;
    // For stdout and stderr rows, the standard descriptor is pointed at the file with dup2. Its
    // old target is saved with dup.
    if (standard >= 0) {
        saved = ::dup(standard);
        ::dup2(fd, standard);
        target = standard;
    }
    if (path == "link")
        path = tmp.filePath("link");
    std::string error;
    if (path.contains(QStringLiteral("%1")))
        path = path.arg(target);
    // This overload takes no options, and its result is used as a truth value.
    const bool ok = writeFileAtomically(path.toStdString(), produceNew, error);
    // The standard descriptor is restored before the QVERIFY at 864, because a failing QVERIFY
    // returns at once and would leave stdout or stderr pointing at the file.
    if (saved >= 0) {
        ::dup2(saved, standard);
        ::close(saved);
    }
    ::close(fd);

    QVERIFY2(ok, error.c_str());
    QCOMPARE(readFile(file), "before\n" + QByteArray::fromStdString(kNew));
    // An unchanged inode shows the descriptor's file was written in place, not replaced through a
    // temporary.
    QCOMPARE(statOf(file).st_ino, inode);
    QCOMPARE(leftovers(tmp.path()), QStringList());

    // A number that is no open descriptor.
    QVERIFY(!writeFileAtomically("/dev/fd/999", produceNew, error));
    QCOMPARE(error, "cannot write '/dev/fd/999': Bad file descriptor");
}

void TestOutputFile::ownerAndGroupKept()
{
    // Giving a file to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString out = tmp.filePath("out.csv");
    QVERIFY(writeFile(out, "old", 0640));
    QCOMPARE(::chown(QFile::encodeName(out).constData(), 4242, 4343), 0);
    // chmod comes after chown, since a change of owner can clear the set-group-ID bit.
    QCOMPARE(::chmod(QFile::encodeName(out).constData(), 02640), 0); // set-group-ID kept too

    std::string error;
    QVERIFY2(writeFileAtomically(out.toStdString(), produceNew, error), error.c_str());
    const struct stat st = statOf(out);
    QCOMPARE(readFile(out), QByteArray::fromStdString(kNew));
    // The replacement must keep the owner, the group and every mode bit, the set-group-ID bit
    // included.
    QCOMPARE(st.st_uid, uid_t(4242));
    QCOMPARE(st.st_gid, gid_t(4343));
    QCOMPARE(int(st.st_mode & 07777), 02640);
}

// A producer that fails, or throws, leaves the old file and no temporary.
void TestOutputFile::failedProducerLeavesTheOldFile()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString out = tmp.filePath("out.csv");
    QVERIFY(writeFile(out, "old", 0644));

    std::string error;
    // The producer writes "half" and then reports failure. The write must fail, and the part
    // written must not reach out.csv.
    QVERIFY(!writeFileAtomically(
        out.toStdString(), [](const Sink& sink) { return sink("half") && false; }, error));
    QCOMPARE(readFile(out), QByteArray("old"));
    QCOMPARE(leftovers(tmp.path()), QStringList());

    bool thrown = false;
    try {
        // The bad_alloc must pass out of writeFileAtomically as itself, caught here, with the old
        // file and no temporary left behind.
        writeFileAtomically(
            out.toStdString(),
            [](const Sink& sink) -> bool {
                sink("half");
                throw std::bad_alloc();
            },
            error);
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(readFile(out), QByteArray("old"));
    QCOMPARE(leftovers(tmp.path()), QStringList());
}

void TestOutputFile::signalDuringTheWrite_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignored"); // the process ignores it beforehand

    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGQUIT") << SIGQUIT << false;
    QTest::newRow("SIGUSR1") << SIGUSR1 << false;
    QTest::newRow("SIGUSR2") << SIGUSR2 << false;
    QTest::newRow("SIGPIPE") << SIGPIPE << false;
    QTest::newRow("SIGXFSZ") << SIGXFSZ << false;
    // An ignored SIGINT or SIGPIPE must not stop the write: the child finishes normally.
    QTest::newRow("SIGINT, ignored") << SIGINT << true;
    QTest::newRow("SIGPIPE, ignored") << SIGPIPE << true;
}

// In a child process, the signal comes while the temporary file exists:
// the process ends by that signal and the temporary file is gone, the old
// file untouched. A signal the process ignores stays ignored.
void TestOutputFile::signalDuringTheWrite()
{
    QFETCH(int, signal);
    QFETCH(bool, ignored);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString out = tmp.filePath("out.csv");
    QVERIFY(writeFile(out, "old", 0644));
    const std::string path = out.toStdString();

    // A child process is used because the signal is expected to end it; the parent then checks the
    // outcome.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none); // SIGQUIT and SIGXFSZ dump no core
        if (ignored)
            ::signal(signal, SIG_IGN);
        std::string error;
        const bool ok = writeFileAtomically(
            path,
            [signal](const Sink& sink) {
                if (!sink("half"))
                    return false;
                ::raise(signal);
                return sink("rest");
            },
            error);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // When ignored, the signal had no effect: the child exits with 0 and the file holds both
    // pieces, "halfrest".
    if (ignored) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readFile(out), QByteArray("halfrest"));
    } else {
        // Otherwise the child must end by that very signal, not by an exit, and out.csv must still
        // read "old".
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);
        QCOMPARE(readFile(out), QByteArray("old"));
    }
    // In either case no hidden temporary file may remain.
    QCOMPARE(leftovers(tmp.path()), QStringList());
}

// No QCoreApplication is made; these tests need no event loop.
QTEST_APPLESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
