/*
 * Runs the program's replay mode end to end through runCli, which takes an argument list and a
 * standard input, either a string or a read function, and returns the exit status with what was
 * written to standard output and standard error. The expected exit statuses are 2 for usage errors
 * and refused spin tokens, 1 for read, write and memory failures, and 0 for success. On success
 * the notebook is a CRLF table, on standard output or in the carnet file. Several tests first make
 * a QTemporaryDir the current directory, so relative names such as spins.txt and out.csv land
 * there and a directory listing can prove that no stray file is left. Each data-driven slot has a
 * _data partner that QtTest calls first to fill its rows.
 */
#include "cli/commandline.h"
#include "common/cli.h"
#include "common/qtest_std.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace quendrilo::cli;
using namespace clitest;

namespace {

// `count` entries, 1 to 36 with no zero, ten to a line.
std::string manySpins(int count)
{
    std::string input;
    // The step 7 shares no factor with 36, so (i * 7) % 36 runs through all of 0 to 35 before
    // repeating, and adding 1 gives 1 to 36 with no zero; for example i = 0, 1 and 5 give 1, 8 and
    // 36. Entries i = 9, 19, ... end with a newline and the rest with a space, so a count that is
    // a multiple of ten ends in a newline.
    for (int i = 0; i < count; ++i)
        input += std::to_string(1 + (i * 7) % 36) + (i % 10 == 9 ? "\n" : " ");
    return input;
}

// Splits a CSV text into its records without their line ends. A final CRLF leaves one empty piece
// after the split, which is dropped, so an empty text gives an empty list.
QList<QByteArray> records(const std::string& csv)
{
    QList<QByteArray> rows = QByteArray::fromStdString(csv).split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    for (QByteArray& r : rows) {
        // Returning an empty list rather than failing here makes the caller's size or content
        // comparison fail whenever any record ends in a bare LF.
        if (!r.endsWith('\r'))
            return {}; // every record must end in CRLF
        r.chop(1);
    }
    return rows;
}

// The notebook's header row has 35 fields, the first of them empty, so 34 commas; an empty
// notebook row is therefore exactly 34 commas, as capacityStopNotebook checks.
const QByteArray kHeader = ",perm,cn,S-NR,T,S,cn,A-NR,T,S,cn,S-PM,T,S,cn,A-PM,T,S,cn,S-EO,T,S,"
                           "cn,A-EO,T,S,nrP,nrT,nrS,pmP,pmT,pmS,eoP,eoT,eoS";
// A carnet file written before, which a replay may replace.
const QByteArray kOldCarnet = kHeader + "\r\n1,a good notebook\r\n";

} // namespace

// Each private slot is one QtTest test; a slot named X_data supplies the rows that X reads with
// QFETCH.
class TestReplay : public QObject {
    Q_OBJECT

private slots:
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void refusedInput_data();
    void refusedInput();
    void missingFile();
    void unreadableInput_data();
    void unreadableInput();
    void byteOrderMarkAtTheStart();
    void endlessInputRefusedAtOnce();
    void outOfMemory();
    void readOnlyCarnet();
    void emptyInputGivesTheHeader();
    void notebookFromStandardInput();
    void stopLossLines();
    void settingsLinesApplyWhereTheyStand_data();
    void settingsLinesApplyWhereTheyStand();
    void capacityStop_data();
    void capacityStop();
    void capacityStopNotebook();
    void atomicWrite_data();
    void atomicWrite();
    void successfulWriteReplacesWhole();
    void writesThroughLinksAndPipes();
};

