// A command's files checked together before any is read: an output that is
// one of the inputs, or a file of something else, is refused, and so is an
// input given twice; "-" is standard input and standard output. Each
// command is run whole, with a standard input that must not be read.
#include "common/cli.h"
#include "common/qtest_std.h"

#include <QtTest>

#include <string>

#include <unistd.h>

using namespace clitest;

namespace {

const QByteArray kNotebookHeader =
    ",perm,cn,S-NR,T,S,cn,A-NR,T,S,cn,S-PM,T,S,cn,A-PM,T,S,cn,S-EO,T,S,cn,A-EO,T,S,nrP,nrT,nrS,"
    "pmP,pmT,pmS,eoP,eoT,eoS\r\n";
// The records' header of version 1.0.0.
const QByteArray kRecordsHeader =
    "source,session,first,entries,rows,nr_final,pm_final,eo_final,total_final,nr_low,pm_low,"
    "eo_low,total_low,nr_max_stake,pm_max_stake,eo_max_stake,nr_alarm,pm_alarm,eo_alarm\r\n";

// Makes the files of a row in `dir`: "name=content", "name->target" (a
// symbolic link), "name=>target" (a hard link).
void makeFiles(const QDir& dir, const QStringList& files)
{
    for (const QString& f : files) {
        // Rows are made in list order, so a hard link's target must come earlier in the list. "=>"
        // is tested before the plain case because a hard link also holds '='; each form needs a
        // name of at least one character before its sign.
        if (const qsizetype at = f.indexOf(u"=>"); at > 0) {
            // The folders of the link's name are made first, so "sub/out.csv=>a.txt" works with no
            // "sub" made before it.
            dir.mkpath(QFileInfo(dir.filePath(f.left(at))).path());
            if (::link(QFile::encodeName(dir.filePath(f.mid(at + 2))).constData(),
                       QFile::encodeName(dir.filePath(f.left(at))).constData()) != 0)
                qFatal("cannot link %s", qPrintable(f));
        } else if (const qsizetype arrow = f.indexOf(u"->"); arrow > 0) {
            // The target is stored as written, unresolved, so "y.csv->x.csv" points at x.csv in
            // the same folder even when x.csv does not exist. No folder is made here: row "a link
            // to nothing in another folder" makes sub with "sub/keep=" first.
            if (!QFile::link(f.mid(arrow + 2), dir.filePath(f.left(arrow))))
                qFatal("cannot link %s", qPrintable(f));
        } else {
            const qsizetype eq = f.indexOf(u'=');
            // A row without '=' fails the test here; QVERIFY returns from makeFiles only, and the
            // failure is reported for the row.
            QVERIFY(eq > 0);
            dir.mkpath(QFileInfo(dir.filePath(f.left(eq))).path());
            // The content is everything after the first '=', written as UTF-8; "out.csv=" makes an
            // empty file.
            writeFile(dir.filePath(f.left(eq)), f.mid(eq + 1).toUtf8());
        }
    }
}

// Snapshots every file under dir, subfolders and hidden ones too, as its path relative to dir and
// its bytes; two snapshots differ if a file is created, removed or changed.
QMap<QString, QByteArray> contents(const QDir& dir)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all.insert(dir.relativeFilePath(path), readFile(path));
    }
    return all;
}

} // namespace

// Runs whole commands against files made for each row, checking which file combinations are
// refused before any reading and which are accepted and written.
class TestCommandFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
};

