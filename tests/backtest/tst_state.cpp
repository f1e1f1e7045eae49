// The summary's state (--state): the states of a run's shards add up to
// one summary whatever the split, the run's own but for percentiles read
// from bins, which it says; `summary` refuses parts of another run and
// parts given twice, names the shards or sessions missing with status 3,
// and refuses a state file it did not write, plainly.
#include "common/cli.h"
#include "common/qtest_std.h"
#include "common/recordedspins.h"
#include "input/contenthash.h"

#include <QtTest>

#include <cmath>
#include <string>
#include <vector>

using namespace quendrilo;
using namespace clitest;

namespace {

// The lines of a command's standard output after its first, the heading.
QString afterHeading(const std::string& out)
{
    const QString text = QString::fromStdString(out);
    return text.mid(text.indexOf(u'\n') + 1);
}

// The text of a state with its end line made again for its bytes: a
// state file edited so that only its content can refuse it.
QByteArray rehashed(const QByteArray& state)
{
    const QByteArray body = state.left(state.lastIndexOf("\nend ") + 1);
    const std::string hash = files::hashText(files::contentHash(
        std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
    return body + "end " + QByteArray::fromStdString(hash) + "\n";
}

// The numbers of a line of the summary's final-balance table.
QStringList cells(const QString& line)
{
    return line.split(u' ', Qt::SkipEmptyParts);
}

// Whether the summary of states `binned` is the run's `exact` but for
// percentiles read from bins, each within its bin's width, which its last
// line then says: what differs, or nothing.
QString differsOnlyInBins(const QString& exact, const QString& binned)
{
    const QString note = "Percentiles read from a state's bins";
    QStringList a = exact.split(u'\n'), b = binned.split(u'\n');
    const bool noted = b.size() >= 2 && b[b.size() - 2].startsWith(note);
    if (noted)
        b.removeAt(b.size() - 2);
    if (a.size() != b.size())
        return "other lines";
    bool differs = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        differs = true;
        const QStringList x = cells(a[i]), y = cells(b[i]);
        if (x.size() != y.size())
            return "line " + a[i];
        for (qsizetype c = 0; c < x.size(); ++c) {
            if (x[c] == y[c])
                continue;
            // The percentiles of the final balance (median, 5th, 95th),
            // and the bankroll needed, but for their words.
            const bool table = a[i].startsWith("total") || a[i].startsWith("flat") ||
                               a[i].startsWith("nr") || a[i].startsWith("pm") ||
                               a[i].startsWith("eo");
            const bool bankroll = a[i].startsWith("Bankroll needed") ||
                                  a[i].startsWith("Flat betting, bankroll needed");
            if (!(table && c >= 2 && c <= 4) && !bankroll)
                return "line " + a[i] + " against " + b[i];
            QString u = x[c], v = y[c];
            u.remove(u','), v.remove(u',');
            bool okU = false, okV = false;
            const double p = u.toDouble(&okU), q = v.toDouble(&okV);
            if (!okU || !okV || std::abs(p - q) > std::max(1.0, std::abs(p) / 32) + 0.05)
                return "line " + a[i] + " against " + b[i];
        }
    }
    if (differs && !noted)
        return "percentiles from bins, not said";
    return {};
}

} // namespace

class TestState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void splitsGiveOneSummary_data();
    void splitsGiveOneSummary();
    void refused_data();
    void refused();
    void missingParts_data();
    void missingParts();
    void hostileStates_data();
    void hostileStates();
    void stateOutput_data();
    void stateOutput();

private:
    QTemporaryDir dir_;
    QStringList simulate_;
};

void TestState::initTestCase()
{
    for (const char* name : {"SLURM_ARRAY_TASK_ID", "JOB_COMPLETION_INDEX",
                             "AWS_BATCH_JOB_ARRAY_INDEX", "PARALLEL_SEQ"})
        qunsetenv(name);
    writeFile(dir_.filePath("a.txt"), testdata::recordedSpinText(0, 2600));
    writeFile(dir_.filePath("b.txt"), testdata::recordedSpinText(2600, 1500));
    simulate_ = QStringList{"simulate", "--sessions",  "60",       "--spins",  "300",
                            "--seed",   "31",          "--follow", "nr,pm,eo", "--bankroll",
                            "400",      "--stop-loss", "nr=40"};
}

