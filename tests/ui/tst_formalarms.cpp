// The stop-loss alarm as the player chooses it on the options tab: a box at
// every entry (the design), a box when a pair reaches its limit, or a red
// banner and no box; and the money at a glance in the tab bar's corner.

#include "formtest.h"

#include "ui/alarm/alarmmode.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

const QString kAlarmRN = QStringLiteral("STOP LOSE ROUGE/NOIR !!!!!");
const QString kAlarmPM = QStringLiteral("STOP LOSE PASSE/MANQUE !!!!!");
const QString kAlarmEO = QStringLiteral("STOP LOSE EVEN/ODD !!!!!");

// Spins that take the black/red pair's recorded balance to -9, never lower.
const QList<int> kBlackRedToMinus9 = {20, 19, 19, 2, 2, 19, 11, 11, 19, 30};
// Spins after which all three pairs are at -4 or lower for the first time.
const QList<int> kAllPairsToMinus4 = {2, 30, 30, 11, 11, 30};

QComboBox* alarmChoice(const QWidget& form)
{
    return control<QComboBox>(form, QStringLiteral("AlarmChoice"));
}

QSpinBox* limit(const QWidget& form, int p)
{
    return control<QSpinBox>(form, QStringLiteral("SpinEdit%1").arg(p + 1));
}

QLabel* banner(const QWidget& form)
{
    return control<QLabel>(form, QStringLiteral("AlarmBanner"));
}

QLabel* corner(const QWidget& form)
{
    return control<QLabel>(form, QStringLiteral("CornerBalances"));
}

void choose(TForm1& form, AlarmMode mode)
{
    alarmChoice(form)->setCurrentIndex(int(mode));
}

// The alarms a window raises for each of `spins`, clicked one by one.
QList<QStringList> boxesPerEntry(TForm1& form, MessageRecorder& messages, const QList<int>& spins)
{
    QList<QStringList> boxes;
    for (int n : spins) {
        messages.texts.clear();
        form.SETTEXT(n);
        boxes << messages.texts;
    }
    return boxes;
}

} // namespace

Q_DECLARE_METATYPE(AlarmMode)

class TstFormAlarms : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        saveAlarmMode(AlarmMode::EveryEntry);
        messages_.emplace();
    }
    void cleanup() { messages_.reset(); }

    void choiceOnTheOptionsTab();
    void choiceIsKeptBetweenStarts();
    void boxesByMode_data();
    void boxesByMode();
    void batchEndsAtABox_data();
    void batchEndsAtABox();
    void aLoweredLimitRaisesAgain();
    void undoRaisesNoBoxAgain();
    void bannerNamesThePairsDueNow();
    void bannerOnlyInItsMode();
    void cornerShowsTheFollowedBalances_data();
    void cornerShowsTheFollowedBalances();
    void cornerCoversNoTab();

private:
    std::optional<MessageRecorder> messages_;
};

void TstFormAlarms::choiceOnTheOptionsTab()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(2);
    QComboBox* choice = alarmChoice(form);
    QCOMPARE(choice->parentWidget(), tabs->widget(2));
    QCOMPARE(control<QLabel>(form, QStringLiteral("AlarmLabel"))->text(),
             QStringLiteral("Stop-loss alarm:"));
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    QCOMPARE(items, (QStringList{"a box at every entry (as designed)",
                                 "a box when a pair reaches its limit", "no box, a red banner"}));
    // The design's, at first.
    QCOMPARE(choice->currentIndex(), 0);
    // Each text shows whole.
    for (int i = 0; i < choice->count(); ++i) {
        choice->setCurrentIndex(i);
        QVERIFY2(choice->sizeHint().width() <= choice->width(), qPrintable(items[i]));
    }
}

void TstFormAlarms::choiceIsKeptBetweenStarts()
{
    {
        TForm1 form;
        choose(form, AlarmMode::Banner);
    }
    // Kept where the tests keep the preferences, not in the user's.
    QVERIFY(!QDir(kTemporarySettings.folder()).isEmpty());
    TForm1 next;
    QCOMPARE(alarmChoice(next)->currentIndex(), int(AlarmMode::Banner));
    limit(next, 1)->setValue(4);
    for (int p = 2; p <= 3; ++p)
        limit(next, p)->setValue(4);
    enter(next, kAllPairsToMinus4 + QList<int>{17, 17});
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(banner(next)->isVisibleTo(&next));
}

void TstFormAlarms::boxesByMode_data()
{
    QTest::addColumn<AlarmMode>("mode");
    QTest::addColumn<int>("seed");
    for (int seed : {3, 8}) {
        QTest::addRow("every entry, %d", seed) << AlarmMode::EveryEntry << seed;
        QTest::addRow("when reached, %d", seed) << AlarmMode::WhenReached << seed;
        QTest::addRow("banner, %d", seed) << AlarmMode::Banner << seed;
    }
}

