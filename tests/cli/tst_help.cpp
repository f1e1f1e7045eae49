// The help of the program and of each command: it lists every option the
// command takes, with the range the parser holds it to, fits a terminal,
// and comes before whatever else is wrong on the command line.
#include "backtest/commands.h"
#include "cli/commandline.h"
#include "common/cli.h"
#include "journal/settingslists.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace quendrilo;
using namespace clitest;

namespace {

// Runs the command line and returns only its standard output. Any nonzero status or any text on
// standard error calls qFatal, which ends the whole test run rather than failing one row. So every
// caller is also asserting that asking for help succeeds cleanly.
std::string helpOf(const QStringList& args)
{
    const Outcome o = runArgs(args);
    if (o.status != 0 || !o.err.empty())
        qFatal("no help for %s", qPrintable(args.join(u' ')));
    return o.out;
}

// The option entries of a help, in order: the line that starts with the
// option (and its type) and the lines of its description after it.
struct Entry {
    // The option as the help writes it, with its type word if it has one, such as "--follow LIST".
    QString option;
    // The text after the option on its own line, plus every continuation line, each trimmed and
    // joined by a single space. It can start with a space when the option line carries no text of
    // its own.
    QString description;
};

// Splits the help into lines and keeps only option entries. Lines before the first entry, such as
// the usage, are dropped. A line that matches neither pattern, like a blank line, is skipped
// without closing the current entry. For example, "  --jobs J    Threads" followed by a line
// indented 20 spaces holding "1 to 1024" gives option "--jobs J" and description "Threads 1 to
// 1024".
QList<Entry> entriesOf(const std::string& help)
{
    QList<Entry> entries;
    for (const QString& line : QString::fromStdString(help).split(u'\n')) {
        // The option, then its description, or nothing on a line too short for both.
        static const QRegularExpression head(
            QStringLiteral("^  (-\\S+(?: [A-Z]+)?)(?:\\s{2,}(.*))?$"));
        // An option line starts with exactly two spaces and a dash, and has at most one
        // all-capitals type word. Its description must be at least two spaces away, so a single
        // space never splits an option from its text. The regex is static, so it is compiled once,
        // not once per line.
        if (const QRegularExpressionMatch m = head.match(line); m.hasMatch())
            entries.append({m.captured(1), m.captured(2)});
        else if (!entries.isEmpty() && line.startsWith(QString(20, u' ')))
            entries.last().description += u' ' + line.trimmed();
    }
    return entries;
}

// Compares only the first word of each entry, so "--jobs" finds "--jobs J". It returns an empty
// string when no entry matches, which makes the caller's contains check fail.
QString describedRange(const std::string& help, const QString& option)
{
    for (const Entry& e : entriesOf(help))
        if (e.option.section(u' ', 0, 0) == option)
            return e.description;
    return {};
}

} // namespace

// Each slot ending in _data fills a table of rows. QtTest then runs the slot of the same name once
// per row, fetching the columns with QFETCH.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void listsEveryOption_data();
    void listsEveryOption();
    void rangesAgreeWithTheChecks_data();
    void rangesAgreeWithTheChecks();
    void comesFirst_data();
    void comesFirst();
    void saysTheLineEnds_data();
    void saysTheLineEnds();
};

void TestHelp::listsEveryOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("options");

    // The top-level help must list --replay FILE and --version, which no command row lists.
    QTest::newRow("the program") << QStringList{"--help"}
                                 << QStringList{"--replay FILE", "--carnet OUT",     "--force",
                                                "--follow LIST", "--stop-loss LIST", "--version",
                                                "--help"};
    QTest::newRow("replay") << QStringList{"replay", "--help"}
                            << QStringList{"--carnet OUT", "--force", "--follow LIST",
                                           "--stop-loss LIST", "--help"};
    // Asks with -h so the short form is covered as well as --help.
    QTest::newRow("backtest") << QStringList{"backtest", "-h"}
                              << QStringList{
                                     "--session N",     "--jobs J",         "--csv OUT",
                                     "--per-entry OUT", "--state OUT",      "--force",
                                     "--follow LIST",   "--stop-loss LIST", "--bankroll B",
                                     "--table-max T",   "--target W",       "--quit-on-alarm",
                                     "--compare WITH",  "--unit AMOUNT",    "--help"};
    QTest::newRow("simulate") << QStringList{"simulate", "--help"}
                              << QStringList{
                                     "--sessions M",      "--spins N",        "--seed S",
                                     "--first-session K", "--jobs J",         "--csv OUT",
                                     "--per-entry OUT",   "--state OUT",      "--force",
                                     "--follow LIST",     "--stop-loss LIST", "--bankroll B",
                                     "--table-max T",     "--target W",       "--quit-on-alarm",
                                     "--compare WITH",    "--unit AMOUNT",    "--help"};
    QTest::newRow("summary") << QStringList{"summary", "--help"}
                             << QStringList{"--follow LIST", "--stop-loss LIST", "--unit AMOUNT",
                                            "--help"};
}

