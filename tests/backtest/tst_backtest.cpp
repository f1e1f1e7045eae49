// Backtests and simulations through the command line: every record agrees
// with a replay of its session, the output does not depend on the number
// of jobs, the seed decides the draws, and bad options or inputs are
// refused with nothing written.
#include "backtest/draw.h"
#include "backtest/orderedpool.h"
#include "backtest/summary.h"
#include "cli/commandline.h"
#include "common/cli.h"
#include "common/recordedspins.h"
#include "stats/fairwheel.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quendrilo;
using namespace clitest;

namespace {

// CSV records (CRLF line ends, no quoted fields in what these tests write).
QList<QStringList> records(const QByteArray& csv)
{
    QList<QStringList> rows;
    for (QByteArray line : csv.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.endsWith('\r'))
            qFatal("a record without CRLF");
        line.chop(1);
        rows << QString::fromLatin1(line).split(u',');
    }
    return rows;
}

QByteArray spinText(const std::vector<int>& spins)
{
    QByteArray text;
    for (const int n : spins)
        text += QByteArray::number(n) + '\n';
    return text;
}

// The first `count` spins recorded at a real table.
std::vector<int> permanence(int count)
{
    static const std::vector<std::int32_t> recorded = testdata::recordedSpins();
    if (count < 0 || static_cast<std::size_t>(count) > recorded.size())
        qFatal("%d recorded spins asked, %zu there", count, recorded.size());
    return std::vector<int>(recorded.begin(), recorded.begin() + count);
}

const char* const kPairKeys[] = {"nr", "pm", "eo"};
const char* const kAlarms[] = {"STOP LOSE ROUGE/NOIR !!!!!", "STOP LOSE PASSE/MANQUE !!!!!",
                               "STOP LOSE EVEN/ODD !!!!!"};

// What a record should say of a session, worked out from the replay's own
// notebook and its standard error.
QStringList expectedFromReplay(const std::vector<int>& session, const QString& follow,
                               const QString& stopLoss)
{
    const Outcome r = runArgs({"--replay", "-", "--follow", follow, "--stop-loss", stopLoss},
                              spinText(session).toStdString());
    if (r.status != 0)
        qFatal("replay failed: %s", r.err.c_str());
    QList<QStringList> rows = records(QByteArray::fromStdString(r.out));
    rows.removeFirst(); // the header

    const QStringList followed = follow.split(u',', Qt::SkipEmptyParts);
    long long finals[3] = {0, 0, 0}, lows[3] = {0, 0, 0}, stakes[3] = {0, 0, 0};
    long long totalFinal = 0, totalLow = 0;
    for (const QStringList& row : rows) {
        long long total = 0;
        for (int p = 0; p < 3; ++p) {
            const long long stake = row[27 + 3 * p].toLongLong();
            const long long balance = row[28 + 3 * p].toLongLong();
            finals[p] = balance;
            lows[p] = std::min(lows[p], balance);
            stakes[p] = std::max(stakes[p], stake);
            if (followed.contains(QLatin1String(kPairKeys[p])))
                total += balance;
        }
        totalFinal = total;
        totalLow = std::min(totalLow, total);
    }
    QString alarms[3];
    for (const QString& line : QString::fromStdString(r.err).split(u'\n', Qt::SkipEmptyParts)) {
        // "spin N: TEXT"
        const qsizetype colon = line.indexOf(u':');
        const QString entry = line.mid(5, colon - 5);
        for (int p = 0; p < 3; ++p)
            if (line.mid(colon + 2) == QLatin1String(kAlarms[p]) && alarms[p].isEmpty())
                alarms[p] = entry;
    }

    QStringList fields{QString::number(session.size()), QString::number(rows.size())};
    for (int p = 0; p < 3; ++p)
        fields << QString::number(finals[p]);
    fields << QString::number(totalFinal);
    for (int p = 0; p < 3; ++p)
        fields << QString::number(lows[p]);
    fields << QString::number(totalLow);
    for (int p = 0; p < 3; ++p)
        fields << QString::number(stakes[p]);
    for (int p = 0; p < 3; ++p)
        fields << alarms[p];
    return fields;
}

} // namespace

