#include "recorder.h"

#include <QTest>

#include <limits>
#include <memory>
#include <random>
#include <vector>

using quendrilo::Run;
using runtest::enter;
using runtest::Recorder;
using runtest::rowText;

namespace {

const QString kLimitMessage = QStringLiteral("message limit of  progam is 9990 spin ");
const QString kAlarmNR = QStringLiteral("message STOP LOSE ROUGE/NOIR !!!!!");
const QString kAlarmPM = QStringLiteral("message STOP LOSE PASSE/MANQUE !!!!!");
const QString kAlarmEO = QStringLiteral("message STOP LOSE EVEN/ODD !!!!!");

const std::vector<int> kWholeRun{32, 15, 19, 4, 21, 0, 2, 25, 17, 34};

} // namespace

class TestPipeline : public QObject {
    Q_OBJECT

private slots:
    void startUp();
    void firstEntryZero();
    void firstEntrySeventeen();
    void seventeenZeroTwentyTwo();
    void seventeenTwentyTwoZero();
    void stagesOfAnEngineSpin();
    void memoLines_data();
    void memoLines();

    void alarmComesWithTheNextEntry_data();
    void alarmComesWithTheNextEntry();
    void alarmThreshold_data();
    void alarmThreshold();
    void threeAlarmsInPairOrder();
    void zeroLossCountsFromTheNextNonZeroSpin();

    void betDisplay_data();
    void betDisplay();
    void followingIsReadAtTheNextNonZeroSpin();

    void capacity_data();
    void capacity();
    void capacityIsWhereTheRunStops_data();
    void capacityIsWhereTheRunStops();
    void rebuiltRunIsTheSame();
    void runThatCountsItsRowsIsTheSame();
};

void TestPipeline::startUp()
{
    Run run;
    QCOMPARE(run.XTLIM().GETVLINT(), 9990);
    QCOMPARE(run.rout().GETCN(), 0);
    QCOMPARE(run.engine().spinIndex(), 0);
    QCOMPARE(run.carnet().cellText(1, 0), std::string("perm"));
    QCOMPARE(run.carnet().YT().GETCN(), 0);
    QVERIFY(!run.closeRequested());
}

void TestPipeline::firstEntryZero()
{
    Run run;
    Recorder front;
    run.SETTEXT(0, front);
    QCOMPARE(front.take(), QStringList{"spin 0"});
    QCOMPARE(run.rout().GETCN(), 0);
    QCOMPARE(run.engine().spinIndex(), 0);
    QCOMPARE(run.carnet().YT().GETCN(), 0);
    QCOMPARE(run.carnet().lastWrittenRow(), 0);
}

void TestPipeline::firstEntrySeventeen()
{
    // 17: black, low, odd. The engine stays idle: no row, no field touched.
    Run run;
    Recorder front;
    run.SETTEXT(17, front);
    QCOMPARE(front.take(), (QStringList{"spin 17", "letters N|    M|    O"}));
    QCOMPARE(run.rout().GETCN(), 1);
    QCOMPARE(run.engine().spinIndex(), 0);
    QCOMPARE(run.carnet().YT().GETCN(), 0);
}

void TestPipeline::seventeenZeroTwentyTwo()
{
    Run run;
    Recorder front;
    run.SETTEXT(17, front);
    front.take();

    run.SETTEXT(0, front);
    QCOMPARE(front.take(), QStringList{"spin 0"});
    QCOMPARE(run.rout().GETCN(), 1);

    // The engine's first spin: a row, the fields reset, no net bet to show.
    run.SETTEXT(22, front);
    QCOMPARE(front.take(), (QStringList{"spin 22", "letters N|P|E", "row 1", "clear"}));
    QCOMPARE(run.rout().GETCN(), 2);
    QCOMPARE(run.engine().spinIndex(), 1);
    QCOMPARE(run.carnet().YT().GETCN(), 1);
}

void TestPipeline::seventeenTwentyTwoZero()
{
    Run run;
    Recorder front;
    enter(run, front, {17, 22});
    front.take();

    // Fields reset before the zero is booked, then the row; nothing shown.
    run.SETTEXT(0, front);
    QCOMPARE(front.take(), (QStringList{"spin 0", "clear", "row 2"}));
    QCOMPARE(run.rout().GETCN(), 2);
    QCOMPARE(run.engine().spinIndex(), 1);
    QCOMPARE(run.carnet().YT().GETCN(), 2);
}

