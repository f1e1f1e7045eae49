#include "ui/analysis/analysischarts.h"

#include "figures/histogram.h"
#include "ui/analysis/resultchart.h"
#include "ui/common/roundticks.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quendrilo::ui {

QString amountText(double units, const std::optional<backtest::MoneyUnit>& unit, int places)
{
    // The money is that of the units as they are written, so that the two
    // agree: -589.96 units at 2.5 are "-590.0 (-1475.00)".
    QString text = QString::fromStdString(backtest::fixedText(units, places));
    if (unit)
        text += QStringLiteral(" (") + QString::fromStdString(unit->text(text.toDouble())) + u')';
    return text;
}

namespace {

// A line wider than this many points is drawn from every k-th entry: the
// plot has fewer pixels, and the readout tells every entry.
constexpr std::size_t kMostPoints = 1500;

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QValueAxis* axis(QChart* chart, Qt::Alignment side, const QString& title, double from, double to)
{
    auto* a = new QValueAxis(chart);
    a->setTitleText(title);
    setRoundTicks(a, from, to, side == Qt::AlignBottom ? 8 : 6);
    a->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(a, side);
    return a;
}

void attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QString unitsTitle(const AnalysisResults& r)
{
    return r.unit ? QStringLiteral("units (1 = %1)").arg(QString::fromStdString(r.unit->text(1)))
                  : QStringLiteral("units");
}

QString sessionsText(std::uint64_t n, std::uint64_t of)
{
    return QStringLiteral("%1 sessions (%2%)")
        .arg(n)
        .arg(QString::fromStdString(backtest::fixedText(
            of == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(of), 1)));
}

// The entry nearest `x`, 1 to `entries`.
std::size_t entryAt(double x, std::size_t entries)
{
    return static_cast<std::size_t>(
        std::clamp<double>(std::round(x), 1.0, static_cast<double>(entries)));
}

// Calls `point` with the entries a line is drawn through: 1 to `entries`,
// every k-th of them past kMostPoints, and the last one always, once.
template <typename Fn> void forEachDrawnEntry(std::size_t entries, Fn&& point)
{
    const std::size_t step = std::max<std::size_t>(1, entries / kMostPoints);
    for (std::size_t e = 1; e <= entries; e += step)
        point(e);
    if (entries > 0 && (entries - 1) % step != 0)
        point(entries);
}

} // namespace

void drawHistogram(ResultChart& view, std::shared_ptr<const AnalysisResults> shared)
{
    const AnalysisResults& results = *shared;
    const backtest::Distribution& finals = results.results.summary.totalFinals();
    const backtest::Histogram h = backtest::histogramOf(finals, kHistogramBins);
    const std::uint64_t sessions = h.count();
    QChart* chart = newChart(QStringLiteral("Final total of the sessions"));
    // The open bins are drawn one bin wide, outside the body.
    const double left = h.low - h.width;
    const double right = h.high() + h.width;
    std::uint64_t tallest = std::max(h.below, h.above);
    for (const std::uint64_t c : h.bins)
        tallest = std::max(tallest, c);
    QValueAxis* x = axis(chart, Qt::AlignBottom, unitsTitle(results), left, right);
    QValueAxis* y = axis(chart, Qt::AlignLeft, QStringLiteral("sessions"), 0,
                         static_cast<double>(std::max<std::uint64_t>(tallest, 1)) * 1.08);

    // Each bin a flat top from its left to its right edge.
    auto* body = new QLineSeries(chart);
    for (std::size_t i = 0; i < h.bins.size(); ++i) {
        const double from = h.low + h.width * static_cast<double>(i);
        *body << QPointF(from, static_cast<double>(h.bins[i]))
              << QPointF(from + h.width, static_cast<double>(h.bins[i]));
    }
    auto* bars = new QAreaSeries(body);
    bars->setName(QStringLiteral("sessions"));
    bars->setColor(QColor(70, 120, 190));
    bars->setBorderColor(QColor(40, 80, 140));
    attach(chart, bars, x, y);

    // The open bins, grey, the legend naming them once.
    auto openBin = [&](double from, double to, std::uint64_t count, bool named) {
        auto* top = new QLineSeries(chart);
        *top << QPointF(from, static_cast<double>(count))
             << QPointF(to, static_cast<double>(count));
        auto* bin = new QAreaSeries(top);
        bin->setName(QStringLiteral("far tails"));
        bin->setColor(QColor(170, 170, 170));
        bin->setBorderColor(QColor(120, 120, 120));
        attach(chart, bin, x, y);
        if (!named)
            chart->legend()->markers(bin).value(0)->setVisible(false);
    };
    openBin(left, h.low, h.below, true);
    openBin(h.high(), right, h.above, false);

    // The marks, each a vertical line (kept inside the plot).
    auto mark = [&](const QString& name, double at, const QColor& colour, Qt::PenStyle style) {
        auto* line = new QLineSeries(chart);
        const double where = std::clamp(at, left, right);
        *line << QPointF(where, 0) << QPointF(where, y->max());
        line->setName(name);
        line->setPen(QPen(colour, 2, style));
        attach(chart, line, x, y);
    };
    const double mean = finals.mean(), median = finals.percentile(0.5);
    mark(QStringLiteral("mean %1").arg(amountText(mean, results.unit, 2)), mean, Qt::red,
         Qt::SolidLine);
    mark(QStringLiteral("median %1").arg(amountText(median, results.unit, 1)), median,
         QColor(0, 140, 0), Qt::DashLine);
    mark(QStringLiteral("zero"), 0, Qt::black, Qt::DotLine);

    const std::optional<backtest::MoneyUnit> unit = results.unit;
    view.show(chart, [h, sessions, unit](QPointF v) {
        if (v.x() < h.low)
            return QStringLiteral("under %1 (lowest %2): %3")
                .arg(amountText(h.low, unit, 0), amountText(h.lowest, unit, 0),
                     sessionsText(h.below, sessions));
        if (v.x() >= h.high())
            return QStringLiteral("%1 or more (highest %2): %3")
                .arg(amountText(h.high(), unit, 0), amountText(h.highest, unit, 0),
                     sessionsText(h.above, sessions));
        const auto i =
            std::min(h.bins.size() - 1, static_cast<std::size_t>((v.x() - h.low) / h.width));
        const double from = h.low + h.width * static_cast<double>(i);
        return QStringLiteral("%1 to under %2: %3")
            .arg(amountText(from, unit, 0), amountText(from + h.width, unit, 0),
                 sessionsText(h.bins[i], sessions));
    });
}

