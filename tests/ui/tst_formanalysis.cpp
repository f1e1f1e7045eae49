// The "Analysis" tab: its summary and records are the command line's for
// the same settings, a cancelled or closed run leaves no thread and shows
// nothing, and the histogram's bars add up to the sessions.
#include "cli/commandline.h"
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
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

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

// The figures of a summary, each by its section, its name and its line
// ("total" for the figures of the whole run): "ruined | in all | total".
using Figures = QMap<QString, QString>;

QString figureKey(const QString& section, const QString& name, const QString& line)
{
    return (section + QStringLiteral(" | ") + name + QStringLiteral(" | ") + line).toLower();
}

// Where each column of a table ends: its values are right-aligned under
// their headers, so that a value ends where its column does. The row with
// the most values gives them (an interval, "-5.58% to -2.06%", is one
// value); header text past the last is one more column, empty in every
// row.
QList<qsizetype> columnEnds(const QStringList& table)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QList<qsizetype> ends;
    for (qsizetype r = 1; r < table.size(); ++r) {
        QList<qsizetype> row;
        QStringList words;
        for (const QRegularExpressionMatch& m : word.globalMatch(table[r])) {
            if (m.capturedStart() == 0)
                continue; // the line's name
            if (words.size() >= 2 && words.last() == QLatin1String("to")) {
                words.removeLast();
                row.removeLast();
                row.last() = m.capturedEnd() - 1;
                continue;
            }
            words << m.captured();
            row << m.capturedEnd() - 1;
        }
        if (row.size() > ends.size())
            ends = row;
    }
    if (table[0].size() > ends.value(ends.size() - 1, 0) + 1 &&
        !table[0].mid(ends.value(ends.size() - 1, 0) + 1).trimmed().isEmpty())
        ends << table[0].size() - 1;
    return ends;
}

// The figures the command line printed in `summary` (its text without the
// heading), and the lines that hold none: each table's figures by its
// heading, the column's header and the row's line; each line of figures
// ("Ruined: within 100 entries 1.0%, ...") by what it starts with and each
// figure's name. `said` gets the other lines.
Figures cliFigures(const QString& summary, QStringList& said)
{
    static const QRegularExpression row(QStringLiteral("^(total|flat|nr|pm|eo) "));
    static const QRegularExpression value(QStringLiteral("(at least )?[-0-9][^ ]*$"));
    const QStringList lines = summary.split(u'\n', Qt::SkipEmptyParts);
    Figures figures;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.endsWith(u':') && i + 1 < lines.size() && lines[i + 1].startsWith(u' ')) {
            QStringList table{lines[i + 1]};
            for (qsizetype j = i + 2; j < lines.size() && row.match(lines[j]).hasMatch(); ++j)
                table << lines[j];
            const QList<qsizetype> ends = columnEnds(table);
            for (qsizetype r = 1; r < table.size(); ++r) {
                const QString name = table[r].section(u' ', 0, 0);
                qsizetype from = name.size();
                for (const qsizetype end : ends) {
                    figures[figureKey(line.chopped(1), table[0].mid(from, end + 1 - from).trimmed(),
                                      name)] = table[r].mid(from, end + 1 - from).trimmed();
                    from = end + 1;
                }
            }
            i += table.size();
            continue;
        }
        if (line.endsWith(u'.') || !line.contains(QStringLiteral(": "))) {
            said << line;
            continue;
        }
        const QString prefix = line.section(QStringLiteral(": "), 0, 0);
        const QString rest = line.section(QStringLiteral(": "), 1);
        for (const QString& part : rest.split(QStringLiteral("; "))) {
            for (const QString& item : part.split(QStringLiteral(", "))) {
                if (item.contains(QStringLiteral(": "))) {
                    figures[figureKey(prefix, item.section(QStringLiteral(": "), 0, 0), "total")] =
                        item.section(QStringLiteral(": "), 1);
                    continue;
                }
                const QRegularExpressionMatch m = value.match(item);
                if (!m.hasMatch()) {
                    said << line; // settings, not figures
                    break;
                }
                const QString name = item.left(m.capturedStart()).trimmed();
                figures[figureKey(prefix, name.isEmpty() ? prefix : name, "total")] = m.captured();
            }
            if (!said.isEmpty() && said.last() == line)
                break;
        }
    }
    return figures;
}

// The figures the tab's summary shows: each row's, by the section it is
// in, its name and the column's line.
Figures tabFigures(const QTableWidget& table)
{
    Figures figures;
    QString section;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString name = table.verticalHeaderItem(r)->text();
        if (name.isEmpty()) {
            section = table.item(r, 0)->text();
            continue;
        }
        for (int c = 0; c < table.columnCount(); ++c) {
            if (const QTableWidgetItem* item = table.item(r, c))
                figures[figureKey(section, name, table.horizontalHeaderItem(c)->text())] =
                    item->text();
        }
    }
    return figures;
}