// Each option once, with its type and a description, in the usage line as
// well (but --help), and no line wider than a terminal.
void TestHelp::listsEveryOption()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, options);
    const std::string help = helpOf(args);
    QStringList listed;
    for (const Entry& e : entriesOf(help)) {
        listed << e.option;
        // An entry whose description is empty on its own line and on its continuations fails here,
        // naming the option.
        QVERIFY2(!e.description.isEmpty(), qPrintable(e.option));
    }
    // Comparing whole lists checks the count, the order and that no option appears twice.
    QCOMPARE(listed, options);

    const QStringList lines = QString::fromStdString(help).split(u'\n');
    // The usage is everything before the first blank line. Simplifying turns line breaks and runs
    // of spaces into single spaces, so a usage wrapped across lines still contains "--follow
    // LIST".
    const QString usage =
        QString::fromStdString(help).section(QStringLiteral("\n\n"), 0, 0).simplified();
    for (const QString& option : options)
        if (option != u"--help" && option != u"--version" && option != u"--replay FILE")
            QVERIFY2(usage.contains(option), qPrintable(option));
    // The limit is 79 columns, counted in UTF-16 units.
    for (const QString& line : lines)
        QVERIFY2(line.size() <= 79, qPrintable(line));
}

void TestHelp::rangesAgreeWithTheChecks_data()
{
    // Carries whatever else the command needs, so that only the option under test can make parsing
    // fail. For example, the --sessions row supplies --spins 1.
    QTest::addColumn<QStringList>("command"); // the command line, but the option
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("pastMax");

    // --session and --spins share this bound, so the help must print backtest::kMaxSession for
    // both.
    const QString session = QString::number(backtest::kMaxSession);
    const QString pastSession = QString::number(backtest::kMaxSession + 1);
    QTest::newRow("--session") << QStringList{"backtest", "f"} << "--session"
                               << "1" << session << pastSession;
    QTest::newRow("--jobs") << QStringList{"backtest", "f"} << "--jobs"
                            << "1"
                            << "1024"
                            << "1025";
    QTest::newRow("--sessions") << QStringList{"simulate", "--spins", "1"} << "--sessions"
                                << "1"
                                << "1000000000000"
                                << "1000000000001";
    QTest::newRow("--spins") << QStringList{"simulate", "--sessions", "1"} << "--spins"
                             << "1" << session << pastSession;
    // The maximum is the largest unsigned 64-bit value, so the value past it cannot be held in 64
    // bits at all.
    QTest::newRow("--seed") << QStringList{"simulate", "--sessions", "1", "--spins", "1"}
                            << "--seed"
                            << "0"
                            << "18446744073709551615"
                            << "18446744073709551616";
    QTest::newRow("--first-session")
        << QStringList{"simulate", "--sessions", "1", "--spins", "1", "--seed", "1"}
        << "--first-session"
        << "1"
        << "1000000000000"
        << "1000000000001";
    QTest::newRow("--bankroll") << QStringList{"backtest", "f"} << "--bankroll"
                                << "1"
                                << "1000000000000"
                                << "1000000000001";
    // The maximum is the largest signed 32-bit int.
    QTest::newRow("--table-max") << QStringList{"simulate", "--sessions", "1", "--spins", "1"}
                                 << "--table-max"
                                 << "1"
                                 << "2147483647"
                                 << "2147483648";
    QTest::newRow("--target") << QStringList{"backtest", "f"} << "--target"
                              << "1"
                              << "1000000000000"
                              << "1000000000001";
}

