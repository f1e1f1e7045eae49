// The "Chart" tab: its lines against the notebook's balance columns (after
// entries, an undo and a load, and for a full run), the stop-loss lines,
// the readout under the pointer, and saving the chart as a PNG picture.

#include "viewtest.h"

#include "play/session.h"
#include "run/carnet.h"

#include <QAction>
#include <QCheckBox>
#include <QImageReader>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <random>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Name of the fourth line; the tests look the total's series up by it, and the legend and the
// readout show it as well.
const QString kTotal = QStringLiteral("Total of followed pairs");

// The tick box of pair p, from 1 to 3. Its state decides whether that pair's balance counts in the
// total.
QCheckBox* follow(const TForm1& form, int p)
{
    return control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(p));
}

// The lines as the notebook has them: for every row written, the balance
// of each pair (nrS, pmS, eoS), and the total of the pairs the window
// follows.
std::array<QList<QPointF>, BalanceHistory::kLines> notebookLines(const TForm1& form)
{
    // Rows run from 1 to the last written row inclusive. The ticks are read as they are now, not
    // as they were when each row was written.
    const Carnet& c = form.run().carnet();
    std::array<QList<QPointF>, BalanceHistory::kLines> lines;
    for (int r = 1; r <= c.lastWrittenRow(); ++r) {
        // A row with no balance for pair 1 is left out of all four lines, so every line has the
        // same row numbers as its x values.
        if (c.cell(Carnet::balanceColumn(1), r).isEmpty())
            continue;
        // The total is summed in 64 bits, so three balances near a billion each add up without
        // wrapping. For example, balances 5, −3 and 10 with pairs 1 and 3 ticked give a total of
        // 15.
        qint64 total = 0;
        for (int p = 1; p <= 3; ++p) {
            const int b = c.number(Carnet::balanceColumn(p), r);
            // Pair p goes into line p − 1; x is the notebook row and y is the balance.
            lines[std::size_t(p - 1)].append(QPointF(r, b));
            if (follow(form, p)->isChecked())
                total += b;
        }
        lines[BalanceHistory::kTotal].append(QPointF(r, double(total)));
    }
    return lines;
}

// Every line of the chart holds every row of the notebook.
QString linesAgainstTheNotebook(const TForm1& form)
{
    // The drawn points must equal the notebook's exactly, in order and in value. An empty string
    // means all four lines match. Otherwise the string names the first line that differs, so that
    // QCOMPARE prints it.
    const auto expected = notebookLines(form);
    for (int line = 0; line < BalanceHistory::kLines; ++line) {
        const QList<QPointF> drawn = series(form, BalanceChart::lineName(line))->points();
        if (drawn != expected[std::size_t(line)])
            return QStringLiteral("%1: %2 points against %3 rows")
                .arg(BalanceChart::lineName(line))
                .arg(drawn.size())
                .arg(expected[std::size_t(line)].size());
    }
    return {};
}

