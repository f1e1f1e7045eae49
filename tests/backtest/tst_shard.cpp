// A run cut into shards: shard I of N holds its part of the sessions, and
// the shards' records one after the other are the run's, byte for byte
// (its run hash included), whatever N and the jobs, over several files
// for a backtest; "auto" takes I from the scheduler's variable; and the
// run hash tells runs apart by what decides their records, never by a
// file's name.
#include "backtest/runhash.h"
#include "backtest/shard.h"
#include "common/cli.h"
#include "common/recordedspins.h"

#include <QtTest>

#include <map>
#include <string>

using namespace quendrilo;
using namespace clitest;

namespace {

// The variables "auto" reads, which a test sets itself.
const char* const kVariables[] = {"SLURM_ARRAY_TASK_ID", "JOB_COMPLETION_INDEX",
                                  "AWS_BATCH_JOB_ARRAY_INDEX", "PARALLEL_SEQ"};

// The records end each line with "\r\n", so every element keeps its '\r'. The empty piece after
// the last '\n' is dropped so that size() counts the header and the records alone. For example,
// "h\r\nx\r\n" gives "h\r" and "x\r", a size of 2.
QList<QByteArray> lines(const QByteArray& csv)
{
    QList<QByteArray> all = csv.split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// The run column of every record.
QStringList runsOf(const QByteArray& csv)
{
    const QList<QByteArray> all = lines(csv);
    // chopped(1) drops the header's '\r' before the fields are split. If there is no "run" column,
    // indexOf gives -1, and value(-1) then gives an empty string for every record.
    const qsizetype at = csvFields(QString::fromLatin1(all.value(0).chopped(1))).indexOf("run");
    QStringList runs;
    // Starts at 1 to skip the header.
    for (qsizetype i = 1; i < all.size(); ++i)
        runs << csvFields(QString::fromLatin1(all[i].chopped(1))).value(at);
    return runs;
}

// Files of spins for the backtests, in `dir`: a.txt 250 spins, b.txt 130,
// empty.txt none, d.txt 45; cut into sessions of 40 they hold 7, 4, 0 and 2
// sessions.
void writeTables(const QTemporaryDir& dir)
{
    // b.txt starts at spin 250 and d.txt at 380 (250 + 130), so the three files hold consecutive
    // spins with no overlap. A shorter last session still counts: 250 = 6 × 40 + 10 gives 7
    // sessions, and 45 = 40 + 5 gives 2.
    writeFile(dir.filePath("a.txt"), testdata::recordedSpinText(0, 250));
    writeFile(dir.filePath("b.txt"), testdata::recordedSpinText(250, 130));
    // A comment line alone, so the file holds no spin and gives no session.
    writeFile(dir.filePath("empty.txt"), "# closed that day\n");
    writeFile(dir.filePath("d.txt"), testdata::recordedSpinText(380, 45));
}

} // namespace

// Each private slot is one test; Qt runs initTestCase before all of them, and runs each _data slot
// to fill the rows of the test of the same name.
class TestShard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionsOfShards_data();
    void sessionsOfShards();
    void shardRead_data();
    void shardRead();
    void shardsAreTheRun_data();
    void shardsAreTheRun();
    void autoFromTheEnvironment();
    void refused_data();
    void refused();
    void runText();
    void runHashTellsRunsApart_data();
    void runHashTellsRunsApart();
    void inputReadOnceHasNoRunHash();
};

// A variable left over from a real scheduler job would be read by "auto" and change what
// parseShard and the command see.
void TestShard::initTestCase()
{
    // As under a job of a scheduler, which sets one of them.
    for (const char* name : kVariables)
        qunsetenv(name);
}

void TestShard::sessionsOfShards_data()
{
    // firsts holds N + 1 bounds: shard i covers [firsts[i], firsts[i + 1]). The rows match i·M/N
    // rounded down. For 10 in 3 that is 0, 3, 6 and 10, so the shards hold 3, 3 and 4 sessions.
    QTest::addColumn<quint64>("sessions"); // M
    QTest::addColumn<quint64>("shards");   // N
    QTest::addColumn<QList<quint64>>("firsts");

    QTest::newRow("10 in 3") << quint64(10) << quint64(3) << QList<quint64>{0, 3, 6, 10};
    QTest::newRow("10 in 1") << quint64(10) << quint64(1) << QList<quint64>{0, 10};
    QTest::newRow("3 in 5: some hold none")
        << quint64(3) << quint64(5) << QList<quint64>{0, 0, 1, 1, 2, 3};
    QTest::newRow("one in 2") << quint64(1) << quint64(2) << QList<quint64>{0, 0, 1};
    QTest::newRow("as many as sessions")
        << quint64(4) << quint64(4) << QList<quint64>{0, 1, 2, 3, 4};
}

