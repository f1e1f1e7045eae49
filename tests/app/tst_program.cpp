// The executable itself: the replay needs no display, reads standard
// input, and answers with the documented exit statuses; its output goes
// where the shell sends it, and an interrupted write leaves nothing behind.
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
    void unreadableStandardInput_data();
    void unreadableStandardInput();
    void endlessInputRefusedAtOnce();
    void appendsWhereTheShellAppends_data();
    void appendsWhereTheShellAppends();
    void standardStreamThatIsAnInput_data();
    void standardStreamThatIsAnInput();
    void standardStreamThatCannotBeWritten_data();
    void standardStreamThatCannotBeWritten();
    void interruptedWriteLeavesNothing_data();
    void interruptedWriteLeavesNothing();
    void signalJustBeforeTheRename();
    void signalRemovesTheTemporaryFile_data();
    void signalRemovesTheTemporaryFile();
    void folderThatCannotBeWritten_data();
    void folderThatCannotBeWritten();
    void progressOnATerminal_data();
    void progressOnATerminal();
    void windowStart_data();
    void windowStart();
};

namespace {

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

const QByteArray kNotebookHeader =
    ",perm,cn,S-NR,T,S,cn,A-NR,T,S,cn,S-PM,T,S,cn,A-PM,T,S,cn,S-EO,T,S,cn,A-EO,T,S,nrP,nrT,nrS,"
    "pmP,pmT,pmS,eoP,eoT,eoS\r\n";

// No display of any kind: the replay must not need one.
void setUp(QProcess& p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
}

Result run(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    setUp(p);
    p.start(QStringLiteral(QUENDRILO_PROGRAM), args);
    if (!p.waitForStarted())
        qFatal("cannot start the program");
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("the program did not end normally");
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A file of 500 spins, every number among them.
QByteArray fiveHundredSpins()
{
    QByteArray spins;
    for (int i = 0; i < 500; ++i)
        spins += QByteArray::number((i * 7) % 37) + '\n';
    return spins;
}

} // namespace

void TestProgram::replay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray header = ",perm,cn,S-NR,T,S,cn,A-NR,T,S,cn,S-PM,T,S,cn,A-PM,T,S,cn,S-EO,T,S,"
                              "cn,A-EO,T,S,nrP,nrT,nrS,pmP,pmT,pmS,eoP,eoT,eoS\r\n";
    QTest::newRow("standard input") << QStringList{"--replay", "-"} << QByteArray("7 22\n") << 0
                                    << header + "1,22,1,N,1,0,1,R,1,0,1,P,1,0,1,M,1,0,1,E,1,0,1,"
                                                "O,1,0,,0,0,,0,0,,0,0\r\n"
                                    << QByteArray();
    QTest::newRow("empty input") << QStringList{"--replay=-"} << QByteArray() << 0 << header
                                 << QByteArray();
    QTest::newRow("refused input")
        << QStringList{"--replay", "-"} << QByteArray("1 2\n3 x9\n") << 2 << QByteArray()
        << QByteArray("<stdin>:2:3: 'x9' is not a roulette number "
                      "(0 to 36)\n");
    QTest::newRow("usage error") << QStringList{"--replay", "-", "--follow", "rb"} << QByteArray()
                                 << 2 << QByteArray()
                                 << QByteArray("quendrilo: --follow: 'rb' is not one of nr, pm, "
                                               "eo (see --help)\n");
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0
                             << QByteArray("quendrilo 1.0.0\n") << QByteArray();
}

void TestProgram::replay()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Result r = run(args, input);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.status, status);
}

// Standard input as the shell can leave it: closed (<&-), or a folder.
void TestProgram::unreadableStandardInput_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("closed") << true
                            << QByteArray("quendrilo: cannot read '<stdin>': Bad file "
                                          "descriptor\n");
    QTest::newRow("a folder") << false
                              << QByteArray("quendrilo: cannot read '<stdin>': Is a "
                                            "directory\n");
}

