/*
 * Draws three Qt charts of a finished analysis run: a histogram of the sessions' final totals, the
 * share of sessions still playing per entry, and a percentile fan of the balance per entry. Each
 * chart hands ResultChart::show a readout that turns a plotted x into text. The readouts keep the
 * results alive by capturing the shared_ptr, or, for the histogram, copies of its Histogram
 * values. Lines are thinned by forEachDrawnEntry, while readouts look up the exact entry under the
 * cursor. A flat player, when present, shares the bins and axes of the method.
 */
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
    // Aims at 8 ticks along the x axis and 6 up the y axis; setRoundTicks picks the values.
    setRoundTicks(a, from, to, side == Qt::AlignBottom ? 8 : 6);
    // Labels are whole numbers.
    a->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(a, side);
    return a;
}

// Qt needs the series and both axes on the chart before attachAxis; axis() has already added the
// axes.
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
    // Gives the share in percent with one decimal, and 0.0 when there are no sessions rather than
    // a division by zero. For example, 37 of 200 gives "37 sessions (18.5%)".
    return QStringLiteral("%1 sessions (%2%)")
        .arg(n)
        .arg(QString::fromStdString(backtest::fixedText(
            of == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(of), 1)));
}

// The entry nearest `x`, 1 to `entries`.
std::size_t entryAt(double x, std::size_t entries)
{
    // Rounds first and then clamps, so an x left of the first entry or past the last still names
    // an entry; for example, x 0.3 gives entry 1.
    return static_cast<std::size_t>(
        std::clamp<double>(std::round(x), 1.0, static_cast<double>(entries)));
}

// Calls `point` with the entries a line is drawn through: 1 to `entries`,
// every k-th of them past kMostPoints, and the last one always, once.
template <typename Fn> void forEachDrawnEntry(std::size_t entries, Fn&& point)
{
    // For example, 4000 entries give a step of 2 and draw entries 1, 3, …, 3999 and then 4000;
    // 1000 entries give a step of 1.
    const std::size_t step = std::max<std::size_t>(1, entries / kMostPoints);
    for (std::size_t e = 1; e <= entries; e += step)
        point(e);
    // The loop lands on the last entry exactly when entries - 1 is a multiple of step; otherwise
    // the last entry is added here, once.
    if (entries > 0 && (entries - 1) % step != 0)
        point(entries);
}

} // namespace