// Each row gives an argument list and the message expected between the "quendrilo: " prefix and
// the " (see --help)" suffix that usageErrors adds.
void TestReplay::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option")
        << QStringList{"--replay", "-", "--fast"} << "unknown option '--fast'";
    QTest::newRow("missing value") << QStringList{"--replay"} << "--replay needs a value";
    QTest::newRow("stray argument")
        << QStringList{"--replay", "-", "spins.txt"} << "unexpected argument 'spins.txt'";
    // A value that starts with "--" is not taken as the option's value; the message names both the
    // option and the token that was refused.
    QTest::newRow("value taken from the next option")
        << QStringList{"--replay", "-", "--carnet", "--follow", "nr"}
        << "--carnet: needs a value, and '--follow' is an option";
    QTest::newRow("pair twice in follow")
        << QStringList{"--replay", "-", "--follow", "nr,nr"} << "--follow: nr is given twice";
    QTest::newRow("version with more")
        << QStringList{"--version", "extra"} << "unexpected argument 'extra'";
    QTest::newRow("version with an option")
        << QStringList{"--version", "--follow", "nr"} << "--version takes no other argument";
    QTest::newRow("carnet without replay") << QStringList{"--carnet", "x.csv"}
                                           << "--carnet, --follow and --stop-loss go with --replay";
    QTest::newRow("bad pair in follow") << QStringList{"--replay", "-", "--follow", "nr,xx"}
                                        << "--follow: 'xx' is not one of nr, pm, eo";
    QTest::newRow("limit above 999") << QStringList{"--replay", "-", "--stop-loss", "nr=1000"}
                                     << "--stop-loss: '1000' is not a limit from 0 to 999";
    QTest::newRow("negative limit") << QStringList{"--replay", "-", "--stop-loss=eo=-1"}
                                    << "--stop-loss: '-1' is not a limit from 0 to 999";
    QTest::newRow("limit without pair") << QStringList{"--replay", "-", "--stop-loss", "10"}
                                        << "--stop-loss: '10' is not of the form pair=limit";
    QTest::newRow("pair twice") << QStringList{"--replay", "-", "--stop-loss", "nr=1,nr=2"}
                                << "--stop-loss: nr is given twice";
    QTest::newRow("option twice") << QStringList{"--replay", "a", "--replay", "b"}
                                  << "--replay is given twice";
    QTest::newRow("force twice") << QStringList{"--replay", "-",       "--carnet",
                                                "o",        "--force", "--force"}
                                 << "--force is given twice";
    QTest::newRow("force with a value")
        << QStringList{"--replay", "-", "--carnet", "o", "--force=yes"} << "--force takes no value";
    QTest::newRow("force without carnet")
        << QStringList{"--replay", "-", "--force"} << "--force goes with --carnet";
    QTest::newRow("force alone") << QStringList{"--force"} << "--force goes with --carnet";
    // An argument holding control bytes is echoed in $'...' form with the bytes escaped, so the
    // escape sequence is never written raw to the terminal.
    QTest::newRow("control bytes in an argument")
        << QStringList{"--replay", "-", "spins\x1b[31m.txt"}
        << "unexpected argument $'spins\\x1b[31m.txt'";
    QTest::newRow("control bytes in a value") << QStringList{"--replay", "-", "--follow", "n\nr"}
                                              << "--follow: $'n\\nr' is not one of nr, pm, eo";
    // Three problems stand in these arguments, but only one message is expected: the one about the
    // empty spin file name.
    QTest::newRow("no file before force") << QStringList{"--replay", "", "--force", "--follow", "x"}
                                          << "the spin file is needed, or - for standard input";
    QTest::newRow("force before the pairs")
        << QStringList{"--replay", "-", "--force", "--follow", "x"} << "--force goes with --carnet";
    // Here --force comes first in the arguments, yet the message expected is the one about options
    // that need --replay.
    QTest::newRow("pairs without replay, with force")
        << QStringList{"--force", "--stop-loss", "x"}
        << "--carnet, --follow and --stop-loss go with --replay";
    // An empty value is refused, never taken from the next argument.
    QTest::newRow("empty carnet after =") << QStringList{"--replay", "-", "--carnet="}
                                          << "--carnet: the file name is empty; - is "
                                             "standard output";
    QTest::newRow("empty carnet") << QStringList{"--replay", "-", "--carnet", ""}
                                  << "--carnet: the file name is empty; - is "
                                     "standard output";
    // The empty --carnet= is not filled from the next argument, so spins.txt stays a stray
    // argument and is the one reported.
    QTest::newRow("empty carnet, then a file")
        << QStringList{"--replay", "-", "--carnet=", "spins.txt"}
        << "unexpected argument 'spins.txt'";
    QTest::newRow("empty replay, then a file")
        << QStringList{"--replay=", "spins.txt"} << "unexpected argument 'spins.txt'";
    QTest::newRow("force with an empty value")
        << QStringList{"--replay", "-", "--carnet", "o", "--force="} << "--force takes no value";
    // What is not the window's is refused before the window is started.
    QTest::newRow("mistyped command")
        << QStringList{"simulte", "--sessions", "1"} << "unknown command 'simulte'";
    QTest::newRow("unknown option alone") << QStringList{"--bogus"} << "unknown option '--bogus'";
    // Qt's own options and their values, such as -platform offscreen and -reverse, pass without
    // complaint, so the stray spins.txt is what gets reported.
    QTest::newRow("Qt's options, then an argument")
        << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse", "spins.txt"}
        << "unexpected argument 'spins.txt'";
    QTest::newRow("Qt's options, then an unknown one")
        << QStringList{"-style", "fusion", "-qwindowtitle", "T", "-x"} << "unknown option '-x'";
    // A refused token of 60 characters is echoed as its first 40 followed by "'...".
    QTest::newRow("a long mistyped command")
        << QStringList{QString(60, u'q')} << "unknown command '" + QString(40, u'q') + "'...";
    // Echoed values are shortened as refused tokens are.
    QTest::newRow("a long pair") << QStringList{"--replay", "-", "--follow", QString(60, u'n')}
                                 << "--follow: '" + QString(40, u'n') +
                                        "'... is not one of nr, pm, eo";
    QTest::newRow("a long limit") << QStringList{"--replay", "-", "--stop-loss",
                                                 "nr=" + QString(60, u'9')}
                                  << "--stop-loss: '" + QString(40, u'9') +
                                         "'... is not a limit from 0 to 999";
    // The 40-character cut counts the two leading dashes, so only 38 letters of the option follow
    // them.
    QTest::newRow("a long option") << QStringList{"--replay", "-", "--" + QString(60, u'o')}
                                   << "unknown option '--" + QString(38, u'o') + "'...";
    QTest::newRow("a long value taken from the next option")
        << QStringList{"--replay", "-", "--carnet", "--" + QString(60, u'o')}
        << "--carnet: needs a value, and '--" + QString(38, u'o') + "'... is an option";
    // After "--" an argument is a name, even one that starts with '-'.
    QTest::newRow("an argument after --")
        << QStringList{"--replay", "-", "--", "-x"} << "unexpected argument '-x'";
}