class TestBacktest : public QObject {
    Q_OBJECT

private slots:
    void recordsAgreeWithTheReplay_data();
    void recordsAgreeWithTheReplay();
    void sameOutputForAnyJobs();
    void seedDecidesTheDraws();
    void drawsFitAFairWheel_data();
    void drawsFitAFairWheel();
    void summaryOnStandardOutput();
    void usageErrors_data();
    void usageErrors();
    void refusedInputWritesNothing();
    void unreadableInput();
    void distribution_data();
    void distribution();
    void poolKeepsTheOrder();
    void poolPassesOnAFailure();
};

void TestBacktest::recordsAgreeWithTheReplay_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("follow");
    QTest::addColumn<QString>("stopLoss");

    QTest::newRow("all pairs, alarms, a short last session") << 2100 << 250 << "nr,pm,eo"
                                                             << "nr=8,pm=8,eo=8";
    QTest::newRow("one pair, high limits") << 1500 << 500 << "pm"
                                           << "pm=40,eo=2";
    QTest::newRow("no pair followed") << 900 << 300 << ""
                                      << "";
    QTest::newRow("sessions of one entry") << 5 << 1 << "nr"
                                           << "nr=1";
    QTest::newRow("one long session") << 9990 << 9990 << "nr,eo"
                                      << "eo=30";
}

// A permanence cut into sessions: each record equals what a replay of that
// session's entries writes in its notebook and says on standard error.
void TestBacktest::recordsAgreeWithTheReplay()
{
    QFETCH(int, count);
    QFETCH(int, session);
    QFETCH(QString, follow);
    QFETCH(QString, stopLoss);

    QTemporaryDir dir;
    const std::vector<int> spins = permanence(count);
    const QString input = dir.filePath("table.txt");
    const QString csv = dir.filePath("sessions.csv");
    writeFile(input, spinText(spins));

    QStringList args{"backtest", "--session", QString::number(session), "--csv", csv};
    if (!follow.isEmpty())
        args << "--follow" << follow;
    else
        args << "--follow"
             << "";
    if (!stopLoss.isEmpty())
        args << "--stop-loss" << stopLoss;
    const Outcome o = runArgs(args << input);
    QCOMPARE(o.err, std::string());
    QCOMPARE(o.status, 0);

    QList<QStringList> rows = records(readFile(csv));
    QCOMPARE(rows.takeFirst().join(u','),
             QStringLiteral("source,session,first,entries,rows,nr_final,pm_final,eo_final,"
                            "total_final,nr_low,pm_low,eo_low,total_low,nr_max_stake,pm_max_stake,"
                            "eo_max_stake,nr_alarm,pm_alarm,eo_alarm"));
    QCOMPARE(rows.size(), (count + session - 1) / session);
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        QCOMPARE(r[0], input);
        QCOMPARE(r[1].toInt(), i + 1);
        QCOMPARE(r[2].toInt(), i * session + 1);
        const auto from = spins.begin() + i * session;
        const std::vector<int> part(from, std::min(from + session, spins.end()));
        QCOMPARE(r.mid(3), expectedFromReplay(part, follow, stopLoss));
    }
}