// Writes one number per line. It stops the test outright if the file cannot be opened or is
// written short, so no test goes on with a partial spin file.
void writeSpinFile(const QString& path, const QList<int>& spins)
{
    QFile f(path);
    QByteArray text;
    for (int n : spins)
        text += QByteArray::number(n) + '\n';
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The stop-loss box of pair p is SpinEdit p + 1, so pairs 1 to 3 use SpinEdit2 to SpinEdit4.
QSpinBox* stopLoss(const TForm1& form, int p)
{
    return control<QSpinBox>(form, QStringLiteral("SpinEdit%1").arg(p + 1));
}

// Negative numbers take the Unicode minus sign, as the readout writes them: −42 gives "−42", and 0
// and positives print plainly.
QString signedNumber(qint64 n)
{
    return n < 0 ? QStringLiteral("\u2212%1").arg(-n) : QString::number(n);
}

// Where a point of the chart lies in its view's viewport.
QPoint inViewport(const TForm1& form, const QPointF& value)
{
    // The value is mapped through the first series' axes to a chart position, then to the scene,
    // then into the viewport that receives the mouse events.
    QChart* chart = chartOf(form);
    const auto* view = control<QChartView>(form, QStringLiteral("BalanceChartView"));
    const QPointF at = chart->mapToPosition(value, chart->series().first());
    return view->mapFromScene(chart->mapToScene(at));
}

// Casts the chart's first horizontal axis; the tests rely on it being a value axis.
const QValueAxis* xAxis(const TForm1& form)
{
    return static_cast<const QValueAxis*>(chartOf(form)->axes(Qt::Horizontal).first());
}

const QValueAxis* yAxis(const TForm1& form)
{
    return static_cast<const QValueAxis*>(chartOf(form)->axes(Qt::Vertical).first());
}

QWidget* chartViewport(const TForm1& form)
{
    return control<QChartView>(form, QStringLiteral("BalanceChartView"))->viewport();
}

// The plot area in the view's viewport.
QRect plotInViewport(const TForm1& form)
{
    // Mapping the plot area through the scene gives polygons, so each step takes a bounding
    // rectangle to end with a viewport QRect.
    QChart* chart = chartOf(form);
    const auto* view = control<QChartView>(form, QStringLiteral("BalanceChartView"));
    return view->mapFromScene(chart->mapToScene(chart->plotArea()).boundingRect()).boundingRect();
}

// The rows and balances the chart shows: its axes' ranges.
QRectF shownRange(const TForm1& form)
{
    // The rectangle runs from the axes' minima to their maxima, so its width is a span of rows and
    // its height a span of balances.
    return QRectF(QPointF(xAxis(form)->min(), yAxis(form)->min()),
                  QPointF(xAxis(form)->max(), yAxis(form)->max()));
}

void wheel(QWidget* viewport, const QPoint& pos, int notches)
{
    // 120 units of angle delta are one wheel notch; a positive count turns forward, which the zoom
    // tests use to zoom in. The event is sent at once, not posted.
    QWheelEvent turn(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &turn);
}

void moveTo(QWidget* viewport, const QPoint& pos)
{
    // A move with no button held, as a hovering pointer makes.
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

// Each slot builds its own form, so no state passes from one test function to the next.
class TstFormChart : public QObject {
    Q_OBJECT

private slots:
    // A fresh recorder for each test function, dropped after it, so messages_->texts holds only
    // that test's messages.
    void init() { messages_.emplace(); }
    void cleanup() { messages_.reset(); }

    void tabAfterStats();
    void pointsEqualTheNotebook_data();
    void pointsEqualTheNotebook();
    void aFullRunIsDrawnFromItsRows();
    void totalIsOverTheFollowedPairs_data();
    void totalIsOverTheFollowedPairs();
    void linesHaveColoursOfTheirOwn();
    void limitLines_data();
    void limitLines();
    void readoutUnderThePointer();
    void wheelZoomsAroundThePointer();
    void rubberBandZooms();
    void zoomedLinesKeepEveryRowInSight();
    void zoomStaysWhileTheRunGoesOn();
    void zoomIsUndone_data();
    void zoomIsUndone();
    void savesAPng();
    void unwritablePngIsReported();

private:
    // Kept in an optional so that init and cleanup can make and destroy the recorder around every
    // test.
    std::optional<MessageRecorder> messages_;
};

void TstFormChart::tabAfterStats()
{
    TForm1 form;
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    QCOMPARE(tabs->tabText(kChartTab), QStringLiteral("Chart"));
    // The chart widget sits on the Chart tab from the start, even though its view is only made
    // later.
    QCOMPARE(balanceChart(form)->parentWidget(), tabs->widget(kChartTab));
    enter(form, {1, 2, 3});
    // The chart is made when the tab is first shown.
    QVERIFY(form.findChild<QChartView*>() == nullptr);
    QVERIFY(showTab(form, kChartTab));
    // Seven series: the four balance lines and one stop-loss line for each of the three pairs.
    QCOMPARE(chartOf(form)->series().size(), 7);
    QCOMPARE(linesAgainstTheNotebook(form), QString());
    // The axes say what they measure.
    QCOMPARE(xAxis(form)->titleText(), QStringLiteral("notebook row"));
    QCOMPARE(yAxis(form)->titleText(), QStringLiteral("balance in betting units"));
}

void TstFormChart::pointsEqualTheNotebook_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<bool>("shownWhileEntered");
    QTest::addColumn<bool>("past32Bits"); // the total goes where an int cannot
    // In this row, 0 and 17 leave the notebook without a balance row.
    QTest::newRow("no row yet") << QList<int>{0, 17} << false << false;
    QTest::newRow("the engine's first spin") << QList<int>{17, 22} << false << false;
    QTest::newRow("zeros at the start, between and at the end")
        << QList<int>{0, 0, 17, 0, 22, 5, 0, 0, 19, 0} << true << false;
    QTest::newRow("300 random, hidden") << randomSpins(300, 3) << false << false;
    QTest::newRow("300 random, shown") << randomSpins(300, 4) << true << false;
    // Stakes that grow with every loss: the pairs' balances pass a billion
    // and their total what 32 bits hold.
    QList<int> losing;
    // Spins step by 7 modulo 37: 3, 10, 17, 24, 31, 1, 8 and so on.
    for (int i = 0; i < 300; ++i)
        losing << (i * 7 + 3) % 37;
    QTest::newRow("balances past two billion") << losing << true << true;
}

void TstFormChart::pointsEqualTheNotebook()
{
    QFETCH(QList<int>, spins);
    QFETCH(bool, shownWhileEntered);
    QFETCH(bool, past32Bits);
    QTemporaryDir dir;
    TForm1 form;
    // All three pairs are ticked, so the total is the sum of every pair; this is how it goes past
    // 32 bits in the last data row.
    for (int p = 1; p <= 3; ++p)
        control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(p))->setChecked(true);
    // With the tab shown during entry, the chart follows each entry live; otherwise it is built
    // only when the tab is shown afterwards.
    if (shownWhileEntered)
        QVERIFY(showTab(form, kChartTab));
    enter(form, spins);
    QVERIFY(showTab(form, kChartTab));
    QCOMPARE(linesAgainstTheNotebook(form), QString());
    const QList<QPointF> total = series(form, kTotal)->points();
    // Exactly the data rows marked past32Bits must have a total above 2147483647, the largest
    // 32-bit int; the rest must stay at or below it.
    QCOMPARE(std::any_of(total.begin(), total.end(),
                         [](QPointF p) { return std::abs(p.y()) > 2147483647.0; }),
             past32Bits);
    if (spins.size() >= 300) {
        // Not a flat line: the method wins and loses.
        QVERIFY(std::any_of(total.begin(), total.end(), [](QPointF p) { return p.y() != 0; }));
    }

    // After taking entries back.
    for (int i = 0; i < std::min<int>(3, int(spins.size())); ++i)
        form.undo();
    QVERIFY(showTab(form, kChartTab));
    QCOMPARE(linesAgainstTheNotebook(form), QString());

    // After loading other spins in place of the run.
    const QString file = dir.filePath(QStringLiteral("spins.txt"));
    writeSpinFile(file, randomSpins(120, 9));
    // Opening the file puts the loaded spins in place of the run; the chart must then match the
    // new notebook, not the old one.
    QVERIFY(form.fileCommands().openSpinFile(file));
    QVERIFY(showTab(form, kChartTab));
    QCOMPARE(linesAgainstTheNotebook(form), QString());
    QCOMPARE(balanceChart(form)->history().lastRow(), form.run().carnet().lastWrittenRow());
}