// The shards of a run follow one another from its first session to its
// last, each within one session of the others' size.
void TestShard::sessionsOfShards()
{
    QFETCH(quint64, sessions);
    QFETCH(quint64, shards);
    QFETCH(QList<quint64>, firsts);
    // Checking both ends of every shard also checks that each shard starts where the one before
    // ended.
    for (quint64 i = 0; i < shards; ++i) {
        const backtest::SessionRange range = backtest::sessionsOf({i, shards}, sessions);
        QCOMPARE(range.begin, firsts[qsizetype(i)]);
        QCOMPARE(range.end, firsts[qsizetype(i) + 1]);
    }
    // The largest run in the largest number of shards: no overflow.
    const std::uint64_t most = backtest::kMaxShards;
    QCOMPARE(backtest::sessionsOf({most - 1, most}, most).end, most);
    // With M = most − 1 and i = most − 2, the begin is ((most − 2)(most − 1))/most = most − 3 and
    // the end is ((most − 1)(most − 1))/most = most − 2 (both rounded down), so the shard holds
    // one session.
    QCOMPARE(backtest::sessionsOf({most - 2, most}, most - 1).size(), std::uint64_t{1});
}

void TestShard::shardRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE
    QTest::addColumn<quint64>("index");           // when read
    QTest::addColumn<quint64>("count");
    QTest::addColumn<QString>("error"); // what is wrong, or nothing

    // The message tail every malformed I/N text shares. The text itself is quoted before it.
    const QString form = " is not I/N: I from 0 to N - 1, or auto; N from 1 to 1000000000000";
    const QString read = "SLURM_ARRAY_TASK_ID (from 0), JOB_COMPLETION_INDEX (from 0), "
                         "AWS_BATCH_JOB_ARRAY_INDEX (from 0) and PARALLEL_SEQ (from 1)";
    // newRow returns the row for the streamed values; the lambda only shortens the rows below.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    // An explicit I/N ignores the scheduler variables, even when one is set.
    row("given") << "3/8" << QStringList{"SLURM_ARRAY_TASK_ID=5"} << 3ull << 8ull << "";
    // Leading zeros are read as decimal: 03/008 is shard 3 of 8.
    row("leading zeros") << "03/008" << QStringList{} << 3ull << 8ull << "";
    row("the only shard") << "0/1" << QStringList{} << 0ull << 1ull << "";
    row("I past N - 1") << "8/8" << QStringList{} << 0ull << 0ull << "'8/8'" + form;
    row("N of 0") << "0/0" << QStringList{} << 0ull << 0ull << "'0/0'" + form;
    row("no N") << "3" << QStringList{} << 0ull << 0ull << "'3'" + form;
    row("a sign") << "-1/8" << QStringList{} << 0ull << 0ull << "'-1/8'" + form;
    row("two slashes") << "1/8/2" << QStringList{} << 0ull << 0ull << "'1/8/2'" + form;
    // N is checked against the largest allowed even for auto, before any variable is read.
    row("N past the largest") << "auto/1000000000001" << QStringList{"SLURM_ARRAY_TASK_ID=0"}
                              << 0ull << 0ull << "'auto/1000000000001'" + form;
    row("Slurm") << "auto/8" << QStringList{"SLURM_ARRAY_TASK_ID=7"} << 7ull << 8ull << "";
    row("Kubernetes") << "auto/8" << QStringList{"JOB_COMPLETION_INDEX=0"} << 0ull << 8ull << "";
    row("AWS Batch") << "auto/8" << QStringList{"AWS_BATCH_JOB_ARRAY_INDEX=2"} << 2ull << 8ull
                     << "";
    // PARALLEL_SEQ counts from 1, so its 8 is shard 7 of 8.
    row("GNU parallel counts from 1")
        << "auto/8" << QStringList{"PARALLEL_SEQ=8"} << 7ull << 8ull << "";
    // The precedence is the order the message lists: SLURM_ARRAY_TASK_ID, JOB_COMPLETION_INDEX,
    // AWS_BATCH_JOB_ARRAY_INDEX, then PARALLEL_SEQ.
    row("Slurm before the others") << "auto/8"
                                   << QStringList{"PARALLEL_SEQ=1", "AWS_BATCH_JOB_ARRAY_INDEX=2",
                                                  "JOB_COMPLETION_INDEX=3", "SLURM_ARRAY_TASK_ID=4"}
                                   << 4ull << 8ull << "";
    row("Kubernetes before AWS Batch")
        << "auto/8" << QStringList{"AWS_BATCH_JOB_ARRAY_INDEX=2", "JOB_COMPLETION_INDEX=3"} << 3ull
        << 8ull << "";
    row("AWS Batch before GNU parallel")
        << "auto/8" << QStringList{"PARALLEL_SEQ=1", "AWS_BATCH_JOB_ARRAY_INDEX=2"} << 2ull << 8ull
        << "";
    // An empty SLURM_ARRAY_TASK_ID is passed over, so PARALLEL_SEQ=3 decides: shard 2.
    row("an empty variable is not set")
        << "auto/8" << QStringList{"SLURM_ARRAY_TASK_ID=", "PARALLEL_SEQ=3"} << 2ull << 8ull << "";
    row("none set") << "auto/8" << QStringList{} << 0ull << 0ull
                    << "auto: none of " + read + " is set";
    // The first variable that is set decides, even when its value is out of range. PARALLEL_SEQ=1
    // would be valid, but it is not tried.
    row("Slurm's past N - 1")
        << "auto/8" << QStringList{"SLURM_ARRAY_TASK_ID=8", "PARALLEL_SEQ=1"} << 0ull << 0ull
        << "auto: SLURM_ARRAY_TASK_ID is '8', not 0 to 7 (auto reads the first that is set of " +
               read + ")";
    // PARALLEL_SEQ's range is given as 1 to N, unlike the others' 0 to N − 1.
    row("GNU parallel's 0")
        << "auto/8" << QStringList{"PARALLEL_SEQ=0"} << 0ull << 0ull
        << "auto: PARALLEL_SEQ is '0', not 1 to 8 (auto reads the first that is set of " + read +
               ")";
    row("GNU parallel's past N")
        << "auto/8" << QStringList{"PARALLEL_SEQ=9"} << 0ull << 0ull
        << "auto: PARALLEL_SEQ is '9', not 1 to 8 (auto reads the first that is set of " + read +
               ")";
    // A value that is not a number gets the same message as one out of range.
    row("not a number")
        << "auto/8" << QStringList{"JOB_COMPLETION_INDEX=x1"} << 0ull << 0ull
        << "auto: JOB_COMPLETION_INDEX is 'x1', not 0 to 7 (auto reads the first that is set of " +
               read + ")";
}