void TestReplay::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    // Three valid spins are given as input so that the arguments, not the input, are what gets
    // refused.
    const Outcome o = runCli(argv, "1 2 3");
    // A usage error exits with status 2, writes nothing to standard output and writes exactly one
    // line to standard error.
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.empty());
    QCOMPARE(QString::fromStdString(o.err), "quendrilo: " + message + " (see --help)\n");
}

void TestReplay::helpAndVersion()
{
    const Outcome help = runCli({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(QString::fromStdString(help.out).contains("--replay FILE"));
    const Outcome version = runCli({"--version"});
    QCOMPARE(version.status, 0);
    QVERIFY(QString::fromStdString(version.out).startsWith("quendrilo "));
    // With no arguments at all the parsed mode is the window, not the command line.
    QCOMPARE(parseCommandLine({}).mode, Mode::Window);
}

void TestReplay::refusedInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("line");

    QTest::newRow("37") << QByteArray("1 2\n3\n10 2 37\n")
                        << "spins.txt:3:6: '37' is not a roulette number (0 to 36)";
    QTest::newRow("word") << QByteArray("5 five")
                          << "spins.txt:1:3: 'five' is not a roulette "
                             "number (0 to 36)";
    // The explicit length 3 keeps the NUL byte inside the input; it is echoed as $'\x00'.
    QTest::newRow("NUL") << QByteArray("5\n\0", 3)
                         << "spins.txt:2:1: $'\\x00' is not a roulette number (0 to 36)";
    // A byte-order mark anywhere but at the very start is not skipped; it becomes part of the
    // token it stands before.
    QTest::newRow("byte-order mark after the start")
        << QByteArray("5\n\xef\xbb\xbf"
                      "6\n")
        << "spins.txt:2:1: $'\\xef\\xbb\\xbf6' is not a roulette number (0 to 36)";
    // Past the capacity stop the run takes no more entries, but a bad token
    // still refuses the whole input: no capacity message, no notebook.
    QTest::newRow("after the capacity stop")
        << QByteArray::fromStdString(manySpins(12000) + "\n36 37\n")
        << "spins.txt:1202:4: '37' is not a roulette number (0 to 36)";
}

void TestReplay::refusedInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    writeFile("spins.txt", input);

    // A carnet and stop-loss limits are given so the test can show that a refused input writes
    // neither a notebook nor any alarm line.
    const Outcome o =
        runCli({"--replay", "spins.txt", "--carnet", "out.csv", "--stop-loss", "nr=1,pm=1,eo=1"});
    QCOMPARE(o.status, 2);
    QCOMPARE(QString::fromStdString(o.err), line + "\n");
    QVERIFY(o.out.empty());
    QVERIFY(!QFile::exists("out.csv"));
    // The listing also includes hidden files, so a leftover temporary file from a half-done write
    // would make this comparison fail.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"spins.txt"});
}