void TestProgram::unreadableStandardInput()
{
    QFETCH(bool, closed);
    QFETCH(QByteArray, err);
    QProcess p;
    setUp(p);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setChildProcessModifier([closed] {
        if (closed) {
            ::close(0);
        } else {
            const int fd = ::open("/", O_RDONLY);
            ::dup2(fd, 0);
        }
    });
    p.start(QStringLiteral(QUENDRILO_PROGRAM), {"--replay", "-", "--stop-loss", "nr=1"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.readAllStandardError(), err);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(p.exitCode(), 1);
}

// /dev/zero is one endless token: refused with its place, not read forever
// (the wait would time out).
void TestProgram::endlessInputRefusedAtOnce()
{
    QProcess p;
    setUp(p);
    p.start(QStringLiteral(QUENDRILO_PROGRAM), {"--replay", "/dev/zero"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().startsWith("/dev/zero:1:1: $'\\x00\\x00"));
}

void TestProgram::appendsWhereTheShellAppends_data()
{
    QTest::addColumn<QString>("carnet");
    QTest::addColumn<bool>("viaStderr"); // the shell's file is standard error

    QTest::newRow("/dev/stdout") << "/dev/stdout" << false;
    QTest::newRow("/dev/fd/1") << "/dev/fd/1" << false;
    QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1" << false;
    QTest::newRow("/dev/stderr") << "/dev/stderr" << true;
}

// quendrilo --replay spins.txt --carnet /dev/stdout >> app.csv: what
// app.csv held stays, and the notebook comes after it.
void TestProgram::appendsWhereTheShellAppends()
{
    QFETCH(QString, carnet);
    QFETCH(bool, viaStderr);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString spins = dir.filePath("spins.txt");
    const QString app = dir.filePath("app.csv");
    for (const auto& [path, data] :
         {std::pair{spins, QByteArray("7 22\n")}, std::pair{app, QByteArray("what was there\n")}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QProcess p;
    setUp(p);
    if (viaStderr)
        p.setStandardErrorFile(app, QIODevice::Append);
    else
        p.setStandardOutputFile(app, QIODevice::Append);
    p.start(QStringLiteral(QUENDRILO_PROGRAM), {"--replay", spins, "--carnet", carnet});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);

    QFile f(app);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QVERIFY2(all.startsWith("what was there\n,perm,cn,"), all.left(40).constData());
    QVERIFY(
        all.endsWith("1,22,1,N,1,0,1,R,1,0,1,P,1,0,1,M,1,0,1,E,1,0,1,O,1,0,,0,0,,0,0,,0,0\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"app.csv", "spins.txt"}));
}

void TestProgram::standardStreamThatIsAnInput_data()
{
    QTest::addColumn<QStringList>(
        "args");                         // run in a folder with in.txt (spins) and r.csv (records)
    QTest::addColumn<QString>("input");  // the input the shell appends to
    QTest::addColumn<int>("fd");         // what it appends: 1, 2 or 3
    QTest::addColumn<bool>("fromStdin"); // standard input is the input too
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err"); // when standard error is not the input

    const QStringList backtest{"backtest", "--session", "100"};
    const QByteArray stdoutIsIn =
        "quendrilo: cannot write standard output: it is 'in.txt', one of the files read\n";
    QTest::newRow("records to standard output") << backtest + QStringList{"--csv", "-", "in.txt"}
                                                << "in.txt" << 1 << false << 2 << stdoutIsIn;
    QTest::newRow("records to /dev/stdout")
        << backtest + QStringList{"--csv", "/dev/stdout", "in.txt"} << "in.txt" << 1 << false << 2
        << stdoutIsIn;
    QTest::newRow("figures per entry to standard output")
        << backtest + QStringList{"--per-entry", "-", "in.txt"} << "in.txt" << 1 << false << 2
        << stdoutIsIn;
    QTest::newRow("a backtest's summary")
        << backtest + QStringList{"in.txt"} << "in.txt" << 1 << false << 2 << stdoutIsIn;
    QTest::newRow("a replay's notebook")
        << QStringList{"replay", "in.txt"} << "in.txt" << 1 << false << 2 << stdoutIsIn;
    QTest::newRow("a replay's notebook to /dev/fd/3")
        << QStringList{"replay", "in.txt", "--carnet", "/dev/fd/3"} << "in.txt" << 3 << false << 2
        << QByteArray("quendrilo: cannot write '/dev/fd/3': it is one of the files read\n");
    QTest::newRow("a replay's notebook to /proc/self/fd/3")
        << QStringList{"replay", "in.txt", "--carnet", "/proc/self/fd/3"} << "in.txt" << 3 << false
        << 2
        << QByteArray("quendrilo: cannot write '/proc/self/fd/3': it is one of the files read\n");
    QTest::newRow("standard input and output one file")
        << backtest + QStringList{"-"} << "in.txt" << 1 << true << 2
        << QByteArray("quendrilo: cannot write standard output: it is standard input, one of the "
                      "files read\n");
    QTest::newRow("a summary of records")
        << QStringList{"summary", "r.csv"} << "r.csv" << 1 << false << 2
        << QByteArray("quendrilo: cannot write standard output: it is 'r.csv', one of the files "
                      "read\n");
    // Standard error that is an input is not written to at all.
    QTest::newRow("the summary beside records on standard output")
        << backtest + QStringList{"--csv", "-", "in.txt"} << "in.txt" << 2 << false << 2
        << QByteArray();
    QTest::newRow("a replay's alarms")
        << QStringList{"replay", "in.txt", "--stop-loss", "nr=1", "--carnet", "out.csv"} << "in.txt"
        << 2 << false << 2 << QByteArray();
    // Where the results do not go, a stream may be anything.
    QTest::newRow("standard output beside a notebook file")
        << QStringList{"replay", "in.txt", "--carnet", "out.csv"} << "in.txt" << 1 << false << 0
        << QByteArray();
    QTest::newRow("standard error beside a summary")
        << backtest + QStringList{"--csv", "out.csv", "in.txt"} << "in.txt" << 2 << false << 0
        << QByteArray();
}

// quendrilo backtest --csv - in.txt >> in.txt: refused before anything is
// read or written, and in.txt stays as it was.
void TestProgram::standardStreamThatIsAnInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(int, fd);
    QFETCH(bool, fromStdin);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray spins = fiveHundredSpins();
    const QByteArray records = "source,session,first,entries,rows\r\nseed:1,1,1,5,4\r\n";
    for (const auto& [name, data] : {std::pair{"in.txt", spins}, std::pair{"r.csv", records}}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const QString path = dir.filePath(input);
    const QByteArray before = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QProcess p;
    setUp(p);
    p.setWorkingDirectory(dir.path());
    const QByteArray appended = QFile::encodeName(path);
    p.setChildProcessModifier([appended, fd, fromStdin] {
        const int file = ::open(appended.constData(), O_WRONLY | O_APPEND);
        ::dup2(file, fd);
        if (fromStdin)
            ::dup2(::open(appended.constData(), O_RDONLY), 0);
    });
    p.start(QStringLiteral(QUENDRILO_PROGRAM), args);
    QVERIFY(p.waitForStarted());
    if (!fromStdin)
        p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    if (fd != 2)
        QCOMPARE(p.readAllStandardError(), err);
    QCOMPARE(p.exitCode(), status);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QFile::exists(dir.filePath("out.csv")), status == 0);
}

void TestProgram::standardStreamThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>(
        "args");                 // run in a folder with in.txt (spins) and r.csv (records)
    QTest::addColumn<int>("fd"); // the stream sent to /dev/full: 1 or 2
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err"); // when standard error is not /dev/full

    const QByteArray full = "quendrilo: cannot write standard output: No space left on device\n";
    const QStringList backtest{"backtest", "--session", "100"};
    QTest::newRow("the help") << QStringList{"--help"} << 1 << 1 << full;
    QTest::newRow("a command's help") << QStringList{"simulate", "--help"} << 1 << 1 << full;
    QTest::newRow("the version") << QStringList{"--version"} << 1 << 1 << full;
    QTest::newRow("a replay's notebook") << QStringList{"replay", "in.txt"} << 1 << 1 << full;
    QTest::newRow("records to standard output")
        << backtest + QStringList{"--csv", "-", "in.txt"} << 1 << 1 << full;
    QTest::newRow("figures per entry to standard output")
        << backtest + QStringList{"--per-entry", "-", "in.txt"} << 1 << 1 << full;
    QTest::newRow("a backtest's summary") << backtest + QStringList{"in.txt"} << 1 << 1 << full;
    QTest::newRow("a summary of records") << QStringList{"summary", "r.csv"} << 1 << 1 << full;
    // Standard error that takes results: they are lost, which nothing can
    // say but the status.
    QTest::newRow("the summary beside records on standard output")
        << backtest + QStringList{"--csv", "-", "in.txt"} << 2 << 1 << QByteArray();
    QTest::newRow("the summary beside figures per entry on standard output")
        << backtest + QStringList{"--per-entry", "-", "in.txt"} << 2 << 1 << QByteArray();
    QTest::newRow("a replay's alarms")
        << QStringList{"replay", "in.txt", "--stop-loss", "nr=1", "--carnet", "out.csv"} << 2 << 1
        << QByteArray();
    // Standard error that takes no results.
    QTest::newRow("standard error beside a summary")
        << backtest + QStringList{"--csv", "out.csv", "in.txt"} << 2 << 0 << QByteArray();
    QTest::newRow("standard error beside a notebook")
        << QStringList{"replay", "in.txt"} << 2 << 0 << QByteArray();
}

// quendrilo --help > /dev/full: what could not be written is said, with
// the system's reason, and the status is 1, as for any file that could not
// be written.
void TestProgram::standardStreamThatCannotBeWritten()
{
    QFETCH(QStringList, args);
    QFETCH(int, fd);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray spins = fiveHundredSpins();
    {
        QFile f(dir.filePath("in.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(spins);
    }
    QProcess records;
    records.setWorkingDirectory(dir.path());
    records.start(QStringLiteral(QUENDRILO_PROGRAM),
                  {"backtest", "--session", "100", "--csv", "r.csv", "in.txt"});
    QVERIFY(records.waitForFinished(60000));
    QCOMPARE(records.exitCode(), 0);

    QProcess p;
    setUp(p);
    p.setWorkingDirectory(dir.path());
    if (fd == 1)
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
    else
        p.setStandardErrorFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(QUENDRILO_PROGRAM), args);
    QVERIFY(p.waitForStarted());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    if (fd != 2)
        QCOMPARE(p.readAllStandardError(), err);
    QCOMPARE(p.exitCode(), status);
}

void TestProgram::interruptedWriteLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

namespace {

// Waits until the process is stopped, as it is once it is back from the
// call it is in, which on a busy disk may take a while: false if it never
// stops, or is gone.
bool waitUntilStopped(qint64 pid)
{
    const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        QFile f(stat);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = f.readAll();
        const qsizetype paren = line.lastIndexOf(')');
        if (paren >= 0 && line.mid(paren + 2, 1) == "T")
            return true;
        QThread::usleep(100);
    }
    return false;
}

} // namespace

// The program writes a full notebook to a carnet file through a temporary
// file; the moment that file appears the program is stopped, and if it is
// still there, the signal is sent. The program must then end by that
// signal, with the temporary file gone and the carnet file as it was. The
// moment can be missed (the write is over before the stop): then it tries
// again.
void TestProgram::interruptedWriteLeavesNothing()
{
    QFETCH(int, signal);
    QTemporaryDir inputs, outputs;
    QVERIFY(inputs.isValid() && outputs.isValid());
    const QString spins = inputs.filePath("spins.txt");
    {
        QFile f(spins);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 9991; ++i)
            f.write(QByteArray::number(1 + (i * 7) % 36) + '\n');
    }
    const QString carnet = outputs.filePath("carnet.csv");
    {
        QFile f(carnet);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kNotebookHeader + "1,a good notebook\r\n");
    }

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(outputs.path()).constData(), IN_CREATE) >=
            0);
    int caught = 0;
    for (int attempt = 0; attempt < 30 && caught == 0; ++attempt) {
        QProcess p;
        setUp(p);
        p.start(QStringLiteral(QUENDRILO_PROGRAM), {"--replay", spins, "--carnet", carnet});
        QVERIFY(p.waitForStarted());
        QString temporary;
        while (temporary.isEmpty()) {
            pollfd pfd{watch, POLLIN, 0};
            if (::poll(&pfd, 1, 10000) <= 0)
                break;
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && e->name[0] == '.')
                    temporary = outputs.filePath(QFile::decodeName(e->name));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        QVERIFY2(!temporary.isEmpty(), "no temporary file was made");
        ::kill(pid_t(p.processId()), SIGSTOP);
        // Only a stopped program is where the check finds it.
        QVERIFY2(waitUntilStopped(p.processId()), "the program did not stop");
        if (QFile::exists(temporary)) {
            ::kill(pid_t(p.processId()), signal);
            ++caught;
        }
        ::kill(pid_t(p.processId()), SIGCONT);
        QVERIFY(p.waitForFinished(60000));
        if (caught) {
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            QCOMPARE(p.exitCode(), signal);
            QVERIFY(!QFile::exists(temporary));
            QFile f(carnet);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), kNotebookHeader + "1,a good notebook\r\n");
        } else {
            QCOMPARE(p.exitCode(), 0);
        }
        QCOMPARE(QDir(outputs.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"carnet.csv"});
    }
    ::close(watch);
    if (caught == 0)
        QSKIP("the write was always over before the program could be stopped");
}