void TestPipeline::stagesOfAnEngineSpin()
{
    // 1, 3, 5: three reds; every pair's two sub-systems agree, so each net
    // bet is the letter of 5 with stake 2. Only black/red is followed.
    Run run;
    Recorder front;
    enter(run, front, {1, 3});
    front.take();
    run.SETTEXT(5, front);
    QCOMPARE(front.take(),
             (QStringList{"spin 5", "letters     R|    M|    O", "row 2", "clear", "show R 2"}));
    QCOMPARE(run.GETPUNTA(), 2);

    // A zero clears and shows nothing.
    run.SETTEXT(0, front);
    QCOMPARE(front.take(), (QStringList{"spin 0", "clear", "row 3"}));
}

void TestPipeline::memoLines_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("line");

    QTest::newRow("22") << 22 << "letters N|P|E";
    QTest::newRow("7") << 7 << "letters     R|    M|    O";
    QTest::newRow("2") << 2 << "letters N|    M|E";
    QTest::newRow("19") << 19 << "letters     R|P|    O";
    QTest::newRow("36") << 36 << "letters     R|P|E";
    QTest::newRow("29") << 29 << "letters N|P|    O";
}

void TestPipeline::memoLines()
{
    QFETCH(int, num);
    QFETCH(QString, line);

    // As the first spin, and later in a run.
    Run first;
    Recorder front;
    first.SETTEXT(num, front);
    QCOMPARE(front.take().value(1), line);

    Run later;
    enter(later, front, {11, 30, 0});
    front.take();
    later.SETTEXT(num, front);
    QCOMPARE(front.take().filter(QStringLiteral("letters")), QStringList{line});
}

void TestPipeline::alarmComesWithTheNextEntry_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("alarmedEntries"); // positions in the run, from 0

    // The E/O balance recorded is -2 from the 4 on, -5 from the 34 on; a
    // further 5 is entered after the run.
    QTest::newRow("limit 2") << 2 << QList<int>{4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("limit 5") << 5 << QList<int>{10};
    QTest::newRow("limit 6") << 6 << QList<int>{};
    QTest::newRow("limit 0") << 0 << QList<int>{};
}

void TestPipeline::alarmComesWithTheNextEntry()
{
    QFETCH(int, limit);
    QFETCH(QList<int>, alarmedEntries);

    Run run;
    Recorder front;
    front.limits[3] = limit;
    std::vector<int> entries = kWholeRun;
    entries.push_back(5);
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const int num = entries[at];
        run.SETTEXT(num, front);
        const QStringList events = front.take();
        const QString spin = QStringLiteral("spin %1").arg(num);
        if (alarmedEntries.contains(static_cast<int>(at))) {
            // Before the entry is recorded, and the entry goes on as usual.
            QCOMPARE(events.value(0), kAlarmEO);
            QCOMPARE(events.value(1), spin);
        } else {
            QCOMPARE(events.value(0), spin);
        }
        QCOMPARE(events.filter(QStringLiteral("message")).size(),
                 alarmedEntries.contains(static_cast<int>(at)) ? 1 : 0);
    }
    QCOMPARE(run.carnet().YT().GETCN(), 10);
}

void TestPipeline::alarmThreshold_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("recorded");
    QTest::addColumn<bool>("alarm");

    QTest::newRow("10 at -10") << 10 << -10 << true;
    QTest::newRow("10 at -9") << 10 << -9 << false;
    QTest::newRow("10 at -11") << 10 << -11 << true;
    QTest::newRow("10 at +10") << 10 << 10 << false;
    QTest::newRow("1 at -1") << 1 << -1 << true;
    QTest::newRow("1 at 0") << 1 << 0 << false;
    QTest::newRow("999 at -999") << 999 << -999 << true;
    QTest::newRow("999 at -998") << 999 << -998 << false;
    QTest::newRow("0 at -1000") << 0 << -1000 << false;
    QTest::newRow("0 at the lowest balance") << 0 << INT_MIN << false;
    QTest::newRow("10 at the lowest balance") << 10 << INT_MIN << true;
}