// The first difference between the figures of the command line's summary
// `cli` (its text without the heading) and of the tab's, or an empty
// string: every figure of one is in the other under the same name, with
// the same value, and the lines of the command line that hold no figures
// are the tab's notes, word for word.
QString summaryDifference(const QString& cli, AnalysisView& view)
{
    QStringList said;
    const Figures printed = cliFigures(cli, said);
    const Figures shown = tabFigures(view.summary());
    for (auto it = printed.begin(); it != printed.end(); ++it) {
        if (!shown.contains(it.key()))
            return QStringLiteral("the tab has no '%1' (%2)").arg(it.key(), it.value());
        if (shown[it.key()] != it.value())
            return QStringLiteral("'%1': '%2' in the tab, '%3' on the command line")
                .arg(it.key(), shown[it.key()], it.value());
    }
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (!printed.contains(it.key()))
            return QStringLiteral("the command line has no '%1' (%2)").arg(it.key(), it.value());
    }
    const QString notes = view.summaryNotes().text();
    if (notes != said.join(u'\n'))
        return QStringLiteral("the notes say '%1', the command line '%2'")
            .arg(notes, said.join(u'\n'));
    return {};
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
    void nothingToSumUp_data();
    void nothingToSumUp();
    void pairsFromTheWindow();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void histogramAddsUpToTheSessions();
    void settingsRemembered();
    void tabGrowsASmallWindow();
    void leavingPutsTheWindowBack();
    void buttonsStayPut();
    void fanMoneyIsItsUnits();
    void axesAreRound();
    void summaryFitsTheTab();
    void quitOnAlarmNeedsALimit();
    void fieldsTakeTheCommandLinesRanges_data();
    void fieldsTakeTheCommandLinesRanges();
};

void TestFormAnalysis::sameAsTheCommandLine_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QStringList>("follow");  // the tab's ticks, "nr" etc.
    QTest::addColumn<QList<int>>("stopLoss"); // per pair, set whether followed or not
    // Bankroll, table max, target, quit on alarm, and flat betting beside
    // when there is a fifth.
    QTest::addColumn<QList<int>>("rules");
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
    QTest::newRow("simulation, flat betting beside, money")
        << false << QStringList{QStringLiteral("nr"), QStringLiteral("pm"), QStringLiteral("eo")}
        << QList<int>{0, 0, 0} << QList<int>{300, 0, 40, 0, 1} << QStringLiteral("2")
        << QStringList{QStringLiteral("--follow"),   QStringLiteral("nr,pm,eo"),
                       QStringLiteral("--bankroll"), QStringLiteral("300"),
                       QStringLiteral("--target"),   QStringLiteral("40"),
                       QStringLiteral("--compare"),  QStringLiteral("flat"),
                       QStringLiteral("--unit"),     QStringLiteral("2")};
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
    f.compareFlat()->setChecked(rules.value(4) != 0);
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

    // Every figure the command line prints is in the tab, under its name
    // there, written the same; the lines of it that hold none, word for
    // word.
    QCOMPARE(summaryDifference(QString::fromStdString(o.out).section(u'\n', 1), view), QString());
    QCOMPARE(view.summary().columnCount(),
             static_cast<int>(view.results()->results.summary.figures().lines.size()));
}

void TestFormAnalysis::nothingToSumUp_data()
{
    QTest::addColumn<QByteArray>("spins");
    QTest::addColumn<QString>("words"); // the command line's

    QTest::newRow("no spins") << QByteArray("# nothing yet\n") << QStringLiteral("no sessions");
    QTest::newRow("zeros only") << QByteArray("0 0 0\n0 0\n") << QStringLiteral("no notebook rows");
    QTest::newRow("one non-zero spin")
        << QByteArray("0 17 0\n") << QStringLiteral("no notebook rows");
}