void TestShard::shardRead()
{
    QFETCH(QString, text);
    QFETCH(QStringList, environment);
    QFETCH(quint64, index);
    QFETCH(quint64, count);
    QFETCH(QString, error);
    // section(u'=', 1) takes everything after the first '='. So "SLURM_ARRAY_TASK_ID=" gives a
    // variable that is set to the empty string, not one that is missing.
    std::map<std::string, std::string> variables;
    for (const QString& v : environment)
        variables[v.section(u'=', 0, 0).toStdString()] = v.section(u'=', 1).toStdString();
    // Like getenv, the lookup gives nullptr for a name that is not set. The pointer points into
    // the map, which outlives the parseShard call.
    const backtest::Environment lookup = [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    backtest::Shard shard;
    // parseShard returns the error text, empty on success, and fills the shard it is given.
    QCOMPARE(QString::fromStdString(backtest::parseShard(text.toStdString(), lookup, shard)),
             error);
    // The shard is checked only on success; after an error its contents are not looked at.
    if (error.isEmpty())
        QCOMPARE(shard, (backtest::Shard{index, count}));
}

void TestShard::shardsAreTheRun_data()
{
    QTest::addColumn<QStringList>("run"); // the one run's command, but --csv and --jobs
    QTest::addColumn<int>("shards");
    QTest::addColumn<int>("sessions"); // of the run

    // The seed is required: a shard of a simulation without --seed is refused (see refused).
    const QStringList simulate{"simulate", "--sessions",  "10",        "--spins",     "120",
                               "--seed",   "2026",        "--follow",  "nr,pm,eo",    "--bankroll",
                               "60",       "--stop-loss", "nr=9,eo=7", "--table-max", "40"};
    QTest::newRow("a simulation in 3") << simulate << 3 << 10;
    QTest::newRow("a simulation in 7") << simulate << 7 << 10;
    // With 16 shards of 10 sessions, shard 0 covers 0 to 10·1/16 = 0: some shards hold nothing.
    QTest::newRow("a simulation in more shards than sessions") << simulate << 16 << 10;
    // Sessions 1-7 in a.txt, 8-11 in b.txt, none in empty.txt, 12-13 in d.txt.
    const QStringList backtest{"backtest", "--session", "40",   "--follow",
                               "nr,pm,eo", "--target",  "15",   "a.txt",
                               "b.txt",    "empty.txt", "d.txt"};
    QTest::newRow("a backtest in 1") << backtest << 1 << 13;
    QTest::newRow("a backtest in 5, across files") << backtest << 5 << 13;
    // The bounds are 0, 3, 6, 9 and 13, so the last shard plays sessions 10 to 13. That range runs
    // from b.txt across the empty file into d.txt.
    QTest::newRow("a backtest in 4, across the empty file") << backtest << 4 << 13;
    QTest::newRow("a backtest, one shard a session") << backtest << 13 << 13;
    QTest::newRow("a backtest in more shards than sessions") << backtest << 20 << 13;
    // The flat player beside the method: its columns and its summary.
    const QStringList flat{"--compare", "flat"};
    QTest::newRow("a simulation with the flat player, in 3") << simulate + flat << 3 << 10;
    // --unit appears here only; shardsAreTheRun passes it on to the summary so both print money in
    // the same unit.
    QTest::newRow("a backtest with the flat player, in 5, across files")
        << QStringList{"backtest", "--session", "40",    "--follow",  "nr,pm,eo", "--bankroll",
                       "12",       "--target",  "6",     "--compare", "flat",     "--unit",
                       "2.5",      "a.txt",     "b.txt", "empty.txt", "d.txt"}
        << 5 << 13;
}

// Each shard writes its records, the header first; put one after the
// other, the header once, they are the one run's records byte for byte,
// whatever the jobs of each; each says which part it played; and the
// summary of the shards' files is the one run's, byte for byte.
void TestShard::shardsAreTheRun()
{
    QFETCH(QStringList, run);
    QFETCH(int, shards);
    QFETCH(int, sessions);
    QTemporaryDir dir;
    writeTables(dir);
    // Only the table names are turned into paths inside the temporary folder.
    for (QString& arg : run)
        if (arg.endsWith(".txt"))
            arg = dir.filePath(arg);

    const QString one = dir.filePath("one.csv");
    const Outcome whole = runArgs(run + QStringList{"--jobs", "2", "--csv", one});
    QCOMPARE(QString::fromStdString(whole.err), QString());
    QCOMPARE(whole.status, 0);
    const QByteArray records = readFile(one);
    // One header line plus one record per session.
    QCOMPARE(lines(records).size(), 1 + sessions);

    QByteArray joined;
    QStringList shardFiles;
    for (int i = 0; i < shards; ++i) {
        const QString csv = dir.filePath(QStringLiteral("shard-%1.csv").arg(i));
        const QString shard = QStringLiteral("%1/%2").arg(i).arg(shards);
        // The jobs cycle through 1, 2 and 3, so the shards of one run differ in jobs as well as
        // from the whole run's 2.
        const Outcome o = runArgs(run + QStringList{"--shard", shard, "--jobs",
                                                    QString::number(1 + i % 3), "--csv", csv});
        QCOMPARE(QString::fromStdString(o.err), QString());
        QCOMPARE(o.status, 0);
        const QByteArray written = readFile(csv);
        shardFiles << csv;
        // Even a shard with no session writes the run's header.
        QCOMPARE(lines(written).value(0), lines(records).value(0));
        // Only shard 0's header is kept. From the other shards, everything up to and including the
        // first '\n' is cut.
        joined += i == 0 ? written : written.mid(written.indexOf('\n') + 1);

        // Here first and last are 1-based. For 10 sessions in 16 shards, shard 0 gives first 0 + 1
        // = 1 and last 10/16 = 0, so it is empty. Shard 1 gives first 1 and last 20/16 = 1, so it
        // holds session 1.
        const int first = i * sessions / shards + 1, last = (i + 1) * sessions / shards;
        const QString heading = QString::fromStdString(o.out).section(u'\n', 0, 0);
        const QString part =
            first > last
                ? QStringLiteral("none of the %1 sessions").arg(sessions)
                : QStringLiteral("sessions %1 to %2 of %3").arg(first).arg(last).arg(sessions);
        // For example, "shard 2/3" must end its first output line with ", shard 2 of 3: sessions 7
        // to 9 of 9".
        QVERIFY2(heading.endsWith(", shard " + QString(shard).replace(u'/', " of ") + ": " + part),
                 qPrintable(heading));
        // An empty shard has last − first + 1 = 0, so its file is the header alone.
        QCOMPARE(lines(written).size(), 1 + last - first + 1);
        if (first > last)
            QVERIFY(QString::fromStdString(o.out).endsWith(u"\nno sessions\n"));
    }
    QCOMPARE(joined, records);

    // --unit is copied with its value, as two arguments.
    QStringList summary{"summary"};
    if (const qsizetype unit = run.indexOf("--unit"); unit >= 0)
        summary += run.mid(unit, 2);
    const Outcome summed = runArgs(summary + shardFiles);
    QCOMPARE(QString::fromStdString(summed.err), QString());
    // The first line of output differs between the summary and the run, so only what follows it is
    // compared.
    auto afterHeading = [](const std::string& out) {
        return QString::fromStdString(out).section(u'\n', 1);
    };
    QCOMPARE(afterHeading(summed.out), afterHeading(whole.out));

    // The joined shards equal the run's records, so one hash of 16 lowercase hex digits on every
    // record shows that the shards carry the whole run's hash too.
    const QStringList runs = runsOf(records);
    QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(runs.value(0)).hasMatch());
    QCOMPARE(runs.count(runs.value(0)), runs.size());
}