// A run of more rows than the plot has pixels: each point drawn is a row
// of the notebook, the first and the last row are there, and so are each
// line's lowest and highest balance; the readout knows every row, the one
// the capacity stop leaves empty apart.
void TstFormChart::aFullRunIsDrawnFromItsRows()
{
    TForm1 form;
    std::vector<std::int32_t> spins;
    for (int n : randomSpins(10100, 21))
        spins.push_back(n);
    // The spins are cut to one more than the run can take, so entering them stops at capacity and
    // posts the message checked below.
    spins.resize(Run::capacity(spins) + 1);
    form.enterSpins(spins);
    QCOMPARE(messages_->texts.last(), QStringLiteral("limit of  progam is 9990 spin "));
    const int last = form.run().carnet().lastWrittenRow();
    QCOMPARE(last, 9992);

    QVERIFY(showTab(form, kChartTab));
    const auto rows = notebookLines(form);
    const BalanceHistory& history = balanceChart(form)->history();
    // The history keeps one entry per notebook row that has a balance, the same rows notebookLines
    // takes.
    QCOMPARE(history.size(), int(rows[0].size()));
    QCOMPARE(history.size(), 9991);
    for (int i = 0; i < history.size(); ++i) {
        for (int line = 0; line < BalanceHistory::kLines; ++line) {
            const QPointF& p = rows[std::size_t(line)][i];
            // Entry i gives the row, the balance of each of the four lines, and (below) the spin
            // in the notebook's PERM column at that row.
            QCOMPARE(QPointF(history.row(i), double(history.balance(line, i))), p);
        }
        QCOMPARE(history.spin(i), form.run().carnet().number(Carnet::PERM_COLUMN, history.row(i)));
    }

    for (int line = 0; line < BalanceHistory::kLines; ++line) {
        const QList<QPointF>& all = rows[std::size_t(line)];
        // Looks up each row's true balance by row number, to check the drawn points against it.
        QHash<int, double> value;
        for (const QPointF& p : all)
            value.insert(int(p.x()), p.y());
        const QList<QPointF> drawn = series(form, BalanceChart::lineName(line))->points();
        // Fewer than half the rows are drawn, yet each drawn point must still be a real row with
        // its exact balance, never an interpolated one.
        QVERIFY2(drawn.size() < all.size() / 2, qPrintable(QString::number(drawn.size())));
        QCOMPARE(drawn.first(), all.first());
        QCOMPARE(drawn.last(), all.last());
        for (qsizetype k = 0; k < drawn.size(); ++k) {
            QVERIFY(value.contains(int(drawn[k].x())));
            QCOMPARE(drawn[k].y(), value[int(drawn[k].x())]);
            // Drawn rows rise strictly: no row is repeated or out of order.
            if (k > 0)
                QVERIFY(drawn[k].x() > drawn[k - 1].x());
        }
        auto byY = [](QPointF a, QPointF b) { return a.y() < b.y(); };
        // Thinning keeps each line's lowest and highest balance, so the drawn extremes equal those
        // of all rows.
        QCOMPARE(std::min_element(drawn.begin(), drawn.end(), byY)->y(),
                 std::min_element(all.begin(), all.end(), byY)->y());
        QCOMPARE(std::max_element(drawn.begin(), drawn.end(), byY)->y(),
                 std::max_element(all.begin(), all.end(), byY)->y());
    }
}

