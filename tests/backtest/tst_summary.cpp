// The summary of a backtest or a simulation: its house-edge arithmetic and
// money figures, what it says when there is nothing to sum up, sessions
// that reach the engine's bounds, and `quendrilo summary`, which prints it
// again from the records, whole or cut into shards.
#include "common/cli.h"
#include "common/qtest_std.h"
#include "common/recordedspins.h"
#include "figures/money.h"
#include "figures/summary.h"
#include "summarylines.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace quendrilo;
using namespace clitest;
using summarytest::stakedLine;

namespace {

QByteArray spinText(const std::vector<int>& spins)
{
    QByteArray text;
    for (const int n : spins)
        text += QByteArray::number(n) + ' ';
    return text + '\n';
}

QByteArray repeated(const QByteArray& pattern, int times)
{
    QByteArray text;
    for (int i = 0; i < times; ++i)
        text += pattern + ' ';
    return text;
}

// The first `count` spins recorded at a real table.
QByteArray recorded(int count)
{
    static const std::vector<std::int32_t> spins = testdata::recordedSpins();
    return spinText(std::vector<int>(spins.begin(), spins.begin() + count));
}

// The lines of a command's standard output after its first, the heading.
QString afterHeading(const std::string& out)
{
    const QString text = QString::fromStdString(out);
    return text.mid(text.indexOf(u'\n') + 1);
}

// The header of this version's records.
const QByteArray kHeader =
    "source,session,first,entries,rows,nr_final,pm_final,eo_final,total_final,nr_low,pm_low,"
    "eo_low,total_low,nr_max_stake,pm_max_stake,eo_max_stake,nr_alarm,pm_alarm,eo_alarm,"
    "nr_staked,pm_staked,eo_staked,total_staked,total_max_stake,ended,end_reason,"
    "bankroll_needed,nr_var37,pm_var37,eo_var37,total_var37,follow,stop_loss,run\r\n";

// The lines of a summary from the one that starts with `from`.
QString linesFrom(const std::string& out, const QString& from)
{
    const QString text = QString::fromStdString(out);
    const qsizetype at = text.indexOf(u'\n' + from);
    return at < 0 ? QString() : text.mid(at + 1);
}

QList<QStringList> csvRecords(const QByteArray& csv)
{
    QList<QStringList> rows;
    for (QByteArray line : csv.split('\n'))
        if (line.endsWith('\r'))
            rows << csvFields(QString::fromLatin1(line.chopped(1)));
    return rows;
}

QString fieldOf(const QList<QStringList>& rows, int record, const QString& column)
{
    return rows[record][rows[0].indexOf(column)];
}

} // namespace

class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void resultPerUnitStaked_data();
    void resultPerUnitStaked();
    void wholeNumbersDecide_data();
    void wholeNumbersDecide();
    void moneyUnit_data();
    void moneyUnit();
    void nothingToSumUp_data();
    void nothingToSumUp();
    void countsAndSigns_data();
    void countsAndSigns();
    void saturatedSessions_data();
    void saturatedSessions();
    void flatPlayerAtTheBounds_data();
    void flatPlayerAtTheBounds();
    void summaryOfTheRecords_data();
    void summaryOfTheRecords();
    void shardsMakeOneRun_data();
    void shardsMakeOneRun();
    void refusedRecords_data();
    void refusedRecords();
    void bankrollNeededIsOneARuleTakes_data();
    void bankrollNeededIsOneARuleTakes();
    void settingsFromTheRecords_data();
    void settingsFromTheRecords();
    void rulesInTheirOrder_data();
    void rulesInTheirOrder();
    void sentenceForTheTotal_data();
    void sentenceForTheTotal();
    void moneyColumnsApart();
    void stopLossOnTheNotebooksBalance();
};

void TestSummary::resultPerUnitStaked_data()
{
    QTest::addColumn<QList<qint64>>("results");
    QTest::addColumn<QList<qint64>>("stakes");
    QTest::addColumn<QList<qint64>>("variances"); // each session's sum of 37^2 V
    QTest::addColumn<double>("ratio");            // NaN: none
    QTest::addColumn<double>("z");                // NaN: none
    QTest::addColumn<int>("inside");              // -1: no check

    const double none = std::numeric_limits<double>::quiet_NaN();
    // One entry of one unit, lost: 37 M = -37 + 1, 37^2 V = 1368.
    QTest::newRow("one unit lost") << QList<qint64>{-1} << QList<qint64>{1} << QList<qint64>{1368}
                                   << -1.0 << -36 / std::sqrt(1368.0) << 1;
    // 37 M = 37 * -1 + 86 = 49 and sqrt(625) = 25: z = 1.96 exactly, the
    // edge of the interval, which holds it; one unit more and it does not.
    QTest::newRow("z of 1.96 exactly: inside") << QList<qint64>{-3, 2} << QList<qint64>{40, 46}
                                               << QList<qint64>{400, 225} << -1.0 / 86 << 1.96 << 1;
    QTest::newRow("just past 1.96: outside")
        << QList<qint64>{-3, 2} << QList<qint64>{40, 47} << QList<qint64>{400, 225} << -1.0 / 87
        << 50.0 / 25 << 0;
    QTest::newRow("z of -1.96 exactly: inside")
        << QList<qint64>{-4} << QList<qint64>{99} << QList<qint64>{625} << -4.0 / 99 << -1.96 << 1;
    QTest::newRow("sessions that staked nothing change nothing")
        << QList<qint64>{-1, 0, 0} << QList<qint64>{1, 0, 0} << QList<qint64>{1368, 0, 0} << -1.0
        << -36 / std::sqrt(1368.0) << 1;
    QTest::newRow("nothing staked: no ratio, no check")
        << QList<qint64>{0, 0} << QList<qint64>{0, 0} << QList<qint64>{0, 0} << none << none << -1;
}