// Each row changes into its own temporary folder and comes back here, so the process never stays
// in a folder that is removed when its QTemporaryDir ends.
void TestCommandFiles::initTestCase()
{
    // The tests are run from a folder of their own.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestCommandFiles::refused_data()
{
    QTest::addColumn<QStringList>("files"); // made first in a fresh folder
    QTest::addColumn<QStringList>("args");  // run in that folder
    // 2 for a combination refused by the checks; 1 when the system cannot open an output, as in
    // the last row.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QString spins = "a.txt=1 2 3 4 5\n";
    const QString other = "b.txt=6 7 8 9\n";
    QTest::newRow("the carnet is the input")
        << QStringList{spins} << QStringList{"replay", "a.txt", "--carnet", "a.txt"} << 2
        << "quendrilo: cannot write 'a.txt': it is one of the files read";
    // a.txt is an output and is also given twice as an input, yet the message is about writing:
    // the output check comes first, and --force does not lift it.
    QTest::newRow("the csv is one of the inputs, --force and all")
        << QStringList{spins, other}
        << QStringList{"backtest", "--session", "2", "--force", "--csv", "a.txt", "b.txt", "a.txt"}
        << 2 << "quendrilo: cannot write 'a.txt': it is one of the files read";
    // A symbolic link is resolved, so the output is refused by what it points at, not by its name.
    QTest::newRow("a link to the input")
        << QStringList{spins, "out.csv->a.txt"}
        << QStringList{"replay", "a.txt", "--carnet", "out.csv"} << 2
        << "quendrilo: cannot write 'out.csv': it is one of the files read";
    // A hard link is the same file under another path; the message keeps the output's name as
    // typed.
    QTest::newRow("another name of the input")
        << QStringList{spins, "sub/out.csv=>a.txt"}
        << QStringList{"backtest", "--csv", "./sub/out.csv", "./a.txt"} << 2
        << "quendrilo: cannot write './sub/out.csv': it is one of the files read";
    QTest::newRow("an input twice")
        << QStringList{spins, other} << QStringList{"backtest", "a.txt", "b.txt", "a.txt"} << 2
        << "quendrilo: 'a.txt' is given twice";
    // "sub/x=1" only makes the folder sub, so "sub/../a.txt" resolves to a.txt; the later name is
    // reported against the earlier one.
    QTest::newRow("an input under two names")
        << QStringList{spins, "sub/x=1"} << QStringList{"backtest", "a.txt", "sub/../a.txt"} << 2
        << "quendrilo: 'sub/../a.txt' is the same file as 'a.txt'";
    // No file is needed: "-" twice is refused and the empty standard input is never read.
    QTest::newRow("standard input twice")
        << QStringList{} << QStringList{"backtest", "-", "--session", "3", "-"} << 2
        << "quendrilo: standard input is given twice";
    // b.txt holds spins, not a header of this program, so it is not replaced without --force (see
    // the forced row of accepted_data).
    QTest::newRow("a permanence as the carnet")
        << QStringList{spins, other} << QStringList{"replay", "a.txt", "--carnet", "b.txt"} << 2
        << "quendrilo: cannot write 'b.txt': it is not a CSV file of this program (--force "
           "replaces it)";
    QTest::newRow("a permanence as the records of a simulation")
        << QStringList{spins}
        << QStringList{"simulate", "--sessions", "3", "--spins", "5", "--csv", "a.txt"} << 2
        << "quendrilo: cannot write 'a.txt': it is not a CSV file of this program (--force "
           "replaces it)";
    // The header must match as a whole; a text that only begins like the records is still not
    // theirs.
    QTest::newRow("a text that starts like records")
        << QStringList{spins, "r.csv=source,session,first,entries,rowsXYZ\n"}
        << QStringList{"backtest", "a.txt", "--csv", "r.csv"} << 2
        << "quendrilo: cannot write 'r.csv': it is not a CSV file of this program (--force "
           "replaces it)";
    QTest::newRow("the figures per entry over the records")
        << QStringList{spins}
        << QStringList{"backtest", "a.txt", "--csv", "out.csv", "--per-entry", "./out.csv"} << 2
        << "quendrilo: './out.csv' is the same file as 'out.csv'";
    // A link to nothing makes the file it names: the same file as an
    // output given by that name, whichever option names which.
    QTest::newRow("the figures per entry through a link to nothing")
        << QStringList{spins, "y.csv->x.csv"}
        << QStringList{"backtest", "a.txt", "--csv", "x.csv", "--per-entry", "y.csv"} << 2
        << "quendrilo: 'y.csv' is the same file as 'x.csv'";
    // Across these rows, the --per-entry name is reported first and the --csv name second,
    // whatever their order on the command line.
    QTest::newRow("the records through a link to nothing")
        << QStringList{spins, "y.csv->x.csv"}
        << QStringList{"backtest", "a.txt", "--per-entry", "x.csv", "--csv", "y.csv"} << 2
        << "quendrilo: 'x.csv' is the same file as 'y.csv'";
    QTest::newRow("a link to nothing in another folder")
        << QStringList{spins, "sub/keep=", "d.csv->sub/c.csv"}
        << QStringList{"simulate", "--sessions",  "2",           "--spins", "3",
                       "--csv",    "./sub/c.csv", "--per-entry", "d.csv"}
        << 2 << "quendrilo: 'd.csv' is the same file as './sub/c.csv'";
    // e.csv leads to x.csv through two links, and x.csv does not exist yet; the chain is still
    // followed to the same file.
    QTest::newRow("links to nothing in a row")
        << QStringList{spins, "e.csv->f.csv", "f.csv->x.csv"}
        << QStringList{"backtest", "a.txt", "--csv", "e.csv", "--per-entry", "x.csv"} << 2
        << "quendrilo: 'x.csv' is the same file as 'e.csv'";
    QTest::newRow("standard output for both")
        << QStringList{spins}
        << QStringList{"simulate", "--sessions", "2",           "--spins", "3",
                       "--csv",    "-",          "--per-entry", "-"}
        << 2
        << "quendrilo: standard output is given twice (--csv - and --per-entry -): name a file for "
           "one of them, such as --per-entry out.csv";
    QTest::newRow("the figures per entry over the input")
        << QStringList{spins} << QStringList{"backtest", "a.txt", "--per-entry", "a.txt"} << 2
        << "quendrilo: cannot write 'a.txt': it is one of the files read";
    QTest::newRow("a summary's input twice")
        << QStringList{"r.csv=" + QString::fromLatin1(kRecordsHeader)}
        << QStringList{"summary", "r.csv", "./r.csv"} << 2
        << "quendrilo: './r.csv' is the same file as 'r.csv'";
    // The folder "no" does not exist, so opening fails with the system's message and status 1
    // rather than a refusal with status 2.
    QTest::newRow("a folder that is not there")
        << QStringList{spins} << QStringList{"replay", "a.txt", "--carnet", "no/out.csv"} << 1
        << "quendrilo: cannot write 'no/out.csv': No such file or directory";
}

// Refused before anything is read: standard input is never touched, and
// every file stays as it was.
void TestCommandFiles::refused()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    makeFiles(dir, files);
    // Taken before the command runs, to prove at the end that it created, removed and changed
    // nothing.
    const auto before = contents(dir);
    QVERIFY(QDir::setCurrent(tmp.path()));

    bool read = false;
    // Any call of the reader marks standard input as touched; it returns 0, so an unexpected read
    // sees an empty input.
    const Outcome o = runCli(toStd(args), [&read](char*, std::size_t) -> std::ptrdiff_t {
        read = true;
        return 0;
    });
    // Done before the checks, since a failing QCOMPARE returns at once and would otherwise leave
    // the process in a folder about to be removed.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(QString::fromStdString(o.err), message + "\n");
    QCOMPARE(o.status, status);
    QVERIFY(o.out.empty());
    QVERIFY(!read);
    // Links count too: a dangling link that gained a target file would make a new entry.
    QCOMPARE(contents(dir), before);
}