void TestReplay::missingFile()
{
    // A file that cannot be opened is a read failure, status 1, and the message carries the
    // system's error text.
    const Outcome o = runCli({"--replay", "/nonexistent/spins.txt"});
    QCOMPARE(o.status, 1);
    QCOMPARE(QString::fromStdString(o.err),
             "quendrilo: cannot read '/nonexistent/spins.txt': No such file or directory\n");
    QVERIFY(o.out.empty());
}

void TestReplay::emptyInputGivesTheHeader()
{
    // An input with no spins at all still gives a notebook holding just its header row.
    const Outcome o = runCli({"--replay", "-"}, "");
    QCOMPARE(o.status, 0);
    QVERIFY(o.err.empty());
    QCOMPARE(records(o.out), QList<QByteArray>{kHeader});
}

void TestReplay::notebookFromStandardInput()
{
    // The first non-zero spin only starts the history; the zero repeats
    // the previous row but for its number.
    const Outcome o = runCli({"--replay", "-"}, "32, 15 # a comment\n19 0\n");
    QCOMPARE(o.status, 0);
    const QList<QByteArray> rows = records(o.out);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], kHeader);
    QCOMPARE(rows[1], "1,15,1,N,1,0,1,R,1,0,1,M,1,0,1,P,1,0,1,O,1,0,1,E,1,0,,0,0,,0,0,,0,0");
    QCOMPARE(rows[2], "2,19,2,R,1,-1,1,N,1,0,2,P,1,-1,1,M,1,0,1,O,1,0,2,O,1,-1,,0,0,,0,0,O,2,0");
    // Everything from the first comma on must match, so the zero's row differs from the row before
    // it only in its first field.
    QCOMPARE(rows[3].mid(rows[3].indexOf(',')), rows[2].mid(rows[2].indexOf(',')));
    QVERIFY(rows[3].startsWith("3,"));
}

void TestReplay::stopLossLines()
{
    // The even/odd pair's balance is recorded at -2 by the spin 4; the
    // alarm comes with each later entry while it stays there.
    const Outcome o = runCli({"--replay", "-", "--stop-loss", "eo=2,nr=1", "--follow", "nr,eo"},
                             "32 15 19 4 21 0 2");
    QCOMPARE(o.status, 0);
    // Each alarm is one line on standard error, numbered by its entry; the notebook still goes to
    // standard output and the status stays 0.
    QCOMPARE(QString::fromStdString(o.err), QString("spin 5: STOP LOSE EVEN/ODD !!!!!\n"
                                                    "spin 6: STOP LOSE EVEN/ODD !!!!!\n"
                                                    "spin 7: STOP LOSE EVEN/ODD !!!!!\n"));
    // A limit of 3 is not reached.
    const Outcome quiet = runCli({"--replay", "-", "--stop-loss", "eo=3"}, "32 15 19 4 21 0 2");
    QVERIFY(quiet.err.empty());
}