void TstFormChart::totalIsOverTheFollowedPairs_data()
{
    QTest::addColumn<QList<bool>>("followed");
    // followed sets the ticks before the spins are entered; thenFollowed is ticked afterwards with
    // the tab showing, and is also what the backtest settings follow.
    QTest::addColumn<QList<bool>>("thenFollowed"); // ticked while the tab shows
    QTest::newRow("ROUGE/NOIR, then all")
        << QList<bool>{true, false, false} << QList<bool>{true, true, true};
    QTest::newRow("two pairs, then one")
        << QList<bool>{false, true, true} << QList<bool>{false, false, true};
    QTest::newRow("none, then EVEN/ODD")
        << QList<bool>{false, false, false} << QList<bool>{false, false, true};
}

// The total drawn is the backtest's: the sum of the pairs followed, row by
// row, with the ticks as they are now; the pairs' own lines are all drawn.
void TstFormChart::totalIsOverTheFollowedPairs()
{
    QFETCH(QList<bool>, followed);
    QFETCH(QList<bool>, thenFollowed);
    const QList<int> spins = randomSpins(400, 14);
    TForm1 form;
    Settings settings;
    for (int p = 1; p <= 3; ++p) {
        follow(form, p)->setChecked(followed[p - 1]);
        // The settings index pairs from 1, as the tick boxes do.
        settings.follow[p] = thenFollowed[p - 1];
    }
    enter(form, spins);
    QVERIFY(showTab(form, kChartTab));
    QCOMPARE(linesAgainstTheNotebook(form), QString());
    for (int p = 1; p <= 3; ++p)
        follow(form, p)->setChecked(thenFollowed[p - 1]);
    // The chart catches up with the new ticks later, so the test waits until it reports itself
    // current.
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    QCOMPARE(linesAgainstTheNotebook(form), QString());

    std::vector<std::int8_t> entries;
    for (int n : spins)
        entries.push_back(std::int8_t(n));
    // The backtest plays the same spins with the final ticks; its final and lowest totals must
    // match the drawn total line.
    const backtest::SessionResult result = backtest::playSession(entries, settings);
    const QList<QPointF> total = series(form, kTotal)->points();
    QCOMPARE(total.last().y(), double(result.totalFinal));
    const auto low = std::min_element(total.begin(), total.end(),
                                      [](QPointF a, QPointF b) { return a.y() < b.y(); });
    // The backtest's low is compared against the drawn minimum capped at zero, so a total that
    // never drops below 0 has a low of 0.
    QCOMPARE(std::min(0.0, low->y()), double(result.totalLow));
}

