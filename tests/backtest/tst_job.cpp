// A backtest or a simulation run through the library, as a caller other
// than the command line runs one: the records it hands over are the bytes
// --csv writes, its figures are numbers, its progress can be read and it
// can be cancelled from another thread; and its figures per entry.
#include "backtest/job.h"
#include "common/cli.h"
#include "common/qtest_std.h"
#include "common/recordedspins.h"
#include "figures/perentry.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace quendrilo;
using namespace clitest;

namespace {

QList<QStringList> csvRecords(const QByteArray& csv)
{
    QList<QStringList> rows;
    for (QByteArray line : csv.split('\n'))
        if (line.endsWith('\r'))
            rows << csvFields(QString::fromLatin1(line.chopped(1)));
    return rows;
}

// The sum of a column of the records.
long long sumOf(const QList<QStringList>& rows, const QString& column)
{
    const qsizetype at = rows[0].indexOf(column);
    long long sum = 0;
    for (qsizetype i = 1; i < rows.size(); ++i)
        sum += rows[i][at].toLongLong();
    return sum;
}

qsizetype countOf(const QList<QStringList>& rows, const QString& column, const QString& value)
{
    const qsizetype at = rows[0].indexOf(column);
    return std::count_if(rows.begin() + 1, rows.end(),
                         [&](const QStringList& r) { return r[at] == value; });
}

// What a run gives when it runs on a thread of its own while this one
// waits for `until` and then cancels it (or never, with no `until`).
backtest::Outcome playWatched(const std::function<backtest::Outcome(const backtest::Watch&)>& play,
                              backtest::RunControl& control,
                              const std::function<bool()>& until = {})
{
    backtest::Watch watch;
    watch.control = &control;
    auto running = std::async(std::launch::async, [&] { return play(watch); });
    if (until) {
        while (!until() &&
               running.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout) {
        }
        control.cancel();
    }
    return running.get();
}

} // namespace

class TestJob : public QObject {
    Q_OBJECT

private slots:
    void recordsAndFiguresAsTheCommandGives_data();
    void recordsAndFiguresAsTheCommandGives();
    void cancelled_data();
    void cancelled();
    void workersStartedAsAsked_data();
    void workersStartedAsAsked();
    void figuresPerEntry_data();
    void figuresPerEntry();
    void quantilesOfManySessions_data();
    void quantilesOfManySessions();
    void figuresPerEntryWhateverTheOrder();
};

void TestJob::recordsAndFiguresAsTheCommandGives_data()
{
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<int>("jobs");

    QTest::newRow("a simulation, one job") << true << 1;
    QTest::newRow("a simulation, three jobs") << true << 3;
    QTest::newRow("a backtest, two jobs") << false << 2;
}

// The library hands over the records the command writes, byte for byte,
// and the summary's figures as numbers that the records add up to; its
// progress ends at every session of the run.
void TestJob::recordsAndFiguresAsTheCommandGives()
{
    QFETCH(bool, simulation);
    QFETCH(int, jobs);
    QTemporaryDir dir;
    const QString table = dir.filePath("t.txt"), csv = dir.filePath("r.csv");
    {
        const std::vector<std::int32_t> spins = testdata::recordedSpins();
        QByteArray text;
        for (const std::int32_t n : spins)
            text += QByteArray::number(n) + '\n';
        writeFile(table, text);
    }

    backtest::Common common;
    common.settings.follow = {true, false, true};
    common.settings.stopLoss = {0, 0, 12};
    common.rules.bankroll = 120;
    common.rules.quitOnAlarm = true;
    common.jobs = static_cast<unsigned>(jobs);
    const QStringList options{
        "--follow",        "nr,eo",  "--stop-loss",         "eo=12", "--bankroll", "120",
        "--quit-on-alarm", "--jobs", QString::number(jobs), "--csv", csv};
    std::function<backtest::Outcome(const backtest::Watch&)> play;
    QStringList command;
    if (simulation) {
        backtest::SimulateOptions o;
        o.sessions = 300;
        o.spins = 200;
        o.common = common;
        play = [o](const backtest::Watch& w) { return backtest::playSimulation(o, 5, w); };
        command = QStringList{"simulate", "--sessions", "300", "--spins", "200", "--seed", "5"};
    } else {
        backtest::BacktestOptions o;
        o.files = {table.toStdString()};
        o.session = 150;
        o.common = common;
        play = [o](const backtest::Watch& w) {
            return backtest::playBacktest(o, files::descriptorReader(0), w);
        };
        command = QStringList{"backtest", "--session", "150", table};
    }
    const Outcome o = runArgs(command + options);
    QCOMPARE(o.status, 0);
    const QByteArray written = readFile(csv);

    std::string handed;
    const files::Sink sink = [&handed](std::string_view piece) {
        handed += piece;
        return true;
    };
    backtest::RunControl control;
    backtest::Outcome outcome = playWatched(
        [&](const backtest::Watch& w) {
            backtest::Watch watch = w;
            watch.records = &sink;
            return play(watch);
        },
        control);
    QVERIFY(std::holds_alternative<backtest::Results>(outcome));
    QCOMPARE(QByteArray::fromStdString(handed), written);

    const QList<QStringList> rows = csvRecords(written);
    const auto sessions = static_cast<std::uint64_t>(rows.size() - 1);
    QCOMPARE(control.sessionsDone(), sessions);
    QCOMPARE(control.sessionsTotal(), std::optional(sessions));

    const backtest::Figures f = std::get<backtest::Results>(outcome).summary.figures();
    QCOMPARE(f.sessions, sessions);
    QCOMPARE(f.entries, static_cast<std::uint64_t>(sumOf(rows, "entries")));
    QCOMPARE(f.lines.size(), std::size_t{3}); // the total, nr and eo
    QCOMPARE(f.lines[2].name, std::string("eo"));
    QCOMPARE(static_cast<long long>(f.lines[0].staked), sumOf(rows, "total_staked"));
    QCOMPARE(static_cast<long long>(f.lines[0].result), sumOf(rows, "total_final"));
    QCOMPARE(static_cast<long long>(f.lines[2].staked), sumOf(rows, "eo_staked"));
    QVERIFY(f.lines[0].perUnit.has_value());
    QCOMPARE(*f.lines[0].perUnit,
             double(sumOf(rows, "total_final")) / double(sumOf(rows, "total_staked")));
    QVERIFY(f.lines[0].interval.has_value());
    QVERIFY(f.lines[0].interval->low <= *f.lines[0].perUnit);
    QCOMPARE(f.endedFor(backtest::EndReason::Bankroll),
             static_cast<std::uint64_t>(countOf(rows, "end_reason", "bankroll")));
    QCOMPARE(f.endedFor(backtest::EndReason::Alarm),
             static_cast<std::uint64_t>(countOf(rows, "end_reason", "alarm")));
    QVERIFY(f.endedFor(backtest::EndReason::Bankroll) > 0);
    QVERIFY(f.endedFor(backtest::EndReason::Alarm) > 0);
}