// The records and the summary come out in the same order, byte for byte,
// whatever the number of worker threads.
void TestBacktest::sameOutputForAnyJobs()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    writeFile(a, spinText(permanence(3000)));
    std::vector<int> other = permanence(2500);
    std::reverse(other.begin(), other.end());
    writeFile(b, spinText(other));

    QByteArray firstCsv;
    std::string firstOut;
    for (const char* jobs : {"1", "2", "3", "8"}) {
        const QString csv = dir.filePath(QStringLiteral("bt%1.csv").arg(jobs));
        const Outcome o = runArgs({"backtest", "--session", "97", "--jobs", jobs, "--follow",
                                   "nr,pm,eo", "--stop-loss", "pm=9", "--csv", csv, a, b});
        QCOMPARE(o.status, 0);
        if (firstCsv.isEmpty()) {
            firstCsv = readFile(csv);
            firstOut = o.out;
            QCOMPARE(records(firstCsv).size(), 1 + 31 + 26);
        } else {
            QCOMPARE(readFile(csv), firstCsv);
            QCOMPARE(o.out, firstOut);
        }
    }

    QByteArray simulated;
    for (const char* jobs : {"1", "2", "5"}) {
        const QString csv = dir.filePath(QStringLiteral("sim%1.csv").arg(jobs));
        const Outcome o = runArgs({"simulate", "--sessions", "120", "--spins", "80", "--seed",
                                   "2026", "--jobs", jobs, "--csv", csv});
        QCOMPARE(o.status, 0);
        if (simulated.isEmpty())
            simulated = readFile(csv);
        else
            QCOMPARE(readFile(csv), simulated);
    }
}

// Session i draws from its own generator, seeded from the seed and i: the
// same seed gives the same sessions, more sessions only add to them, and
// a seed taken from the clock is printed so that the run can be repeated.
void TestBacktest::seedDecidesTheDraws()
{
    QTemporaryDir dir;
    auto simulate = [&](const QStringList& more, const QString& name) {
        const QString csv = dir.filePath(name);
        const Outcome o = runArgs(QStringList{"simulate", "--spins", "60", "--csv", csv} + more);
        if (o.status != 0)
            qFatal("simulate failed: %s", o.err.c_str());
        return std::make_pair(records(readFile(csv)), o.out);
    };
    const auto [five, out5] = simulate({"--sessions", "5", "--seed", "7"}, "five.csv");
    const auto [again, outAgain] = simulate({"--sessions", "5", "--seed", "7"}, "again.csv");
    const auto [ten, out10] = simulate({"--sessions", "10", "--seed", "7"}, "ten.csv");
    const auto [other, outOther] = simulate({"--sessions", "5", "--seed", "8"}, "other.csv");
    const auto [zeros, outZeros] = simulate({"--sessions", "5", "--seed", "08"}, "zeros.csv");
    QCOMPARE(zeros, other); // decimal, whatever its leading zeros
    QCOMPARE(again, five);
    QCOMPARE(ten.mid(0, 6), five);
    QVERIFY(other.mid(1) != five.mid(1));
    QCOMPARE(five[1][0], QStringLiteral("seed:7"));
    QCOMPARE(five[3][2], QStringLiteral("121")); // session 3 starts at entry 121
    QCOMPARE(five[3][3], QStringLiteral("60"));

    const auto [clock, outClock] = simulate({"--sessions", "4"}, "clock.csv");
    const QString source = clock[1][0];
    QVERIFY(source.startsWith(u"seed:"));
    const QString seed = source.mid(5);
    QVERIFY(QString::fromStdString(outClock).contains(QStringLiteral("seed ") + seed));
    const auto [repeated, outRepeated] = simulate({"--sessions", "4", "--seed", seed}, "rep.csv");
    QCOMPARE(repeated, clock);
}

void TestBacktest::drawsFitAFairWheel_data()
{
    QTest::addColumn<int>(
        "along"); // 0: draws of one session, 1: first draws of sessions, 2: of seeds

    QTest::newRow("the draws of one session") << 0;
    QTest::newRow("the first draws of consecutive sessions") << 1;
    QTest::newRow("the first draws of consecutive seeds") << 2;
}