void TstFormChart::linesHaveColoursOfTheirOwn()
{
    TForm1 form;
    // One limit is set before the tab is shown and one while it shows, so both ways of drawing a
    // stop line take part.
    stopLoss(form, 1)->setValue(10);
    QVERIFY(showTab(form, kChartTab));
    stopLoss(form, 3)->setValue(20);
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    QSet<QRgb> colours;
    for (int line = 0; line < BalanceHistory::kLines; ++line)
        colours.insert(series(form, BalanceChart::lineName(line))->pen().color().rgb());
    // Four different pen colours among the four balance lines.
    QCOMPARE(colours.size(), BalanceHistory::kLines);
    // The legend names the four lines, not the limits drawn.
    QStringList named;
    // Only visible markers are counted; the stop-loss lines keep theirs hidden.
    for (QLegendMarker* m : chartOf(form)->legend()->markers()) {
        if (m->isVisible())
            named << m->label();
    }
    QCOMPARE(named, (QStringList{"ROUGE/NOIR", "PASSE/MANQUE", "EVEN/ODD", kTotal}));
}

void TstFormChart::limitLines_data()
{
    QTest::addColumn<QList<int>>("limits");
    QTest::newRow("none") << QList<int>{0, 0, 0};
    QTest::newRow("ROUGE/NOIR") << QList<int>{5, 0, 0};
    // Limits of 700 and 3 lie below every balance of the run; the y axis must still reach below
    // them.
    QTest::newRow("two pairs, below every balance") << QList<int>{0, 700, 3};
}

void TstFormChart::limitLines()
{
    QFETCH(QList<int>, limits);
    TForm1 form;
    for (int p = 1; p <= 3; ++p)
        stopLoss(form, p)->setValue(limits[p - 1]);
    enter(form, randomSpins(300, 8));
    QVERIFY(showTab(form, kChartTab));
    const auto* x = static_cast<const QValueAxis*>(chartOf(form)->axes(Qt::Horizontal).first());
    const auto* y = static_cast<const QValueAxis*>(chartOf(form)->axes(Qt::Vertical).first());
    for (int p = 1; p <= 3; ++p) {
        const QString pair = BalanceChart::lineName(p - 1);
        const QLineSeries* s = series(form, QStringLiteral("Stop loss ") + pair);
        const int limit = limits[p - 1];
        // A stop line shows only for a positive limit; a zero limit leaves it hidden and empty.
        QCOMPARE(s->isVisible(), limit > 0);
        if (limit == 0) {
            QVERIFY(s->points().isEmpty());
            continue;
        }
        // Across the whole chart, at minus the limit, dashed, in the pair's
        // colour, and inside the scale.
        QCOMPARE(s->points(),
                 (QList<QPointF>{QPointF(x->min(), -limit), QPointF(x->max(), -limit)}));
        QCOMPARE(s->pen().style(), Qt::DashLine);
        QCOMPARE(s->pen().color(), series(form, pair)->pen().color());
        // The scale goes below minus the limit, so with a limit of 700 the y minimum must be under
        // −700.
        QVERIFY(y->min() < -limit);
    }

    // A limit set or taken away while the tab shows.
    stopLoss(form, 1)->setValue(limits[0] == 0 ? 4 : 0);
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    const QLineSeries* first = series(form, QStringLiteral("Stop loss ROUGE/NOIR"));
    QCOMPARE(first->isVisible(), limits[0] == 0);
}