void TestCommandFiles::accepted_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("args");
    // Read through dir after leaving the folder, so the name is relative to the row's temporary
    // folder.
    QTest::addColumn<QString>("written");  // the file that gets the output, "" for none
    QTest::addColumn<QByteArray>("start"); // what the output starts with

    const QString spins = "a.txt=1 2 3 4 5\n";
    QTest::newRow("a new carnet") << QStringList{spins}
                                  << QStringList{"replay", "a.txt", "--carnet", "out.csv"}
                                  << "out.csv" << kNotebookHeader;
    QTest::newRow("a notebook replaced")
        << QStringList{spins, "out.csv=" + kNotebookHeader + "1,2,3\r\n"}
        << QStringList{"replay", "a.txt", "--carnet", "out.csv"} << "out.csv" << kNotebookHeader;
    // An empty file is replaced without --force, like a file of this program.
    QTest::newRow("an empty file")
        << QStringList{spins, "out.csv="} << QStringList{"backtest", "a.txt", "--csv", "out.csv"}
        << "out.csv" << QByteArray("source,");
    QTest::newRow("records of version 1.0.0")
        << QStringList{spins, "out.csv=" + kRecordsHeader + "a.txt,1,1,5,4\r\n"}
        << QStringList{"backtest", "a.txt", "--csv", "out.csv"} << "out.csv"
        << QByteArray("source,");
    // chopped(2) takes off the header's "\r\n" so the two extra columns continue its line; a
    // header that begins with the 1.0.0 columns and adds more is accepted.
    QTest::newRow("records with more columns")
        << QStringList{spins,
                       "out.csv=" + kRecordsHeader.chopped(2) + ",nr_staked,total_staked\r\n"}
        << QStringList{"simulate", "--sessions", "1", "--spins", "3", "--csv", "out.csv"}
        << "out.csv" << QByteArray("source,");
    // A carnet's file may be replaced by records: any file of this program may take either output.
    QTest::newRow("a notebook as the records")
        << QStringList{spins, "out.csv=" + kNotebookHeader}
        << QStringList{"backtest", "a.txt", "--csv", "out.csv"} << "out.csv"
        << QByteArray("source,");
    QTest::newRow("a file of something else, forced")
        << QStringList{spins, "b.txt=6 7 8"}
        << QStringList{"replay", "a.txt", "--carnet", "b.txt", "--force"} << "b.txt"
        << kNotebookHeader;
    QTest::newRow("the carnet to standard output")
        << QStringList{spins} << QStringList{"replay", "a.txt", "--carnet", "-"} << ""
        << kNotebookHeader;
    QTest::newRow("the records to standard output")
        << QStringList{spins} << QStringList{"backtest", "--csv", "-", "a.txt"} << ""
        << QByteArray("source,");
    // A device is written to without the header check; the empty start accepts any output, and
    // nothing reaches o.out.
    QTest::newRow("a device") << QStringList{spins}
                              << QStringList{"replay", "a.txt", "--carnet", "/dev/null"} << ""
                              << QByteArray();
    QTest::newRow("figures per entry replaced")
        << QStringList{spins, "pe.csv=entry,playing,p05,median,p95\r\n1,1,0.0,0.0,0.0\r\n"}
        << QStringList{"backtest", "a.txt", "--per-entry", "pe.csv"} << "pe.csv"
        << QByteArray("entry,playing,p05,median,p95\r\n1,1,");
    // y.csv points at the missing z.csv, so the records create z.csv through the link, while x.csv
    // is a separate file and is not refused.
    QTest::newRow("a link to nothing beside another output")
        << QStringList{spins, "y.csv->z.csv"}
        << QStringList{"backtest", "a.txt", "--csv", "y.csv", "--per-entry", "x.csv"} << "z.csv"
        << QByteArray("source,");
    // The old file has flat_ columns; without --compare the new header has none, and the whole
    // file is replaced.
    QTest::newRow("figures per entry with the flat player's replaced")
        << QStringList{spins,
                       "pe.csv=entry,playing,p05,median,p95,flat_p05,flat_median,flat_p95\r\n"
                       "1,1,0.0,0.0,0.0,0.0,0.0,0.0\r\n"}
        << QStringList{"backtest", "a.txt", "--per-entry", "pe.csv"} << "pe.csv"
        << QByteArray("entry,playing,p05,median,p95\r\n1,1,");
    QTest::newRow("records with the flat player's replaced")
        << QStringList{spins, "out.csv=" + kRecordsHeader.chopped(2) +
                                  ",flat_total_final,flat_total_low\r\na.txt,1,1,5,4\r\n"}
        << QStringList{"backtest", "a.txt", "--compare", "flat", "--csv", "out.csv"} << "out.csv"
        << QByteArray("source,");
    QTest::newRow("standard input and a file")
        << QStringList{spins} << QStringList{"backtest", "-", "a.txt", "--csv", "out.csv"}
        << "out.csv" << QByteArray("source,");
}

void TestCommandFiles::accepted()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, args);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    makeFiles(dir, files);
    QVERIFY(QDir::setCurrent(tmp.path()));
    // This input is read only by the row that names "-".
    const Outcome o = runCli(toStd(args), "17 22\n");
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    // With the records on standard output, the summary goes to standard error.
    const bool recordsOut = args.first() == u"backtest" && written.isEmpty();
    // The message shows standard error when the check fails.
    QVERIFY2(recordsOut ? o.err.starts_with("Backtest of 'a.txt'") : o.err.empty(), o.err.c_str());
    QCOMPARE(o.status, 0);
    // With no file written, the output is looked for on standard output.
    if (written.isEmpty())
        QVERIFY(QByteArray::fromStdString(o.out).startsWith(start));
    else
        QVERIFY(readFile(dir.filePath(written)).startsWith(start));
}

QTEST_GUILESS_MAIN(TestCommandFiles)
#include "tst_commandfiles.moc"