// "auto" reads the scheduler's variable from the command's environment.
void TestShard::autoFromTheEnvironment()
{
    const std::vector<std::string> args{"simulate", "--sessions", "9",    "--spins",
                                        "5",        "--seed",     "1",    "--shard",
                                        "auto/3",   "--follow",   "nr,eo"};
    // AWS_BATCH_JOB_ARRAY_INDEX comes before PARALLEL_SEQ, so the shard is 1 of 3. PARALLEL_SEQ's
    // 3 would have given 2.
    qputenv("PARALLEL_SEQ", "3");
    qputenv("AWS_BATCH_JOB_ARRAY_INDEX", "1");
    const cli::CommandLine cl = cli::parseCommandLine(args);
    // The shard is read from the environment while the command line is parsed, so unsetting the
    // variables afterwards leaves cl as it was. Unsetting before the checks means a failed check
    // leaves nothing set for later tests.
    qunsetenv("PARALLEL_SEQ");
    qunsetenv("AWS_BATCH_JOB_ARRAY_INDEX");
    QCOMPARE(QString::fromStdString(cl.error), QString());
    QCOMPARE(cl.simulate.shard, std::optional(backtest::Shard{1, 3}));

    // SLURM_ARRAY_TASK_ID=2 gives shard 2 of 3, sessions 2·9/3 + 1 = 7 to 3·9/3 = 9.
    qputenv("SLURM_ARRAY_TASK_ID", "2");
    const Outcome o = runCli(args);
    qunsetenv("SLURM_ARRAY_TASK_ID");
    QCOMPARE(o.status, 0);
    QVERIFY(QString::fromStdString(o.out).startsWith(
        u"Simulation of 9 sessions of 5 entries drawn at random, seed 1, shard 2 of 3: sessions "
        u"7 to 9 of 9\n"));
}