// The result per unit staked, z and whether the interval holds -1/37,
// against the arithmetic done by hand for each row; the interval is R plus
// or minus 1.96 sqrt(sum V) / sum(staked), and holds -1/37 exactly when
// |z| <= 1.96.
void TestSummary::resultPerUnitStaked()
{
    QFETCH(QList<qint64>, results);
    QFETCH(QList<qint64>, stakes);
    QFETCH(QList<qint64>, variances);
    QFETCH(double, ratio);
    QFETCH(double, z);
    QFETCH(int, inside);
    backtest::EdgeCheck check;
    for (qsizetype i = 0; i < results.size(); ++i)
        check.add(results[i], stakes[i], static_cast<backtest::UInt128>(variances[i]));
    QCOMPARE(check.ratio().has_value(), !std::isnan(ratio));
    if (check.ratio())
        QVERIFY(std::abs(*check.ratio() - ratio) < 1e-12);
    QCOMPARE(check.z().has_value(), !std::isnan(z));
    QCOMPARE(check.holdsFairEdge().has_value(), inside >= 0);
    if (!check.z())
        return;
    QVERIFY2(std::abs(*check.z() - z) < 1e-12, qPrintable(QString::number(*check.z())));
    QCOMPARE(*check.holdsFairEdge(), inside == 1);
    long long variance = 0, staked = 0;
    for (qsizetype i = 0; i < results.size(); ++i) {
        variance += variances[i];
        staked += stakes[i];
    }
    const double half = 1.96 * std::sqrt(double(variance)) / 37 / double(staked);
    const auto interval = check.interval95();
    QVERIFY(interval.has_value());
    QVERIFY(std::abs(interval->low - (ratio - half)) < 1e-12);
    QVERIFY(std::abs(interval->high - (ratio + half)) < 1e-12);
}

void TestSummary::wholeNumbersDecide_data()
{
    QTest::addColumn<QString>("m"); // decimal, as long as it needs
    QTest::addColumn<QString>("v");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q");
    QTest::addColumn<bool>("within"); // |m| <= (p / q) sqrt(v)

    QTest::newRow("1.96 at the edge") << "49"
                                      << "625" << 49 << 25 << true;
    QTest::newRow("a hair past it") << "-50"
                                    << "625" << 49 << 25 << false;
    // 49 * 2^57 against sqrt(625 * 2^114) = 25 * 2^57: past 128 bits once
    // squared, and exactly at the edge.
    QTest::newRow("at the edge, far past 64 bits")
        << "7061644215716937728"
        << "12980742146337069071326240823050240000" << 49 << 25 << true;
    QTest::newRow("one past the edge, far past 64 bits")
        << "-7061644215716937729"
        << "12980742146337069071326240823050240000" << 49 << 25 << false;
    QTest::newRow("5 at the edge") << "-5000"
                                   << "1000000" << 5 << 1 << true;
    QTest::newRow("past 5") << "5001"
                            << "1000000" << 5 << 1 << false;
    QTest::newRow("no variance") << "1"
                                 << "0" << 49 << 25 << false;
    QTest::newRow("nothing against no variance") << "0"
                                                 << "0" << 49 << 25 << true;
    QTest::newRow("the largest variance")
        << "1"
        << "340282366920938463463374607431768211455" << 49 << 25 << true;
    QTest::newRow("a sum past 2^120") << "-2000000000000000000000000000000000000"
                                      << "1" << 49 << 25 << false;
}

// Which side of the interval a figure falls on is decided on whole numbers
// of up to 128 bits, whose squares need 256.
void TestSummary::wholeNumbersDecide()
{
    QFETCH(QString, m);
    QFETCH(QString, v);
    QFETCH(int, p);
    QFETCH(int, q);
    QFETCH(bool, within);
    const backtest::UInt128 max = ~backtest::UInt128{0};
    const bool negative = m.startsWith(u'-');
    const auto magnitude = backtest::decimalNumber(m.mid(negative ? 1 : 0).toStdString(), max);
    const auto variance = backtest::decimalNumber(v.toStdString(), max);
    QVERIFY(magnitude && variance);
    QCOMPARE(QString::fromStdString(backtest::decimalText(*variance)), v);
    const auto value = static_cast<backtest::Int128>(*magnitude);
    QCOMPARE(backtest::withinRootTimes(negative ? -value : value, *variance,
                                       static_cast<std::uint32_t>(p),
                                       static_cast<std::uint32_t>(q)),
             within);
}

void TestSummary::moneyUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("units");
    QTest::addColumn<QString>("money"); // empty: the unit is refused

    QTest::newRow("a decimal") << "2.5" << 1072.0 << "2680.00";
    QTest::newRow("a whole amount") << "5" << -3.0 << "-15.00";
    QTest::newRow("cents") << "0.10" << 3.0 << "0.30";
    QTest::newRow("four decimals, all shown") << "0.0001" << 12345.0 << "1.2345";
    QTest::newRow("a mean in units") << "2" << 10.125 << "20.25";
    QTest::newRow("nearly nothing lost has no sign") << "1" << -0.001 << "0.00";
    QTest::newRow("the largest") << "1000000" << 2.0 << "2000000.00";
    QTest::newRow("a point at the end") << "3." << 2.0 << "6.00";
    for (const char* refused : {"", ".", "2,5", "0", "0.0", "1e3", "-1", "+2", " 2", "0.00001",
                                "1000000.0001", "1000001", "2.5.1", "99999999999999999999"})
        QTest::newRow(qPrintable(QStringLiteral("refused: '%1'").arg(refused)))
            << refused << 1.0 << "";
}

void TestSummary::moneyUnit()
{
    QFETCH(QString, unit);
    QFETCH(double, units);
    QFETCH(QString, money);
    const auto parsed = backtest::MoneyUnit::parse(unit.toStdString());
    QCOMPARE(parsed.has_value(), !money.isEmpty());
    if (parsed)
        QCOMPARE(QString::fromStdString(parsed->text(units)), money);
}

