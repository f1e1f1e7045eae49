/*
 * Keeps the row number, spin and three pair balances of each notebook row that has balances, plus
 * a fourth line with the total of the followed pairs, in vectors indexed alike. follow() appends
 * the rows a run change added, clearing them first on a rebuild. append() derives the total and
 * widens a lowest/highest range that always includes zero. setFollowed() recomputes the total line
 * and that range over every held row. nearest() and drawn() binary-search the row numbers, which
 * follow() appends in ascending order, and drawn() thins a line to at most four points per pixel
 * column.
 */
#include "ui/chart/balancehistory.h"

#include "run/carnet.h"

#include <algorithm>
#include <cmath>

namespace quendrilo::ui {

void BalanceHistory::follow(const RunChange& change, const Carnet& carnet)
{
    // A rebuilt run may have changed rows already held, so everything is read again from the
    // start.
    if (change.rebuilt)
        clear();
    // Only rows past the last held one are read; a row whose first balance cell is empty has no
    // balances and is skipped.
    for (int r = lastRow() + 1; r <= carnet.lastWrittenRow(); ++r) {
        if (carnet.cell(Carnet::balanceColumn(1), r).isEmpty())
            continue;
        append(r, carnet.number(Carnet::PERM_COLUMN, r),
               {carnet.number(Carnet::balanceColumn(1), r),
                carnet.number(Carnet::balanceColumn(2), r),
                carnet.number(Carnet::balanceColumn(3), r)});
    }
}

void BalanceHistory::clear()
{
    rows_.clear();
    spins_.clear();
    for (auto& v : values_)
        v.clear();
    lowest_ = highest_ = 0;
}

void BalanceHistory::setFollowed(const PerPair<bool>& followed)
{
    if (followed == followed_)
        return;
    followed_ = followed;
    // Restarting at 0 rather than at the first value keeps zero inside the range; the pair lines
    // are scanned again because the old total may have set the extremes.
    lowest_ = highest_ = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        values_[kTotal][i] = totalAt(i);
        extendRange(i);
    }
}

void BalanceHistory::append(std::int32_t row, std::int32_t spin,
                            const std::array<std::int32_t, 3>& balances)
{
    rows_.push_back(row);
    spins_.push_back(spin);
    for (std::size_t p = 0; p < balances.size(); ++p)
        values_[p].push_back(balances[p]);
    // The pair values are pushed first because totalAt() reads them at the new index.
    values_[kTotal].push_back(totalAt(rows_.size() - 1));
    extendRange(rows_.size() - 1);
}

std::int64_t BalanceHistory::totalAt(std::size_t i) const
{
    // Sixty-four bits, so three 32-bit balances summed cannot overflow.
    std::int64_t total = 0;
    for (int p = 1; p <= kPairCount; ++p) {
        if (followed_[p])
            total += values_[std::size_t(p - 1)][i];
    }
    return total;
}

void BalanceHistory::extendRange(std::size_t i)
{
    // All four lines widen the range, the total included.
    for (const auto& v : values_) {
        lowest_ = std::min(lowest_, v[i]);
        highest_ = std::max(highest_, v[i]);
    }
}

int BalanceHistory::nearest(double row) const
{
    if (rows_.empty())
        return -1;
    // This finds the first held row at or past `row`.
    const auto after = std::lower_bound(rows_.begin(), rows_.end(), row,
                                        [](std::int32_t r, double x) { return r < x; });
    if (after == rows_.begin())
        return 0;
    if (after == rows_.end())
        return size() - 1;
    const auto before = after - 1;
    const int i = static_cast<int>(after - rows_.begin());
    // A tie goes to the earlier row: between rows 3 and 7, row 5 gives the index of 3.
    return row - *before <= *after - row ? i - 1 : i;
}

QList<QPointF> BalanceHistory::drawn(int line, double from, double to, int columns) const
{
    const std::vector<std::int64_t>& v = values_[std::size_t(line)];
    QList<QPointF> points;
    // The rows from..to, and the row on either side of them, through which
    // the line leaves the plot.
    const auto firstIn = std::lower_bound(rows_.begin(), rows_.end(), from,
                                          [](std::int32_t r, double x) { return r < x; });
    const auto pastIn = std::upper_bound(rows_.begin(), rows_.end(), to,
                                         [](double x, std::int32_t r) { return x < r; });
    // These bounds take one row before the first inside and one after the last inside, clamped to
    // the held rows.
    const std::size_t begin = std::size_t(std::max<std::ptrdiff_t>(0, firstIn - rows_.begin() - 1));
    const std::size_t n = std::min(rows_.size(), std::size_t(pastIn - rows_.begin()) + 1);
    auto point = [&](std::size_t i) { return QPointF(rows_[i], double(v[i])); };
    // Four points a column keep every row while there are no more.
    if (columns < 1 || to <= from || n - begin <= 4 * std::size_t(columns)) {
        points.reserve(qsizetype(n - begin));
        for (std::size_t i = begin; i < n; ++i)
            points.append(point(i));
        return points;
    }

    points.reserve(4 * columns + 2);
    // With 100 columns over rows 0 to 1000, perRow is 0.1, so rows 0 to 9 share column 0.
    const double perRow = columns / (to - from);
    auto columnOf = [&](std::size_t i) {
        return static_cast<long>(std::floor((rows_[i] - from) * perRow));
    };
    std::size_t i = begin;
    while (i < n) {
        // The rows of one column: i to j - 1.
        const long c = columnOf(i);
        std::size_t j = i + 1, low = i, high = i;
        for (; j < n && columnOf(j) == c; ++j) {
            if (v[j] < v[low])
                low = j;
            if (v[j] > v[high])
                high = j;
        }
        // These indices never decrease, so equal ones are neighbours, and skipping repeats keeps
        // each row once and in row order; n serves as a sentinel because it is never a kept index.
        std::size_t keep[] = {i, std::min(low, high), std::max(low, high), j - 1};
        std::size_t last = n; // none yet
        for (std::size_t k : keep) {
            if (k != last)
                points.append(point(k));
            last = k;
        }
        i = j;
    }
    return points;
}

} // namespace quendrilo::ui