// The balance recorded at the current engine spin index is set by hand:
// it is what the check reads, and no short run lands on each of these
// balances (the lowest one takes thousands of spins).
void TestPipeline::alarmThreshold()
{
    QFETCH(int, limit);
    QFETCH(int, recorded);
    QFETCH(bool, alarm);
    const QString texts[] = {QString(), kAlarmNR, kAlarmPM, kAlarmEO};

    for (int p = 1; p <= 3; ++p) {
        Run run;
        Recorder front;
        enter(run, front, {7, 22, 5});
        front.take();
        const std::int32_t k = run.engine().spinIndex();
        quendrilo::RunTestAccess{run}.engine.TBMM[p].MS.SETVLAINT(recorded, k);
        front.limits[p] = limit;

        run.SETTEXT(9, front);
        const QStringList events = front.take();
        QCOMPARE(events.value(0), alarm ? texts[p] : QStringLiteral("spin 9"));
        QCOMPARE(events.filter(QStringLiteral("message")).size(), alarm ? 1 : 0);
        // A zero is checked the same way.
        quendrilo::RunTestAccess{run}.engine.TBMM[p].MS.SETVLAINT(recorded,
                                                                  run.engine().spinIndex());
        run.SETTEXT(0, front);
        QCOMPARE(front.take().value(0), alarm ? texts[p] : QStringLiteral("spin 0"));
    }
}

void TestPipeline::threeAlarmsInPairOrder()
{
    Run run;
    Recorder front;
    enter(run, front, {7, 22, 5});
    front.take();
    const std::int32_t k = run.engine().spinIndex();
    for (int p = 1; p <= 3; ++p) {
        quendrilo::RunTestAccess{run}.engine.TBMM[p].MS.SETVLAINT(-4, k);
        front.limits[p] = 4;
    }
    run.SETTEXT(12, front);
    const QStringList events = front.take();
    QCOMPARE(events.mid(0, 4), (QStringList{kAlarmNR, kAlarmPM, kAlarmEO, "spin 12"}));
    QCOMPARE(events.filter(QStringLiteral("message")).size(), 3);
}

void TestPipeline::zeroLossCountsFromTheNextNonZeroSpin()
{
    // After 17 the E/O pair has "O" 3 open, recorded balance -2. The zero
    // takes the running balance to -5 but the recorded one stays -2; the
    // 34 loses the bet again (-8) and records it.
    Run run;
    Recorder front;
    front.limits[3] = 5;
    enter(run, front, {32, 15, 19, 4, 21, 0, 2, 25, 17});
    front.take();
    run.SETTEXT(0, front);
    QCOMPARE(run.engine().runningBalance(3), -5);
    QCOMPARE(front.take().filter(QStringLiteral("message")), QStringList());
    run.SETTEXT(34, front);
    QCOMPARE(front.take().filter(QStringLiteral("message")), QStringList());
    QCOMPARE(run.engine().recordedBalance(3), -8);
    run.SETTEXT(5, front);
    QCOMPARE(front.take().value(0), kAlarmEO);
}

void TestPipeline::betDisplay_data()
{
    QTest::addColumn<std::vector<int>>("entries");
    QTest::addColumn<QList<bool>>("follow"); // pairs 1, 2, 3
    QTest::addColumn<QStringList>("shown");  // after the last entry, after "clear"
    QTest::addColumn<int>("punta");

    const std::vector<int> reds{1, 3, 5};
    QTest::newRow("reds, black/red only")
        << reds << QList<bool>{true, false, false} << QStringList{"show R 2"} << 2;
    QTest::newRow("reds, black/red and even/odd")
        << reds << QList<bool>{true, false, true} << QStringList{"show R 2", "show O 2"} << 2;
    QTest::newRow("reds, high/low only")
        << reds << QList<bool>{false, true, false} << QStringList{"show M 2"} << 2;
    QTest::newRow("reds, all three") << reds << QList<bool>{true, true, true}
                                     << QStringList{"show R 2", "show M 2", "show O 2"} << 2;
    QTest::newRow("reds, none") << reds << QList<bool>{false, false, false} << QStringList{} << 0;

    const std::vector<int> to17{32, 15, 19, 4, 21, 0, 2, 25, 17};
    QTest::newRow("to 17, even/odd")
        << to17 << QList<bool>{false, false, true} << QStringList{"show O 3"} << 3;
    // A followed pair without a net bet shows nothing.
    QTest::newRow("to 17, black/red")
        << to17 << QList<bool>{true, false, false} << QStringList{} << 0;
    std::vector<int> to34 = to17;
    to34.push_back(34);
    QTest::newRow("to 34, even/odd")
        << to34 << QList<bool>{false, false, true} << QStringList{"show E 1"} << 1;
    QTest::newRow("to 34, all three")
        << to34 << QList<bool>{true, true, true} << QStringList{"show E 1"} << 1;
    // After the engine's first spin no pair has a bet.
    QTest::newRow("7, 22, all three")
        << std::vector<int>{7, 22} << QList<bool>{true, true, true} << QStringList{} << 0;
}

