#include "ui/chart/balancechart.h"

#include "intake/pairs.h"
#include "ui/common/filedialogs.h"
#include "ui/common/numbers.h"
#include "ui/common/picturefile.h"
#include "ui/common/roundticks.h"
#include "ui/common/updatepacer.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quendrilo::ui {

namespace {

// The lines' colours: the three pairs, then their total, told apart at a
// glance and on paper.
const std::array<QColor, BalanceHistory::kLines> kLineColours{QColor(204, 37, 41), // ROUGE/NOIR
                                                              QColor(31, 96, 196), // PASSE/MANQUE
                                                              QColor(22, 140, 60), // EVEN/ODD
                                                              QColor(40, 40, 40)}; // the total

// The least of 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 and 8 times a power of ten
// that is at least `v` (and at least 1): an end for an axis that is
// passed every fifth or so of growth.
double roundUp(double v)
{
    v = std::max(v, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
        if (m * power >= v)
            return m * power;
    }
    return 10.0 * power;
}

// An axis from `low` to `high` with a label every `step`. Every label of
// the axis is laid out as soon as its range or its step changes: of the
// two, the one that makes fewer labels is set first.
void setScale(QValueAxis* axis, double low, double high, double step)
{
    if (step > axis->tickInterval()) {
        axis->setTickInterval(step);
        axis->setRange(low, high);
    } else {
        axis->setRange(low, high);
        axis->setTickInterval(step);
    }
}

// The chart's view, which tells the pacer what its painting costs, and
// the chart when a rubber band may have zoomed it.
class PacedChartView final : public QChartView {
public:
    PacedChartView(QChart* chart, UpdatePacer* pacer, std::function<void()> released,
                   QWidget* parent)
        : QChartView(chart, parent), pacer_(pacer), released_(std::move(released))
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QElapsedTimer t;
        t.start();
        QChartView::paintEvent(event);
        pacer_->spent(t.nsecsElapsed());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The right button opens the context menu; it does not zoom out.
        if (event->button() == Qt::RightButton) {
            QGraphicsView::mouseReleaseEvent(event);
            return;
        }
        QChartView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            released_();
    }

private:
    UpdatePacer* pacer_;
    std::function<void()> released_;
};

} // namespace

BalanceChart::BalanceChart(QWidget* parent) : RunView(parent) {}

BalanceChart::~BalanceChart() = default;

QString BalanceChart::lineName(int line)
{
    if (line == BalanceHistory::kTotal)
        return QStringLiteral("Total of followed pairs");
    const std::string_view caption = pairFacts(line + 1).caption;
    return QString::fromLatin1(caption.data(), qsizetype(caption.size()));
}

void BalanceChart::follow(const RunChange& change, const Carnet& carnet)
{
    history_.follow(change, carnet);
    changed();
}

void BalanceChart::setSettings(const Settings& settings)
{
    bool change = settings.follow != history_.followed();
    if (change)
        history_.setFollowed(settings.follow);
    for (int p = 1; p <= kPairCount; ++p) {
        int& limit = limits_[std::size_t(p - 1)];
        change = change || limit != settings.stopLoss[p];
        limit = settings.stopLoss[p];
    }
    if (change)
        changed();
}

void BalanceChart::hideEvent(QHideEvent* event)
{
    RunView::hideEvent(event);
    if (readout_)
        hideReadout();
}

void BalanceChart::resizeEvent(QResizeEvent* event)
{
    RunView::resizeEvent(event);
    if (!view_)
        return;
    view_->setGeometry(rect());
    if (view_->viewport()->width() != columns_)
        changed();
}