void TestReplay::settingsLinesApplyWhereTheyStand_data()
{
    QTest::addColumn<QByteArray>("input"); // the spins of stopLossLines, with settings lines
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // A settings line carries the same option syntax as the command line; eo2 sets an even/odd
    // limit of 2, while none sets every limit to 0 and raises no alarm.
    const QByteArray eo2 = "# settings: --follow=nr,eo --stop-loss=nr=0,pm=0,eo=2\n";
    const QByteArray none = "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n";
    const QString alarm = "spin %1: STOP LOSE EVEN/ODD !!!!!\n";
    QTest::newRow("from the start, as the options would")
        << eo2 + "32 15 19 4 21 0 2\n"
        << QStringList() << 0 << alarm.arg(5) + alarm.arg(6) + alarm.arg(7);
    // The settings line stands after entry 5, so its limit first applies at entry 6, and entry 5
    // raises no alarm.
    QTest::newRow("set once the balance is down: from the next entry")
        << "32 15 19 4 21\n" + eo2 + "0 2\n"
        << QStringList() << 0 << alarm.arg(6) + alarm.arg(7);
    // The command line's eo=2 holds through entry 5 and raises its alarm, then the none line
    // replaces it before entries 6 and 7.
    QTest::newRow("the options', up to the first line, which replaces them")
        << "32 15 19 4 21\n" + none + "0 2\n"
        << QStringList{"--stop-loss", "eo=2"} << 0 << alarm.arg(5);
    // Settings text placed after spins on the same line is not read as settings, so no limit is
    // set and no alarm is expected.
    QTest::newRow("only from the line's first byte") << "32 15 19 4 21 " + eo2 + "0 2\n"
                                                     << QStringList() << 0 << QString();
    // A byte-order mark before the settings line and CRLF line ends still let the line be read as
    // settings.
    QTest::newRow("CRLF, and a byte-order mark")
        << "\xef\xbb\xbf" + QByteArray(eo2).replace("\n", "\r\n") + "32 15 19 4 21 0 2\r\n"
        << QStringList() << 0 << alarm.arg(5) + alarm.arg(6) + alarm.arg(7);
    QTest::newRow("a line that does not read refuses the file")
        << QByteArray("32 15 19 4 21\n# settings: --follow=nr,xx --stop-loss=nr=0\n0 2\n")
        << QStringList() << 2
        << QStringLiteral("spins.txt:2:1: the settings do not read: 'xx' is not one of nr, pm, "
                          "eo\n");
}

// A journal's settings lines apply from where they stand, as the changes
// of the window's controls did while its run was played; the command
// line's options hold from the start up to the first one.
void TestReplay::settingsLinesApplyWhereTheyStand()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    writeFile("spins.txt", input);
    std::vector<std::string> command{"--replay", "spins.txt", "--carnet", "out.csv"};
    for (const QString& a : args)
        command.push_back(a.toStdString());
    const Outcome o = runCli(command);
    QCOMPARE(QString::fromStdString(o.err), err);
    QCOMPARE(o.status, status);
    // The carnet file exists exactly when the run succeeds.
    QCOMPARE(QFile::exists("out.csv"), status == 0);
}

void TestReplay::capacityStop_data()
{
    QTest::addColumn<int>("zeros"); // entries of 0 first
    QTest::addColumn<int>("count"); // then entries 1 to 36
    QTest::addColumn<QString>("err");

    // The stop line's text, including its spacing and trailing space, must match byte for byte.
    const QString stop = "spin %1: limit of  progam is 9990 spin \n";
    const QString line = "quendrilo: at entry %1 of %2, the run holds its 9990 notebook rows and "
                         "meets the capacity stop";
    // With every entry non-zero the stop comes at entry 9992, and five leading zeros move it to
    // 9997. The count of entries not played is the total minus that entry: 10100 - 9992 = 108, and
    // 20005 - 9997 = 10008. A single entry after the stop gets the singular wording.
    QTest::newRow("the stop at the last entry")
        << 0 << 9992 << stop.arg(9992) + line.arg(9992).arg(9992) + "\n";
    QTest::newRow("an entry after the stop")
        << 0 << 9993
        << stop.arg(9992) + line.arg(9992).arg(9993) + "; the entry after it is not played\n";
    QTest::newRow("entries after the stop") << 0 << 10100
                                            << stop.arg(9992) + line.arg(9992).arg(10100) +
                                                   "; the 108 entries after it are not played\n";
    QTest::newRow("zeros first") << 5 << 20000
                                 << stop.arg(9997) + line.arg(9997).arg(20005) +
                                        "; the 10008 entries after it are not played\n";
}