void TestPipeline::betDisplay()
{
    QFETCH(std::vector<int>, entries);
    QFETCH(QList<bool>, follow);
    QFETCH(QStringList, shown);
    QFETCH(int, punta);

    Run run;
    Recorder front;
    for (int p = 1; p <= 3; ++p)
        front.followed[p] = follow[p - 1];
    for (int n : entries)
        run.SETTEXT(n, front);

    // The last entry's events end with the reset, then the followed bets.
    QStringList events = front.events;
    const qsizetype clear = events.lastIndexOf(QStringLiteral("clear"));
    QVERIFY(clear >= 0);
    QCOMPARE(events.mid(clear + 1), shown);
    QCOMPARE(run.GETPUNTA(), punta);
    QCOMPARE(run.GETSPUNTA(), std::to_string(punta));
}

void TestPipeline::followingIsReadAtTheNextNonZeroSpin()
{
    // After 17 both the E/O bet "O" 3 is open and nothing else; following
    // E/O from then on shows nothing until a non-zero spin.
    Run run;
    Recorder front;
    enter(run, front, {32, 15, 19, 4, 21, 0, 2, 25, 17});
    QCOMPARE(front.take().filter(QStringLiteral("show")), QStringList());
    front.followed[3] = true;
    run.SETTEXT(0, front);
    QCOMPARE(front.take().filter(QStringLiteral("show")), QStringList());
    run.SETTEXT(34, front);
    QCOMPARE(front.take().filter(QStringLiteral("show")), QStringList{"show E 1"});
}

void TestPipeline::capacity_data()
{
    QTest::addColumn<bool>("zerosFill");
    // 9989 rows from zeros (the spin count stays at 2), or from non-zero
    // spins (the spin count and the engine index near the series' end).
    QTest::newRow("rows from zeros") << true;
    QTest::newRow("rows from non-zero spins") << false;
}

void TestPipeline::capacity()
{
    QFETCH(bool, zerosFill);

    auto run = std::make_unique<Run>();
    Recorder front;
    if (zerosFill) {
        enter(*run, front, {1, 2});
        while (run->carnet().YT().GETCN() < 9989)
            run->SETTEXT(0, front);
    } else {
        for (int i = 0; run->carnet().YT().GETCN() < 9989; ++i)
            run->SETTEXT(i % 36 + 1, front);
    }
    QCOMPARE(run->carnet().YT().GETCN(), 9989);
    front.take();

    // The next entry passes the check and writes row 9990.
    run->SETTEXT(17, front);
    QCOMPARE(front.take().filter(QStringLiteral("message")), QStringList());
    QCOMPARE(run->carnet().YT().GETCN(), 9990);
    QCOMPARE(run->carnet().cellText(0, 9990), std::string("9990"));
    QVERIFY(!run->closeRequested());

    // The one after meets the limit: the message, the run asks to close,
    // and the entry is still recorded, at row 9992.
    const std::int32_t countBefore = run->rout().GETCN();
    const std::int32_t kBefore = run->engine().spinIndex();
    run->SETTEXT(22, front);
    const QStringList events = front.take();
    QCOMPARE(events.mid(0, 2), (QStringList{kLimitMessage, "spin 22"}));
    QVERIFY(events.contains(QStringLiteral("row 9992")));
    QVERIFY(run->closeRequested());
    QCOMPARE(run->rout().GETCN(), countBefore + 1);
    QCOMPARE(run->engine().spinIndex(), kBefore + 1);
    QCOMPARE(run->engine().PERM().GETVLAINT(kBefore + 1), 22);
    QCOMPARE(run->carnet().YT().GETCN(), 9992);
    QCOMPARE(run->carnet().cellText(0, 9992), std::string("9992"));
    QCOMPARE(run->carnet().cellText(1, 9992), std::string("22"));
    QCOMPARE(rowText(*run, 9991), QString());
    QCOMPARE(run->carnet().lastWrittenRow(), 9992);

    // Later entries are ignored.
    const QString lastRow = rowText(*run, 9992);
    for (int n : {0, 5, 36}) {
        run->SETTEXT(n, front);
        QCOMPARE(front.take(), QStringList());
    }
    QCOMPARE(run->rout().GETCN(), countBefore + 1);
    QCOMPARE(run->engine().spinIndex(), kBefore + 1);
    QCOMPARE(run->carnet().YT().GETCN(), 9992);
    QCOMPARE(run->carnet().lastWrittenRow(), 9992);
    QCOMPARE(rowText(*run, 9992), lastRow);
    QCOMPARE(rowText(*run, 9993), QString());
}

