// The "Analysis" tab: its summary and records are the command line's for
// the same settings, a cancelled or closed run leaves no thread and shows
// nothing, and the histogram's bars add up to the sessions.
#include "common/cli.h"
#include "formtest.h"
#include "ui/analysis/analysisform.h"
#include "ui/analysis/analysisview.h"
#include "ui/analysis/resultchart.h"
#include "ui/analysis/summarytable.h"

#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

#include <memory>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;
using namespace clitest;

namespace {

// The threads of this process.
int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// The figures of `name`'s row in the summary's table that starts with a
// line matching `title`, as the command line printed them.
QStringList cliRow(const std::string& summary, const QString& title, const QString& name)
{
    const QStringList lines = QString::fromStdString(summary).split(u'\n');
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].startsWith(title))
        ++i;
    for (i += 2; i < lines.size(); ++i)
        if (lines[i].startsWith(name + u' '))
            return lines[i].simplified().split(u' ').mid(1);
    return {};
}

QString cell(const QTableWidget& table, SummaryRow row, int column)
{
    const QTableWidgetItem* item = table.item(static_cast<int>(row), column);
    return item ? item->text() : QString();
}

// Runs the tab and waits for its end.
bool runToTheEnd(AnalysisView& view)
{
    if (!view.run())
        return false;
    return QTest::qWaitFor([&] { return !view.running(); }, 60000);
}

} // namespace

class TestFormAnalysis : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheCommandLine_data();
    void sameAsTheCommandLine();
    void pairsFromTheWindow();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void histogramAddsUpToTheSessions();
    void settingsRemembered();
    void tabGrowsASmallWindow();
};

void TestFormAnalysis::sameAsTheCommandLine_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QStringList>("follow");  // the tab's ticks, "nr" etc.
    QTest::addColumn<QList<int>>("stopLoss"); // per pair, set whether followed or not
    QTest::addColumn<QList<int>>("rules");    // bankroll, table max, target, quit on alarm
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("args"); // the command line's options besides the input

    QTest::newRow("simulation, a limit of a pair not followed left out")
        << false << QStringList{QStringLiteral("nr"), QStringLiteral("eo")} << QList<int>{40, 25, 0}
        << QList<int>{0, 0, 0, 0} << QString()
        << QStringList{QStringLiteral("--follow"), QStringLiteral("nr,eo"),
                       QStringLiteral("--stop-loss"), QStringLiteral("nr=40")};
    QTest::newRow("simulation, every rule and money")
        << false << QStringList{QStringLiteral("nr"), QStringLiteral("pm"), QStringLiteral("eo")}
        << QList<int>{30, 30, 30} << QList<int>{400, 60, 50, 1} << QStringLiteral("2.5")
        << QStringList{QStringLiteral("--follow"),
                       QStringLiteral("nr,pm,eo"),
                       QStringLiteral("--stop-loss"),
                       QStringLiteral("nr=30,pm=30,eo=30"),
                       QStringLiteral("--bankroll"),
                       QStringLiteral("400"),
                       QStringLiteral("--table-max"),
                       QStringLiteral("60"),
                       QStringLiteral("--target"),
                       QStringLiteral("50"),
                       QStringLiteral("--quit-on-alarm"),
                       QStringLiteral("--unit"),
                       QStringLiteral("2.5")};
    QTest::newRow("recorded spins, two files")
        << true << QStringList{QStringLiteral("nr"), QStringLiteral("pm"), QStringLiteral("eo")}
        << QList<int>{200, 0, 200} << QList<int>{3000, 0, 0, 0} << QString()
        << QStringList{QStringLiteral("--follow"),    QStringLiteral("nr,pm,eo"),
                       QStringLiteral("--stop-loss"), QStringLiteral("nr=200,eo=200"),
                       QStringLiteral("--bankroll"),  QStringLiteral("3000")};
}