void BalanceChart::build()
{
    QFont small = font();
    small.setPixelSize(10);
    QFont legend = font();
    legend.setPixelSize(11);

    chart_ = new QChart;
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(2, 0, 8, 0));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->legend()->setFont(legend);

    x_ = new QValueAxis;
    y_ = new QValueAxis;
    for (QValueAxis* a : {x_, y_}) {
        a->setLabelFormat(QStringLiteral("%d"));
        a->setLabelsFont(small);
        a->setTitleFont(small);
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(0);
    }
    x_->setTitleText(QStringLiteral("notebook row"));
    y_->setTitleText(QStringLiteral("balance in betting units"));
    chart_->addAxis(x_, Qt::AlignBottom);
    chart_->addAxis(y_, Qt::AlignLeft);

    for (int line = 0; line < BalanceHistory::kLines; ++line) {
        auto* s = new QLineSeries;
        s->setName(lineName(line));
        QPen pen(kLineColours[std::size_t(line)]);
        pen.setWidth(line == BalanceHistory::kTotal ? 2 : 1);
        s->setPen(pen);
        chart_->addSeries(s);
        s->attachAxis(x_);
        s->attachAxis(y_);
        lines_[std::size_t(line)] = s;
    }
    for (int p = 1; p <= 3; ++p) {
        auto* s = new QLineSeries;
        s->setName(QStringLiteral("Stop loss ") + lineName(p - 1));
        QPen pen(kLineColours[std::size_t(p - 1)]);
        pen.setWidth(1);
        pen.setStyle(Qt::DashLine);
        s->setPen(pen);
        chart_->addSeries(s);
        s->attachAxis(x_);
        s->attachAxis(y_);
        s->setVisible(false);
        limitLines_[std::size_t(p - 1)] = s;
    }

    marker_ = new QGraphicsLineItem(chart_);
    marker_->setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
    marker_->setZValue(100);
    marker_->hide();

    view_ = new PacedChartView(
        chart_, pacer(), [this] { axesMoved(); }, this);
    view_->setObjectName(QStringLiteral("BalanceChartView"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setGeometry(rect());
    view_->setRubberBand(QChartView::RectangleRubberBand);
    view_->setFocusPolicy(Qt::ClickFocus);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);

    resetZoom_ = new QAction(QStringLiteral("Reset zoom"), view_);
    resetZoom_->setObjectName(QStringLiteral("ResetZoomAction"));
    resetZoom_->setShortcut(QKeySequence(Qt::Key_Escape));
    resetZoom_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    resetZoom_->setEnabled(zoomed());
    connect(resetZoom_, &QAction::triggered, this, &BalanceChart::resetZoom);
    view_->addAction(resetZoom_);
    auto* save = new QAction(QStringLiteral("Save as PNG..."), view_);
    save->setObjectName(QStringLiteral("SaveChartAction"));
    connect(save, &QAction::triggered, this, &BalanceChart::chooseFileAndSave);
    view_->addAction(save);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    view_->setToolTip(QStringLiteral("Wheel or drag to zoom; double click or Escape for the "
                                     "whole run"));

    readout_ = new QLabel(view_);
    readout_->setObjectName(QStringLiteral("ChartReadout"));
    readout_->setFont(legend);
    readout_->setAutoFillBackground(true);
    QPalette pal = readout_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    readout_->setPalette(pal);
    readout_->setMargin(3);
    readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readout_->hide();

    view_->show();
}

QRectF BalanceChart::wholeRange() const
{
    // The rows from 0 to a round number past the last; the balances from
    // round numbers below the lowest and above the highest, zero and every
    // limit drawn included, with a little room. Both depend on the figures
    // alone, and change only when the lines outgrow them.
    const double xEnd = roundUp(std::max(history_.lastRow(), 10));
    double low = double(history_.lowest());
    for (int limit : limits_) {
        if (limit > 0)
            low = std::min(low, double(-limit));
    }
    const double high = double(history_.highest());
    const double room = std::max(high - low, 10.0) * 0.05;
    return QRectF(QPointF(0, -roundUp(room - low)), QPointF(xEnd, roundUp(high + room)));
}

void BalanceChart::refresh()
{
    columns_ = view_->viewport()->width();
    const QRectF range = zoom_ ? *zoom_ : wholeRange();

    // Setting a scale lays the lines out again: they are emptied first, so
    // that only their new points are laid out, once.
    if (x_->min() != range.left() || x_->max() != range.right() || y_->min() != range.top() ||
        y_->max() != range.bottom()) {
        for (QLineSeries* s : lines_)
            s->clear();
        // Balances and rows are whole numbers: so are the labels.
        setScale(x_, range.left(), range.right(), std::max(1.0, niceStep(range.width(), 5)));
        setScale(y_, range.top(), range.bottom(), std::max(1.0, niceStep(range.height(), 6)));
    }
    for (int line = 0; line < BalanceHistory::kLines; ++line)
        lines_[std::size_t(line)]->replace(
            history_.drawn(line, range.left(), range.right(), columns_));
    for (std::size_t p = 0; p < limitLines_.size(); ++p) {
        const int limit = limits_[p];
        QLineSeries* s = limitLines_[p];
        if (limit > 0)
            s->replace({QPointF(range.left(), -limit), QPointF(range.right(), -limit)});
        else
            s->clear();
        s->setVisible(limit > 0);
        // The legend names the pairs once; the dashed line has the colour
        // of its pair. (A series shown again shows its marker again.)
        for (QLegendMarker* m : chart_->legend()->markers(s))
            m->setVisible(false);
    }
    if (readout_->isVisible())
        hover(view_->viewport()->mapFromGlobal(QCursor::pos()));
}