// The range the help gives an option is the one the parser holds it to:
// its ends taken, the numbers past them refused with the same range.
void TestHelp::rangesAgreeWithTheChecks()
{
    QFETCH(QStringList, command);
    QFETCH(QString, option);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, pastMax);
    // For example, "1 to 1024" for --jobs.
    const QString range = min + " to " + max;
    // Reads the help of the command alone, such as "backtest --help", and looks for the range in
    // that option's description.
    QVERIFY2(describedRange(helpOf({command.first(), "--help"}), option).contains(range),
             qPrintable(range));

    // Only parses the command line and returns its mode. Nothing is run.
    const auto modeWith = [&](const QString& value) {
        return cli::parseCommandLine(toStd(command + QStringList{option, value})).mode;
    };
    QVERIFY(modeWith(min) != cli::Mode::UsageError);
    QVERIFY(modeWith(max) != cli::Mode::UsageError);
    // "01024" must still be accepted as 1024, so a leading zero must not change the base or cause
    // a refusal.
    QVERIFY(modeWith(u'0' + max) != cli::Mode::UsageError); // decimal, leading zeros and all

    QStringList refused{pastMax};
    // Below a minimum of 0 there is no whole number to try, and 0 - 1 would wrap around in
    // unsigned arithmetic. For --jobs the refused values are "1025" and "0".
    if (min != u"0")
        refused << QString::number(min.toULongLong() - 1);
    for (const QString& value : refused) {
        const cli::CommandLine cl =
            cli::parseCommandLine(toStd(command + QStringList{option, value}));
        QCOMPARE(cl.mode, cli::Mode::UsageError);
        // The whole message is checked, for example "--jobs: '0' is not a whole number from 1 to
        // 1024 (see quendrilo backtest --help)".
        QCOMPARE(QString::fromStdString(cl.error),
                 option + ": '" + value + "' is not a whole number from " + range +
                     " (see quendrilo " + command.first() + " --help)");
    }
}

void TestHelp::comesFirst_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row puts an error somewhere on the line. helpOf then demands status 0 and an empty
    // standard error, so the error must not be reported at all.
    QTest::addColumn<QString>("usage"); // the help's first line starts so

    QTest::newRow("before a bad value")
        << QStringList{"backtest", "--session", "0", "--help"} << "Usage: quendrilo backtest ";
    QTest::newRow("before a missing option")
        << QStringList{"simulate", "--help", "--sessions", "0"} << "Usage: quendrilo simulate ";
    QTest::newRow("before a bad list")
        << QStringList{"replay", "-", "--follow", "xx", "-h"} << "Usage: quendrilo replay ";
    // Without a command word, the program's own help is shown even though --force goes with
    // another option.
    QTest::newRow("before an option that goes with another")
        << QStringList{"--replay", "-", "--force", "--help"} << "Usage: quendrilo [QT-OPTIONS]";
    // A later command word decides whose help is shown.
    QTest::newRow("of the command it follows")
        << QStringList{"simulate", "--sessions", "1", "--spins", "1", "backtest", "--help"}
        << "Usage: quendrilo backtest ";
}

void TestHelp::comesFirst()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    QVERIFY(QString::fromStdString(helpOf(args)).startsWith(usage));
}

void TestHelp::saysTheLineEnds_data()
{
    QTest::addColumn<QString>("command");
    // The run is given "1 2 3\n" as input. Replay and backtest read from "-".
    QTest::addColumn<QStringList>("run"); // writes its CSV to standard output

    QTest::newRow("replay") << "replay" << QStringList{"replay", "-"};
    QTest::newRow("backtest") << "backtest" << QStringList{"backtest", "--csv", "-", "-"};
    QTest::newRow("simulate") << "simulate"
                              << QStringList{"simulate", "--sessions", "2",     "--spins", "3",
                                             "--seed",   "1",          "--csv", "-"};
}

// Each command that writes CSV says its line ends, and writes them.
void TestHelp::saysTheLineEnds()
{
    QFETCH(QString, command);
    QFETCH(QStringList, run);
    // Simplified, so a phrase that wraps across lines in the help still matches.
    const QString help = QString::fromStdString(helpOf({command, "--help"})).simplified();
    QVERIFY2(help.contains(u"CRLF line ends"), qPrintable(help));
    const Outcome o = runArgs(run, "1 2 3\n");
    QCOMPARE(o.status, 0);
    const QByteArray out = QByteArray::fromStdString(o.out);
    // Requires at least two lines so the comparison below cannot pass on empty output or a single
    // line.
    QVERIFY(out.count('\n') >= 2);
    // Equal counts mean every newline is preceded by a carriage return, so no line ends with a
    // bare LF.
    QCOMPARE(out.count("\r\n"), out.count('\n'));
}

// Creates a main function with a non-GUI application object, which is enough since the tests only
// parse arguments and read text.
QTEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