// 37,000 draws fit a fair wheel, whether they are the draws of one session
// or the first of sessions or seeds next to each other: each session's
// generator is its own, whatever its seed and index have in common.
void TestBacktest::drawsFitAFairWheel()
{
    QFETCH(int, along);
    std::array<std::int32_t, stats::kNumberCount> counts{};
    backtest::SessionDraw one(2026, 0);
    for (std::uint64_t i = 0; i < 37'000; ++i) {
        const std::int8_t n = along == 0   ? one.next()
                              : along == 1 ? backtest::SessionDraw(2026, i).next()
                                           : backtest::SessionDraw(i, 0).next();
        QVERIFY(n >= 0 && n <= 36);
        ++counts[static_cast<std::size_t>(n)];
    }
    const stats::FairWheelCheck check = stats::checkFairWheel(counts);
    QVERIFY2(check.passes, stats::fairWheelSentence(check).c_str());
}

void TestBacktest::summaryOnStandardOutput()
{
    QTemporaryDir dir;
    const QString input = dir.filePath("t.txt");
    // Ten sessions of 20 entries that end in known balances: each session
    // is red, black in turn, so black/red never has a net bet, and high/low
    // and even/odd follow the numbers.
    std::vector<int> spins;
    for (int s = 0; s < 10; ++s)
        for (int i = 0; i < 20; ++i)
            spins.push_back(i % 2 == 0 ? 1 : 2);
    writeFile(input, spinText(spins));
    const Outcome o = runArgs({"backtest", "--session", "20", "--follow", "nr", input});
    QCOMPARE(o.status, 0);
    const QStringList lines = QString::fromStdString(o.out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines[0].contains(u"in sessions of 20 entries"));
    QCOMPARE(lines[1], QStringLiteral("Sessions: 10, entries: 200, notebook rows: 190"));
    QCOMPARE(lines[2], QStringLiteral("Followed pairs: nr (ROUGE/NOIR); stop-loss: none"));
    QVERIFY(lines[4].simplified().startsWith(u"mean median 5th pct 95th pct"));
    QCOMPARE(lines[5].simplified(), QStringLiteral("total 0.00 0.0 0.0 0.0 0.0% 0.0% 0 0"));
    QCOMPARE(lines[6].simplified(), QStringLiteral("nr 0.00 0.0 0.0 0.0 0.0% 0.0% 0 0"));
    QCOMPARE(lines.size(), 7);
}