// A replay longer than a run: the capacity message, and how many entries
// were read and never played.
void TestReplay::capacityStop()
{
    QFETCH(int, zeros);
    QFETCH(int, count);
    QFETCH(QString, err);
    std::string input;
    for (int i = 0; i < zeros; ++i)
        input += "0\n";
    // Leading zeros are added before the non-zero spins; meeting the capacity stop still ends with
    // status 0.
    const Outcome z = runCli({"--replay", "-"}, input + manySpins(count));
    QCOMPARE(z.status, 0);
    QCOMPARE(QString::fromStdString(z.err), err);
}

void TestReplay::capacityStopNotebook()
{
    // 10100 entries: the 9992nd meets the capacity check, is written at
    // row 9992 and ends the replay; row 9991 stays empty.
    const Outcome o = runCli({"--replay", "-"}, manySpins(10100));
    QCOMPARE(o.status, 0);
    const QList<QByteArray> rows = records(o.out);
    // Rows 1 to 9992 follow the header, so 9993 records in all.
    QCOMPARE(rows.size(), 9993);
    QCOMPARE(rows[9990].left(5), "9990,");
    // Row 9991 is written as an empty row, exactly 34 commas.
    QCOMPARE(rows[9991], QByteArray(34, ','));
    QVERIFY(rows[9992].startsWith("9992,"));
    // The spin of entry 9992 is the last one played.
    const int spin9992 = 1 + (9991 * 7) % 36;
    QVERIFY(rows[9992].startsWith("9992," + QByteArray::number(spin9992) + ","));
}

void TestReplay::atomicWrite_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");

    // A refused token gives status 2; a spin file never written gives status 1 because it cannot
    // be read.
    QTest::newRow("refused input") << QByteArray("1 2 x") << 2;
    QTest::newRow("missing input") << QByteArray() << 1;
}

void TestReplay::atomicWrite()
{
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("carnet.csv");
    writeFile(out, kOldCarnet);
    const QString in = dir.filePath("spins.txt");
    if (!input.isEmpty())
        writeFile(in, input);

    const Outcome o = runCli({"--replay", in.toStdString(), "--carnet", out.toStdString()});
    QCOMPARE(o.status, status);
    // In both cases the old carnet must come out byte for byte unchanged.
    QCOMPARE(readFile(out), kOldCarnet);
    // One file, the carnet, remains when no spin file was written and two when it was, so no
    // temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             input.isEmpty() ? 1 : 2);
}

void TestReplay::successfulWriteReplacesWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("carnet.csv");
    // The old content is far longer than the new notebook, so any leftover tail of x's would break
    // the record check below.
    writeFile(out, kHeader + "\r\n" + QByteArray(100000, 'x'));
    const Outcome o = runCli({"--replay", "-", "--carnet", out.toStdString()}, "1 2 3");
    QCOMPARE(o.status, 0);
    // With a carnet named, nothing goes to standard output.
    QVERIFY(o.out.empty());
    const QByteArray csv = readFile(out);
    // The input "1 2 3" gives the header and two rows, because the first entry only starts the
    // history.
    QCOMPARE(records(csv.toStdString()).size(), 3);
    // Only the carnet remains in the folder: no temporary file is left next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"carnet.csv"});

    // An OUT that cannot be written: the error is reported, nothing is left behind.
    const Outcome bad = runCli(
        {"--replay", "-", "--carnet", dir.filePath("no/such/dir.csv").toStdString()}, "1 2 3");
    QCOMPARE(bad.status, 1);
    QVERIFY(QString::fromStdString(bad.err).startsWith("quendrilo: cannot write '"));
    QVERIFY(bad.out.empty());
}