void TestSummary::nothingToSumUp_data()
{
    QTest::addColumn<QStringList>("args"); // IN: a file holding `input`
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("out");

    QTest::newRow("an empty input")
        << QStringList{"backtest", "IN"} << QByteArray()
        << "Backtest of 'IN' in sessions of 9990 entries\nno sessions\n";
    QTest::newRow("comments only")
        << QStringList{"backtest", "--session", "5", "IN"} << QByteArray("# closed today\n")
        << "Backtest of 'IN' in sessions of 5 entries\nno sessions\n";
    QTest::newRow("sessions with no notebook row")
        << QStringList{"backtest", "--session", "1", "IN"} << QByteArray("1 2 3")
        << "Backtest of 'IN' in sessions of 1 entry\nSessions: 3, entries: 3, notebook rows: 0\n"
           "Followed pairs: nr (ROUGE/NOIR); stop-loss: none\nno notebook rows\n";
    QTest::newRow("records with none")
        << QStringList{"summary", "IN"} << kHeader << "Summary of 'IN'\nno sessions\n";
}

// A run with nothing to sum up says so, in place of a table of zeros.
void TestSummary::nothingToSumUp()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    writeFile(in, input);
    args.replace(args.indexOf("IN"), in);
    const Outcome o = runArgs(args);
    QCOMPARE(o.err, std::string());
    QCOMPARE(o.status, 0);
    QCOMPARE(QString::fromStdString(o.out), QString(out).replace("'IN'", "'" + in + "'"));
}

void TestSummary::countsAndSigns_data()
{
    QTest::addColumn<QStringList>("args"); // IN: a file holding `input`
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("line");  // a line of the output
    QTest::addColumn<QString>("never"); // what no line holds

    QTest::newRow("one session") << QStringList{"simulate", "--sessions", "1", "--spins",
                                                "1",        "--seed",     "3"}
                                 << QByteArray()
                                 << "Simulation of 1 session of 1 entry drawn at random, seed 3"
                                 << "1 sessions";
    // 999 sessions that never bet, and one that a zero takes 2 from: a
    // mean of -0.002.
    QTest::newRow("a mean that rounds to zero")
        << QStringList{"backtest", "--session", "4", "IN"} << repeated("1 2 3 4", 999) + "1 1 1 0"
        << "total       0.00       0.0       0.0       0.0      0.0%       0.0%          -2"
           "             2"
        << "-0.0";
    QTest::newRow("every session saturated")
        << QStringList{"backtest", "--follow", "nr,pm,eo", "IN"} << repeated("2 14 30", 3330)
        << "Every session reached the 32-bit bounds: none is left to sum up."
        << "Nothing was staked";
    // One session that staked: its entries give the interval.
    QTest::newRow("one session that staked")
        << QStringList{"backtest", "--session", "4", "IN"} << repeated("1 2 3 4", 9) + "1 1 1 0"
        << "The total's interval holds a fair wheel's -2.70% (z = -0.97, over 10 sessions): the "
           "spins behaved as a fair wheel would for the bets the method placed."
        << "1 sessions";
}

// Counts that say "1 session", figures that round to zero with no minus
// sign, and an interval from the entries of one session.
void TestSummary::countsAndSigns()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, line);
    QFETCH(QString, never);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    writeFile(in, input);
    if (args.contains("IN"))
        args.replace(args.indexOf("IN"), in);
    const Outcome o = runArgs(args);
    QCOMPARE(o.status, 0);
    const QStringList lines = QString::fromStdString(o.out).split(u'\n');
    QVERIFY2(lines.contains(line), o.out.c_str());
    QVERIFY2(!QString::fromStdString(o.out).contains(never), o.out.c_str());
}

void TestSummary::saturatedSessions_data()
{
    QTest::addColumn<QStringList>("run"); // IN: the input below; its records go to --csv
    QTest::addColumn<int>("saturated");   // the record of the saturated session; 0: none
    QTest::addColumn<int>("ended");
    // What the summary of the others says is missing (IN: the input's name).
    QTest::addColumn<QString>("missing");

    // 2, 14, 30 over and over drives black/red's and high/low's balances to
    // the 32-bit bound within a few hundred entries; even/odd never bets
    // more than 2. Recorded spins follow, a session of their own.
    QTest::newRow("every pair") << QStringList{"backtest", "--follow", "nr,pm,eo", "IN"} << 1 << 318
                                << "'IN' 1";
    QTest::newRow("black/red alone")
        << QStringList{"backtest", "--follow", "nr", "IN"} << 1 << 319 << "'IN' 1";
    QTest::newRow("high/low alone")
        << QStringList{"backtest", "--follow", "pm", "IN"} << 1 << 318 << "'IN' 1";
    QTest::newRow("a pair that does not reach it, the others not followed")
        << QStringList{"backtest", "--follow", "eo", "IN"} << 0 << 0 << "";
    // Drawn spins: session 52556 of seed 6 reaches the bound after 6397
    // entries, far below the sessions beside it. The records of sessions
    // cut from 52555 have the sessions before missing too.
    QTest::newRow("a simulation")
        << QStringList{"simulate", "--seed",  "6",    "--first-session", "52555",   "--sessions",
                       "3",        "--spins", "9990", "--follow",        "nr,pm,eo"}
        << 2 << 6397 << "'seed:6' 1-52554,52556";
}