// Against the design's boxes, entry by entry: every one of them, only the
// first of each stretch of a pair's alarm, or none.
void TstFormAlarms::boxesByMode()
{
    QFETCH(AlarmMode, mode);
    QFETCH(int, seed);
    const QList<int> spins = randomSpins(400, unsigned(seed));
    TForm1 designed;
    followAll(designed, {4, 6, 3});
    const QList<QStringList> due = boxesPerEntry(designed, *messages_, spins);

    TForm1 form;
    followAll(form, {4, 6, 3});
    choose(form, mode);
    const QList<QStringList> boxes = boxesPerEntry(form, *messages_, spins);

    int stretches = 0;
    for (qsizetype i = 0; i < spins.size(); ++i) {
        QStringList expected;
        if (mode == AlarmMode::EveryEntry)
            expected = due[i];
        for (const QString& alarm : due[i]) {
            if (mode == AlarmMode::WhenReached && (i == 0 || !due[i - 1].contains(alarm))) {
                expected << alarm;
                ++stretches;
            }
        }
        QVERIFY2(boxes[i] == expected,
                 qPrintable(QStringLiteral("entry %1: %2 against %3")
                                .arg(i + 1)
                                .arg(boxes[i].join(QLatin1Char(',')), expected.join(','))));
    }
    // The run comes to its limits, and away from them, more than once.
    if (mode == AlarmMode::WhenReached)
        QVERIFY(stretches >= 3);
}

void TstFormAlarms::batchEndsAtABox_data()
{
    QTest::addColumn<AlarmMode>("mode");
    QTest::addColumn<bool>("ends");
    QTest::newRow("every entry: the batch goes on") << AlarmMode::EveryEntry << false;
    QTest::newRow("when reached: it ends at the box") << AlarmMode::WhenReached << true;
    QTest::newRow("banner: no box, it goes on") << AlarmMode::Banner << false;
}

// A batch ends after the entry of a box, in the modes that raise few: the
// rest is not entered. Batch after batch, the run and its boxes are those
// of the same spins clicked one by one.
void TstFormAlarms::batchEndsAtABox()
{
    QFETCH(AlarmMode, mode);
    QFETCH(bool, ends);
    const QList<int> spins = randomSpins(400, 3);
    TForm1 clicked;
    followAll(clicked, {4, 6, 3});
    choose(clicked, mode);
    enter(clicked, spins);
    const QStringList clickedBoxes = messages_->texts;
    messages_->texts.clear();

    TForm1 form;
    followAll(form, {4, 6, 3});
    choose(form, mode);
    std::vector<std::int32_t> rest(spins.begin(), spins.end());
    int batches = 0;
    while (!rest.empty()) {
        const std::size_t before = form.undoableRun().entries().size();
        const qsizetype boxesBefore = messages_->texts.size();
        form.enterSpins(rest);
        ++batches;
        const std::size_t taken = form.undoableRun().entries().size() - before;
        QVERIFY(taken > 0);
        if (taken < rest.size())
            QVERIFY2(ends && messages_->texts.size() > boxesBefore, "ended with no box");
        rest.erase(rest.begin(), rest.begin() + std::ptrdiff_t(taken));
    }
    QCOMPARE(messages_->texts, clickedBoxes);
    QCOMPARE(firstDifference(form, clicked), QString());
    QCOMPARE(batches > 1, ends);
}

// "Reaches" is at the entry where the alarm starts after not coming at the
// entry before: also when a limit is lowered onto a balance below it.
void TstFormAlarms::aLoweredLimitRaisesAgain()
{
    TForm1 form;
    choose(form, AlarmMode::WhenReached);
    limit(form, 1)->setValue(10);
    enter(form, kBlackRedToMinus9);
    QCOMPARE(recordedBalance(form, 1), -9);
    enter(form, {0});
    QVERIFY(messages_->texts.isEmpty());

    limit(form, 1)->setValue(9);
    enter(form, {0});
    QCOMPARE(messages_->texts, QStringList{kAlarmRN});
    enter(form, {0, 0});
    QCOMPARE(messages_->texts.size(), 1);

    // Raised above the balance, then lowered onto it again.
    limit(form, 1)->setValue(20);
    enter(form, {0});
    limit(form, 1)->setValue(5);
    enter(form, {0});
    QCOMPARE(messages_->texts, (QStringList{kAlarmRN, kAlarmRN}));
}

// Taking an entry back and entering again raises no box for an alarm that
// was already on at the entry kept, as clicking the same entries would not.
void TstFormAlarms::undoRaisesNoBoxAgain()
{
    TForm1 form;
    choose(form, AlarmMode::WhenReached);
    for (int p = 1; p <= 3; ++p)
        limit(form, p)->setValue(4);
    enter(form, kAllPairsToMinus4);
    enter(form, {17});
    QCOMPARE(messages_->texts, (QStringList{kAlarmRN, kAlarmPM, kAlarmEO}));
    enter(form, {0});
    QCOMPARE(messages_->texts.size(), 3);
    QVERIFY(form.undo());
    QVERIFY(form.redo());
    QVERIFY(form.undo());
    enter(form, {0});
    QCOMPARE(messages_->texts.size(), 3);
}

