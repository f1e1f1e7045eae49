// The rules of the command line of backtests and simulations: an empty
// value never takes the next argument, a signed number is answered with
// its range, "--" ends the options, what should not be there is said
// before what is missing, a stop-loss goes with a pair that is played, and
// --quit-on-alarm with a stop-loss.
#include "cli/commandline.h"
#include "common/cli.h"

#include <QtTest>

#include <string>

using namespace quendrilo;
using namespace clitest;

class TestParse : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
};

void TestParse::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // before " (see quendrilo COMMAND --help)"

    // --csv="$OUT" with OUT unset.
    QTest::newRow("empty csv after =") << QStringList{"backtest", "--csv=", "a.txt", "b.txt"}
                                       << "--csv: the file name is empty; - is standard output";
    QTest::newRow("empty csv") << QStringList{"backtest", "--csv", "", "a.txt"}
                               << "--csv: the file name is empty; - is standard output";
    QTest::newRow("empty csv of a simulation")
        << QStringList{"simulate", "--sessions", "1", "--spins", "1", "--csv="}
        << "--csv: the file name is empty; - is standard output";
    QTest::newRow("empty file") << QStringList{"backtest", "a.txt", ""}
                                << "the spin file is needed, or - for standard input";
    QTest::newRow("empty number after =") << QStringList{"backtest", "--session=", "5", "a.txt"}
                                          << "--session: '' is not a whole number from 1 to 9990";
    // Signed numbers are numbers out of range, not options.
    QTest::newRow("negative session") << QStringList{"backtest", "--session", "-5", "a.txt"}
                                      << "--session: '-5' is not a whole number from 1 to 9990";
    QTest::newRow("negative fraction of jobs")
        << QStringList{"backtest", "--jobs", "-.5", "a.txt"}
        << "--jobs: '-.5' is not a whole number from 1 to 1024";
    QTest::newRow("negative sessions")
        << QStringList{"simulate", "--sessions", "-1", "--spins", "1"}
        << "--sessions: '-1' is not a whole number from 1 to 1000000000000";
    QTest::newRow("a word that starts with -")
        << QStringList{"backtest", "--session", "-x", "a.txt"}
        << "--session: needs a value, and '-x' is an option";
    QTest::newRow("a long number")
        << QStringList{"backtest", "--session", QString(50, u'7'), "a.txt"}
        << "--session: '" + QString(40, u'7') + "'... is not a whole number from 1 to 9990";
    // "--" ends the options: what follows is an argument, which a
    // simulation does not take.
    QTest::newRow("an option after --")
        << QStringList{"simulate", "--sessions", "1", "--", "--spins", "1"}
        << "unexpected argument '--spins'";
    // What is there and should not be is said before what is missing.
    QTest::newRow("an unknown option before the file")
        << QStringList{"backtest", "--session", "2", "-x"} << "unknown option '-x'";
    QTest::newRow("an unknown option after the file")
        << QStringList{"backtest", "a.txt", "--bogus"} << "unknown option '--bogus'";
    QTest::newRow("an unknown option, --spins missing")
        << QStringList{"simulate", "--sessions", "1", "--spin", "5"} << "unknown option '--spin'";
    QTest::newRow("an unknown option of a replay")
        << QStringList{"replay", "-x"} << "unknown option '-x'";
    // --quit-on-alarm acts only on a stop-loss alarm.
    const QString noAlarm = "--quit-on-alarm goes with --stop-loss, a limit above 0: without one "
                            "no alarm comes, and it would never end a session";
    QTest::newRow("quit on alarm with no limit")
        << QStringList{"backtest", "--quit-on-alarm", "a.txt"} << noAlarm;
    QTest::newRow("quit on alarm with limits of 0")
        << QStringList{"simulate", "--sessions", "1",           "--spins",   "1",
                       "--follow", "nr,eo",      "--stop-loss", "nr=0,eo=0", "--quit-on-alarm"}
        << noAlarm;
    // A stop-loss is met only by a pair that is played.
    QTest::newRow("limit of the pair not followed by default")
        << QStringList{"backtest", "--stop-loss", "eo=3", "a.txt"}
        << "--stop-loss: eo is not followed: only the followed pairs are played";
    QTest::newRow("limit of a pair left out")
        << QStringList{"simulate", "--sessions", "1",           "--spins",  "1",
                       "--follow", "nr,eo",      "--stop-loss", "nr=5,pm=1"}
        << "--stop-loss: pm is not followed: only the followed pairs are played";
    QTest::newRow("limits with no pair followed")
        << QStringList{"backtest", "--follow", "", "--stop-loss", "nr=1", "a.txt"}
        << "--stop-loss: nr is not followed: only the followed pairs are played";
}

void TestParse::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const cli::CommandLine cl = cli::parseCommandLine(toStd(args));
    QCOMPARE(cl.mode, cli::Mode::UsageError);
    QCOMPARE(QString::fromStdString(cl.error),
             message + " (see quendrilo " + args.first() + " --help)");
    const Outcome o = runArgs(args);
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.empty());
}

void TestParse::accepted_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("files"); // a backtest's
    QTest::addColumn<QString>("csv");       // "" for none

    QTest::newRow("files after --")
        << QStringList{"backtest", "--session", "5", "--", "-a.txt", "--csv", "-"}
        << QStringList{"-a.txt", "--csv", "-"} << "";
    QTest::newRow("csv to standard output")
        << QStringList{"backtest", "--csv", "-", "-"} << QStringList{"-"} << "-";
    QTest::newRow("empty list after =")
        << QStringList{"backtest", "--follow=", "a.txt"} << QStringList{"a.txt"} << "";
    QTest::newRow("limit 0 of a pair not followed")
        << QStringList{"backtest", "--stop-loss", "eo=0,nr=4", "a.txt"} << QStringList{"a.txt"}
        << "";
    QTest::newRow("limits of the pairs followed")
        << QStringList{"backtest", "--follow", "pm,eo", "--stop-loss", "eo=3,pm=2", "a.txt"}
        << QStringList{"a.txt"} << "";
}

void TestParse::accepted()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, files);
    QFETCH(QString, csv);
    const cli::CommandLine cl = cli::parseCommandLine(toStd(args));
    QCOMPARE(QString::fromStdString(cl.error), QString());
    QCOMPARE(cl.mode, cli::Mode::Backtest);
    QCOMPARE(cl.backtest.files, toStd(files));
    QCOMPARE(QString::fromStdString(cl.backtest.common.csv.value_or("")), csv);
}

QTEST_GUILESS_MAIN(TestParse)
#include "tst_parse.moc"
