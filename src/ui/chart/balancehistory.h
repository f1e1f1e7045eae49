#pragma once

#include "run/undoablerun.h"

#include <QList>
#include <QPointF>

#include <array>
#include <cstdint>
#include <vector>

namespace quendrilo {
class Carnet;
}

namespace quendrilo::ui {

// The running balances of a run, as its notebook records them: for every
// notebook row written, the spin and the balance of each pair (the
// columns nrS, pmS and eoS), and the total of the pairs followed, as a
// backtest counts it. It follows the run's changes, taking only the rows
// written since the last one; it keeps no reference into the run.
class BalanceHistory {
public:
    // The lines of the chart: the three pairs, 1 to 3 at 0 to 2, then
    // the total of those followed.
    static constexpr int kLines = 4;
    static constexpr int kTotal = 3;

    // Takes the rows a change of the run wrote: all of them again when
    // the run was rebuilt, else those after the last one held.
    void follow(const RunChange& change, const Carnet& carnet);

    // The pairs the total adds up (at first black/red alone, as a run's
    // settings start); every row's total follows a change.
    void setFollowed(const PerPair<bool>& followed);
    const PerPair<bool>& followed() const { return followed_; }

    // The rows held, in order; a row left empty (the one the capacity stop
    // skips) is not held.
    int size() const { return static_cast<int>(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    std::int32_t row(int i) const { return rows_[std::size_t(i)]; }
    std::int32_t spin(int i) const { return spins_[std::size_t(i)]; }
    std::int64_t balance(int line, int i) const
    {
        return values_[std::size_t(line)][std::size_t(i)];
    }
    std::int32_t lastRow() const { return rows_.empty() ? 0 : rows_.back(); }
    // The lowest and the highest balance of any line, zero included (every
    // balance starts at zero).
    std::int64_t lowest() const { return lowest_; }
    std::int64_t highest() const { return highest_; }

    // The index of the row held nearest to `row`; -1 with no rows.
    int nearest(double row) const;

    // The points of a line, x the row and y the balance, as a chart
    // `columns` wide can show them over the rows from..to (and the row on
    // either side, where the line leaves the chart): every row when there
    // are few for that width, else in each column the row where the line
    // enters it, its lowest, its highest and the row where it leaves it, in
    // the order of the rows. Drawn, they make the same picture as every row
    // would; each point is a row's own value.
    QList<QPointF> drawn(int line, double from, double to, int columns) const;

private:
    void clear();
    void append(std::int32_t row, std::int32_t spin, const std::array<std::int32_t, 3>& balances);
    std::int64_t totalAt(std::size_t i) const;
    void extendRange(std::size_t i);

    std::vector<std::int32_t> rows_;
    std::vector<std::int32_t> spins_;
    // A pair's balance is the notebook's 32-bit number; their total, of
    // three such numbers, may need more.
    std::array<std::vector<std::int64_t>, kLines> values_;
    PerPair<bool> followed_ = Settings().follow;
    std::int64_t lowest_ = 0;
    std::int64_t highest_ = 0;
};

} // namespace quendrilo::ui