// The program stops itself (stopbeforerename) where its notebook is
// written whole to the temporary file and is to take the carnet's name;
// a signal then must still win: the program ends by it, the temporary file
// gone and the carnet as it was.
void TestProgram::signalJustBeforeTheRename()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString spins = dir.filePath("spins.txt");
    const QString carnet = dir.filePath("carnet.csv");
    for (const auto& [path, data] : {std::pair{spins, QByteArray("7 22 5\n")},
                                     std::pair{carnet, kNotebookHeader + "1,old\r\n"}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QProcess p;
    setUp(p);
    QProcessEnvironment env = p.processEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUENDRILO_STOP_BEFORE_RENAME));
    // The sanitizers' run-time need not come first here.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + ":verify_asan_link_order=0");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUENDRILO_PROGRAM), {"replay", spins, "--carnet", carnet});
    QVERIFY(p.waitForStarted());
    const bool stopped = waitUntilStopped(p.processId());
    const QStringList during = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ::kill(pid_t(p.processId()), stopped ? SIGTERM : SIGKILL);
    ::kill(pid_t(p.processId()), SIGCONT);
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(stopped, "the program did not stop before its rename");
    QCOMPARE(during.size(), 3); // carnet.csv, spins.txt and the temporary file
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(p.exitCode(), SIGTERM);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"carnet.csv", "spins.txt"}));
    QFile f(carnet);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), kNotebookHeader + "1,old\r\n");
}

void TestProgram::signalRemovesTheTemporaryFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("backtest"); // else a simulation

    for (const auto& [name, signal] :
         {std::pair{"SIGHUP", SIGHUP}, std::pair{"SIGINT", SIGINT}, std::pair{"SIGTERM", SIGTERM},
          std::pair{"SIGQUIT", SIGQUIT}, std::pair{"SIGUSR1", SIGUSR1},
          std::pair{"SIGUSR2", SIGUSR2}, std::pair{"SIGPIPE", SIGPIPE},
          std::pair{"SIGXFSZ", SIGXFSZ}}) {
        QTest::addRow("simulate, %s", name) << signal << false;
        QTest::addRow("backtest, %s", name) << signal << true;
    }
}

// A simulation far too long to end by itself, or a backtest of a standard
// input that never ends, writes its records and its figures per entry,
// each through a temporary file; once both files are there, the signal
// comes. The program must end by that signal, with both temporary files
// gone and the old outputs as they were.
void TestProgram::signalRemovesTheTemporaryFile()
{
    QFETCH(int, signal);
    QFETCH(bool, backtest);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString csv = dir.filePath("records.csv");
    const QString perEntry = dir.filePath("entries.csv");
    const QByteArray oldRecords = "source,session,first,entries,rows\r\nseed:1,1,1,5,4\r\n";
    const QByteArray oldEntries = "entry,playing,p05,median,p95\r\n1,1,0.0,0.0,0.0\r\n";
    for (const auto& [path, data] : {std::pair{csv, oldRecords}, std::pair{perEntry, oldEntries}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE) >= 0);

    QProcess p;
    setUp(p);
    p.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none); // SIGQUIT and SIGXFSZ dump no core
    });
    const QStringList outputs{"--jobs", "1", "--csv", csv, "--per-entry", perEntry};
    if (backtest)
        p.start(QStringLiteral(QUENDRILO_PROGRAM),
                QStringList{"backtest", "--session", "10", "-"} + outputs);
    else
        p.start(QStringLiteral(QUENDRILO_PROGRAM),
                QStringList{"simulate", "--sessions", "1000000000000", "--spins", "9990", "--seed",
                            "1"} +
                    outputs);
    QVERIFY(p.waitForStarted());
    int created = 0;
    while (created < 2) {
        pollfd pfd{watch, POLLIN, 0};
        if (::poll(&pfd, 1, 20000) <= 0)
            break;
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            created += e->len > 0 && e->name[0] == '.';
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::close(watch);
    ::kill(pid_t(p.processId()), created == 2 ? signal : SIGKILL);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(created, 2);
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(p.exitCode(), signal);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{"entries.csv", "records.csv"}));
    for (const auto& [path, data] : {std::pair{csv, oldRecords}, std::pair{perEntry, oldEntries}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), data);
    }
}