void TestShard::refused_data()
{
    // Each "DIR" in the arguments and in the message is replaced by the path of a real folder.
    QTest::addColumn<QStringList>("args"); // DIR: a folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QStringList simulate{"simulate", "--sessions", "9", "--spins", "5"};
    // An error of the command line gives status 2; a file that cannot be read gives 1 (see the
    // missing file).
    QTest::newRow("standard input") << QStringList{"backtest", "--shard", "0/2", "a.txt", "-"} << 2
                                    << "quendrilo: --shard cannot cut standard input (-), which "
                                       "is read only once (see quendrilo backtest --help)";
    QTest::newRow("no seed") << simulate + QStringList{"--shard", "0/2"} << 2
                             << "quendrilo: --shard goes with --seed (see quendrilo simulate "
                                "--help)";
    QTest::newRow("with --first-session")
        << simulate + QStringList{"--seed", "1", "--first-session", "4", "--shard", "0/2"} << 2
        << "quendrilo: --shard and --first-session cut a run two ways: give one (see quendrilo "
           "simulate --help)";
    QTest::newRow("auto with no variable set")
        << simulate + QStringList{"--seed", "1", "--shard", "auto/2"} << 2
        << "quendrilo: --shard: auto: none of SLURM_ARRAY_TASK_ID (from 0), JOB_COMPLETION_INDEX "
           "(from 0), AWS_BATCH_JOB_ARRAY_INDEX (from 0) and PARALLEL_SEQ (from 1) is set (see "
           "quendrilo simulate --help)";
    // The files are checked before any is played: a folder is refused even though a.txt comes
    // first.
    QTest::newRow("a file that is not a regular one")
        << QStringList{"backtest", "--shard", "1/2", "a.txt", "DIR"} << 2
        << "quendrilo: cannot cut 'DIR' into shards: it is not a regular file, and a shard reads "
           "its files twice";
    QTest::newRow("a missing file")
        << QStringList{"backtest", "--shard", "1/2", "a.txt", "DIR/missing.txt"} << 1
        << "quendrilo: cannot read 'DIR/missing.txt': No such file or directory";
    // The first pass refuses a bad file before any session is played.
    QTest::newRow("a bad spin in the last file")
        << QStringList{"backtest", "--shard", "0/2", "--csv", "out.csv", "a.txt", "bad.txt"} << 2
        << "bad.txt:2:3: '37' is not a roulette number (0 to 36)";
}