void TestBacktest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file") << QStringList{"backtest"}
                             << "FILE is required (see quendrilo backtest --help)";
    QTest::newRow("session 0") << QStringList{"backtest", "--session", "0", "f"}
                               << "--session: '0' is not a whole number from 1 to 9990 (see "
                                  "quendrilo backtest --help)";
    QTest::newRow("session past the capacity")
        << QStringList{"backtest", "--session=9991", "f"}
        << "--session: '9991' is not a whole number from 1 to 9990 (see quendrilo backtest --help)";
    QTest::newRow("jobs 0") << QStringList{"backtest", "--jobs", "0", "f"}
                            << "--jobs: '0' is not a whole number from 1 to 1024 (see quendrilo "
                               "backtest --help)";
    QTest::newRow("value taken from the next option")
        << QStringList{"backtest", "--csv", "--jobs", "2", "f"}
        << "--csv: needs a value, and '--jobs' is an option (see quendrilo backtest --help)";
    QTest::newRow("force without csv") << QStringList{"backtest", "--force", "f"}
                                       << "--force goes with --csv (see quendrilo backtest --help)";
    QTest::newRow("pair twice") << QStringList{"backtest", "--follow", "eo,eo", "f"}
                                << "--follow: eo is given twice (see quendrilo backtest --help)";
    QTest::newRow("option twice") << QStringList{"backtest",  "--session", "5",
                                                 "--session", "6",         "f"}
                                  << "--session is given twice (see quendrilo backtest --help)";
    QTest::newRow("unknown option") << QStringList{"backtest", "--fast", "f"}
                                    << "unknown option '--fast' (see quendrilo backtest --help)";
    QTest::newRow("no sessions") << QStringList{"simulate", "--spins", "10"}
                                 << "--sessions is required (see quendrilo simulate --help)";
    QTest::newRow("sessions 0") << QStringList{"simulate", "--sessions", "0", "--spins", "10"}
                                << "--sessions: '0' is not a whole number from 1 to "
                                   "1000000000000 (see quendrilo simulate --help)";
    QTest::newRow("spins past the capacity")
        << QStringList{"simulate", "--sessions", "1", "--spins", "10000"}
        << "--spins: '10000' is not a whole number from 1 to 9990 (see quendrilo simulate --help)";
    QTest::newRow("negative seed")
        << QStringList{"simulate", "--sessions", "1", "--spins", "10", "--seed", "-1"}
        << "--seed: needs a value, and '-1' is an option (see quendrilo simulate --help)";
    QTest::newRow("seed past 64 bits")
        << QStringList{"simulate", "--sessions",          "1", "--spins", "10",
                       "--seed",   "18446744073709551616"}
        << "--seed: '18446744073709551616' is not a whole number from 0 to "
           "18446744073709551615 (see quendrilo simulate --help)";
    QTest::newRow("a file for simulate")
        << QStringList{"simulate", "--sessions", "1", "--spins", "10", "f"}
        << "unexpected argument 'f' (see quendrilo simulate --help)";
    QTest::newRow("limits with leading zeros are one rule")
        << QStringList{"backtest", "--stop-loss", "nr=0001000", "f"}
        << "--stop-loss: '0001000' is not a limit from 0 to 999 (see quendrilo backtest --help)";
    QTest::newRow("not a decimal number")
        << QStringList{"backtest", "--session", "1e3", "f"}
        << "--session: '1e3' is not a whole number from 1 to 9990 (see quendrilo backtest --help)";
    QTest::newRow("past 32 bits")
        << QStringList{"backtest", "--jobs", "4294967297", "f"}
        << "--jobs: '4294967297' is not a whole number from 1 to 1024 (see quendrilo backtest "
           "--help)";
    // What is wrong with the form of the command line is said before what
    // is wrong with a value; the values are checked in the order of the help.
    QTest::newRow("an option for a number")
        << QStringList{"backtest", "--session", "--jobs", "2", "f"}
        << "--session: needs a value, and '--jobs' is an option (see quendrilo backtest --help)";
    QTest::newRow("a missing file before a bad value")
        << QStringList{"backtest", "--session", "0"}
        << "FILE is required (see quendrilo backtest --help)";
    QTest::newRow("a missing option before a bad value")
        << QStringList{"simulate", "--sessions", "0"}
        << "--spins is required (see quendrilo simulate --help)";
    QTest::newRow("an unknown option before a bad value")
        << QStringList{"backtest", "--session", "0", "--fast", "f"}
        << "unknown option '--fast' (see quendrilo backtest --help)";
    QTest::newRow("twice before a bad value")
        << QStringList{"backtest", "--session", "0", "--session", "5", "f"}
        << "--session is given twice (see quendrilo backtest --help)";
    QTest::newRow("jobs before the pairs")
        << QStringList{"backtest", "--follow", "xx", "--jobs", "0", "f"}
        << "--jobs: '0' is not a whole number from 1 to 1024 (see quendrilo backtest --help)";
    QTest::newRow("force before the pairs")
        << QStringList{"simulate", "--sessions",  "1",       "--spins",
                       "1",        "--stop-loss", "nr=1000", "--force"}
        << "--force goes with --csv (see quendrilo simulate --help)";
}

void TestBacktest::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Outcome o = runArgs(args);
    QCOMPARE(QString::fromStdString(o.err), "quendrilo: " + message + "\n");
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.empty());
}