// Where the command line has nothing to sum up, the tab says it in the
// same words, and shows no table of zeros.
void TestFormAnalysis::nothingToSumUp()
{
    QFETCH(QByteArray, spins);
    QFETCH(QString, words);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("spins.txt"));
    writeFile(file, spins);
    TForm1 form;
    AnalysisView& view = form.analysis();
    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(1);
    f.files()->clear();
    f.files()->addItem(file);
    QVERIFY(runToTheEnd(view));
    const Outcome o = runArgs({QStringLiteral("backtest"), file});
    QCOMPARE(o.status, 0);
    QVERIFY2(QString::fromStdString(o.out).contains(u'\n' + words + u'\n'), o.out.c_str());
    QVERIFY2(view.summaryNotes().text().split(u'\n').contains(words),
             qPrintable(view.summaryNotes().text()));
    QCOMPARE(summaryDifference(QString::fromStdString(o.out).section(u'\n', 1), view), QString());
    for (const QString& value : tabFigures(view.summary()))
        QVERIFY2(value != QStringLiteral("0.00") && !value.endsWith(u'%'), qPrintable(value));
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
    f.compareFlat()->setChecked(false);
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

    // With flat betting beside, its sessions too, in the same bins.
    f.compareFlat()->setChecked(true);
    QVERIFY(runToTheEnd(view));
    QList<QAreaSeries*> all;
    for (QAbstractSeries* s : view.histogram().chart()->series())
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            all << area;
    QCOMPARE(all.size(), 6);
    for (const int first : {0, 3}) {
        double counted = 0;
        for (int i = first; i < first + 3; ++i)
            for (const QPointF& p : all[i]->upperSeries()->points())
                counted += p.y() / 2;
        QCOMPARE(counted, 3000.0);
    }
    QCOMPARE(all[0]->upperSeries()->points().first().x(),
             all[3]->upperSeries()->points().first().x());
    QCOMPARE(all[0]->upperSeries()->points().size(), all[3]->upperSeries()->points().size());
    f.compareFlat()->setChecked(false);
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
        f.compareFlat()->setChecked(true);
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
    QVERIFY(f.compareFlat()->isChecked());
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

// A window near the screen's right edge moves left as the tab grows it;
// leaving the tab puts it back where it was, not only to its size, and a
// window the player moved on the tab goes back by as much as the tab
// moved it.
void TestFormAnalysis::leavingPutsTheWindowBack()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect free = form.screen()->availableGeometry();
    const QPoint place(free.right() - form.frameGeometry().width() - 10, free.top() + 150);
    form.move(place);
    QTRY_COMPARE(form.pos(), place);
    const QSize design = form.size();
    auto* pages = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    QWidget* analysis = control<QWidget>(form, QStringLiteral("TabSheet6"));

    pages->setCurrentWidget(analysis);
    QTRY_VERIFY(form.width() > design.width());
    QVERIFY(free.contains(form.frameGeometry()));
    const QPoint grown = form.pos();
    QVERIFY(grown.x() < place.x());
    pages->setCurrentIndex(0);
    QTRY_COMPARE(form.size(), design);
    QTRY_COMPARE(form.pos(), place);

    pages->setCurrentWidget(analysis);
    QTRY_VERIFY(form.width() > design.width());
    form.move(form.pos() + QPoint(-30, 20));
    QTRY_COMPARE(form.pos(), grown + QPoint(-30, 20));
    pages->setCurrentIndex(2);
    QTRY_COMPARE(form.size(), design);
    QTRY_COMPARE(form.pos(), place + QPoint(-30, 20));
}

// Where "Run" and "Cancel" are in the window.
QRect placeInWindow(const QWidget& button, const QWidget& window)
{
    return QRect(button.mapTo(&window, QPoint(0, 0)), button.size());
}