void TestJob::cancelled_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("beforeStart");

    QTest::newRow("one job, while it runs") << 1 << false;
    QTest::newRow("two jobs, while it runs") << 2 << false;
    QTest::newRow("before it starts") << 2 << true;
}

// A run cancelled from another thread stops between sessions and gives no
// results, whatever it had done.
void TestJob::cancelled()
{
    QFETCH(int, jobs);
    QFETCH(bool, beforeStart);
    backtest::SimulateOptions o;
    o.sessions = 1'000'000'000; // far more than the test waits for
    o.spins = 100;
    o.common.jobs = static_cast<unsigned>(jobs);
    backtest::RunControl control;
    if (beforeStart)
        control.cancel();
    const backtest::Outcome outcome =
        playWatched([&o](const backtest::Watch& w) { return backtest::playSimulation(o, 1, w); },
                    control, [&control] { return control.sessionsDone() >= 1000; });
    QVERIFY(std::holds_alternative<backtest::Cancelled>(outcome));
    QCOMPARE(control.sessionsTotal(), std::optional<std::uint64_t>(o.sessions));
    QVERIFY(control.sessionsDone() < o.sessions);
    if (beforeStart)
        QCOMPARE(control.sessionsDone(), std::uint64_t{0});
}

void TestJob::workersStartedAsAsked_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("calls");

    QTest::newRow("one job: no worker, the caller's thread plays") << 1 << 0;
    QTest::newRow("three jobs") << 3 << 3;
}

// What a caller asks to run on each worker runs there, once, on a thread
// other than the caller's, before the worker plays anything.
void TestJob::workersStartedAsAsked()
{
    QFETCH(int, jobs);
    QFETCH(int, calls);
    backtest::SimulateOptions o;
    o.sessions = 200;
    o.spins = 50;
    o.common.jobs = static_cast<unsigned>(jobs);
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    backtest::Watch watch;
    watch.workerStarted = [&] {
        const std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
    };
    const backtest::Outcome outcome = backtest::playSimulation(o, 5, watch);
    QCOMPARE(std::get<backtest::Results>(outcome).summary.sessions(), o.sessions);
    QCOMPARE(threads.size(), static_cast<std::size_t>(calls));
    std::sort(threads.begin(), threads.end());
    QVERIFY(std::adjacent_find(threads.begin(), threads.end()) == threads.end());
    QVERIFY(std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end());
}

void TestJob::figuresPerEntry_data()
{
    QTest::addColumn<QList<QList<int>>>("sessions"); // each session's total after each entry
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<int>>("playing");   // per entry
    QTest::addColumn<QList<double>>("median"); // per entry
    QTest::addColumn<QList<double>>("p95");    // per entry

    // Balances from -64 to 63: the percentiles are exact, interpolated
    // between ranks as the summary's are.
    QTest::newRow("sessions that ended keep their last balance")
        << QList<QList<int>>{{1, 2, 3}, {-4}, {5, -6}} << 3 << QList<int>{3, 2, 1}
        << QList<double>{1, -4, -4} << QList<double>{4.6, 1.4, 2.3};
    QTest::newRow("a session longer than the entries kept")
        << QList<QList<int>>{{7, 8, 9}, {1, 1}} << 2 << QList<int>{2, 2} << QList<double>{4, 4.5}
        << QList<double>{6.7, 7.65};
    QTest::newRow("no session") << QList<QList<int>>{} << 2 << QList<int>{0, 0}
                                << QList<double>{0, 0} << QList<double>{0, 0};
}

