#include "backtest/perentry.h"

#include "backtest/money.h"
#include "files/csv.h"

#include <algorithm>
#include <cmath>

namespace quendrilo::backtest {

void StreamQuantile::add(double x)
{
    if (count_ < height_.size()) {
        // The first values, kept in order.
        auto end = height_.begin() + static_cast<std::ptrdiff_t>(count_);
        height_[count_] = x;
        std::inplace_merge(height_.begin(), end, end + 1);
        ++count_;
        for (std::size_t i = 0; i < position_.size(); ++i)
            position_[i] = static_cast<std::int64_t>(i) + 1;
        const double last = static_cast<double>(count_ - 1);
        wanted_ = {1.0 + last * p_ / 2, 1.0 + last * p_, 1.0 + last * (1 + p_) / 2};
        return;
    }
    ++count_;
    // The cell the value falls in, the outer markers moved to take it.
    int k;
    if (x < height_[0]) {
        height_[0] = x;
        k = 0;
    } else if (x >= height_[4]) {
        height_[4] = std::max(height_[4], x);
        k = 3;
    } else {
        k = 0;
        while (k < 3 && x >= height_[static_cast<std::size_t>(k) + 1])
            ++k;
    }
    for (std::size_t i = static_cast<std::size_t>(k) + 1; i < position_.size(); ++i)
        ++position_[i];

    // Where the inner markers should be now: at ranks 1 + (n-1)p/2,
    // 1 + (n-1)p and 1 + (n-1)(1+p)/2.
    wanted_[0] += p_ / 2;
    wanted_[1] += p_;
    wanted_[2] += (1 + p_) / 2;
    for (int i = 1; i <= 3; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double d = wanted_[at - 1] - static_cast<double>(position_[at]);
        const std::int64_t toNext = position_[at + 1] - position_[at];
        const std::int64_t toPrevious = position_[at - 1] - position_[at];
        if ((d >= 1 && toNext > 1) || (d <= -1 && toPrevious < -1)) {
            const int step = d > 0 ? 1 : -1;
            const double h = parabolic(i, step);
            height_[at] = height_[at - 1] < h && h < height_[at + 1] ? h : linear(i, step);
            position_[at] += step;
        }
    }
}

double StreamQuantile::parabolic(int i, double d) const
{
    const auto at = static_cast<std::size_t>(i);
    const double n0 = static_cast<double>(position_[at - 1]);
    const double n1 = static_cast<double>(position_[at]);
    const double n2 = static_cast<double>(position_[at + 1]);
    const double q0 = height_[at - 1], q1 = height_[at], q2 = height_[at + 1];
    return q1 + d / (n2 - n0) *
                    ((n1 - n0 + d) * (q2 - q1) / (n2 - n1) + (n2 - n1 - d) * (q1 - q0) / (n1 - n0));
}

double StreamQuantile::linear(int i, int d) const
{
    const auto at = static_cast<std::size_t>(i);
    const auto to = static_cast<std::size_t>(i + d);
    return height_[at] +
           d * (height_[to] - height_[at]) / static_cast<double>(position_[to] - position_[at]);
}

double StreamQuantile::value() const
{
    if (count_ == 0)
        return 0.0;
    if (count_ > height_.size())
        return height_[2];
    // Exact: interpolated between the values around rank (count - 1) p.
    const double h = static_cast<double>(count_ - 1) * p_;
    const auto below = static_cast<std::size_t>(std::floor(h));
    if (below + 1 >= count_)
        return height_[below];
    return height_[below] +
           (h - static_cast<double>(below)) * (height_[below + 1] - height_[below]);
}

PerEntry::PerEntry(std::size_t entries) : entries_(entries) {}

void PerEntry::add(std::span<const std::int64_t> totals)
{
    ++sessions_;
    const std::size_t played = std::min(totals.size(), entries_.size());
    double last = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (i < played) {
            ++e.playing;
            last = static_cast<double>(totals[i]);
        }
        for (StreamQuantile& q : e.quantiles)
            q.add(last);
    }
}

PerEntry::Figures PerEntry::at(std::size_t entry) const
{
    const Entry& e = entries_.at(entry - 1);
    return {e.playing, e.quantiles[0].value(), e.quantiles[1].value(), e.quantiles[2].value()};
}

std::string PerEntry::csv() const
{
    std::string out = std::string(files::kPerEntryColumns) + "\r\n";
    for (std::size_t i = 1; i <= entries_.size(); ++i) {
        const Figures f = at(i);
        out += std::to_string(i) + ',' + std::to_string(f.playing) + ',' + fixedText(f.p05, 1) +
               ',' + fixedText(f.median, 1) + ',' + fixedText(f.p95, 1) + "\r\n";
    }
    return out;
}

} // namespace quendrilo::backtest
