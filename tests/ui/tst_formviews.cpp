// The "Stats" and "Chart" tabs, the banner of the alarms and the balances
// in the tab bar's corner follow every change of the run: entries, a
// random batch, undo, redo, a load and the ticks of the pairs, whether the
// tabs show while it changes or are shown afterwards. Each time all of
// them show exactly what a fresh window fed the same entries shows.

#include "viewtest.h"

#include "ui/alarm/alarmmode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Settings both windows share: every pair followed, limits the runs
// reach, and the banner for their alarms.
void setUp(TForm1& form)
{
    followAll(form, {3, 6, 9});
    control<QComboBox>(form, QStringLiteral("AlarmChoice"))
        ->setCurrentIndex(int(AlarmMode::Banner));
}

QCheckBox* follow(const TForm1& form, int p)
{
    return control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(p));
}

enum class Step { Enter300, Batch100, Undo40, UndoAll, Redo20, Load, Untick };

} // namespace

Q_DECLARE_METATYPE(Step)

class TstFormViews : public QObject {
    Q_OBJECT

private slots:
    void init() { messages_.emplace(); }
    void cleanup() { messages_.reset(); }

    void viewsShowWhatAFreshWindowShows_data();
    void viewsShowWhatAFreshWindowShows();
    void tabsStretchWithTheWindow();

private:
    std::optional<MessageRecorder> messages_;
};

void TstFormViews::viewsShowWhatAFreshWindowShows_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("tabShown"); // while the run changes
    using S = Step;
    const int table = 0;
    for (int tab : {table, kStatsTab, kChartTab}) {
        const char* on = tab == table ? "hidden" : tab == kStatsTab ? "Stats shown" : "Chart shown";
        auto row = [&](const char* name, QList<Step> steps) {
            QTest::addRow("%s, %s", name, on) << steps << tab;
        };
        row("entries", {S::Enter300});
        row("a random batch", {S::Enter300, S::Batch100});
        row("40 taken back", {S::Enter300, S::Undo40});
        row("all taken back", {S::Enter300, S::UndoAll});
        row("50 back, 20 put back", {S::Enter300, S::Undo40, S::Undo40, S::Redo20});
        row("a file loaded over a run", {S::Enter300, S::Load});
        row("a pair unticked, then entries", {S::Enter300, S::Untick, S::Batch100});
        row("a pair unticked, then 40 back", {S::Enter300, S::Untick, S::Undo40});
    }
}

void TstFormViews::viewsShowWhatAFreshWindowShows()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, tabShown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("spins.txt"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int n : randomSpins(250, 77))
            f.write(QByteArray::number(n) + ' ');
    }

    TForm1 form;
    setUp(form);
    // Each tab made and shown once, then the one of this row left showing.
    QVERIFY(showTab(form, kStatsTab));
    QVERIFY(showTab(form, kChartTab));
    QVERIFY(showTab(form, tabShown));
    for (Step step : steps) {
        switch (step) {
        case Step::Enter300:
            for (int n : randomSpins(300, 31)) {
                form.SETTEXT(n);
                QCoreApplication::processEvents();
            }
            break;
        case Step::Batch100:
            control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(100);
            control<QPushButton>(form, QStringLiteral("Button2"))->click();
            break;
        case Step::Undo40:
        case Step::UndoAll:
            for (int i = 0; i < (step == Step::Undo40 ? 40 : 400) && form.undo(); ++i)
                QCoreApplication::processEvents();
            break;
        case Step::Redo20:
            for (int i = 0; i < 20; ++i) {
                QVERIFY(form.redo());
                QCoreApplication::processEvents();
            }
            break;
        case Step::Load: QVERIFY(form.fileCommands().openSpinFile(file)); break;
        case Step::Untick: follow(form, 2)->setChecked(false); break;
        }
    }

    TForm1 fresh;
    setUp(fresh);
    for (int p = 1; p <= 3; ++p)
        follow(fresh, p)->setChecked(follow(form, p)->isChecked());
    enter(fresh, entriesOf(form));
    QVERIFY(messages_->texts.isEmpty());
    QCOMPARE(firstDifference(form, fresh), QString());
    for (int tab : {kStatsTab, kChartTab}) {
        QVERIFY(showTab(form, tab));
        QVERIFY(showTab(fresh, tab));
    }
    QCOMPARE(statsShown(form), statsShown(fresh));
    QCOMPARE(chartShown(form), chartShown(fresh));
    QCOMPARE(statsView(form)->stats().entries(), int(entriesOf(form).size()));
}

// The tabs keep the window's design size, and their contents fill them as
// the window grows.
void TstFormViews::tabsStretchWithTheWindow()
{
    TForm1 form;
    QVERIFY(showTab(form, kStatsTab));
    QVERIFY(showTab(form, kChartTab));
    QCOMPARE(form.size(), QSize(524, 263));
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    QWidget* views[] = {statsView(form), balanceChart(form)};
    for (int tab : {kStatsTab, kChartTab}) {
        QVERIFY(showTab(form, tab));
        QCOMPARE(views[tab - kStatsTab]->geometry(), tabs->widget(tab)->rect());
    }
    const QSize before = tabs->widget(kChartTab)->size();
    const QSize chartBefore = control<QWidget>(form, QStringLiteral("BalanceChartView"))->size();
    form.resize(800, 500);
    QCoreApplication::processEvents();
    for (int tab : {kStatsTab, kChartTab}) {
        QVERIFY(showTab(form, tab));
        QCOMPARE(tabs->widget(tab)->size(), before + QSize(800 - 524, 500 - 263));
        QCOMPARE(views[tab - kStatsTab]->geometry(), tabs->widget(tab)->rect());
    }
    QCOMPARE(control<QWidget>(form, QStringLiteral("BalanceChartView"))->size(),
             chartBefore + QSize(800 - 524, 500 - 263));
    QVERIFY(statsPad(form)->height() > 100);
}

QTEST_MAIN(TstFormViews)
#include "tst_formviews.moc"
