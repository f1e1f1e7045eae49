#include "figures/histogram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quendrilo::backtest {

std::uint64_t Histogram::count() const
{
    return std::accumulate(bins.begin(), bins.end(), below + above);
}

namespace {

// The least of 1, 2 and 5 times a power of ten that is at least `width`,
// and never under 1.
double roundWidth(double width)
{
    if (width <= 1)
        return 1;
    const double decade = std::pow(10.0, std::floor(std::log10(width)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * decade >= width)
            return step * decade;
    return 10 * decade;
}

} // namespace

Histogram histogramOf(const Distribution& values, std::size_t bins, double tail)
{
    Histogram h;
    const auto& counts = values.counts();
    if (counts.empty() || bins == 0)
        return h;
    h.lowest = static_cast<double>(counts.begin()->first);
    h.highest = static_cast<double>(counts.rbegin()->first);
    const double from = std::floor(values.percentile(tail));
    const double to = std::floor(values.percentile(1 - tail)) + 1; // the body ends past it
    h.width = roundWidth((to - from) / static_cast<double>(bins));
    h.low = std::floor(from / h.width) * h.width;
    const auto n = static_cast<std::size_t>(std::ceil((to - h.low) / h.width));
    h.bins.assign(std::clamp<std::size_t>(n, 1, bins + 1), 0);
    const double end = h.high();
    for (const auto& [value, count] : counts) {
        const auto v = static_cast<double>(value);
        if (v < h.low)
            h.below += count;
        else if (v >= end)
            h.above += count;
        else
            h.bins[std::min(h.bins.size() - 1,
                            static_cast<std::size_t>(std::floor((v - h.low) / h.width)))] += count;
    }
    return h;
}

} // namespace quendrilo::backtest
