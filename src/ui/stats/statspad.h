#pragma once

#include "stats/runstats.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

namespace quendrilo::ui {

// The numbers 0 to 36 laid out like the number pad (the zero on the left,
// then twelve columns of three, 3 at the top of the first), each cell
// showing one figure of its number and coloured by it: the more hits, or
// the longer the number has slept, the stronger its colour, from the
// least of the 37 figures (pale) to the most (full colour). A thin band
// at the top of a cell has the number's colour on the wheel; hovering
// over a cell tells all its figures. The pad paints itself, one widget for
// the 37 cells.
class StatsPad : public QWidget {
    Q_OBJECT

public:
    // What the cells show and are coloured by.
    enum class Shade { Hits, Sleeper };

    explicit StatsPad(QWidget* parent = nullptr);

    void setStats(const stats::RunStats& stats);
    void setShade(Shade shade);
    Shade shade() const { return shade_; }

    // What the cell of number n shows: its figure, and its colour.
    QString cellText(int n) const { return cells_[std::size_t(n)].text; }
    QColor cellColour(int n) const { return cells_[std::size_t(n)].colour; }
    QString cellToolTip(int n) const { return cells_[std::size_t(n)].toolTip; }

    // The cell of number n in the pad as it is sized now.
    QRectF cellRect(int n) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Cell {
        QString text;
        QColor colour;
        QString toolTip;
        bool darkText = false;
    };

    void recolour();

    stats::RunStats stats_;
    Shade shade_ = Shade::Hits;
    std::array<Cell, kNumberCount> cells_;
};

} // namespace quendrilo::ui