// A session whose followed figures reach the engine's bounds ends there as
// saturated, and its record stays; the summary counts it apart and leaves
// it out of every figure: what it says below that is what the other
// sessions' records alone give.
void TestSummary::saturatedSessions()
{
    QFETCH(QStringList, run);
    QFETCH(int, saturated);
    QFETCH(int, ended);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt"), csv = dir.filePath("r.csv"),
                  others = dir.filePath("others.csv");
    writeFile(in, repeated("2 14 30", 3330) + recorded(9990));
    if (const qsizetype at = run.indexOf("IN"); at >= 0)
        run.replace(at, in);
    const Outcome o = runArgs(run << "--csv" << csv);
    QCOMPARE(o.status, 0);

    const QByteArray written = readFile(csv);
    const QList<QStringList> rows = csvRecords(written);
    QCOMPARE(rows.size(), run.contains("simulate") ? 4 : 3);
    for (int i = 1; i < rows.size(); ++i) {
        const bool it = i == saturated;
        QCOMPARE(fieldOf(rows, i, "end_reason"), QString(it ? "saturated" : ""));
        QCOMPARE(fieldOf(rows, i, "ended"), it ? QString::number(ended) : QString());
    }

    const QString out = QString::fromStdString(o.out);
    QCOMPARE(out.contains(u"Left out of every figure below: 1 session whose balances or stakes "
                          u"reached the 32-bit bounds (saturated; its record stays)."),
             saturated != 0);
    // The records without the saturated session's.
    QList<QByteArray> lines = written.split('\n');
    if (saturated != 0)
        lines.removeAt(saturated);
    writeFile(others, lines.join('\n'));
    // The summary of what is there, and what is missing on standard error.
    const Outcome summed = runArgs({"summary", others});
    QCOMPARE(QString::fromStdString(summed.err),
             missing.isEmpty() ? QString()
                               : "quendrilo: sessions missing from the records (the summary is of "
                                 "the others): " +
                                     missing.replace("IN", in) + "\n");
    QCOMPARE(summed.status, missing.isEmpty() ? 0 : 3);
    QCOMPARE(linesFrom(o.out, "Final balance"), linesFrom(summed.out, "Final balance"));
    QVERIFY(!linesFrom(o.out, "Final balance").isEmpty());
}

void TestSummary::flatPlayerAtTheBounds_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("ended");     // the method's, in the first session
    QTest::addColumn<QString>("endReason"); // the method's
    QTest::addColumn<bool>("flatSentence"); // the flat player's figures over fewer sessions

    QTest::newRow("the bounds end both") << QStringList{} << "319"
                                         << "saturated" << false;
    QTest::newRow("the method ended before them") << QStringList{"--table-max", "100"} << "69"
                                                  << "table_max" << true;
}

// A flat player beside the method ends where the run reaches the bounds,
// with the method or after the method's end, and its figures leave that
// session out, while the method's keep a session it ended before them.
void TestSummary::flatPlayerAtTheBounds()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, ended);
    QFETCH(QString, endReason);
    QFETCH(bool, flatSentence);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt"), csv = dir.filePath("r.csv");
    writeFile(in, repeated("2 14 30", 3330) + recorded(9990));
    const Outcome o = runArgs(QStringList{"backtest", "--follow", "nr", "--compare", "flat"} +
                              rules + QStringList{"--csv", csv, in});
    QCOMPARE(o.status, 0);
    const QList<QStringList> rows = csvRecords(readFile(csv));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(fieldOf(rows, 1, "ended"), ended);
    QCOMPARE(fieldOf(rows, 1, "end_reason"), endReason);
    QCOMPARE(fieldOf(rows, 1, "flat_end_reason"), QStringLiteral("saturated"));
    QCOMPARE(fieldOf(rows, 1, "flat_ended"), QStringLiteral("319"));
    QCOMPARE(fieldOf(rows, 2, "flat_end_reason"), QString());

    // The flat player's line is the second session's alone.
    const QStringList flat = stakedLine(o.out, "flat");
    QCOMPARE(flat.mid(0, 2), (QStringList{fieldOf(rows, 2, "flat_total_staked"),
                                          fieldOf(rows, 2, "flat_total_final")}));
    QCOMPARE(QString::fromStdString(o.out).contains(
                 u"The flat player's figures are over 1 session, those in which the run did not "
                 u"reach the 32-bit bounds before its end."),
             flatSentence);
    const Outcome summed = runArgs({"summary", csv});
    QCOMPARE(summed.status, 0);
    QCOMPARE(afterHeading(summed.out), afterHeading(o.out));
}

void TestSummary::summaryOfTheRecords_data()
{
    QTest::addColumn<QStringList>("run");     // the run; its records go to --csv
    QTest::addColumn<QStringList>("options"); // what `summary` is given besides

    QTest::newRow("a backtest with every rule and money")
        << QStringList{"backtest", "--session",       "300",         "--follow",
                       "nr,pm,eo", "--stop-loss",     "nr=20,eo=20", "--bankroll",
                       "150",      "--table-max",     "30",          "--target",
                       "40",       "--quit-on-alarm", "--unit",      "2.5",
                       "IN"}
        << QStringList{"--follow", "nr,pm,eo", "--stop-loss", "nr=20,eo=20", "--unit", "2.5"};
    QTest::newRow("a simulation, ruin and alarms after the last entry")
        << QStringList{"simulate", "--sessions", "400",      "--spins", "250",
                       "--seed",   "11",         "--follow", "pm,eo",   "--stop-loss",
                       "pm=9",     "--bankroll", "300"}
        << QStringList{"--follow", "pm,eo", "--stop-loss", "pm=9"};
    QTest::newRow("no pair followed")
        << QStringList{"backtest", "--follow", "", "IN"} << QStringList{"--follow", ""};
    QTest::newRow("the flat player beside, every rule and money")
        << QStringList{"backtest",    "--session",
                       "300",         "--follow",
                       "nr,pm,eo",    "--bankroll",
                       "40",          "--target",
                       "30",          "--table-max",
                       "20",          "--compare",
                       "flat",        "--quit-on-alarm",
                       "--stop-loss", "nr=15",
                       "--unit",      "0.5",
                       "IN"}
        << QStringList{"--unit", "0.5"};
}