// A bad token anywhere refuses the whole input: no summary, and the CSV
// file keeps what it held, though many sessions were played before it.
void TestBacktest::refusedInputWritesNothing()
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.txt"), bad = dir.filePath("bad.txt");
    writeFile(good, spinText(permanence(4000)));
    writeFile(bad, spinText(permanence(5000)) + "17 37\n");
    const QString csv = dir.filePath("out.csv");
    writeFile(csv, "what was there\n");

    const Outcome o =
        runArgs({"backtest", "--session", "100", "--jobs", "2", "--csv", csv, good, bad});
    QCOMPARE(QString::fromStdString(o.err),
             bad + ":5001:4: '37' is not a roulette number (0 to 36)\n");
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.empty());
    QCOMPARE(readFile(csv), QByteArray("what was there\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestBacktest::unreadableInput()
{
    QTemporaryDir dir;
    const Outcome o = runArgs({"backtest", dir.path()});
    QCOMPARE(QString::fromStdString(o.err),
             "quendrilo: cannot read '" + dir.path() + "': Is a directory\n");
    QCOMPARE(o.status, 1);
    QVERIFY(o.out.empty());
}

void TestBacktest::distribution_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("p05");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("p95");
    QTest::addColumn<double>("aboveZero");

    QTest::newRow("none") << QList<int>{} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one") << QList<int>{-4} << -4.0 << -4.0 << -4.0 << -4.0 << 0.0;
    // Ranks 0..4; the 5th percentile lies at rank 0.2, the 95th at 3.8.
    QTest::newRow("five") << QList<int>{3, -10, 0, 7, 5} << 1.0 << -8.0 << 3.0 << 6.6 << 0.6;
    QTest::newRow("repeated values")
        << QList<int>{2, 2, 2, 2, -1, -1} << 1.0 << -1.0 << 2.0 << 2.0 << 4.0 / 6.0;
    QTest::newRow("eleven, ranks fall on values")
        << QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100} << 50.0 << 5.0 << 50.0 << 95.0
        << 10.0 / 11.0;
}

void TestBacktest::distribution()
{
    QFETCH(QList<int>, values);
    QFETCH(double, mean);
    QFETCH(double, p05);
    QFETCH(double, median);
    QFETCH(double, p95);
    QFETCH(double, aboveZero);
    backtest::Distribution d;
    for (const int v : values)
        d.add(v);
    QCOMPARE(d.count(), static_cast<std::uint64_t>(values.size()));
    QCOMPARE(d.mean(), mean);
    QCOMPARE(d.percentile(0.05), p05);
    QCOMPARE(d.percentile(0.5), median);
    QCOMPARE(d.percentile(0.95), p95);
    QCOMPARE(d.shareAboveZero(), aboveZero);
}

// Work that finishes out of order still comes back in the order it went.
void TestBacktest::poolKeepsTheOrder()
{
    std::vector<int> seen;
    {
        backtest::OrderedPool<int, int> pool(
            3,
            [](int& n) {
                std::this_thread::sleep_for(std::chrono::microseconds((n * 7919) % 500));
                return n * n;
            },
            [&seen](int& r) { seen.push_back(r); });
        for (int n = 0; n < 200; ++n)
            pool.submit(n);
        pool.finish();
    }
    QCOMPARE(seen.size(), std::size_t{200});
    for (int n = 0; n < 200; ++n)
        QCOMPARE(seen[static_cast<std::size_t>(n)], n * n);
}

void TestBacktest::poolPassesOnAFailure()
{
    std::atomic<int> ran = 0;
    backtest::OrderedPool<int, int> pool(
        2,
        [&ran](int& n) {
            ++ran;
            if (n == 50)
                throw std::runtime_error("session 50 failed");
            return n;
        },
        [](int&) {});
    bool caught = false;
    try {
        for (int n = 0; n < 1000; ++n)
            pool.submit(n);
        pool.finish();
    } catch (const std::runtime_error& e) {
        caught = std::string(e.what()) == "session 50 failed";
    }
    QVERIFY(caught);
    QVERIFY(ran < 1000); // it stopped taking work
}

QTEST_GUILESS_MAIN(TestBacktest)
#include "tst_backtest.moc"