void TestState::splitsGiveOneSummary_data()
{
    QTest::addColumn<QStringList>("run");
    QTest::addColumn<bool>("exact"); // every percentile within -64 to 63

    QTest::newRow("a simulation with a bankroll") << simulate_ << false;
    QTest::newRow("a backtest over two files, money")
        << QStringList{"backtest", "--session", "300", "--follow", "nr,pm,eo", "--target",
                       "30",       "--unit",    "2.5", "A",        "B"}
        << false;
    QTest::newRow("a flat player beside") << simulate_ + QStringList{"--compare", "flat"} << false;
    QTest::newRow("small amounts")
        << QStringList{"simulate", "--sessions", "80", "--spins",    "12", "--seed",
                       "5",        "--follow",   "eo", "--bankroll", "20"}
        << true;
}

// The states of any split of a run into shards give the same summary, byte
// for byte; it is the run's own, but that a percentile read from a bin of
// more than one value is within the bin's width, and a last line says so.
void TestState::splitsGiveOneSummary()
{
    QFETCH(QStringList, run);
    QFETCH(bool, exact);
    run.replaceInStrings(QRegularExpression("^A$"), dir_.filePath("a.txt"));
    run.replaceInStrings(QRegularExpression("^B$"), dir_.filePath("b.txt"));
    const QStringList money = run.contains("--unit") ? QStringList{"--unit", "2.5"} : QStringList{};
    const QString one = dir_.filePath("one.state");
    const Outcome whole = runArgs(run + QStringList{"--state", one});
    QCOMPARE(whole.status, 0);
    const Outcome read = runArgs(QStringList{"summary"} + money << one);
    QCOMPARE(QString::fromStdString(read.err), QString());
    QCOMPARE(read.status, 0);
    QCOMPARE(differsOnlyInBins(afterHeading(whole.out), afterHeading(read.out)), QString());
    if (exact)
        QCOMPARE(afterHeading(read.out), afterHeading(whole.out));
    else
        QVERIFY(afterHeading(read.out) != afterHeading(whole.out));

    for (const int shards : {2, 3, 7, 70}) {
        QStringList states;
        for (int i = 0; i < shards; ++i) {
            states << dir_.filePath(QStringLiteral("%1-%2.state").arg(shards).arg(i));
            const Outcome o =
                runArgs(run + QStringList{"--shard", QStringLiteral("%1/%2").arg(i).arg(shards),
                                          "--state", states.last(), "--jobs", "2"});
            QCOMPARE(o.status, 0);
        }
        // In any order.
        std::reverse(states.begin(), states.end());
        const Outcome summed = runArgs(QStringList{"summary"} + money + states);
        QCOMPARE(QString::fromStdString(summed.err), QString());
        QCOMPARE(summed.status, 0);
        QCOMPARE(afterHeading(summed.out), afterHeading(read.out));
    }
}

void TestState::refused_data()
{
    QTest::addColumn<QStringList>("files"); // made by the run with these shards, or copies
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("another run")
        << QStringList{"0/2", "seed 32: 1/2"} << QStringList{}
        << "quendrilo: '1.state' is the state of another run than '0.state' (run H2 of 60 "
           "sessions, not run H1 of 60 sessions): a summary adds up the parts of one run";
    QTest::newRow("a shard given twice")
        << QStringList{"0/2", "copy of 0/2", "1/2"} << QStringList{}
        << "quendrilo: '1.state' holds shard 0 of 2, as '0.state' does: a shard given twice";
    QTest::newRow("sessions given twice")
        << QStringList{"0/2", "1/4", "3/4"} << QStringList{}
        << "quendrilo: '1.state' holds sessions 16 to 30, and '0.state' sessions 1 to 30: "
           "sessions given twice";
    QTest::newRow("the whole run and a shard")
        << QStringList{"2/3", "whole"} << QStringList{}
        << "quendrilo: '1.state' holds sessions 1 to 60, and '0.state' sessions 41 to 60: "
           "sessions given twice";
    QTest::newRow("records and a state")
        << QStringList{"0/2", "records of 1/2"} << QStringList{}
        << "quendrilo: '0.state' is a summary state and '1.state' records: a summary is of the "
           "one or the other";
    QTest::newRow("other pairs than the state's")
        << QStringList{"0/2"} << QStringList{"--follow", "nr"}
        << "quendrilo: --follow 'nr': '0.state' holds the state of a run with follow 'nr,pm,eo' "
           "(the summary takes them from the state)";
}

