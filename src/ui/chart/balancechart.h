#pragma once

#include "run/session.h"
#include "ui/chart/balancehistory.h"
#include "ui/common/runview.h"

#include <QString>

#include <array>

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
// the pointer, its spin and the balances there; the context menu saves
// the chart as a PNG picture.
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
    // Pair p's stop-loss limit (p 1 to 3); 0 draws no line.
    void setStopLoss(int p, int limit);
    // The pairs followed now: the total is theirs, over every row.
    void setFollowed(const PerPair<bool>& followed);

    // Writes the chart as it shows to `path` as a PNG picture, replacing
    // the file whole; false, after a warning that says why, if it could not
    // be written.
    bool savePng(const QString& path);

    const BalanceHistory& history() const { return history_; }

    // The readout of the row held at index i of history().
    QString readout(int i) const;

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

    BalanceHistory history_;
    std::array<int, 3> limits_{};
    int columns_ = 0; // the width the lines were reduced for

    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
    std::array<QLineSeries*, BalanceHistory::kLines> lines_{};
    std::array<QLineSeries*, 3> limitLines_{};
    QLabel* readout_ = nullptr;
    QGraphicsLineItem* marker_ = nullptr;
};

} // namespace quendrilo::ui