void TestReplay::writesThroughLinksAndPipes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // A link keeps being a link; the file it names gets the notebook.
    const QString target = dir.filePath("target.csv");
    writeFile(target, kOldCarnet);
    const QString link = dir.filePath("link.csv");
    // The carnet is named through a symbolic link to target.csv.
    QVERIFY(QFile::link(target, link));
    QCOMPARE(runCli({"--replay", "-", "--carnet", link.toStdString()}, "1 2").status, 0);
    QVERIFY(QFileInfo(link).isSymLink());
    // The file the link points to receives the new notebook, and the link itself is still a link.
    QVERIFY(readFile(target).startsWith(",perm,"));

    // A pipe is written as it stands, not replaced by a file.
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for writing blocks until some reader opens it, so a reader must already run
    // in another thread while runCli writes.
    std::thread reader([&] {
        QFile f(QString::fromLocal8Bit(fifo));
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    const Outcome o = runCli({"--replay", "-", "--carnet", fifo.toStdString()}, "1 2");
    // The join waits for the reader to reach end of file, which comes once the writer closes the
    // pipe.
    reader.join();
    QCOMPARE(o.status, 0);
    QVERIFY(received.startsWith(",perm,"));
    struct stat st {};
    QCOMPARE(::stat(fifo.constData(), &st), 0);
    // The pipe is still a FIFO afterwards, not replaced by a regular file.
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestReplay::unreadableInput_data()
{
    // Every %1 in the arguments and in the expected message is replaced by the temporary folder's
    // path.
    QTest::addColumn<QStringList>("args"); // %1: a folder, with carnet.csv in it
    QTest::addColumn<QString>("stdinKind");
    QTest::addColumn<QString>("error");

    const QStringList carnet{"--carnet", "%1/carnet.csv", "--stop-loss", "nr=1,pm=1,eo=1"};
    QTest::newRow("a folder") << QStringList{"--replay", "%1"} + carnet << ""
                              << "quendrilo: cannot read '%1': Is a directory";
    QTest::newRow("the current folder") << QStringList{"--replay", "."} + carnet << ""
                                        << "quendrilo: cannot read '.': Is a directory";
    QTest::newRow("standard input closed")
        << QStringList{"--replay", "-"} + carnet << "closed"
        << "quendrilo: cannot read '<stdin>': Bad file descriptor";
    QTest::newRow("standard input a folder") << QStringList{"--replay", "-"} + carnet << "folder"
                                             << "quendrilo: cannot read '<stdin>': Is a directory";
    // The failing reader serves its spins and then an I/O error; the expected output holds only
    // that one error line, with no alarm and no capacity message.
    QTest::newRow("I/O error after many spins")
        << QStringList{"--replay", "-"} + carnet << "failing"
        << "quendrilo: cannot read '<stdin>': Input/output error";
    QTest::newRow("the same to standard output")
        << QStringList{"--replay", "-", "--stop-loss", "nr=1"} << "failing"
        << "quendrilo: cannot read '<stdin>': Input/output error";
    // UTF-8 letters and a backslash are echoed as they are, in plain quotes.
    QTest::newRow("accents and a backslash in the name")
        << QStringList{"--replay", "%1/sp\xc3\xafns\\1.txt"} + carnet << ""
        << "quendrilo: cannot read '%1/sp\xc3\xafns\\1.txt': No such file or directory";
    // Control bytes force the $'...' form, with ESC shown as \x1b and BEL as \x07.
    QTest::newRow("control bytes in the name")
        << QStringList{"--replay", "%1/no\x1b]0;x\a"} + carnet << ""
        << "quendrilo: cannot read $'%1/no\\x1b]0;x\\x07': No such file or directory";
}

// The input cannot be read, at the start or in the middle: one line, status
// 1, and nothing else written: no alarm, no notebook, the old carnet kept.
void TestReplay::unreadableInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, stdinKind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    writeFile(dir.filePath("carnet.csv"), kOldCarnet);
    for (QString& a : args)
        a.replace("%1", dir.path());

    int fd = -1;
    quendrilo::files::ReadFunction stdIn;
    if (stdinKind == "closed" || stdinKind == "folder") {
        // The folder itself is opened as a descriptor, so reading from it fails with "Is a
        // directory".
        fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        stdIn = quendrilo::files::descriptorReader(fd);
        // For "closed", the reader keeps a descriptor number whose file is then closed, so its
        // reads fail with "Bad file descriptor".
        if (stdinKind == "closed") {
            ::close(fd); // its number is now that of no open file
            fd = -1;
        }
    } else {
        // Ten thousand spins that raise alarms, then a failure.
        const std::string spins = manySpins(10000);
        std::size_t given = 0;
        // The lambda is mutable so that given, the count of bytes already served, persists between
        // calls. Once every byte of the spins has been served, each call sets errno to EIO and
        // returns -1.
        stdIn = [spins, given](char* buffer, std::size_t size) mutable -> std::ptrdiff_t {
            if (given == spins.size()) {
                errno = EIO;
                return -1;
            }
            // Each call serves at most 1000 bytes, so the spins arrive over many reads before the
            // failure; std::string::copy returns how many bytes it copied.
            const std::size_t n = spins.copy(buffer, std::min<std::size_t>(size, 1000), given);
            given += n;
            return std::ptrdiff_t(n);
        };
    }
    const Outcome o = runCli(toStd(args), stdIn);
    // The folder's descriptor is closed only after the run, and only when it is still open.
    if (fd >= 0)
        ::close(fd);
    QCOMPARE(o.status, 1);
    QCOMPARE(QString::fromStdString(o.err), QString(error).replace("%1", dir.path()) + "\n");
    QVERIFY(o.out.empty());
    // The old carnet is kept unchanged, and the listing below shows that no temporary file was
    // left in the folder.
    QCOMPARE(readFile(dir.filePath("carnet.csv")), kOldCarnet);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"carnet.csv"});
}