void TstFormAlarms::bannerNamesThePairsDueNow()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    choose(form, AlarmMode::Banner);
    for (int p = 1; p <= 3; ++p)
        limit(form, p)->setValue(4);
    enter(form, kAllPairsToMinus4);
    // Due at the next entry: named now, before it is made.
    QVERIFY(banner(form)->isVisible());
    QCOMPARE(banner(form)->text(), QStringLiteral("STOP LOSE\nROUGE/NOIR\nPASSE/MANQUE\nEVEN/ODD"));
    enter(form, {17});
    QVERIFY(messages_->texts.isEmpty());

    // A limit taken away or raised: the pair leaves the banner at once.
    limit(form, 2)->setValue(0);
    QCOMPARE(banner(form)->text(), QStringLiteral("STOP LOSE\nROUGE/NOIR\nEVEN/ODD"));
    limit(form, 1)->setValue(500);
    limit(form, 3)->setValue(500);
    QVERIFY(!banner(form)->isVisible());
    limit(form, 3)->setValue(3);
    QCOMPARE(banner(form)->text(), QStringLiteral("STOP LOSE\nEVEN/ODD"));

    // It lies beside the table, whole, over no control.
    QWidget* table = banner(form)->parentWidget();
    const QRect page(table->mapFrom(form.findChild<QTabWidget*>()->widget(0), QPoint(0, 0)),
                     form.findChild<QTabWidget*>()->widget(0)->size());
    QVERIFY(page.contains(banner(form)->geometry()));
    QVERIFY(banner(form)->sizeHint().height() <= banner(form)->height());
    for (const QObject* o : table->children()) {
        const auto* other = qobject_cast<const QWidget*>(o);
        if (other && other != banner(form) && other->isVisible())
            QVERIFY2(!other->geometry().intersects(banner(form)->geometry()),
                     qPrintable(other->objectName()));
    }
}

void TstFormAlarms::bannerOnlyInItsMode()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    limit(form, 1)->setValue(4);
    enter(form, kAllPairsToMinus4);
    QVERIFY(!banner(form)->isVisible());
    choose(form, AlarmMode::Banner);
    QVERIFY(banner(form)->isVisible());
    choose(form, AlarmMode::WhenReached);
    QVERIFY(!banner(form)->isVisible());
}

void TstFormAlarms::cornerShowsTheFollowedBalances_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::newRow("ROUGE/NOIR") << randomSpins(150, 5) << QList<bool>{true, false, false};
    QTest::newRow("two pairs") << randomSpins(150, 6) << QList<bool>{false, true, true};
    QTest::newRow("all, after a zero that lost the bets")
        << QList<int>{30, 1, 2, 2, 19, 12, 30, 0} << QList<bool>{true, true, true};
    QTest::newRow("none") << randomSpins(50, 7) << QList<bool>{false, false, false};
    QTest::newRow("no entry") << QList<int>{} << QList<bool>{true, false, true};
}

// The engine's running balances, zeros included, of the pairs ticked, and
// their total; a tick shows at once.
void TstFormAlarms::cornerShowsTheFollowedBalances()
{
    QFETCH(QList<int>, spins);
    QFETCH(QList<bool>, ticks);
    TForm1 form;
    enter(form, spins);
    for (int p = 1; p <= 3; ++p)
        control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(p))->setChecked(ticks[p - 1]);
    const Engine& engine = form.run().engine();
    QStringList expected;
    qint64 total = 0;
    const char* names[] = {"N/R", "P/M", "E/O"};
    for (int p = 1; p <= 3; ++p) {
        if (!ticks[p - 1])
            continue;
        const int b = engine.runningBalance(p);
        total += b;
        expected << QStringLiteral("%1 %2").arg(QLatin1String(names[p - 1]),
                                                b < 0 ? QStringLiteral("\u2212%1").arg(-b)
                                                      : QString::number(b));
    }
    expected << (total < 0 ? QStringLiteral("Total \u2212%1").arg(-total)
                           : QStringLiteral("Total %1").arg(total));
    QCOMPARE(corner(form)->text(), expected.join(QStringLiteral("   ")));
    if (!spins.isEmpty() && spins.last() == 0) {
        // The zero lost the open bets: the running balance, not the one
        // recorded before it.
        QVERIFY(engine.runningBalance(1) != engine.recordedBalance(1));
    }
}

// The corner sits beside the tabs, whole, and leaves the pages their size.
void TstFormAlarms::cornerCoversNoTab()
{
    TForm1 form;
    followAll(form, {0, 0, 0});
    enter(form, randomSpins(300, 9));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    QLabel* c = corner(form);
    QVERIFY(c->isVisible());
    const QRect inTabs(c->mapTo(tabs, QPoint(0, 0)), c->size());
    QVERIFY(tabs->rect().contains(inTabs));
    const QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab(bar->mapTo(tabs, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
        QVERIFY2(!tab.intersects(inTabs), qPrintable(bar->tabText(i)));
    }
    QVERIFY(c->sizeHint().width() <= c->width());
    // No taller than the tabs: the pages keep the height of the design.
    QVERIFY(inTabs.bottom() < bar->geometry().bottom() + 1);
    QCOMPARE(tabs->widget(0)->height(), 235);
}

QTEST_MAIN(TstFormAlarms)
#include "tst_formalarms.moc"