void TestShard::refused()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeTables(dir);
    writeFile(dir.filePath("bad.txt"), "1 2 3\n4 37\n");
    const QString folder = dir.filePath("folder");
    QDir().mkdir(folder);
    for (QString& arg : args)
        arg.replace("DIR", folder);
    // The current folder is set so that the relative names (a.txt, bad.txt, out.csv) resolve
    // inside the temporary folder. It is restored before the checks, so a failed check does not
    // leave it changed.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const Outcome o = runArgs(args);
    QDir::setCurrent(previous);
    QCOMPARE(QString::fromStdString(o.err), message.replace("DIR", folder) + "\n");
    QCOMPARE(o.status, status);
    // No records file is made for a refused run; for the bad spin, the first pass refuses before
    // out.csv is opened.
    QVERIFY(!QFile::exists(dir.filePath("out.csv")));
}

// The canonical text of a run is the one the documents give, and the
// records carry its hash.
void TestShard::runText()
{
    backtest::SimulateOptions simulate;
    simulate.sessions = 2000;
    simulate.spins = 200;
    simulate.common.settings.follow = {true, false, true};
    simulate.common.settings.stopLoss = {0, 0, 12};
    simulate.common.rules.bankroll = 500;
    simulate.common.rules.quitOnAlarm = true;
    simulate.common.jobs = 3;
    simulate.shard = backtest::Shard{2, 8};
    // The seed is passed apart from the options. The expected text has no line for jobs or the
    // shard, lists the stop-loss of all three pairs, and ends with "records 4".
    const std::string text = backtest::runText(simulate, 7);
    QCOMPARE(text, std::string("quendrilo run 1\n"
                               "command simulate\n"
                               "sessions 2000\n"
                               "seed 7\n"
                               "entries 200\n"
                               "follow nr,eo\n"
                               "stop-loss nr=0,pm=0,eo=12\n"
                               "bankroll 500\n"
                               "table-max none\n"
                               "target none\n"
                               "quit-on-alarm yes\n"
                               "records 4\n"));
    QTemporaryDir dir;
    const QString csv = dir.filePath("r.csv");
    // The pairs come in another order, and the shard (7/8) and jobs differ from those given to
    // runText. The hash still equals runHash of that text, so none of these enter it.
    const Outcome o = runArgs({"simulate", "--sessions", "2000", "--spins", "200", "--seed", "7",
                               "--follow", "eo,nr", "--stop-loss", "eo=12", "--bankroll", "500",
                               "--quit-on-alarm", "--shard", "7/8", "--csv", csv});
    QCOMPARE(o.status, 0);
    QCOMPARE(runsOf(readFile(csv)).value(0), QString::fromStdString(backtest::runHash(text)));

    // With a first session given, the session count is replaced by "open"; so two parts cut by
    // --first-session share a hash (see runHashTellsRunsApart).
    simulate.firstSession = 5;
    QVERIFY(backtest::runText(simulate, 7).find("\nsessions open\n") != std::string::npos);
    // Only a run with the flat player beside says so, before the records.
    simulate.common.compare = backtest::Compare::Flat;
    QVERIFY(
        backtest::runText(simulate, 7).ends_with("quit-on-alarm yes\ncompare flat\nrecords 4\n"));

    backtest::BacktestOptions backtest;
    backtest.session = 1000;
    // A backtest has no sessions or seed line. Each pair is written as a "file" line in the order
    // given: the first number in decimal, the second as 16 lowercase hex digits with leading
    // zeros.
    QCOMPARE(backtest::runText(backtest, {{20000, 0x0123456789abcdef}, {0, 0x2d06800538d394c2}}),
             std::string("quendrilo run 1\n"
                         "command backtest\n"
                         "entries 1000\n"
                         "follow nr\n"
                         "stop-loss nr=0,pm=0,eo=0\n"
                         "bankroll none\n"
                         "table-max none\n"
                         "target none\n"
                         "quit-on-alarm no\n"
                         "records 4\n"
                         "file 20000 0123456789abcdef\n"
                         "file 0 2d06800538d394c2\n"));
}