void TstFormChart::readoutUnderThePointer()
{
    TForm1 form;
    enter(form, randomSpins(300, 12));
    QVERIFY(showTab(form, kChartTab));
    QWidget* viewport = control<QChartView>(form, QStringLiteral("BalanceChartView"))->viewport();
    auto* readout = control<QLabel>(form, QStringLiteral("ChartReadout"));
    // The readout stays hidden until the pointer is over the plot.
    QVERIFY(!readout->isVisible());

    const Carnet& c = form.run().carnet();
    // The first, a middle and the last row, each near the top, at zero and near the bottom; one
    // unit inside the scale keeps the point on the plot.
    for (int row : {1, 150, c.lastWrittenRow()}) {
        for (double balance : {yAxis(form)->max() - 1, 0.0, yAxis(form)->min() + 1}) {
            // Wherever the pointer is, the readout leaves the plot clear.
            moveTo(viewport, inViewport(form, QPointF(row, balance)));
            QVERIFY(readout->isVisible());
            QWidget* view = viewport->parentWidget();
            // The readout's box and the plot area are both brought into the view's coordinates
            // before they are compared.
            const QRect box(readout->mapTo(view, QPoint(0, 0)), readout->size());
            const QRect plot = plotInViewport(form).translated(viewport->mapTo(view, QPoint()));
            QVERIFY2(!box.intersects(plot),
                     qPrintable(QStringLiteral("row %1 at %2").arg(row).arg(balance)));
            QVERIFY(view->rect().contains(box));
        }
        // The expected text is built as notebookLines builds its rows: each pair's balance, and
        // the total over the ticked pairs only.
        qint64 total = 0;
        QStringList balances;
        for (int p = 1; p <= 3; ++p) {
            const int b = c.number(Carnet::balanceColumn(p), row);
            if (follow(form, p)->isChecked())
                total += b;
            balances << BalanceChart::lineName(p - 1) + ' ' + signedNumber(b);
        }
        balances << kTotal + ' ' + signedNumber(total);
        // A first line "Row r, spin s", then the four balances joined by three spaces.
        QCOMPARE(
            readout->text(),
            QStringLiteral("Row %1, spin %2\n").arg(row).arg(c.number(Carnet::PERM_COLUMN, row)) +
                balances.join(QStringLiteral("   ")));
    }

    // Off the plot, or out of the view: no readout.
    moveTo(viewport, QPoint(1, 1));
    QVERIFY(!readout->isVisible());
    moveTo(viewport, inViewport(form, QPointF(150, 0)));
    QVERIFY(readout->isVisible());
    // A Leave event, as when the pointer leaves the view, hides the readout.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    QVERIFY(!readout->isVisible());
}