void TestJob::figuresPerEntry()
{
    QFETCH(QList<QList<int>>, sessions);
    QFETCH(int, entries);
    QFETCH(QList<int>, playing);
    QFETCH(QList<double>, median);
    QFETCH(QList<double>, p95);
    backtest::PerEntryTally tally(static_cast<std::size_t>(entries));
    for (const QList<int>& s : sessions) {
        const std::vector<std::int64_t> totals(s.begin(), s.end());
        tally.add(totals);
    }
    const backtest::PerEntry perEntry = tally.figures();
    QCOMPARE(perEntry.sessions(), static_cast<std::uint64_t>(sessions.size()));
    for (int e = 1; e <= entries; ++e) {
        const backtest::PerEntry::Figures f = perEntry.at(static_cast<std::size_t>(e));
        QCOMPARE(f.playing, static_cast<std::uint64_t>(playing[e - 1]));
        QVERIFY2(std::abs(f.median - median[e - 1]) < 1e-9, qPrintable(QString::number(f.median)));
        QVERIFY2(std::abs(f.p95 - p95[e - 1]) < 1e-9, qPrintable(QString::number(f.p95)));
    }
    const QList<QByteArray> lines = QByteArray::fromStdString(perEntry.csv()).split('\n');
    QCOMPARE(lines[0], QByteArray("entry,playing,p05,median,p95\r"));
    QCOMPARE(lines.size(), entries + 2); // the header, the entries and nothing after the last
}

void TestJob::quantilesOfManySessions_data()
{
    QTest::addColumn<int>("shape"); // 0 even, 1 skewed, 2 heavy-tailed and mostly one value

    QTest::newRow("spread evenly") << 0;
    QTest::newRow("skewed") << 1;
    QTest::newRow("mostly zero, a long tail of losses") << 2;
}

// Over many sessions the estimates in fixed memory stay near the exact
// percentiles of the balances.
void TestJob::quantilesOfManySessions()
{
    QFETCH(int, shape);
    backtest::PerEntryTally tally(1);
    std::vector<std::int64_t> values;
    std::uint64_t x = 12345;
    for (int i = 0; i < 20'001; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = double(x >> 11) / double(1ULL << 53);
        const double v = shape == 0   ? 2000 * u - 1000
                         : shape == 1 ? 1000 * u * u * u
                                      : (u < 0.6 ? 0 : -std::pow(1 / (1.0001 - u), 2));
        values.push_back(static_cast<std::int64_t>(std::llround(v)));
        tally.add(std::span(values).last(1));
    }
    std::sort(values.begin(), values.end());
    const backtest::PerEntry::Figures f = tally.figures().at(1);
    QCOMPARE(f.playing, std::uint64_t{20'001});
    // Each estimate lies, give or take half a unit, among the values within
    // 1% of its rank (the share of values below it, or up to it where many
    // are equal).
    for (const auto& [estimate, p] : {std::pair{f.p05, 0.05}, {f.median, 0.5}, {f.p95, 0.95}}) {
        const auto below =
            std::lower_bound(values.begin(), values.end(), estimate - 0.5) - values.begin();
        const auto upTo =
            std::upper_bound(values.begin(), values.end(), estimate + 0.5) - values.begin();
        const double n = double(values.size());
        QVERIFY2(
            double(below) / n <= p + 0.01 && double(upTo) / n >= p - 0.01,
            qPrintable(QStringLiteral("%1 at ranks %2 to %3").arg(estimate).arg(below).arg(upTo)));
    }
}

// The figures per entry are the same whatever order the sessions come in
// (sessions of every length, balances far beyond the exact bins).
void TestJob::figuresPerEntryWhateverTheOrder()
{
    std::vector<std::vector<std::int64_t>> sessions;
    std::uint64_t x = 99;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::int64_t>& s = sessions.emplace_back();
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto length = static_cast<std::size_t>(x >> 61); // 0 to 7
        std::int64_t balance = 0;
        for (std::size_t e = 0; e < length; ++e) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            balance += static_cast<std::int64_t>(x >> 40) - (1LL << 23);
            s.push_back(balance);
        }
    }
    auto csvOf = [&] {
        backtest::PerEntryTally tally(6);
        for (const auto& s : sessions)
            tally.add(s);
        return tally.figures().csv();
    };
    const std::string inOrder = csvOf();
    std::reverse(sessions.begin(), sessions.end());
    QCOMPARE(csvOf(), inOrder);
    std::rotate(sessions.begin(), sessions.begin() + 123, sessions.end());
    QCOMPARE(csvOf(), inOrder);
}

QTEST_GUILESS_MAIN(TestJob)
#include "tst_job.moc"
