/*
 * Paints the 37 numbers as a heat pad. setStats and setShade call recolour, which picks each
 * number's hits or sleeper figure and scales it between the least and the most of the 37. recolour
 * stores the text, colour, ink and tooltip of each number in cells_. paintEvent and the tooltip
 * handler only read cells_ and cellRect, so a change shows only after recolour has run. cellRect
 * places each number from the widget's size at the time of the call.
 */
#include "ui/stats/statspad.h"

#include "ui/common/look.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace quendrilo::ui {

namespace {

constexpr int kColumns = 13; // the zero, then twelve
constexpr int kRows = 3;

// The colours of no strength and of full strength, for hits and for
// sleepers.
const QColor kPale(250, 248, 244);
const QColor kHot(214, 60, 30);
const QColor kCold(36, 84, 190);

QColor mix(const QColor& from, const QColor& to, double strength)
{
    // Linear between the two colours, rounded to the nearest: red from 250 to 214 at strength 0.5
    // gives 250 - 18 + 0.5 = 232.5, which becomes 232.
    auto channel = [strength](int a, int b) {
        return static_cast<int>(a + (b - a) * strength + 0.5);
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

QString percent(double share)
{
    // A share of 0.25 reads "25.0%".
    return QString::number(share * 100.0, 'f', 1) + QLatin1Char('%');
}

} // namespace

StatsPad::StatsPad(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    recolour();
}

void StatsPad::setStats(const stats::RunStats& stats)
{
    stats_ = stats;
    recolour();
}

void StatsPad::setShade(Shade shade)
{
    if (shade_ == shade)
        return;
    shade_ = shade;
    recolour();
}

void StatsPad::recolour()
{
    const bool hits = shade_ == Shade::Hits;
    std::array<std::int32_t, kNumberCount> value{};
    for (int n = 0; n < kNumberCount; ++n) {
        const stats::Figures f = stats_.number(n);
        value[std::size_t(n)] = hits ? f.hits : f.sleeper;
    }
    // From the least to the most of the 37: the numbers that stand out
    // show even when every number has come many times.
    const auto [least, most] = std::minmax_element(value.begin(), value.end());
    // The range is zero when all 37 figures are equal, for example before any entry; every cell
    // then stays pale.
    const double range = *most - *least;
    for (int n = 0; n < kNumberCount; ++n) {
        const stats::Figures f = stats_.number(n);
        // With least 2 and most 12, a figure of 7 has strength 0.5.
        const double strength = range > 0 ? (value[std::size_t(n)] - *least) / range : 0.0;
        Cell& c = cells_[std::size_t(n)];
        c.text = QString::number(value[std::size_t(n)]);
        c.colour = mix(kPale, hits ? kHot : kCold, strength);
        // Dark ink on the paler cells, white from strength 0.55 up.
        c.darkText = strength < 0.55;
        c.toolTip = QStringLiteral("%1: %2 hits (%3), the last %4 entries ago; longest absence %5")
                        .arg(n)
                        .arg(f.hits)
                        .arg(percent(f.share))
                        .arg(f.sleeper)
                        .arg(f.longestAbsence);
        // A number with no hit gets a shorter tooltip in place of the full one.
        if (f.hits == 0)
            c.toolTip = QStringLiteral("%1: no hit in %2 entries").arg(n).arg(f.sleeper);
    }
    update();
}

QRectF StatsPad::cellRect(int n) const
{
    // One pixel less than the widget, so the outline drawRect draws on the right and bottom edges
    // stays inside it.
    const double w = double(width() - 1) / kColumns;
    const double h = double(height() - 1) / kRows;
    if (n == 0)
        return QRectF(0, 0, w, h * kRows);
    // Column: 1, 2 and 3 give 1, 4 gives 2, 36 gives 12. Row: 3 gives 0, 2 gives 1, 1 gives 2.
    const int column = (n + 2) / 3;             // 1 to 12
    const int row = n % 3 == 0 ? 0 : 3 - n % 3; // 3, 6, ... at the top; 1, 4, ... at the bottom
    return QRectF(w * column, h * row, w, h);
}

QSize StatsPad::sizeHint() const
{
    return QSize(kColumns * 34, kRows * 26);
}

QSize StatsPad::minimumSizeHint() const
{
    return QSize(kColumns * 24, kRows * 24);
}

void StatsPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont number = font();
    number.setPixelSize(10);
    number.setBold(true);
    QFont figure = font();
    figure.setPixelSize(11);
    const QColor grid(200, 196, 188);

    for (int n = 0; n < kNumberCount; ++n) {
        const Cell& c = cells_[std::size_t(n)];
        const QRectF r = cellRect(n);
        painter.fillRect(r, c.colour);
        // A 3-pixel band in the number's wheel colour over the top of the fill.
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), 3), wheelColour(n));
        painter.setPen(grid);
        painter.drawRect(r);

        const QColor ink = c.darkText ? QColor(20, 20, 20) : Qt::white;
        painter.setPen(ink);
        // The 3 pixels at the top keep the text off the band.
        const QRectF inside = r.adjusted(2, 3, -2, -1);
        if (n == 0) {
            painter.setFont(number);
            // The zero's cell spans all three rows: its number sits at the bottom of the upper
            // half, its figure at the top of the lower half.
            painter.drawText(inside.adjusted(0, 0, 0, -inside.height() / 2),
                             Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("0"));
            painter.setFont(figure);
            painter.drawText(inside.adjusted(0, inside.height() / 2, 0, 0),
                             Qt::AlignHCenter | Qt::AlignTop, c.text);
            continue;
        }
        painter.setFont(number);
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop, QString::number(n));
        painter.setFont(figure);
        painter.drawText(inside, Qt::AlignRight | Qt::AlignBottom, c.text);
    }
}

bool StatsPad::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (int n = 0; n < kNumberCount; ++n) {
            // The first cell holding the point wins. Passing its rect lets the tooltip hide once
            // the pointer leaves that cell.
            if (cellRect(n).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), cells_[std::size_t(n)].toolTip, this,
                                   cellRect(n).toRect());
                return true;
            }
        }
        // On no cell, as on the pad's edge strip, any tooltip is hidden and the event is still
        // treated as handled.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace quendrilo::ui
