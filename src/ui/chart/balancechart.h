#pragma once

#include "run/undoablerun.h"
#include "ui/chart/balancehistory.h"
#include "ui/common/runview.h"

#include <QRectF>
#include <QString>

#include <array>
#include <optional>

class QAction;
class QChart;
class QChartView;
class QGraphicsLineItem;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace quendrilo {
class Carnet;
}

namespace quendrilo::ui {

// The "Chart" tab: the running balance of each pair (the notebook's nrS,
// pmS and eoS) and the total of the pairs followed (as a backtest counts
// it, and named so in the legend) against the notebook row, each pair's
// stop-loss limit as a dashed line of its colour at minus the limit when
// it is set, and a legend. Hovering over the plot shows the row nearest
// the pointer, its spin and the balances there, in the band of the legend
// above the plot, which it never covers. The mouse wheel zooms around the
// pointer and a rectangle dragged over the plot zooms into it; a double
// click, Escape or the context menu's "Reset zoom" shows the whole run
// again. The context menu also saves the chart as a PNG picture.
//
// The chart itself is made the first time the tab is shown (see RunView).
// Until then, and while the tab is hidden, only the balances are gathered
// (a few numbers per notebook row); the series get them in one replace()
// each when the tab is shown, or once per change of the run while it
// shows. A line with more rows than the plot has pixels gets those rows
// that make its picture: in each pixel column the rows where it enters and
// leaves, its lowest and its highest (see BalanceHistory::drawn()). Qt
// Charts lays out every point of a line again on each change, so this
// keeps a change of a full run within a few milliseconds; the readout
// tells every row.
class BalanceChart : public RunView {
    Q_OBJECT

public:
    explicit BalanceChart(QWidget* parent = nullptr);
    ~BalanceChart() override;

    // Follows a change of the run; `carnet` is the run's notebook after it.
    void follow(const RunChange& change, const Carnet& carnet);
    // The pairs followed now, whose total it draws over every row, and the
    // stop-loss limits, each a line unless it is 0.
    void setSettings(const Settings& settings);

    // Writes the chart as it shows to `path` as a PNG picture, replacing
    // the file whole; false, after a warning that says why, if it could not
    // be written.
    bool savePng(const QString& path);

    const BalanceHistory& history() const { return history_; }

    // The readout of the row held at index i of history().
    QString readout(int i) const;

    // Shows the rows and balances of `values` (x the rows, y the
    // balances), whatever the run does next, until the zoom is reset; a
    // range that holds the whole run resets it.
    void zoomTo(const QRectF& values);
    void resetZoom();
    bool zoomed() const { return zoom_.has_value(); }

    // The names of the lines, in the order of BalanceHistory's lines.
    static QString lineName(int line);

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build() override;
    void refresh() override;
    void hover(const QPoint& pos);
    void hideReadout();
    void chooseFileAndSave();
    // The wheel turned `notches` over the viewport at `pos`.
    void wheelAt(const QPoint& pos, double notches);
    // The axes may have been moved by the chart itself (a rubber band): what
    // they show is the zoom.
    void axesMoved();
    // The rows and balances shown when not zoomed.
    QRectF wholeRange() const;
    // The plot area in the view's viewport.
    QRect plotInViewport() const;

    BalanceHistory history_;
    std::array<int, 3> limits_{};
    int columns_ = 0; // the width the lines were reduced for
    std::optional<QRectF> zoom_;

    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    std::array<QLineSeries*, BalanceHistory::kLines> lines_{};
    std::array<QLineSeries*, 3> limitLines_{};
    QLabel* readout_ = nullptr;
    QGraphicsLineItem* marker_ = nullptr;
    QAction* resetZoom_ = nullptr;
};

} // namespace quendrilo::ui