void TestShard::runHashTellsRunsApart_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<bool>("same");

    const QStringList simulate{"simulate", "--sessions", "6",     "--spins",     "30",  "--seed",
                               "7",        "--follow",   "nr,eo", "--stop-loss", "eo=3"};
    // The simulation with other values of some options, or more options.
    auto with = [&simulate](const QStringList& more) {
        // The simulation's arguments are copied, and each option in `more` is applied to the copy.
        QStringList args = simulate;
        for (qsizetype i = 0; i < more.size(); ++i) {
            // An item after the option that does not start with "--" is that option's value. For
            // example, {"--first-session", "7", "--sessions", "3"} replaces the 6 sessions with 3
            // and appends --first-session 7; {"--quit-on-alarm"} is appended alone.
            const bool value = i + 1 < more.size() && !more[i + 1].startsWith("--");
            const qsizetype at = args.indexOf(more[i]);
            if (value && at >= 0)
                args[at + 1] = more[i + 1];
            else
                args << more.mid(i, value ? 2 : 1);
            // Steps over the value just used.
            i += value ? 1 : 0;
        }
        return args;
    };
    // What does not change a record, or only cuts the run.
    QTest::newRow("jobs") << simulate << with({"--jobs", "3"}) << true;
    QTest::newRow("money unit") << simulate << with({"--unit", "2.5"}) << true;
    QTest::newRow("figures per entry") << simulate << with({"--per-entry", "e.csv"}) << true;
    QTest::newRow("a shard") << simulate << with({"--shard", "1/4"}) << true;
    // The seed is read as a number, so 007 is 7.
    QTest::newRow("the same seed written otherwise") << simulate << with({"--seed", "007"}) << true;
    QTest::newRow("the same pairs in another order")
        << simulate << with({"--follow", "eo,nr"}) << true;
    // What changes a record, or the run.
    QTest::newRow("seed") << simulate << with({"--seed", "8"}) << false;
    QTest::newRow("entries") << simulate << with({"--spins", "31"}) << false;
    QTest::newRow("sessions") << simulate << with({"--sessions", "7"}) << false;
    QTest::newRow("pairs") << simulate << with({"--follow", "nr,pm,eo"}) << false;
    QTest::newRow("stop-loss") << simulate << with({"--stop-loss", "eo=4"}) << false;
    QTest::newRow("bankroll") << simulate << with({"--bankroll", "100"}) << false;
    QTest::newRow("table maximum") << simulate << with({"--table-max", "9"}) << false;
    QTest::newRow("target") << simulate << with({"--target", "5"}) << false;
    QTest::newRow("quit on alarm") << simulate << with({"--quit-on-alarm"}) << false;
    QTest::newRow("the flat player beside") << simulate << with({"--compare", "flat"}) << false;
    // A run cut by --first-session does not know its whole.
    QTest::newRow("cut by --first-session, and the whole")
        << simulate << with({"--first-session", "1"}) << false;
    QTest::newRow("two parts cut by --first-session")
        << with({"--first-session", "1"}) << with({"--first-session", "7", "--sessions", "3"})
        << true;

    const QStringList backtest{"backtest", "--session", "30", "--follow", "nr,pm,eo"};
    // The copy has a.txt's bytes under another folder and name, with a space in it.
    QTest::newRow("the same bytes under another name")
        << backtest + QStringList{"a.txt", "b.txt"}
        << backtest + QStringList{"copy/other name.txt", "b.txt"} << true;
    QTest::newRow("a backtest's shard")
        << backtest + QStringList{"a.txt", "b.txt"}
        << backtest + QStringList{"--shard", "2/3", "--jobs", "3", "a.txt", "b.txt"} << true;
    // b2.txt differs from b.txt by one byte.
    QTest::newRow("one spin changed") << backtest + QStringList{"a.txt", "b.txt"}
                                      << backtest + QStringList{"a.txt", "b2.txt"} << false;
    QTest::newRow("the files in another order")
        << backtest + QStringList{"a.txt", "b.txt"} << backtest + QStringList{"b.txt", "a.txt"}
        << false;
    QTest::newRow("a file fewer") << backtest + QStringList{"a.txt", "b.txt"}
                                  << backtest + QStringList{"a.txt"} << false;
    QTest::newRow("session length")
        << backtest + QStringList{"a.txt"}
        << QStringList{"backtest", "--session", "31", "--follow", "nr,pm,eo", "a.txt"} << false;
}