// `quendrilo summary` of a run's records prints the summary the run printed.
void TestSummary::summaryOfTheRecords()
{
    QFETCH(QStringList, run);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt"), csv = dir.filePath("r.csv");
    writeFile(in, recorded(6000));
    if (run.contains("IN"))
        run.replace(run.indexOf("IN"), in);
    const Outcome played = runArgs(run << "--csv" << csv);
    QCOMPARE(played.status, 0);
    const Outcome summed = runArgs(QStringList{"summary"} + options << csv);
    QCOMPARE(summed.err, std::string());
    QCOMPARE(summed.status, 0);
    QCOMPARE(QString::fromStdString(summed.out).section(u'\n', 0, 0), "Summary of '" + csv + "'");
    QCOMPARE(afterHeading(summed.out), afterHeading(played.out));

    // The same from standard input.
    const Outcome piped =
        runArgs(QStringList{"summary"} + options << "-", readFile(csv).toStdString());
    QCOMPARE(afterHeading(piped.out), afterHeading(played.out));
}

void TestSummary::shardsMakeOneRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("sessions");
    QTest::addColumn<int>("cut"); // the first session of the second shard

    QTest::newRow("two shards") << QStringList{"--spins", "120"} << 300 << 101;
    QTest::newRow("a shard of one session")
        << QStringList{"--spins", "60", "--follow", "nr,eo", "--bankroll", "40"} << 50 << 50;
    QTest::newRow("rules and stop-loss")
        << QStringList{"--spins",         "500",         "--follow",
                       "nr,pm,eo",        "--stop-loss", "nr=12",
                       "--quit-on-alarm", "--target",    "25"}
        << 90 << 2;
}

// A simulation cut into shards by --first-session: the shards' records put
// one after the other (the header once) are the one run's, byte for byte,
// and `summary` of the shards prints the one run's summary.
void TestSummary::shardsMakeOneRun()
{
    QFETCH(QStringList, options);
    QFETCH(int, sessions);
    QFETCH(int, cut);
    QTemporaryDir dir;
    const QStringList seed{"--seed", "77"};
    auto run = [&](int first, int count, const QString& csv) {
        QStringList args =
            QStringList{"simulate", "--sessions",      QString::number(count), "--csv",
                        csv,        "--first-session", QString::number(first)} +
            seed + options;
        const Outcome o = runArgs(args);
        if (o.status != 0)
            qFatal("simulate failed: %s", o.err.c_str());
        return o;
    };
    const QString whole = dir.filePath("whole.csv"), a = dir.filePath("a.csv"),
                  b = dir.filePath("b.csv");
    const Outcome one = run(1, sessions, whole);
    run(1, cut - 1, a);
    const Outcome second = run(cut, sessions - cut + 1, b);
    QVERIFY(QString::fromStdString(second.out)
                .section(u'\n', 0, 0)
                .endsWith(QStringLiteral(", sessions %1 to %2").arg(cut).arg(sessions)));

    const QByteArray shardB = readFile(b);
    QCOMPARE(readFile(a) + shardB.mid(shardB.indexOf('\n') + 1), readFile(whole));

    QStringList follow;
    if (const qsizetype at = options.indexOf("--follow"); at >= 0)
        follow = options.mid(at, 2);
    if (const qsizetype at = options.indexOf("--stop-loss"); at >= 0)
        follow += options.mid(at, 2);
    const Outcome summed = runArgs(QStringList{"summary"} + follow << a << b);
    QCOMPARE(summed.status, 0);
    QCOMPARE(afterHeading(summed.out), afterHeading(one.out));
}