void TstFormChart::wheelZoomsAroundThePointer()
{
    TForm1 form;
    enter(form, randomSpins(300, 12));
    QVERIFY(showTab(form, kChartTab));
    QWidget* viewport = chartViewport(form);
    const QRectF whole = shownRange(form);
    // Row 120 at balance 0, a point well inside the whole range.
    const QPointF at(120, 0);
    const QPoint pointer = inViewport(form, at);

    wheel(viewport, pointer, 2);
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    const QRectF zoomed = shownRange(form);
    // Two notches must shrink both axes by more than a fifth, inside the range shown before.
    QVERIFY(zoomed.width() < whole.width() * 0.8);
    QVERIFY(zoomed.height() < whole.height() * 0.8);
    QVERIFY(whole.contains(zoomed));
    // The row and balance under the pointer stay under it.
    const QPointF under = chartOf(form)->mapToValue(
        chartOf(form)->mapFromScene(
            control<QChartView>(form, QStringLiteral("BalanceChartView"))->mapToScene(pointer)),
        chartOf(form)->series().first());
    // (Within a few pixels: the axes' labels may take another width.)
    QVERIFY2(std::abs(under.x() - at.x()) < zoomed.width() * 0.02 &&
                 std::abs(under.y() - at.y()) < zoomed.height() * 0.02,
             qPrintable(QStringLiteral("%1,%2").arg(under.x()).arg(under.y())));

    // Turned back, the wheel zooms out again.
    wheel(viewport, pointer, -2);
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    // Two notches back must widen the rows shown to more than one and a half times the zoomed
    // width.
    QVERIFY(shownRange(form).width() > zoomed.width() * 1.5);
}

void TstFormChart::rubberBandZooms()
{
    TForm1 form;
    enter(form, randomSpins(300, 12));
    QVERIFY(showTab(form, kChartTab));
    QWidget* viewport = chartViewport(form);
    // The drag runs from row 50 at half the top balance to row 100 at half the bottom balance. The
    // move in between lets the view see a drag and not a click.
    const QPoint from = inViewport(form, QPointF(50, yAxis(form)->max() * 0.5));
    const QPoint to = inViewport(form, QPointF(100, yAxis(form)->min() * 0.5));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    // The rows shown end up within 2 of 50 and of 100.
    QVERIFY2(
        std::abs(xAxis(form)->min() - 50) < 2 && std::abs(xAxis(form)->max() - 100) < 2,
        qPrintable(QStringLiteral("%1 to %2").arg(xAxis(form)->min()).arg(xAxis(form)->max())));
}

// Zoomed into 60 rows of a full run, the lines hold each of those rows.
void TstFormChart::zoomedLinesKeepEveryRowInSight()
{
    TForm1 form;
    std::vector<std::int32_t> spins;
    for (int n : randomSpins(9000, 23))
        spins.push_back(n);
    form.enterSpins(spins);
    QVERIFY(showTab(form, kChartTab));
    // Zooms to rows 4000 to 4060 over the full balance range.
    balanceChart(form)->zoomTo(
        QRectF(QPointF(4000, yAxis(form)->min()), QPointF(4060, yAxis(form)->max())));
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    QCOMPARE(xAxis(form)->min(), 4000.0);
    QCOMPARE(xAxis(form)->max(), 4060.0);
    const auto expected = notebookLines(form);
    for (int line = 0; line < BalanceHistory::kLines; ++line) {
        QList<QPointF> inSight;
        for (const QPointF& p : expected[std::size_t(line)]) {
            // Rows at both edges, 4000 and 4060, are counted in sight.
            if (p.x() >= 4000 && p.x() <= 4060)
                inSight << p;
        }
        QList<QPointF> drawn;
        for (const QPointF& p : series(form, BalanceChart::lineName(line))->points()) {
            if (p.x() >= 4000 && p.x() <= 4060)
                drawn << p;
        }
        QCOMPARE(drawn, inSight);
        // And few others: the lines go on past the edges, no further.
        QVERIFY(series(form, BalanceChart::lineName(line))->points().size() < inSight.size() + 10);
    }
}

void TstFormChart::zoomStaysWhileTheRunGoesOn()
{
    TForm1 form;
    enter(form, randomSpins(300, 12));
    QVERIFY(showTab(form, kChartTab));
    // Rows 20 to 80 and balances −30 to 30; the new entries and the undo must leave this range
    // exactly as set.
    const QRectF zoomed(QPointF(20, -30), QPointF(80, 30));
    balanceChart(form)->zoomTo(zoomed);
    enter(form, randomSpins(200, 13));
    form.undo();
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    QCOMPARE(shownRange(form), zoomed);
}