void drawHistogram(ResultChart& view, std::shared_ptr<const AnalysisResults> shared)
{
    const AnalysisResults& results = *shared;
    const backtest::Distribution& finals = results.results.summary.totalFinals();
    const backtest::Distribution* flatFinals = results.results.summary.flatFinals();
    std::vector<const backtest::Distribution*> all{&finals};
    if (flatFinals)
        all.push_back(flatFinals);
    // The method's and the flat player's in the same bins.
    const std::vector<backtest::Histogram> hs = backtest::histogramsOf(all, kHistogramBins);
    const backtest::Histogram& h = hs.front();
    const std::optional<backtest::Histogram> flat =
        flatFinals ? std::optional(hs.back()) : std::nullopt;
    const std::uint64_t sessions = h.count();
    QChart* chart = newChart(QStringLiteral("Final total of the sessions"));
    // The open bins are drawn one bin wide, outside the body.
    const double left = h.low - h.width;
    const double right = h.high() + h.width;
    // The tallest count of any bin, open bins included, across both histograms sets the y range.
    std::uint64_t tallest = 0;
    for (const backtest::Histogram& one : hs) {
        tallest = std::max({tallest, one.below, one.above});
        for (const std::uint64_t c : one.bins)
            tallest = std::max(tallest, c);
    }
    QValueAxis* x = axis(chart, Qt::AlignBottom, unitsTitle(results), left, right);
    QValueAxis* y = axis(chart, Qt::AlignLeft, QStringLiteral("sessions"), 0,
                         static_cast<double>(std::max<std::uint64_t>(tallest, 1)) * 1.08);

    // Each bin a flat top from its left to its right edge; the open bins
    // one bin wide at the ends, the legend naming them once.
    auto bars = [&](const backtest::Histogram& of, const QString& name, const QColor& fill,
                    const QPen& border, const QColor& tails) {
        auto* body = new QLineSeries(chart);
        for (std::size_t i = 0; i < of.bins.size(); ++i) {
            // Two points at the bin's height, one at each edge, make a flat top. With no lower
            // series, the area is filled down to zero.
            const double from = of.low + of.width * static_cast<double>(i);
            *body << QPointF(from, static_cast<double>(of.bins[i]))
                  << QPointF(from + of.width, static_cast<double>(of.bins[i]));
        }
        auto* area = new QAreaSeries(body);
        area->setName(name);
        area->setColor(fill);
        area->setPen(border);
        attach(chart, area, x, y);
        auto openBin = [&](double from, double to, std::uint64_t count, bool named) {
            auto* top = new QLineSeries(chart);
            *top << QPointF(from, static_cast<double>(count))
                 << QPointF(to, static_cast<double>(count));
            auto* bin = new QAreaSeries(top);
            bin->setName(QStringLiteral("far tails"));
            bin->setColor(tails);
            bin->setBorderColor(tails.darker(140));
            attach(chart, bin, x, y);
            // `&of == &h` holds only for the method's under-bin, so "far tails" appears once in
            // the legend.
            if (!named)
                chart->legend()->markers(bin).value(0)->setVisible(false);
        };
        openBin(left, of.low, of.below, &of == &h);
        openBin(of.high(), right, of.above, false);
    };
    bars(h, flat ? QStringLiteral("method") : QStringLiteral("sessions"), QColor(70, 120, 190),
         QPen(QColor(40, 80, 140)), QColor(170, 170, 170));
    // The flat player's over the method's, in outline: a fill over the
    // method's would mix into a colour of its own. Short names, so that
    // the legend's fit the tab's width whole.
    if (flat)
        bars(*flat, QStringLiteral("flat"), Qt::transparent, QPen(QColor(200, 100, 0), 2),
             QColor(200, 170, 130, 140));

    // The marks, each a vertical line (kept inside the plot).
    auto mark = [&](const QString& name, double at, const QColor& colour, Qt::PenStyle style) {
        auto* line = new QLineSeries(chart);
        // Clamped so that a mark beyond the open bins stays at the edge of the plot.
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
    if (flatFinals)
        mark(QStringLiteral("flat mean %1").arg(amountText(flatFinals->mean(), results.unit, 2)),
             flatFinals->mean(), QColor(190, 100, 0), Qt::SolidLine);
    mark(QStringLiteral("zero"), 0, Qt::black, Qt::DotLine);

    const std::optional<backtest::MoneyUnit> unit = results.unit;
    // The histograms are captured by value, so the readout does not depend on hs or on shared.
    view.show(chart, [h, flat, sessions, unit](QPointF v) {
        // The sessions of a bin, and the flat player's beside them.
        auto counted = [&](std::uint64_t backtest::Histogram::*open, std::size_t bin) {
            const auto n = [&](const backtest::Histogram& of) {
                return open ? of.*open : of.bins[bin];
            };
            QString text = sessionsText(n(h), sessions);
            if (flat)
                text +=
                    QStringLiteral("; flat betting %1").arg(sessionsText(n(*flat), flat->count()));
            return text;
        };
        // Left of the body is the under-bin, and from high() on is the over-bin.
        if (v.x() < h.low)
            return QStringLiteral("under %1 (lowest %2): %3")
                .arg(amountText(h.low, unit, 0), amountText(h.lowest, unit, 0),
                     counted(&backtest::Histogram::below, 0));
        if (v.x() >= h.high())
            return QStringLiteral("%1 or more (highest %2): %3")
                .arg(amountText(h.high(), unit, 0), amountText(h.highest, unit, 0),
                     counted(&backtest::Histogram::above, 0));
        const auto i =
            std::min(h.bins.size() - 1, static_cast<std::size_t>((v.x() - h.low) / h.width));
        const double from = h.low + h.width * static_cast<double>(i);
        return QStringLiteral("%1 to under %2: %3")
            .arg(amountText(from, unit, 0), amountText(from + h.width, unit, 0),
                 counted(nullptr, i));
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
        // With no entries there is nothing to read, and the readout is empty.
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
    const bool flat = perEntry.hasFlat();
    QChart* chart = newChart(QStringLiteral("Total balance against the entry"));
    // The band and the median of the method's figures per entry, or of the
    // flat player's.
    struct Fan {
        QLineSeries* low;
        QLineSeries* high;
        QLineSeries* median;
    };
    // Both start at 0, so the y range always includes zero; each drawn p05 and p95 then widens
    // them.
    double bottom = 0, top = 0;
    auto fanOf = [&](bool ofFlat) {
        Fan fan{new QLineSeries(chart), new QLineSeries(chart), new QLineSeries(chart)};
        forEachDrawnEntry(entries, [&](std::size_t e) {
            const backtest::PerEntry::Figures& f = ofFlat ? perEntry.flatAt(e) : perEntry.at(e);
            const auto x = static_cast<double>(e);
            *fan.low << QPointF(x, f.p05);
            *fan.high << QPointF(x, f.p95);
            *fan.median << QPointF(x, f.median);
            bottom = std::min(bottom, f.p05);
            top = std::max(top, f.p95);
        });
        return fan;
    };
    const Fan method = fanOf(false);
    // The flat fan is built after the method's and widens the same bottom and top, so both fans
    // share one y axis.
    const std::optional<Fan> flatFan = flat ? std::optional(fanOf(true)) : std::nullopt;
    // Pads by 5% of the span, at least one unit; for example, -200 to 300 pads by 25 at each end.
    const double pad = std::max(1.0, (top - bottom) * 0.05);
    QValueAxis* x = axis(chart, Qt::AlignBottom, QStringLiteral("entry"), 0,
                         static_cast<double>(std::max<std::size_t>(entries, 1)));
    QValueAxis* y = axis(chart, Qt::AlignLeft, unitsTitle(results), bottom - pad, top + pad);
    auto draw = [&](const Fan& fan, const QString& whose, const QColor& colour,
                    const QColor& dark) {
        // The band is filled between the 95th percentile line (upper) and the 5th (lower).
        auto* band = new QAreaSeries(fan.high, fan.low);
        band->setName(whose + QStringLiteral("5th to 95th pct"));
        QColor fill = colour;
        // The fill uses alpha 90 and the border the same hue at alpha 140.
        fill.setAlpha(90);
        band->setColor(fill);
        fill.setAlpha(140);
        band->setBorderColor(fill);
        attach(chart, band, x, y);
        fan.median->setName(whose + QStringLiteral("median"));
        fan.median->setPen(QPen(dark, 2));
        attach(chart, fan.median, x, y);
    };
    // Short names, so that the legend's four fit the tab's width whole.
    draw(method, flat ? QStringLiteral("method, ") : QString(), QColor(70, 120, 190),
         QColor(20, 50, 120));
    if (flatFan)
        draw(*flatFan, QStringLiteral("flat, "), QColor(230, 140, 30), QColor(170, 80, 0));
    const std::optional<backtest::MoneyUnit> unit = results.unit;
    // Reads the exact entry from the shared figures, not from the thinned points that are drawn.
    view.show(chart, [shared, entries, unit](QPointF v) {
        const backtest::PerEntry& figures = *shared->results.perEntry;
        if (entries == 0)
            return QString();
        const std::size_t e = entryAt(v.x(), entries);
        auto said = [&](const backtest::PerEntry::Figures& f) {
            return QStringLiteral("median %1, 5th to 95th percentile %2 to %3")
                .arg(amountText(f.median, unit, 1), amountText(f.p05, unit, 1),
                     amountText(f.p95, unit, 1));
        };
        QString text = QStringLiteral("entry %1: %2").arg(e).arg(said(figures.at(e)));
        if (figures.hasFlat())
            text += QStringLiteral("; flat betting: %1").arg(said(figures.flatAt(e)));
        return text;
    });
}

} // namespace quendrilo::ui