void TestSummary::refusedRecords_data()
{
    QTest::addColumn<QByteArray>("records"); // HEADER: this version's header
    QTest::addColumn<QString>("message");    // after the file's name
    QTest::addColumn<int>("status");

    const QByteArray row =
        "t.txt,1,1,5,4,0,0,4,4,0,0,0,0,2,0,2,,,,0,0,4,4,2,,,2,0,0,5472,5472,eo,,\r\n";
    QTest::newRow("the records of an earlier version")
        << QByteArray("source,session,first,entries,rows,nr_final,pm_final,eo_final,total_final,"
                      "nr_low,pm_low,eo_low,total_low,nr_max_stake,pm_max_stake,eo_max_stake,"
                      "nr_alarm,pm_alarm,eo_alarm\r\nt.txt,1,1,5,4,0,0,4,4,0,0,0,0,2,0,2,,,\r\n")
        << ":1: no column nr_staked: the records of an earlier version, which this summary "
           "cannot read (play the run again with this version)"
        << 2;
    // The version before the variances of the entries, its run hash last.
    QTest::newRow("records without the variances")
        << QByteArray("source,session,first,entries,rows,nr_final,pm_final,eo_final,total_final,"
                      "nr_low,pm_low,eo_low,total_low,nr_max_stake,pm_max_stake,eo_max_stake,"
                      "nr_alarm,pm_alarm,eo_alarm,nr_staked,pm_staked,eo_staked,total_staked,"
                      "total_max_stake,ended,end_reason,bankroll_needed,run\r\n"
                      "t.txt,1,1,5,4,0,0,4,4,0,0,0,0,2,0,2,,,,0,0,4,4,2,,,2,81d7a245e89172f5\r\n")
        << ":1: no column nr_var37: the records of an earlier version, which this summary "
           "cannot read (play the run again with this version)"
        << 2;
    QTest::newRow("not records") << QByteArray("entry,playing,p05,median,p95\r\n")
                                 << ":1: no column source: not the records of a backtest or a "
                                    "simulation"
                                 << 2;
    QTest::newRow("not a figure") << "HEADER" + row + QByteArray(row).replace(",4,4,0,", ",4,x4,0,")
                                  << ":3: total_final: 'x4' is not a figure it can hold" << 2;
    QTest::newRow("past the 32 bits of a pair's figure")
        << "HEADER" + QByteArray(row).replace(",5,4,0,0,4,", ",5,4,2147483648,0,4,")
        << ":2: nr_final: '2147483648' is not a figure it can hold" << 2;
    QTest::newRow("an unknown reason") << "HEADER" + QByteArray(row).replace(",,,2,", ",,ruin,2,")
                                       << ":2: end_reason: 'ruin' is not a reason" << 2;
    QTest::newRow("a field short") << "HEADER" + row + row.left(row.size() - 4) + "\r\n"
                                   << ":3: 32 fields where the header has 34" << 2;
    QTest::newRow("a quote not closed")
        << QByteArray("HEADER\"t.txt,1") << ":2: a quoted field that is not closed" << 2;
    // An edited record: its totals are not the sums of its pairs'.
    QTest::newRow("a total that is not the sum of the pairs")
        << "HEADER" + row + QByteArray(row).replace(",0,4,4,0,", ",0,4,5,0,")
        << ":3: total_final: 5 is not the sum of the followed pairs' final balances, 4" << 2;
    QTest::newRow("units staked that are not the sum of the pairs")
        << "HEADER" + QByteArray(row).replace(",0,0,4,4,2,", ",0,1,4,5,2,")
        << ":2: total_staked: 5 is not the sum of the followed pairs' units staked, 4" << 2;
    QTest::newRow("a variance past what a session can hold")
        << "HEADER" + QByteArray(row).replace(",0,0,5472,", ",0,0,99999999999999999999999999999,")
        << ":2: eo_var37: '99999999999999999999999999999' is not a figure it can hold" << 2;
    QTest::newRow("a pair that is none") << "HEADER" + QByteArray(row).replace(",eo,", ",xy,")
                                         << ":2: follow: 'xy' is not one of nr, pm, eo" << 2;
    QTest::newRow("a limit of a pair not followed")
        << "HEADER" + QByteArray(row).replace(",eo,,\r", ",eo,nr=5,\r")
        << ":2: stop_loss: nr is not followed: only the followed pairs are played" << 2;
    // Records with the flat player's columns and records without.
    const QByteArray flatRow = row.chopped(2) + ",-2,-3,4,5476,,,4\r\n";
    QTest::newRow("the flat player's records after others")
        << "HEADER" + row + "HEADFLAT" + flatRow
        << ":3: the flat player's columns (--compare flat), where the records before have none: "
           "the records of two runs, one with --compare flat and one without"
        << 2;
    QTest::newRow("records without the flat player's after its")
        << "HEADFLAT" + flatRow + "HEADER" + row
        << ":3: no columns of the flat player, where the records before have them (--compare "
           "flat): the records of two runs, one with --compare flat and one without"
        << 2;
    QTest::newRow("a reason that does not end the flat player")
        << "HEADFLAT" + QByteArray(flatRow).replace(",5476,,,4", ",5476,3,table_max,4")
        << ":2: flat_end_reason: 'table_max' is not a reason that ends the flat player" << 2;
    QTest::newRow("a flat player's column missing")
        << "HEADFLAT" + flatRow.left(flatRow.lastIndexOf(',')) + "\r\n"
        << ":1: no column flat_bankroll_needed: not the records of a backtest or a simulation" << 2;
    // Records of two runs, put one after the other.
    const QByteArray second = QByteArray(row).replace("t.txt,1,1,", "t.txt,2,6,");
    QTest::newRow("records of two runs")
        << "HEADER" + row + second + QByteArray(row).replace(",eo,,\r", ",eo,eo=5,\r")
        << ":4: follow 'eo' and stop_loss 'eo=5' where the records before have 'eo' and '': the "
           "records of two runs with other settings"
        << 2;
    QTest::newRow("records of two runs with the same settings")
        << "HEADER" + QByteArray(row).replace(",\r", ",81d7a245e89172f5\r") +
               QByteArray(second).replace(",\r", ",0123456789abcdef\r")
        << ":3: run '0123456789abcdef' where the records before have '81d7a245e89172f5': the "
           "records of another run"
        << 2;
    QTest::newRow("a session given twice")
        << "HEADER" + row + second + row
        << ":4: session 1 of 't.txt' came before: the records of a session given twice" << 2;
}

// Records that are not what a run of this version writes are refused with
// the place of the fault, and nothing is printed.
void TestSummary::refusedRecords()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, message);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString csv = dir.filePath("r.csv");
    const Outcome header =
        runArgs({"simulate", "--sessions", "1", "--spins", "1", "--seed", "1", "--csv", csv});
    QCOMPARE(header.status, 0);
    const QByteArray head = readFile(csv).left(readFile(csv).indexOf('\n') + 1);
    QByteArray flatHead = head.chopped(2) +
                          ",flat_total_final,flat_total_low,flat_total_staked,flat_total_var37,"
                          "flat_ended,flat_end_reason,flat_bankroll_needed\r\n";
    // A header with one flat column too few, for the record that has it.
    if (message.contains(u"no column flat_"))
        flatHead = flatHead.left(flatHead.lastIndexOf(',')) + "\r\n";
    writeFile(csv, QByteArray(records).replace("HEADER", head).replace("HEADFLAT", flatHead));
    const Outcome o = runArgs({"summary", csv});
    QCOMPARE(QString::fromStdString(o.err), csv + message + "\n");
    QCOMPARE(o.status, status);
    QCOMPARE(o.out, std::string());

    const Outcome unreadable = runArgs({"summary", dir.path()});
    QCOMPARE(QString::fromStdString(unreadable.err),
             "quendrilo: cannot read '" + dir.path() + "': Is a directory\n");
    QCOMPARE(unreadable.status, 1);
}

QTEST_GUILESS_MAIN(TestSummary)
// The bankroll needed that the summary gives, passed back as --bankroll,
// ruins at most the share of the sessions the percentile leaves out: the
// figure a player reads is one the rule takes.
void TestSummary::bankrollNeededIsOneARuleTakes_data()
{
    QTest::addColumn<QStringList>("run");
    QTest::newRow("a simulation, one pair")
        << QStringList{"simulate", "--sessions", "203", "--spins", "300", "--seed", "11"};
    QTest::newRow("a simulation, every pair, stop-loss and a table") << QStringList{
        "simulate", "--sessions", "97",          "--spins", "500",         "--seed", "5",
        "--follow", "nr,pm,eo",   "--stop-loss", "nr=30",   "--table-max", "64"};
    QTest::newRow("recorded spins")
        << QStringList{"backtest", "--session", "250", "--follow", "pm,eo", "IN"};
}