void TestProgram::folderThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("args"); // run in a folder with ro/, which holds old.csv
    QTest::addColumn<QString>("output");

    QTest::newRow("a new carnet") << QStringList{"replay", "-", "--carnet", "ro/new.csv"}
                                  << "ro/new.csv";
    QTest::newRow("records replaced")
        << QStringList{"backtest", "-", "--csv", "ro/old.csv"} << "ro/old.csv";
    QTest::newRow("records of a simulation")
        << QStringList{"simulate", "--sessions", "5", "--spins", "5", "--csv", "./ro/new.csv"}
        << "./ro/new.csv";
}

// An output in a folder this user cannot write to: refused at once, before
// standard input (left open here) is read, with what must change. Run as
// an ordinary user, for root may write anywhere; run from a copy of the
// program beside the folder, which that user can reach wherever the build
// tree lies (a clone in a folder only its owner enters, as `mktemp -d`
// makes one, included).
void TestProgram::folderThatCannotBeWritten()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ro = dir.filePath("ro");
    QVERIFY(QDir(dir.path()).mkdir("ro"));
    {
        QFile f(ro + "/old.csv");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("source,session,first,entries,rows\r\n");
    }
    QVERIFY(::chmod(QFile::encodeName(ro + "/old.csv").constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(ro).constData(), 0555) == 0);
    const auto writableAgain =
        qScopeGuard([&ro] { ::chmod(QFile::encodeName(ro).constData(), 0755); });
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString bin = dir.filePath("bin");
    const QString program = bin + "/quendrilo";
    QVERIFY(QDir(dir.path()).mkdir("bin"));
    QVERIFY(QFile::copy(QStringLiteral(QUENDRILO_PROGRAM), program));
    QVERIFY(::chmod(QFile::encodeName(bin).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);

    QProcess p;
    setUp(p);
    p.setWorkingDirectory(dir.path());
    const QByteArray reach = QFile::encodeName(program);
    p.setChildProcessModifier([&reach] {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        if (::access(reach.constData(), X_OK) != 0)
            ::_exit(78);
    });
    p.start(program, args);
    QVERIFY(p.waitForStarted());
    const bool ended = p.waitForFinished(20000);
    if (!ended)
        p.kill();
    QVERIFY2(ended, "standard input was read");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    if (p.exitCode() == 77)
        QSKIP("cannot run as another user: setuid() to nobody (65534) failed");
    QVERIFY2(p.exitCode() != 78,
             qPrintable("nobody (65534) cannot reach " + program +
                        ": the temporary folder's own folders must let others through"));
    QCOMPARE(p.readAllStandardError(),
             "quendrilo: cannot write '" + output.toUtf8() + "': its folder '" +
                 output.left(output.lastIndexOf(u'/') + 1).toUtf8() +
                 "' must be writable, for the file is replaced through a new file beside it\n");
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QDir(ro).entryList(QDir::Files | QDir::Hidden), QStringList{"old.csv"});
}