void TstFormChart::zoomIsUndone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a double click") << QStringLiteral("double click");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("the menu's Reset zoom") << QStringLiteral("menu");
}

// Back to the whole run: what a window never zoomed shows.
void TstFormChart::zoomIsUndone()
{
    QFETCH(QString, how);
    const QList<int> spins = randomSpins(300, 12);
    TForm1 form;
    enter(form, spins);
    QVERIFY(showTab(form, kChartTab));
    // The window must be active for the Escape key to reach the view.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* reset = control<QAction>(form, QStringLiteral("ResetZoomAction"));
    auto* view = control<QChartView>(form, QStringLiteral("BalanceChartView"));
    // The action is in the view's own actions, so it appears in its context menu.
    QVERIFY(view->actions().contains(reset));
    // The action is off until the chart is zoomed, and off again after the zoom is undone.
    QVERIFY(!reset->isEnabled());
    wheel(chartViewport(form), inViewport(form, QPointF(100, 0)), 3);
    QVERIFY(reset->isEnabled());
    if (how == QLatin1String("double click")) {
        QTest::mouseDClick(chartViewport(form), Qt::LeftButton, Qt::NoModifier,
                           inViewport(form, QPointF(100, 0)));
    } else if (how == QLatin1String("Escape")) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Escape);
    } else {
        reset->trigger();
    }
    QVERIFY(QTest::qWaitFor([&] { return balanceChart(form)->current(); }));
    QVERIFY(!reset->isEnabled());

    // A form given the same spins and never zoomed shows what the reset form must show.
    TForm1 fresh;
    enter(fresh, spins);
    QVERIFY(showTab(fresh, kChartTab));
    QCOMPARE(chartShown(form), chartShown(fresh));
}

void TstFormChart::savesAPng()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("balance.png"));
    TForm1 form;
    enter(form, randomSpins(200, 5));
    QVERIFY(showTab(form, kChartTab));
    auto* view = control<QChartView>(form, QStringLiteral("BalanceChartView"));
    // The context menu holds the command.
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* save = control<QAction>(form, QStringLiteral("SaveChartAction"));
    QVERIFY(view->actions().contains(save));
    QCOMPARE(save->text(), QStringLiteral("Save as PNG..."));

    {
        // A chooser that answers with an empty path. The command asks once and writes nothing; the
        // block ends this chooser before the next one.
        FileChooser cancel{QString()};
        save->trigger();
        QCOMPARE(cancel.asked, QList<FileChoice>{FileChoice::SaveChart});
        QVERIFY(!QFile::exists(path));
    }
    FileChooser chooser(path);
    save->trigger();
    QCOMPARE(chooser.asked, QList<FileChoice>{FileChoice::SaveChart});
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage picture = reader.read();
    // The picture has the view's size in device pixels.
    QCOMPARE(picture.size(), view->size() * view->devicePixelRatio());
    // The lines are in it: the total's colour is there.
    const QColor total = series(form, kTotal)->pen().color();
    bool found = false;
    // Scans until some pixel has exactly the total line's colour.
    for (int yy = 0; yy < picture.height() && !found; ++yy) {
        for (int xx = 0; xx < picture.width() && !found; ++xx)
            found = picture.pixelColor(xx, yy) == total;
    }
    QVERIFY(found);
}

void TstFormChart::unwritablePngIsReported()
{
    QTemporaryDir dir;
    // The path lies in a folder that does not exist, so the file cannot be written.
    const QString path = dir.filePath(QStringLiteral("no such folder/balance.png"));
    TForm1 form;
    QVERIFY(showTab(form, kChartTab));
    WarningRecorder warnings;
    // The save fails, posts one warning naming the path, and leaves no file behind.
    QVERIFY(!balanceChart(form)->savePng(path));
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY2(warnings.texts[0].contains(path), qPrintable(warnings.texts[0]));
    QVERIFY(!QFile::exists(path));
}

// Generates main() to run every private slot of TstFormChart as a test function.
QTEST_MAIN(TstFormChart)
#include "tst_formchart.moc"