// Parts that do not add up to one run are refused with status 2, and
// nothing is printed.
void TestState::refused()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QStringList names;
    std::vector<std::string> hashes;
    for (QString made : files) {
        const QString name = QString::number(names.size()) + ".state";
        names << name;
        if (made.startsWith("copy of ")) {
            QFile::copy(dir.filePath(names.at(files.indexOf(made.mid(8)))), dir.filePath(name));
            continue;
        }
        QStringList run = simulate_;
        if (made.startsWith("seed 32: ")) {
            run.replace(run.indexOf("31"), "32");
            made = made.mid(9);
        }
        const bool records = made.startsWith("records of ");
        if (records)
            made = made.mid(11);
        if (made != "whole")
            run << "--shard" << made;
        const Outcome o = runArgs(run << (records ? "--csv" : "--state") << dir.filePath(name));
        QCOMPARE(o.status, 0);
        hashes.push_back(readFile(dir.filePath(name)).split('\n').value(1).mid(4).toStdString());
    }
    QDir::setCurrent(dir.path());
    const Outcome o = runArgs(QStringList{"summary"} + options + names);
    QDir::setCurrent(QDir::tempPath());
    message.replace("H1", QString::fromStdString(hashes.front()));
    message.replace("H2", QString::fromStdString(hashes.back()));
    QCOMPARE(QString::fromStdString(o.err), message + "\n");
    QCOMPARE(o.status, 2);
    QCOMPARE(o.out, std::string());
}

void TestState::missingParts_data()
{
    QTest::addColumn<QStringList>("parts"); // --shard I/N, or --first-session K:M
    QTest::addColumn<QString>("output");    // --state or --csv
    QTest::addColumn<QString>("missing");   // standard error; empty: none, status 0

    QTest::newRow("every shard") << QStringList{"0/3", "2/3", "1/3"} << "--state"
                                 << "";
    QTest::newRow("a shard and a range at the end")
        << QStringList{"0/5", "2/5"} << "--state"
        << "shards missing (the summary is of the 2 given of 5): --array=1,3-4";
    QTest::newRow("the first shard")
        << QStringList{"1/8", "2/8", "3/8", "4/8", "5/8", "6/8", "7/8"} << "--state"
        << "shards missing (the summary is of the 7 given of 8): "
           "--array=0";
    QTest::newRow("a shard that holds no session")
        << QStringList{"0/100", "1/100"} << "--state"
        << "shards missing (the summary is of the 2 given of 100): --array=2-99";
    QTest::newRow("shards of two splits, a gap")
        << QStringList{"0/2", "3/4"} << "--state"
        << "sessions missing (the summary is of the others): 31-45";
    QTest::newRow("shards of two splits, whole") << QStringList{"0/2", "3/4", "2/4"} << "--state"
                                                 << "";
    QTest::newRow("parts cut by --first-session")
        << QStringList{"1:10", "21:10", "41:5"} << "--state"
        << "sessions missing (the summary is of the others): 11-20,31-40";
    QTest::newRow("records: the gaps between their sessions")
        << QStringList{"1/4", "3/4"} << "--csv"
        << "sessions missing from the records (the summary is of the others): 'seed:31' 1-15,31-45";
    QTest::newRow("records: the last part cannot be told") << QStringList{"0/4", "1/4"} << "--csv"
                                                           << "";
}