void TestProgram::progressOnATerminal_data()
{
    QTest::addColumn<QStringList>("args");   // SPINS: a file of 3000 spins
    QTest::addColumn<bool>("outOnTerminal"); // standard output too, else a pipe
    QTest::addColumn<QByteArray>("out");     // what the pipe's output starts with
    QTest::addColumn<QByteArray>("took");    // on the terminal; empty: no progress at all
    QTest::addColumn<QByteArray>("shown");   // on the terminal besides

    const QStringList simulate{"simulate", "--sessions", "300", "--spins", "10", "--seed", "1"};
    QTest::newRow("backtest") << QStringList{"backtest", "--session", "10", "SPINS"} << false
                              << QByteArray("Backtest of ")
                              << QByteArray("300 sessions, 3000 spins in ") << QByteArray();
    QTest::newRow("simulate") << simulate << false << QByteArray("Simulation of 300 sessions")
                              << QByteArray("300 sessions, 3000 spins in ") << QByteArray();
    // The records never have a progress line among them: none at all on
    // the terminal they are written to.
    QTest::newRow("records to standard output, a pipe")
        << simulate + QStringList{"--csv", "-"} << false << QByteArray("source,session,")
        << QByteArray("300 sessions, 3000 spins in ") << QByteArray("Simulation of 300");
    QTest::newRow("records to standard output, the terminal")
        << QStringList{"backtest", "--session", "10", "--csv", "-", "SPINS"} << true << QByteArray()
        << QByteArray() << QByteArray("source,session,");
    QTest::newRow("records to /dev/stdout, the terminal")
        << simulate + QStringList{"--csv", "/dev/stdout"} << true << QByteArray() << QByteArray()
        << QByteArray("seed:1,300,");
    QTest::newRow("records to /dev/stderr")
        << simulate + QStringList{"--csv", "/dev/stderr"} << false
        << QByteArray("Simulation of 300 sessions") << QByteArray() << QByteArray("seed:1,300,");
}