// The same settings in the tab and on the command line: the records are
// the same bytes, and every figure of the summary's tables reads the same.
void TestFormAnalysis::sameAsTheCommandLine()
{
    QFETCH(bool, recorded);
    QFETCH(QStringList, follow);
    QFETCH(QList<int>, stopLoss);
    QFETCH(QList<int>, rules);
    QFETCH(QString, unit);
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    TForm1 form;
    AnalysisView& view = form.analysis();
    AnalysisForm& f = view.form();
    const QStringList keys{QStringLiteral("nr"), QStringLiteral("pm"), QStringLiteral("eo")};
    for (int p = 1; p <= 3; ++p) {
        f.follow(p)->setChecked(follow.contains(keys[p - 1]));
        f.stopLoss(p)->setValue(stopLoss[p - 1]);
    }
    f.bankroll()->setValue(rules[0]);
    f.tableMax()->setValue(rules[1]);
    f.target()->setValue(rules[2]);
    f.quitOnAlarm()->setChecked(rules[3] != 0);
    f.unit()->setText(unit);

    const QString csv = dir.filePath(QStringLiteral("cli.csv"));
    QStringList cli;
    if (recorded) {
        const QString first =
            QStringLiteral(QUENDRILO_TEST_DATA "/wiesbaden-table1-first10000.txt");
        const QString second = dir.filePath(QStringLiteral("again.txt"));
        QVERIFY(QFile::copy(first, second));
        f.mode()->setCurrentIndex(1);
        f.files()->clear();
        f.files()->addItems({first, second});
        f.entries()->setValue(700);
        cli << QStringLiteral("backtest") << QStringLiteral("--session") << QStringLiteral("700")
            << args << QStringLiteral("--csv") << csv << first << second;
    } else {
        f.mode()->setCurrentIndex(0);
        f.sessions()->setValue(400);
        f.entries()->setValue(300);
        f.seed()->setText(QStringLiteral("20240611"));
        cli << QStringLiteral("simulate") << QStringLiteral("--sessions") << QStringLiteral("400")
            << QStringLiteral("--spins") << QStringLiteral("300") << QStringLiteral("--seed")
            << QStringLiteral("20240611") << args << QStringLiteral("--csv") << csv;
    }
    // A limit of a pair not followed is greyed, and not passed on.
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(f.stopLoss(p)->isEnabled(), f.follow(p)->isChecked());

    QVERIFY(runToTheEnd(view));
    QVERIFY(view.results());
    const Outcome o = runArgs(cli);
    QCOMPARE(o.status, 0);
    const QString saved = dir.filePath(QStringLiteral("tab.csv"));
    QVERIFY(view.saveRecords(saved));
    QCOMPARE(readFile(saved), readFile(csv));

    const QTableWidget& table = view.summary();
    const backtest::Figures figures = view.results()->results.summary.figures();
    QCOMPARE(table.columnCount(), static_cast<int>(figures.lines.size()));
    for (int c = 0; c < table.columnCount(); ++c) {
        const QString name = table.horizontalHeaderItem(c)->text();
        const QStringList finals = cliRow(o.out, QStringLiteral("Final balance"), name);
        QCOMPARE(finals.size(), 8);
        const QStringList staked = cliRow(o.out, QStringLiteral("Units staked"), name);
        QVERIFY(staked.size() >= 3);
        // With a unit, an amount's cell gives money after the units.
        auto units = [](const QString& text) { return text.section(u' ', 0, 0); };
        QCOMPARE(units(cell(table, SummaryRow::Mean, c)), finals[0]);
        QCOMPARE(units(cell(table, SummaryRow::Median, c)), finals[1]);
        QCOMPARE(units(cell(table, SummaryRow::P05, c)), finals[2]);
        QCOMPARE(units(cell(table, SummaryRow::P95, c)), finals[3]);
        QCOMPARE(cell(table, SummaryRow::AboveZero, c), finals[4]);
        QCOMPARE(cell(table, SummaryRow::StopLoss, c), finals[5]);
        QCOMPARE(units(cell(table, SummaryRow::LowestLow, c)), finals[6]);
        QCOMPARE(units(cell(table, SummaryRow::HighestStake, c)), finals[7]);
        QCOMPARE(units(cell(table, SummaryRow::Staked, c)), staked[0]);
        QCOMPARE(units(cell(table, SummaryRow::Result, c)), staked[1]);
        QCOMPARE(cell(table, SummaryRow::PerUnit, c), staked[2]);
        if (!unit.isEmpty())
            QVERIFY(cell(table, SummaryRow::Mean, c).endsWith(u')'));
    }
    // The rest of the command line's summary, line by line, from the same
    // figures: the whole text is the same.
    const std::string text = view.results()->results.summary.text();
    QCOMPARE(QString::fromStdString(o.out).section(u'\n', 1), QString::fromStdString(text));
}

// The tab's pairs start from the window's, and changing them there
// changes nothing of the window's run.
void TestFormAnalysis::pairsFromTheWindow()
{
    TForm1 form;
    control<QCheckBox>(form, QStringLiteral("CheckBox3"))->setChecked(true);
    control<QSpinBox>(form, QStringLiteral("SpinEdit4"))->setValue(17);
    AnalysisForm& f = form.analysis().form();
    QVERIFY(f.follow(1)->isChecked());
    QVERIFY(!f.follow(2)->isChecked());
    QVERIFY(f.follow(3)->isChecked());
    QCOMPARE(f.stopLoss(3)->value(), 17);
    QVERIFY(!f.stopLoss(2)->isEnabled());
    f.follow(1)->setChecked(false);
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox1"))->isChecked());
}

void TestFormAnalysis::cancelLeavesNothing_data()
{
    QTest::addColumn<bool>("closeWindow");

    QTest::newRow("Cancel") << false;
    QTest::newRow("the window closed") << true;
}