// The run hash is the same for whatever does not change the records, and
// differs for whatever does; a file counts by its bytes alone.
void TestShard::runHashTellsRunsApart()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, same);
    QTemporaryDir dir;
    writeTables(dir);
    // The copy of a.txt, which the "same bytes under another name" row reads.
    QDir(dir.path()).mkdir("copy");
    QFile::copy(dir.filePath("a.txt"), dir.filePath("copy/other name.txt"));
    QByteArray changed = readFile(dir.filePath("b.txt"));
    // The character before the first space becomes '2' if it was '1', and '1' otherwise, so b2.txt
    // always differs from b.txt by exactly one byte.
    changed[changed.indexOf(' ') - 1] = changed[changed.indexOf(' ') - 1] == '1' ? '2' : '1';
    writeFile(dir.filePath("b2.txt"), changed);

    // QCOMPARE and QVERIFY return from the function they are in, which this lambda, returning a
    // string, cannot do. A failed run stops the whole test program with qFatal instead.
    auto runOf = [&dir](QStringList args) {
        for (QString& arg : args)
            if (arg.endsWith(".txt") || arg == "e.csv")
                arg = dir.filePath(arg);
        // Both runs write the same r.csv. Each call reads it back before the next run starts.
        const QString csv = dir.filePath("r.csv");
        const Outcome o = runArgs(args + QStringList{"--csv", csv});
        if (o.status != 0)
            qFatal("%s", o.err.c_str());
        const QStringList runs = runsOf(readFile(csv));
        // The hash must be one 16-character value, the same on every record, and there must be at
        // least one record.
        if (runs.isEmpty() || runs.count(runs.first()) != runs.size() || runs.first().size() != 16)
            qFatal("not one run hash on every record");
        return runs.first();
    };
    QCOMPARE(runOf(first) == runOf(second), same);
}

// Standard input, read once as it is played, is not known before the
// first record: its records have no run hash.
void TestShard::inputReadOnceHasNoRunHash()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("r.csv");
    // 50 spins in sessions of 20 are 20, 20 and 10, so there are three records, each with an empty
    // run column.
    const Outcome o = runArgs({"backtest", "--session", "20", "--csv", csv, "-"},
                              testdata::recordedSpinText(0, 50).toStdString());
    QCOMPARE(o.status, 0);
    QCOMPARE(runsOf(readFile(csv)), (QStringList{"", "", ""}));
}

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestShard)
#include "tst_shard.moc"