// "Run" and "Cancel" stay where they are when a run starts and its bar
// shows, when it ends, and however many lines the status takes: a click
// where one was lands on it.
void TestFormAnalysis::buttonsStayPut()
{
    MessageRecorder messages;
    QTemporaryDir dir;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    control<QTabWidget>(form, QStringLiteral("PageControl1"))
        ->setCurrentWidget(control<QWidget>(form, QStringLiteral("TabSheet6")));
    AnalysisView& view = form.analysis();
    QTRY_VERIFY(view.runButton().isVisible());
    QApplication::processEvents();
    const QRect run = placeInWindow(view.runButton(), form);
    const QRect cancel = placeInWindow(view.cancelButton(), form);
    const auto stayed = [&] {
        QApplication::processEvents();
        return placeInWindow(view.runButton(), form) == run &&
               placeInWindow(view.cancelButton(), form) == cancel;
    };

    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(0);
    f.sessions()->setValue(2'000'000'000);
    click(&view.runButton());
    QTRY_VERIFY(view.progressBar().isVisible());
    QVERIFY(stayed());
    click(&view.cancelButton());
    QTRY_VERIFY(!view.running());
    QVERIFY(stayed());

    // Files of long names: what was played takes several lines.
    f.mode()->setCurrentIndex(1);
    f.files()->clear();
    for (int i = 0; i < 4; ++i) {
        const QString file = dir.filePath(
            QStringLiteral("the-recorded-spins-of-table-%1-on-a-long-evening.txt").arg(i));
        QVERIFY(QFile::copy(QStringLiteral(QUENDRILO_TEST_DATA "/wiesbaden-table1-first10000.txt"),
                            file));
        f.files()->addItem(file);
    }
    f.entries()->setValue(500);
    QVERIFY(runToTheEnd(view));
    QApplication::processEvents();
    QVERIFY(view.results());
    QVERIFY(stayed());
}

// The fan's readout gives the money of the units it shows, the method's
// and flat betting's.
void TestFormAnalysis::fanMoneyIsItsUnits()
{
    TForm1 form;
    AnalysisView& view = form.analysis();
    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(0);
    f.follow(3)->setChecked(true);
    f.sessions()->setValue(3000);
    f.entries()->setValue(300);
    f.seed()->setText(QStringLiteral("11"));
    f.unit()->setText(QStringLiteral("2.5"));
    // Flat betting's fan too.
    f.compareFlat()->setChecked(true);
    QVERIFY(runToTheEnd(view));
    static const QRegularExpression amount(QStringLiteral("(-?[0-9.]+) \\((-?[0-9.]+)\\)"));
    int amounts = 0;
    for (int e = 1; e <= 300; ++e) {
        const QString readout = view.fan().readoutAt(QPointF(e, 0));
        for (const QRegularExpressionMatch& m : amount.globalMatch(readout)) {
            ++amounts;
            const QString money = QString::number(m.captured(1).toDouble() * 2.5, 'f', 2);
            QCOMPARE(m.captured(2),
                     money == QStringLiteral("-0.00") ? QStringLiteral("0.00") : money);
        }
    }
    QCOMPARE(amounts, 2 * 3 * 300);
}

// The results' axes are labelled at round numbers: every 1, 2 or 5 times a
// power of ten, counted from zero.
void TestFormAnalysis::axesAreRound()
{
    TForm1 form;
    AnalysisView& view = form.analysis();
    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(0);
    f.sessions()->setValue(500);
    f.entries()->setValue(306);
    f.seed()->setText(QStringLiteral("5"));
    QVERIFY(runToTheEnd(view));
    for (ResultChart* chart : {&view.histogram(), &view.stillPlaying(), &view.fan()}) {
        const QList<QAbstractAxis*> axes = chart->chart()->axes();
        QCOMPARE(axes.size(), 2);
        for (QAbstractAxis* a : axes) {
            const auto* axis = qobject_cast<QValueAxis*>(a);
            QVERIFY(axis);
            QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
            QCOMPARE(axis->tickAnchor(), 0.0);
            const double step = axis->tickInterval();
            const double power = std::pow(10.0, std::floor(std::log10(step)));
            const double m = step / power;
            QVERIFY2(step >= 1 &&
                         (qFuzzyCompare(m, 1.0) || qFuzzyCompare(m, 2.0) || qFuzzyCompare(m, 5.0)),
                     qPrintable(axis->titleText() + u' ' + QString::number(step)));
        }
    }
}

// At the size the tab gives the window, the summary shows every line's
// figures without scrolling sideways, and every figure's name whole, with
// flat betting's beside the method's.
void TestFormAnalysis::summaryFitsTheTab()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    control<QTabWidget>(form, QStringLiteral("PageControl1"))
        ->setCurrentWidget(control<QWidget>(form, QStringLiteral("TabSheet6")));
    QTRY_COMPARE(form.size(), QSize(960, 600));
    AnalysisView& view = form.analysis();
    AnalysisForm& f = view.form();
    f.mode()->setCurrentIndex(0);
    for (int p = 1; p <= 3; ++p) {
        f.follow(p)->setChecked(true);
        f.stopLoss(p)->setValue(150);
    }
    f.sessions()->setValue(2000);
    f.entries()->setValue(1000);
    f.bankroll()->setValue(1500);
    f.tableMax()->setValue(400);
    f.target()->setValue(300);
    f.unit()->setText(QStringLiteral("2.5"));
    // Flat betting's column too.
    f.compareFlat()->setChecked(true);
    QVERIFY(runToTheEnd(view));
    QTableWidget& table = view.summary();
    QTRY_VERIFY(table.isVisible());
    QApplication::processEvents();
    QCOMPARE(table.horizontalScrollBar()->maximum(), 0);
    const QHeaderView* names = table.verticalHeader();
    const int margin = names->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, names);
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString name = table.verticalHeaderItem(r)->text();
        QVERIFY2(names->fontMetrics().horizontalAdvance(name) + 2 * margin <= names->width(),
                 qPrintable(name));
    }
    for (int c = 0; c < table.columnCount(); ++c) {
        for (int r = 0; r < table.rowCount(); ++r) {
            if (const QTableWidgetItem* item = table.item(r, c);
                item && table.columnSpan(r, 0) == 1)
                QVERIFY2(table.fontMetrics().horizontalAdvance(item->text()) < table.columnWidth(c),
                         qPrintable(item->text()));
        }
    }
}