void TestPipeline::capacityIsWhereTheRunStops_data()
{
    QTest::addColumn<int>("leadingZeros");
    QTest::addColumn<int>("zeroEvery"); // a zero after every so many entries; 0 for none
    QTest::newRow("no zero") << 0 << 0;
    QTest::newRow("zeros first") << 25 << 0;
    QTest::newRow("zeros between") << 0 << 3;
    QTest::newRow("zeros first and between") << 4 << 7;
}

void TestPipeline::capacityIsWhereTheRunStops()
{
    QFETCH(int, leadingZeros);
    QFETCH(int, zeroEvery);
    std::vector<std::int32_t> entries(static_cast<std::size_t>(leadingZeros), 0);
    for (int i = 0; entries.size() < 16000; ++i)
        entries.push_back(zeroEvery > 0 && i % (zeroEvery + 1) == zeroEvery ? 0 : i % 36 + 1);

    const std::size_t taken = Run::capacity(entries);
    auto run = std::make_unique<Run>();
    Recorder front;
    std::size_t played = 0;
    while (played < entries.size() && !run->closeRequested())
        run->SETTEXT(entries[played++], front);
    // The entry that met the stop is the first one past the capacity.
    QVERIFY(run->closeRequested());
    QCOMPARE(played, taken + 1);

    // Nothing before the capacity stops a run.
    QCOMPARE(Run::capacity(std::vector<std::int32_t>{0, 0, 5}),
             std::numeric_limits<std::size_t>::max());
}

void TestPipeline::rebuiltRunIsTheSame()
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> wheel(0, 36);
    std::vector<int> entries(4000);
    for (int& n : entries)
        n = wheel(rng);

    auto play = [&](Run& run) {
        Recorder front;
        front.limits = {6, 9, 12};
        front.followed = {true, true, true};
        for (int n : entries)
            run.SETTEXT(n, front);
        return front.events;
    };
    auto original = std::make_unique<Run>();
    auto rebuilt = std::make_unique<Run>();
    const QStringList first = play(*original);
    const QStringList second = play(*rebuilt);

    QCOMPARE(second, first);
    QCOMPARE(rebuilt->carnet().YT().GETCN(), original->carnet().YT().GETCN());
    QCOMPARE(rebuilt->carnet().lastWrittenRow(), original->carnet().lastWrittenRow());
    QVERIFY(original->carnet().lastWrittenRow() > 3500);
    for (int row = 0; row <= original->carnet().lastWrittenRow(); ++row)
        QCOMPARE(rowText(*rebuilt, row), rowText(*original, row));
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(rebuilt->engine().runningBalance(p), original->engine().runningBalance(p));
}

// A run whose notebook only counts its rows tells its front the same
// things as one that keeps them (the rows written, the alarms, the bets,
// the capacity stop), and its counters and its engine go the same way.
void TestPipeline::runThatCountsItsRowsIsTheSame()
{
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> wheel(0, 36);
    std::vector<int> entries(10500); // past the capacity
    for (int& n : entries)
        n = wheel(rng);

    auto kept = std::make_unique<Run>(Run::Notebook::Rows);
    auto counted = std::make_unique<Run>(Run::Notebook::Count);
    Recorder keptFront, countedFront;
    for (Recorder* front : {&keptFront, &countedFront}) {
        front->limits = {6, 9, 12};
        front->followed = {true, true, true};
    }
    for (int n : entries) {
        kept->SETTEXT(n, keptFront);
        counted->SETTEXT(n, countedFront);
        QCOMPARE(counted->carnet().YT().GETCN(), kept->carnet().YT().GETCN());
        QCOMPARE(counted->carnet().XT().GETCN(), kept->carnet().XT().GETCN());
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(counted->engine().runningBalance(p), kept->engine().runningBalance(p));
            QCOMPARE(counted->engine().netStake(p), kept->engine().netStake(p));
        }
    }
    QCOMPARE(countedFront.events, keptFront.events);
    QVERIFY(counted->closeRequested());
    QVERIFY(kept->carnet().lastWrittenRow() > 9000);
    QCOMPARE(counted->carnet().lastWrittenRow(), 0); // the header only
}

QTEST_APPLESS_MAIN(TestPipeline)
#include "tst_pipeline.moc"