// A run stopped while it goes on leaves no thread behind, and the tab
// shows no result of it, nor of the run before.
void TestFormAnalysis::cancelLeavesNothing()
{
    QFETCH(bool, closeWindow);
    MessageRecorder messages;
    const int before = threadCount();
    auto form = std::make_unique<TForm1>();
    AnalysisView& view = form->analysis();
    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(0);
    f.sessions()->setValue(200);
    f.entries()->setValue(100);
    QVERIFY(runToTheEnd(view));
    QVERIFY(view.results());

    f.sessions()->setValue(2'000'000'000);
    f.entries()->setValue(1000);
    click(&view.runButton());
    QVERIFY(view.running());
    QVERIFY(!view.results());
    QTRY_VERIFY(view.progressBar().format().contains(QStringLiteral(" of 2000000000 sessions")));
    if (closeWindow) {
        form.reset();
        QCOMPARE(threadCount(), before);
        return;
    }
    click(&view.cancelButton());
    QTRY_VERIFY_WITH_TIMEOUT(!view.running(), 2000);
    QCOMPARE(threadCount(), before);
    QVERIFY(!view.results());
    QCOMPARE(view.summary().rowCount(), 0);
    for (ResultChart* chart : {&view.histogram(), &view.stillPlaying(), &view.fan()})
        QVERIFY(chart->chart()->series().isEmpty());
    QVERIFY(!view.progressBar().isVisible());
    QVERIFY(view.runButton().isEnabled());
    QVERIFY(messages.texts.isEmpty());
}

// Every session is in one bar of the histogram: the body's and the open
// bins' heights add up to the sessions, and hovering an open bin tells it.
void TestFormAnalysis::histogramAddsUpToTheSessions()
{
    TForm1 form;
    AnalysisView& view = form.analysis();
    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(0);
    f.follow(3)->setChecked(true);
    f.sessions()->setValue(3000);
    f.entries()->setValue(500);
    f.seed()->setText(QStringLiteral("7"));
    QVERIFY(runToTheEnd(view));
    double bars = 0;
    int areas = 0;
    for (QAbstractSeries* s : view.histogram().chart()->series())
        if (auto* area = qobject_cast<QAreaSeries*>(s)) {
            ++areas;
            // Each bin a flat top, its two corners at its height.
            for (const QPointF& p : area->upperSeries()->points())
                bars += p.y() / 2;
        }
    QCOMPARE(areas, 3); // the body, and an open bin at each end
    QCOMPARE(bars, 3000.0);
    const QValueAxis* x = nullptr;
    for (QAbstractAxis* a : view.histogram().chart()->axes(Qt::Horizontal))
        x = qobject_cast<QValueAxis*>(a);
    QVERIFY(x);
    QVERIFY(view.histogram().readoutAt(QPointF(x->min(), 0)).startsWith(QStringLiteral("under ")));
    QVERIFY(view.fan().readoutAt(QPointF(250, 0)).startsWith(QStringLiteral("entry 250: median ")));
}

// The tab's settings come back at the next start (the seed is fresh).
void TestFormAnalysis::settingsRemembered()
{
    WarningRecorder warnings;
    {
        TForm1 form;
        AnalysisForm& f = form.analysis().form();
        f.mode()->setCurrentIndex(1);
        f.files()->clear();
        f.files()->addItem(QStringLiteral(QUENDRILO_TEST_DATA "/wiesbaden-table1-first10000.txt"));
        f.entries()->setValue(321);
        f.bankroll()->setValue(999);
        f.unit()->setText(QStringLiteral("0.5"));
        QVERIFY(runToTheEnd(form.analysis()));
        QCOMPARE(warnings.texts, QStringList());
    }
    TForm1 form;
    AnalysisForm& f = form.analysis().form();
    QCOMPARE(f.mode()->currentIndex(), 1);
    QCOMPARE(f.files()->count(), 1);
    QCOMPARE(f.entries()->value(), 321);
    QCOMPARE(f.bankroll()->value(), 999);
    QCOMPARE(f.unit()->text(), QStringLiteral("0.5"));
}

// Showing the tab grows the design's small window to give the form and
// the charts room, inside the screen; leaving it puts the design's size
// back, unless the player sized the window meanwhile. The tab bar's
// corner follows the window's width.
void TestFormAnalysis::tabGrowsASmallWindow()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize design = form.size();
    auto* pages = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    QWidget* analysis = control<QWidget>(form, QStringLiteral("TabSheet6"));
    const QRect free = form.screen()->availableGeometry();

    pages->setCurrentWidget(analysis);
    QTRY_VERIFY(form.width() > design.width() && form.height() > design.height());
    QVERIFY(free.contains(form.frameGeometry()));
    // The balances in the tab bar's corner moved with the bar's end.
    const QWidget* corner = control<QWidget>(form, QStringLiteral("CornerBalances"));
    QTRY_VERIFY(corner->geometry().right() == pages->width() - 1 &&
                corner->x() >= pages->tabBar()->geometry().right());
    pages->setCurrentIndex(0);
    QTRY_COMPARE(form.size(), design);

    // Sized by the player while the tab is shown: kept when it is left, and
    // not grown again the next time.
    pages->setCurrentWidget(analysis);
    QTRY_VERIFY(form.width() > design.width());
    const QSize player = form.size() - QSize(20, 10);
    form.resize(player);
    QTRY_COMPARE(form.size(), player);
    pages->setCurrentIndex(1);
    QTest::qWait(50);
    QCOMPARE(form.size(), player);
    pages->setCurrentWidget(analysis);
    QTest::qWait(50);
    QCOMPARE(form.size(), player);
}

QTEST_MAIN(TestFormAnalysis)
#include "tst_formanalysis.moc"