// A part missing: the summary of the others on standard output, and what
// is missing on standard error, with status 3: the shards as Slurm's
// --array takes them, where the states know N; the sessions, numbered from
// 1, where they do not.
void TestState::missingParts()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, output);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    QStringList files;
    std::uint64_t sessions = 0;
    for (const QString& part : parts) {
        files << dir.filePath(QString::number(files.size()));
        QStringList run = simulate_;
        if (part.contains(u':')) {
            run.replace(run.indexOf("--sessions") + 1, part.section(u':', 1));
            run << "--first-session" << part.section(u':', 0, 0);
        } else {
            run << "--shard" << part;
        }
        const Outcome o = runArgs(run << output << files.last());
        QCOMPARE(o.status, 0);
        sessions += QString::fromStdString(o.out)
                        .section(u'\n', 1, 1)
                        .section(u',', 0, 0)
                        .section(u' ', 1)
                        .toULongLong();
    }
    const Outcome o = runArgs(QStringList{"summary"} + files);
    QCOMPARE(QString::fromStdString(o.err),
             missing.isEmpty() ? missing : "quendrilo: " + missing + "\n");
    QCOMPARE(o.status, missing.isEmpty() ? 0 : 3);
    QVERIFY(
        QString::fromStdString(o.out).contains(QStringLiteral("\nSessions: %1, ").arg(sessions)));
}

void TestState::hostileStates_data()
{
    QTest::addColumn<QByteArray>("key");  // the line that starts with it; CUT, FILE or MORE
    QTest::addColumn<QByteArray>("line"); // what takes its place
    QTest::addColumn<bool>("rehash");     // the end line made again
    QTest::addColumn<QString>("message"); // after the file's name

    const QString notOurs = ": not a summary state this program wrote: ";
    QTest::newRow("cut short") << QByteArray("CUT") << QByteArray() << false
                               << ": cut short: its last line is not its end line";
    QTest::newRow("a byte changed") << QByteArray("sessions") << QByteArray("sessions 16") << false
                                    << ": damaged: its bytes are not those its end line hashed";
    QTest::newRow("another version")
        << QByteArray("quendrilo") << QByteArray("quendrilo summary state 2") << false
        << ": a summary state of version 2, and this program reads version 1";
    QTest::newRow("not a state") << QByteArray("FILE") << QByteArray("quendrilo summary state\n")
                                 << false << ": not a summary state";
    QTest::newRow("sessions that do not add up")
        << QByteArray("sessions") << QByteArray("sessions 16") << true
        << notOurs + "figures that do not add up as a run's do";
    QTest::newRow("a range not its shard's")
        << QByteArray("range") << QByteArray("range 16 31") << true
        << notOurs + "line 5: a range that is not that of its shard";
    QTest::newRow("a bin that is none")
        << QByteArray("bins nr") << QByteArray("bins nr 1 -65 -65 -65:1") << true
        << notOurs + "line 19: the line bins does not hold counts in bins";
    QTest::newRow("a number past 64 bits")
        << QByteArray("rows") << QByteArray("rows 99999999999999999999") << true
        << notOurs + "line 12: '99999999999999999999' is not a number it can hold";
    QTest::newRow("a line out of its place") << QByteArray("entries") << QByteArray("rows 1")
                                             << true << notOurs + "line 11: not the line entries";
    QTest::newRow("a control byte") << QByteArray("spins") << QByteArray("spins dr\x1b[2Jawn")
                                    << true << notOurs + "line 8: spins are drawn or recorded";
    QTest::newRow("a flat player's figures said and missing")
        << QByteArray("compare") << QByteArray("compare flat") << true
        << notOurs + "line 25: no line flat-ended";
    // Lines of the flat player's, in the state of a run with --compare flat.
    QTest::newRow("the flat player ended by an alarm")
        << QByteArray("flat-ended")
        << QByteArray("flat-ended none 14 saturated 0 target 0 bankroll 0 table_max 0 alarm 1")
        << true << notOurs + "figures that do not add up as a run's do";
    QTest::newRow("the flat player's sessions that do not add up")
        << QByteArray("flat-ended")
        << QByteArray("flat-ended none 14 saturated 0 target 0 bankroll 0 table_max 0 alarm 0")
        << true << notOurs + "figures that do not add up as a run's do";
    QTest::newRow("larger than a state can be")
        << QByteArray("MORE") << QByteArray(1100000, '#') << false
        << ": more than the 1048576 bytes a summary state holds: not one this program wrote";
}