void BalanceChart::zoomTo(const QRectF& values)
{
    QRectF r = values.normalized();
    // At least a few rows and a few units across.
    constexpr double least = 4;
    if (r.width() < least)
        r.adjust(-(least - r.width()) / 2, 0, (least - r.width()) / 2, 0);
    if (r.height() < least)
        r.adjust(0, -(least - r.height()) / 2, 0, (least - r.height()) / 2);
    if (r.contains(wholeRange())) {
        resetZoom();
        return;
    }
    zoom_ = r;
    if (resetZoom_)
        resetZoom_->setEnabled(true);
    changed();
}

void BalanceChart::resetZoom()
{
    zoom_.reset();
    if (resetZoom_)
        resetZoom_->setEnabled(false);
    changed();
}

void BalanceChart::axesMoved()
{
    zoomTo(QRectF(QPointF(x_->min(), y_->min()), QPointF(x_->max(), y_->max())));
}

void BalanceChart::wheelAt(const QPoint& pos, double notches)
{
    const QPointF at = chart_->mapFromScene(view_->mapToScene(pos));
    if (history_.empty() || !chart_->plotArea().contains(at))
        return;
    // The row and balance under the pointer stay where they are.
    const QPointF v = chart_->mapToValue(at, lines_[0]);
    const double f = std::pow(0.8, notches);
    const QRectF r(QPointF(x_->min(), y_->min()), QPointF(x_->max(), y_->max()));
    zoomTo(QRectF(QPointF(v.x() - (v.x() - r.left()) * f, v.y() - (v.y() - r.top()) * f),
                  QPointF(v.x() + (r.right() - v.x()) * f, v.y() + (r.bottom() - v.y()) * f)));
}

QRect BalanceChart::plotInViewport() const
{
    return view_->mapFromScene(chart_->mapToScene(chart_->plotArea()).boundingRect())
        .boundingRect();
}

bool BalanceChart::eventFilter(QObject* watched, QEvent* event)
{
    if (view_ && watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            hover(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::Leave: hideReadout(); break;
        case QEvent::Wheel: {
            const auto* turn = static_cast<QWheelEvent*>(event);
            wheelAt(turn->position().toPoint(), turn->angleDelta().y() / 120.0);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                resetZoom();
                return true;
            }
            break;
        default: break;
        }
    }
    return RunView::eventFilter(watched, event);
}

void BalanceChart::hover(const QPoint& pos)
{
    const QPointF at = chart_->mapFromScene(view_->mapToScene(pos));
    const QRectF plot = chart_->plotArea();
    if (history_.empty() || !plot.contains(at)) {
        hideReadout();
        return;
    }
    const int i = history_.nearest(chart_->mapToValue(at, lines_[0]).x());
    const double x = chart_->mapToPosition(QPointF(history_.row(i), 0), lines_[0]).x();
    marker_->setLine(x, plot.top(), x, plot.bottom());
    marker_->show();

    // Across the band above the plot, in the legend's place: the lines
    // stay clear. The text starts where the plot does, if it fits.
    readout_->setText(readout(i));
    readout_->setIndent(0);
    const QSize text = readout_->sizeHint();
    const QRect area = plotInViewport();
    const int width = view_->viewport()->width();
    readout_->setIndent(std::clamp(width - text.width(), 0, std::max(0, area.left())));
    // (The top label of the balances rises half its height above the plot.)
    const int above = y_->labelsFont().pixelSize() / 2 + 1;
    readout_->setGeometry(0, std::max(0, area.top() - above - text.height()), width, text.height());
    readout_->show();
    readout_->raise();
}

void BalanceChart::hideReadout()
{
    readout_->hide();
    marker_->hide();
}

QString BalanceChart::readout(int i) const
{
    QString text = QStringLiteral("Row %1, spin %2").arg(history_.row(i)).arg(history_.spin(i));
    for (int line = 0; line < BalanceHistory::kLines; ++line)
        text += (line == 0 ? QStringLiteral("\n") : QStringLiteral("   ")) + lineName(line) +
                QLatin1Char(' ') + signedNumber(history_.balance(line, i));
    return text;
}

void BalanceChart::chooseFileAndSave()
{
    const QString path = chooseFile(window(), FileChoice::SaveChart,
                                    QDir::home().filePath(QStringLiteral("balance.png")));
    if (!path.isEmpty())
        savePng(path);
}

bool BalanceChart::savePng(const QString& path)
{
    bringUpToDate();
    const bool readoutShown = readout_->isVisible();
    const bool markerShown = marker_->isVisible();
    hideReadout();
    const QImage picture = view_->grab().toImage();
    readout_->setVisible(readoutShown);
    marker_->setVisible(markerShown);
    return writePng(this, picture, path);
}

} // namespace quendrilo::ui