void TestFormAnalysis::fieldsTakeTheCommandLinesRanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("option");

    QTest::newRow("sessions") << QStringLiteral("sessions") << QStringLiteral("--sessions");
    QTest::newRow("bankroll") << QStringLiteral("bankroll") << QStringLiteral("--bankroll");
    QTest::newRow("table maximum") << QStringLiteral("tableMax") << QStringLiteral("--table-max");
    QTest::newRow("target") << QStringLiteral("target") << QStringLiteral("--target");
}

// Each count of the form reaches as far as the command line's option, and
// no farther: the largest value the command line takes is the field's
// largest, and the run is given it whole.
void TestFormAnalysis::fieldsTakeTheCommandLinesRanges()
{
    QFETCH(QString, field);
    QFETCH(QString, option);
    TForm1 form;
    AnalysisForm& f = form.analysis().form();
    QDoubleSpinBox* box = field == QLatin1String("sessions")   ? f.sessions()
                          : field == QLatin1String("bankroll") ? f.bankroll()
                          : field == QLatin1String("tableMax") ? f.tableMax()
                                                               : f.target();
    const auto largest = static_cast<std::uint64_t>(box->maximum());
    const auto parses = [&](std::uint64_t value) {
        std::vector<std::string> args{"simulate", "--spins", "5"};
        if (option != QLatin1String("--sessions"))
            args.insert(args.end(), {"--sessions", "5"});
        args.insert(args.end(), {option.toStdString(), std::to_string(value)});
        return cli::parseCommandLine(args).mode == cli::Mode::Simulate;
    };
    QVERIFY(parses(largest));
    QVERIFY(!parses(largest + 1));

    // Typed in, the largest is taken whole, and more is not.
    box->clear();
    QTest::keyClicks(box, QString::number(largest));
    box->interpretText();
    QCOMPARE(static_cast<std::uint64_t>(box->value()), largest);
    box->clear();
    QTest::keyClicks(box, QString::number(largest + 1));
    box->interpretText();
    QVERIFY(box->value() <= static_cast<double>(largest));
    box->setValue(static_cast<double>(largest));
    f.mode()->setCurrentIndex(0);
    const auto options = f.options();
    QVERIFY(std::holds_alternative<AnalysisOptions>(options));
    const auto& o = std::get<backtest::SimulateOptions>(std::get<AnalysisOptions>(options));
    const std::uint64_t given =
        field == QLatin1String("sessions")   ? o.sessions
        : field == QLatin1String("bankroll") ? static_cast<std::uint64_t>(*o.common.rules.bankroll)
        : field == QLatin1String("tableMax") ? static_cast<std::uint64_t>(*o.common.rules.tableMax)
                                             : static_cast<std::uint64_t>(*o.common.rules.target);
    QCOMPARE(given, largest);
}

// Quit on a stop-loss alarm with no limit is refused as the command line
// refuses it, before anything runs; with a limit it is taken.
void TestFormAnalysis::quitOnAlarmNeedsALimit()
{
    TForm1 form;
    AnalysisForm& f = form.analysis().form();
    f.mode()->setCurrentIndex(0);
    Settings pairs;
    pairs.follow[1] = true;
    f.setPairs(pairs);
    f.quitOnAlarm()->setChecked(true);
    const auto refused = f.options();
    QVERIFY(std::holds_alternative<QString>(refused));
    QVERIFY(std::get<QString>(refused).startsWith("Quit on a stop-loss alarm goes with"));
    QVERIFY(cli::parseCommandLine({"simulate", "--sessions", "5", "--spins", "5", "--follow", "nr",
                                   "--quit-on-alarm"})
                .mode != cli::Mode::Simulate);

    pairs.stopLoss[1] = 5;
    f.setPairs(pairs);
    const auto taken = f.options();
    QVERIFY(std::holds_alternative<AnalysisOptions>(taken));
    QVERIFY(std::get<backtest::SimulateOptions>(std::get<AnalysisOptions>(taken))
                .common.rules.quitOnAlarm);
    // The form keeps its settings for the next window: leave it as found.
    f.quitOnAlarm()->setChecked(false);
}

QTEST_MAIN(TestFormAnalysis)
#include "tst_formanalysis.moc"