// With standard error on a terminal, a backtest or a simulation shows its
// progress there and ends it with what the whole took, unless the records
// go to that terminal; the summary goes to standard output.
void TestProgram::progressOnATerminal()
{
    QFETCH(QStringList, args);
    QFETCH(bool, outOnTerminal);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, took);
    QFETCH(QByteArray, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString spins = dir.filePath("spins.txt");
    {
        QFile f(spins);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3000; ++i)
            f.write(QByteArray::number(i % 37) + '\n');
    }
    args.replaceInStrings(QStringLiteral("SPINS"), spins);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QByteArray terminal = ::ptsname(master);
    // Held open here as well, so that the terminal stays up once the
    // program is gone.
    const int held = ::open(terminal.constData(), O_RDWR | O_NOCTTY);
    QVERIFY(held >= 0);

    QProcess p;
    setUp(p);
    p.setChildProcessModifier([terminal, outOnTerminal] {
        const int fd = ::open(terminal.constData(), O_RDWR | O_NOCTTY);
        ::dup2(fd, 2);
        if (outOnTerminal)
            ::dup2(fd, 1);
        ::close(fd);
    });
    // What the terminal shows is read as it comes, so that it never fills.
    QByteArray all;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const auto drain = [master, &all] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
    };
    p.start(QStringLiteral(QUENDRILO_PROGRAM), args);
    QVERIFY(p.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (!p.waitForFinished(20) && timer.elapsed() < 60000)
        drain();
    drain();
    QCOMPARE(p.state(), QProcess::NotRunning);
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QByteArray piped = p.readAllStandardOutput();
    QVERIFY2(piped.startsWith(out), piped.constData());
    QVERIFY(!piped.contains("spins/s"));
    ::close(held);
    ::close(master);
    QVERIFY2(all.contains(shown), all.constData());
    if (took.isEmpty())
        QVERIFY2(!all.contains("spins/s") && !all.contains("\033[K"), all.constData());
    else
        QVERIFY2(all.contains(took) && all.contains(" M spins/s)"), all.constData());
}

// Starting the window: with no display, one line that says so; Qt's own
// options go to Qt, and whatever is left is refused before a window opens.
void TestProgram::windowStart_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("lastLine");

    QTest::newRow("no display")
        << QStringList{} << 1
        << QByteArray("quendrilo: no display found; the window needs one, and 'quendrilo replay' "
                      "(or --replay) works without one");
    // What the window does not take is said as such, display or not.
    QTest::newRow("no display, an argument")
        << QStringList{"spins.txt"} << 2
        << QByteArray("quendrilo: unknown command 'spins.txt' (see --help)");
    QTest::newRow("no display, a mistyped command")
        << QStringList{"simulte", "--sessions", "5"} << 2
        << QByteArray("quendrilo: unknown command 'simulte' (see --help)");
    QTest::newRow("no display, an unknown option")
        << QStringList{"--bogus"} << 2
        << QByteArray("quendrilo: unknown option '--bogus' (see --help)");
    QTest::newRow("no display, Qt's options")
        << QStringList{"-platform", "xcb", "--style=fusion", "-reverse"} << 1
        << QByteArray("quendrilo: no display found; the window needs one, and 'quendrilo replay' "
                      "(or --replay) works without one");
    QTest::newRow("Qt's options taken, the rest refused")
        << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse", "spins.txt"} << 2
        << QByteArray("quendrilo: unexpected argument 'spins.txt' (see --help)");
}

void TestProgram::windowStart()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, lastLine);
    const Result r = run(args, {});
    QCOMPARE(r.status, status);
    QVERIFY(r.out.isEmpty());
    // Qt may warn first (no runtime folder when run as root, say).
    QCOMPARE(r.err.trimmed().split('\n').last(), lastLine);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
