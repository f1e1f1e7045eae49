#pragma once

#include "run/undoablerun.h"
#include "stats/runstats.h"
#include "ui/common/runview.h"
#include "ui/stats/statspad.h"

#include <cstddef>
#include <cstdint>
#include <span>

class QLabel;
class QRadioButton;
class QTableView;

namespace quendrilo::ui {

class StatsTableModel;

// The "Stats" tab: what the wheel has produced in this run. The numbers
// on a pad coloured by hits or by sleeper (a switch), the dozens, columns
// and even chances in a table, the zeros, the entries in all, and the
// fair-wheel check in one sentence.
//
// The statistics follow every change of the run at a small fixed cost per
// entry (an undo, a load or a resume counts them again from the entries);
// they are put on screen as a RunView is.
class StatsView : public RunView {
    Q_OBJECT

public:
    explicit StatsView(QWidget* parent = nullptr);
    ~StatsView() override;

    // Follows a change of the run; `entries` are the run's entries after it.
    void follow(const RunChange& change, std::span<const std::int32_t> entries);

    const stats::RunStats& stats() const { return stats_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build() override;
    void refresh() override;
    void setShade(StatsPad::Shade shade);
    // The table's face: the largest, up to kTableFace pixels, in which
    // every row's name and the widest figure of every column show whole in
    // the table's width; and its rows as high as their names need.
    void fitTable();

    static constexpr int kTableFace = 11;
    static constexpr int kLeastTableFace = 8;

    stats::RunStats stats_;
    std::size_t counted_ = 0; // entries in stats_

    QWidget* body_ = nullptr;
    StatsPad* pad_ = nullptr;
    QRadioButton* byHits_ = nullptr;
    QRadioButton* bySleeper_ = nullptr;
    QLabel* entries_ = nullptr;
    QLabel* zeros_ = nullptr;
    QTableView* table_ = nullptr;
    StatsTableModel* model_ = nullptr;
    QLabel* fairWheel_ = nullptr;
};

} // namespace quendrilo::ui