void TestSummary::bankrollNeededIsOneARuleTakes()
{
    QFETCH(QStringList, run);
    const std::string spins = recorded(10000).toStdString();
    auto args = [&](const QStringList& more) {
        std::vector<std::string> all;
        for (const QString& a : run + more)
            all.push_back(a == u"IN" ? "-" : a.toStdString());
        return all;
    };
    const Outcome first = runCli(args({}), spins);
    QCOMPARE(first.status, 0);
    const QRegularExpression line(
        QStringLiteral("^Bankroll needed in betting units: 50th pct (\\d+), 95th pct (\\d+), "
                       "99th pct (\\d+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromStdString(first.out));
    QVERIFY2(m.hasMatch(), first.out.c_str());
    const QRegularExpression ruined(QStringLiteral("bankroll (\\d+\\.\\d)%"));
    for (const auto& [group, share] : {std::pair{1, 50.0}, {2, 95.0}, {3, 99.0}}) {
        const Outcome o = runCli(args({"--bankroll", m.captured(group)}), spins);
        QCOMPARE(o.status, 0);
        const QRegularExpressionMatch r = ruined.match(QString::fromStdString(o.out));
        QVERIFY2(r.hasMatch(), o.out.c_str());
        QVERIFY2(r.captured(1).toDouble() <= 100.0 - share + 0.05,
                 qPrintable(m.captured(group) + QStringLiteral(": ") + r.captured(0)));
        // One unit less ruins more: the figure is the smallest that does.
        const Outcome less = runCli(
            args({"--bankroll", QString::number(m.captured(group).toLongLong() - 1)}), spins);
        const QRegularExpressionMatch rl = ruined.match(QString::fromStdString(less.out));
        QVERIFY(rl.hasMatch());
        QVERIFY2(rl.captured(1).toDouble() > 100.0 - share - 0.05, qPrintable(rl.captured(0)));
    }
}

void TestSummary::settingsFromTheRecords_data()
{
    QTest::addColumn<QStringList>("options"); // what `summary` is given besides the records
    QTest::addColumn<QString>("error");       // empty: the run's summary

    QTest::newRow("none: the records say them") << QStringList{} << QString();
    QTest::newRow("the records' own")
        << QStringList{"--stop-loss", "eo=50,nr=50,pm=50", "--follow", "eo,nr,pm"} << QString();
    QTest::newRow("other pairs")
        << QStringList{"--follow", "nr"}
        << "quendrilo: --follow 'nr': 'R' holds the records of a run with follow 'nr,pm,eo' (the "
           "summary takes them from the records)";
    QTest::newRow("other limits")
        << QStringList{"--stop-loss", "nr=50,pm=50"}
        << "quendrilo: --stop-loss 'nr=50,pm=50': 'R' holds the records of a run with stop_loss "
           "'nr=50,pm=50,eo=50' (the summary takes them from the records)";
    QTest::newRow("no limit") << QStringList{"--stop-loss", ""}
                              << "quendrilo: --stop-loss '': 'R' holds the records of a run with "
                                 "stop_loss 'nr=50,pm=50,eo=50' (the summary takes them from the "
                                 "records)";
}

// `quendrilo summary` takes the pairs followed and the limits from the
// records: options that say the same are fine, options that say otherwise
// are refused, and nothing is printed.
void TestSummary::settingsFromTheRecords()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString csv = dir.filePath("r.csv");
    const Outcome run =
        runArgs({"simulate", "--sessions", "60", "--spins", "300", "--seed", "4", "--follow",
                 "nr,pm,eo", "--stop-loss", "nr=50,pm=50,eo=50", "--csv", csv});
    QCOMPARE(run.status, 0);
    QVERIFY(readFile(csv).contains(",\"nr,pm,eo\",\"nr=50,pm=50,eo=50\","));
    const Outcome o = runArgs(QStringList{"summary"} + options << csv);
    if (error.isEmpty()) {
        QCOMPARE(o.err, std::string());
        QCOMPARE(o.status, 0);
        QCOMPARE(afterHeading(o.out), afterHeading(run.out));
        return;
    }
    QCOMPARE(QString::fromStdString(o.err), error.replace("'R'", "'" + csv + "'") + "\n");
    QCOMPARE(o.status, 2);
    QCOMPARE(o.out, std::string());
}

void TestSummary::rulesInTheirOrder_data()
{
    QTest::addColumn<QByteArray>("spins");
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("ended");
    QTest::addColumn<QString>("needed"); // bankroll_needed

    // After 29 the total is 2, the target of 1 is reached, and the next
    // stakes, 6, are more than the 3 + 2 left: the player leaves up, and
    // needed only the 2 that the bet before it took.
    QTest::newRow("a winning session leaves at its target")
        << QByteArray("5 2 35 29") << QStringList{"--bankroll", "3", "--target", "1"} << "target"
        << "4"
        << "2";
    QTest::newRow("the same session with no target is ruined")
        << QByteArray("5 2 35 29") << QStringList{"--bankroll", "3"} << "bankroll"
        << "4"
        << "4";
}

// When several rules hold after an entry, a session at its target ends
// there: the player places no next bet.
void TestSummary::rulesInTheirOrder()
{
    QFETCH(QByteArray, spins);
    QFETCH(QStringList, rules);
    QFETCH(QString, reason);
    QFETCH(QString, ended);
    QFETCH(QString, needed);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt"), csv = dir.filePath("r.csv");
    writeFile(in, spins);
    const Outcome o =
        runArgs(QStringList{"backtest", "--follow", "nr,pm,eo", "--csv", csv} + rules << in);
    QCOMPARE(o.status, 0);
    const QList<QStringList> rows = csvRecords(readFile(csv));
    QCOMPARE(fieldOf(rows, 1, "total_final"), QStringLiteral("2"));
    QCOMPARE(fieldOf(rows, 1, "end_reason"), reason);
    QCOMPARE(fieldOf(rows, 1, "ended"), ended);
    QCOMPARE(fieldOf(rows, 1, "bankroll_needed"), needed);
}

void TestSummary::sentenceForTheTotal_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("result"); // of one unit at each of 100 entries
    QTest::addColumn<QString>("z");
    QTest::addColumn<QString>("sentence");

    // 100 entries of one unit each: sum 37^2 V = 136800. A result of -3
    // gives 37 M = -11, z = -0.03; -20, z = -1.73; -30, z = -2.73; -60,
    // z = -5.73.
    const QString inside = "The total's interval holds a fair wheel's -2.70% (z = Z, over 1 "
                           "session): the spins behaved as a fair wheel would for the bets the "
                           "method placed.";
    const QString recorded = "The total's interval does not hold a fair wheel's -2.70% (z = Z, "
                             "over 1 session): a fair wheel gives a result this far from -2.70% "
                             "for these bets less than one time in twenty; with a figure for the "
                             "total and one for each pair, one of them outside now and then is "
                             "expected by chance.";
    const QString fault = "The total's interval does not hold a fair wheel's -2.70% (z = Z, over "
                          "1 session): the wheel this program draws is fair, and gives |z| above "
                          "5 less than once in a million runs: please report it as a fault of the "
                          "program.";
    QTest::newRow("recorded, inside") << QByteArray("t.txt") << -3 << "-0.03" << inside;
    QTest::newRow("drawn, inside") << QByteArray("seed:1") << -20 << "-1.73" << inside;
    QTest::newRow("recorded, outside") << QByteArray("t.txt") << -30 << "-2.73" << recorded;
    QTest::newRow("drawn, outside") << QByteArray("seed:1") << -30 << "-2.73" << recorded;
    QTest::newRow("recorded, far outside") << QByteArray("t.txt") << -60 << "-5.73" << recorded;
    QTest::newRow("drawn, far outside: a fault") << QByteArray("seed:1") << -60 << "-5.73" << fault;
}