void drawStillPlaying(ResultChart& view, std::shared_ptr<const AnalysisResults> shared)
{
    const AnalysisResults& results = *shared;
    const backtest::PerEntry& perEntry = *results.results.perEntry;
    const std::size_t entries = perEntry.entries();
    const std::uint64_t sessions = perEntry.sessions();
    QChart* chart = newChart(QStringLiteral("Sessions still playing"));
    QValueAxis* x = axis(chart, Qt::AlignBottom, QStringLiteral("entry"), 0,
                         static_cast<double>(std::max<std::size_t>(entries, 1)));
    QValueAxis* y = axis(chart, Qt::AlignLeft, QStringLiteral("% of the sessions"), 0, 100);
    auto share = [sessions](std::uint64_t n) {
        return sessions == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(sessions);
    };
    auto* line = new QLineSeries(chart);
    line->setName(QStringLiteral("still playing"));
    line->setPen(QPen(QColor(70, 120, 190), 2));
    *line << QPointF(0, sessions == 0 ? 0 : 100);
    forEachDrawnEntry(entries, [&](std::size_t e) {
        *line << QPointF(static_cast<double>(e), share(perEntry.at(e).playing));
    });
    attach(chart, line, x, y);
    chart->legend()->hide();
    view.show(chart, [shared, entries, sessions](QPointF v) {
        const backtest::PerEntry& figures = *shared->results.perEntry;
        if (entries == 0)
            return QString();
        const std::size_t e = entryAt(v.x(), entries);
        return QStringLiteral("entry %1: %2 still playing")
            .arg(e)
            .arg(sessionsText(figures.at(e).playing, sessions));
    });
}

void drawFan(ResultChart& view, std::shared_ptr<const AnalysisResults> shared)
{
    const AnalysisResults& results = *shared;
    const backtest::PerEntry& perEntry = *results.results.perEntry;
    const std::size_t entries = perEntry.entries();
    QChart* chart = newChart(QStringLiteral("Total balance against the entry"));
    auto* low = new QLineSeries(chart);
    auto* high = new QLineSeries(chart);
    auto* median = new QLineSeries(chart);
    double bottom = 0, top = 0;
    forEachDrawnEntry(entries, [&](std::size_t e) {
        const backtest::PerEntry::Figures& f = perEntry.at(e);
        const auto x = static_cast<double>(e);
        *low << QPointF(x, f.p05);
        *high << QPointF(x, f.p95);
        *median << QPointF(x, f.median);
        bottom = std::min(bottom, f.p05);
        top = std::max(top, f.p95);
    });
    const double pad = std::max(1.0, (top - bottom) * 0.05);
    QValueAxis* x = axis(chart, Qt::AlignBottom, QStringLiteral("entry"), 0,
                         static_cast<double>(std::max<std::size_t>(entries, 1)));
    QValueAxis* y = axis(chart, Qt::AlignLeft, unitsTitle(results), bottom - pad, top + pad);
    auto* band = new QAreaSeries(high, low);
    band->setName(QStringLiteral("5th to 95th percentile"));
    band->setColor(QColor(70, 120, 190, 90));
    band->setBorderColor(QColor(70, 120, 190, 140));
    attach(chart, band, x, y);
    median->setName(QStringLiteral("median"));
    median->setPen(QPen(QColor(20, 50, 120), 2));
    attach(chart, median, x, y);
    const std::optional<backtest::MoneyUnit> unit = results.unit;
    view.show(chart, [shared, entries, unit](QPointF v) {
        const backtest::PerEntry& figures = *shared->results.perEntry;
        if (entries == 0)
            return QString();
        const std::size_t e = entryAt(v.x(), entries);
        const backtest::PerEntry::Figures& f = figures.at(e);
        return QStringLiteral("entry %1: median %2, 5th to 95th percentile %3 to %4")
            .arg(e)
            .arg(amountText(f.median, unit, 1), amountText(f.p05, unit, 1),
                 amountText(f.p95, unit, 1));
    });
}

} // namespace quendrilo::ui