// A state file that is not one this program wrote, whole, in this version,
// is refused with status 2 and its name, and nothing is printed.
void TestState::hostileStates()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, line);
    QFETCH(bool, rehash);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString state = dir.filePath("s.state");
    const QStringList flat =
        key.startsWith("flat-") ? QStringList{"--compare", "flat"} : QStringList{};
    QCOMPARE(runArgs(simulate_ + flat + QStringList{"--shard", "1/4", "--state", state}).status, 0);
    QByteArray text = readFile(state);
    if (key == "CUT") {
        text = text.left(text.indexOf("\nbankroll-needed") + 1);
    } else if (key == "FILE") {
        text = line;
    } else if (key == "MORE") {
        text += line;
    } else {
        const qsizetype at = text.startsWith(key + ' ') ? 0 : text.indexOf('\n' + key + ' ') + 1;
        QVERIFY2(at > 0 || text.startsWith(key), key.constData());
        text = text.left(at) + line + text.mid(text.indexOf('\n', at));
    }
    writeFile(state, rehash ? rehashed(text) : text);
    const Outcome o = runArgs({"summary", state});
    QCOMPARE(QString::fromStdString(o.err), state + message + "\n");
    QCOMPARE(o.status, 2);
    QCOMPARE(o.out, std::string());
}

void TestState::stateOutput_data()
{
    QTest::addColumn<QStringList>("options"); // after the run's; OUT: the state
    QTest::addColumn<QByteArray>("before");   // OUT's bytes before; empty: none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("a new file") << QStringList{"--state", "OUT"} << QByteArray() << 0 << "";
    QTest::newRow("a state replaced")
        << QStringList{"--state", "OUT"} << QByteArray("quendrilo summary state 1\nrun none\n") << 0
        << "";
    QTest::newRow("a file of something else")
        << QStringList{"--state", "OUT"} << QByteArray("my notes\n") << 2
        << "quendrilo: cannot write 'OUT': it is not a CSV file of this program (--force "
           "replaces it)";
    QTest::newRow("forced") << QStringList{"--state", "OUT", "--force"} << QByteArray("my notes\n")
                            << 0 << "";
    QTest::newRow("the records' file too")
        << QStringList{"--state", "OUT", "--csv", "OUT"} << QByteArray() << 2
        << "quendrilo: 'OUT' is the same file as 'OUT'";
    QTest::newRow("a folder that is not there")
        << QStringList{"--state", "none/OUT"} << QByteArray() << 1
        << "quendrilo: cannot write 'none/OUT': No such file or directory";
}

// --state is written as --csv is: whole or not at all, and checked before
// the run against the other outputs and other programs' files.
void TestState::stateOutput()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, before);
    QFETCH(int, status);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    if (!before.isEmpty())
        writeFile(out, before);
    options.replaceInStrings(QRegularExpression("^OUT$"), out);
    options.replaceInStrings(QRegularExpression("^none/OUT$"), dir.filePath("none/out"));
    const Outcome o = runArgs(simulate_ + options);
    QCOMPARE(QString::fromStdString(o.err),
             error.isEmpty()
                 ? error
                 : QString(error)
                           .replace("'OUT'", "'" + out + "'")
                           .replace("'none/OUT'", "'" + dir.filePath("none/out") + "'") +
                       "\n");
    QCOMPARE(o.status, status);
    if (status != 0) {
        QCOMPARE(readFile(out), before);
        return;
    }
    QVERIFY(readFile(out).startsWith("quendrilo summary state 1\nrun "));
    // To standard output, the summary then on standard error.
    const Outcome piped = runArgs(simulate_ + QStringList{"--state", "-"});
    QCOMPARE(QByteArray::fromStdString(piped.out), readFile(out));
    QVERIFY(piped.err.starts_with("Simulation of 60 sessions"));
}

QTEST_APPLESS_MAIN(TestState)
#include "tst_state.moc"