// The sentence for the total says what the check means: inside, the spins
// behaved as a fair wheel's; outside, how rare that is; and on the spins
// this program draws, a |z| above 5 is a fault of the program.
void TestSummary::sentenceForTheTotal()
{
    QFETCH(QByteArray, source);
    QFETCH(int, result);
    QFETCH(QString, z);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    const QString csv = dir.filePath("r.csv");
    const QByteArray r = QByteArray::number(result);
    writeFile(csv, kHeader + source + ",1,1,100,99," + r + ",0,0," + r + "," + r + ",0,0," + r +
                       ",1,0,0,,,,100,0,0,100,1,,,101,136800,0,0,136800,nr,,\r\n");
    const Outcome o = runArgs({"summary", csv});
    QCOMPARE(QString::fromStdString(o.err), QString());
    QCOMPARE(o.status, 0);
    const QStringList lines = QString::fromStdString(o.out).split(u'\n');
    QVERIFY2(lines.contains(QString(sentence).replace("z = Z", "z = " + z)), o.out.c_str());
}

// Money amounts of any width stay in their columns, right-aligned under
// their headings, one blank at least between them.
void TestSummary::moneyColumnsApart()
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    writeFile(in, recorded(10000));
    const Outcome o =
        runArgs({"backtest", "--session", "5000", "--follow", "nr,pm,eo", "--unit", "1000000", in});
    QCOMPARE(o.status, 0);
    const QString table = linesFrom(o.out, "In money");
    QStringList lines = table.split(u'\n').mid(1, 5);
    QCOMPARE(lines.size(), 5);
    const QString header = lines.takeFirst();
    // The right edge of each heading.
    QList<qsizetype> edges;
    for (const QString& heading :
         QStringList{"mean final", "lowest low", "highest stake", "staked", "result"})
        edges << header.indexOf(heading) + heading.size();
    for (const QString& line : lines) {
        const QStringList cells = line.simplified().split(u' ');
        QCOMPARE(cells.size(), 6);
        qsizetype from = 0;
        for (int i = 1; i < 6; ++i) {
            from = line.indexOf(cells[i], from) + cells[i].size();
            QVERIFY2(from == edges[i - 1], qPrintable(table));
        }
    }
    QVERIFY2(table.contains(u" -3645000000.00 "), qPrintable(table)); // wider than its heading
}

// The design's alarm reads the balance the notebook recorded with the
// pair's last net bet, so a zero's loss counts only at the next number:
// after 1 3 5 and four zeros, even/odd is at -8 against its limit of 4, and
// no message came, nor would come before a number; the summary says which
// balance the limit is set against.
void TestSummary::stopLossOnTheNotebooksBalance()
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt"), csv = dir.filePath("r.csv");
    writeFile(in, "1 3 5 0 0 0 0\n");
    const Outcome o = runArgs(
        {"backtest", "--follow", "eo", "--stop-loss", "eo=4", "--quit-on-alarm", "--csv", csv, in});
    QCOMPARE(o.status, 0);
    const QList<QStringList> rows = csvRecords(readFile(csv));
    QCOMPARE(fieldOf(rows, 1, "eo_final"), QStringLiteral("-8"));
    QCOMPARE(fieldOf(rows, 1, "eo_alarm"), QString());
    QCOMPARE(fieldOf(rows, 1, "end_reason"), QString());
    QVERIFY2(QString::fromStdString(o.out).contains(
                 u"; stop-loss: eo=4 (on the notebook's balance: a zero's loss counts "
                 u"from the next number)\n"),
             o.out.c_str());
}

#include "tst_summary.moc"