void TestReplay::byteOrderMarkAtTheStart()
{
    const Outcome withMark = runCli({"--replay", "-"}, "\xef\xbb\xbf"
                                                       "32, 15 # a comment\r\n19 0\r\n");
    const Outcome without = runCli({"--replay", "-"}, "32, 15 # a comment\r\n19 0\r\n");
    QCOMPARE(withMark.status, 0);
    QVERIFY(withMark.err.empty());
    QCOMPARE(records(withMark.out).size(), 4);
    // A leading byte-order mark is skipped, and CRLF line ends are accepted, so both inputs give
    // the same notebook byte for byte.
    QCOMPARE(withMark.out, without.out);
}

// NUL bytes are no separator: /dev/zero is one endless token, refused with
// its place after the first piece read, not read forever.
void TestReplay::endlessInputRefusedAtOnce()
{
    const Outcome o = runCli({"--replay", "/dev/zero"});
    QCOMPARE(o.status, 2);
    // The refused token is echoed as 40 escaped NULs and then "'...", placed at 1:1.
    QCOMPARE(QString::fromStdString(o.err), "/dev/zero:1:1: $'" + QString("\\x00").repeated(40) +
                                                "'... is not a roulette number (0 to 36)\n");
    QVERIFY(o.out.empty());
}

void TestReplay::outOfMemory()
{
    const Outcome o = runCli({"--replay", "-"},
                             [](char*, std::size_t) -> std::ptrdiff_t { throw std::bad_alloc(); });
    QCOMPARE(o.status, 1);
    QCOMPARE(o.err, "quendrilo: out of memory\n");
    QVERIFY(o.out.empty());
}

// A read-only carnet is refused, as cp refuses it, unless --force; then it
// is replaced and stays read-only.
void TestReplay::readOnlyCarnet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("carnet.csv");
    writeFile(out, kOldCarnet);
    // All write bits are cleared, leaving the carnet readable by everyone but writable by no one.
    QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const Outcome refused = runCli({"--replay", "-", "--carnet", out.toStdString()}, "1 2 3");
    QCOMPARE(refused.status, 1);
    QCOMPARE(QString::fromStdString(refused.err),
             "quendrilo: cannot write '" + out +
                 "': the file is read-only (--force replaces it)\n");
    QCOMPARE(readFile(out), kOldCarnet);

    const Outcome forced =
        runCli({"--replay", "-", "--carnet", out.toStdString(), "--force"}, "1 2 3");
    QCOMPARE(forced.status, 0);
    QVERIFY(forced.err.empty());
    QCOMPARE(records(readFile(out).toStdString()).size(), 3);
    // After the forced replacement the carnet still has no write bit set.
    QCOMPARE(QFileInfo(out).permissions() &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"carnet.csv"});
}

// Builds a main that runs the TestReplay slots without creating any QApplication object.
QTEST_APPLESS_MAIN(TestReplay)
#include "tst_replay.moc"
