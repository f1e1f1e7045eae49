/*
 * Counts one or more distributions into histograms that share one round bin width. histogramsOf()
 * first takes the union of every distribution's body, from the floor of its tail percentile to one
 * past the floor of its 1 - tail percentile. It then rounds the width with roundWidth(), aligns
 * the start to a multiple of that width, and counts each value into a body bin or into the open
 * below or above bins. histogramOf() is the case of a single distribution.
 */
#include "figures/histogram.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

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
    // For a width of 37 the decade is 10; the steps give 10 and 20, both too small, then 50, which
    // is returned.
    const double decade = std::pow(10.0, std::floor(std::log10(width)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * decade >= width)
            return step * decade;
    return 10 * decade;
}

} // namespace

Histogram histogramOf(const Distribution& values, std::size_t bins, double tail)
{
    return histogramsOf({&values}, bins, tail).front();
}

std::vector<Histogram> histogramsOf(const std::vector<const Distribution*>& all, std::size_t bins,
                                    double tail)
{
    std::vector<Histogram> hs(all.size());
    // The body from the lowest `tail` percentile to the highest 1 - `tail`.
    std::optional<double> from, to;
    for (const Distribution* values : all) {
        if (values->counts().empty())
            continue;
        const double low = std::floor(values->percentile(tail));
        const double high = std::floor(values->percentile(1 - tail)) + 1; // the body ends past it
        from = std::min(from.value_or(low), low);
        to = std::max(to.value_or(high), high);
    }
    // When every distribution is empty, or no bins are asked for, each histogram keeps its
    // defaults and has no bins.
    if (!from || bins == 0)
        return hs;
    const double width = roundWidth((*to - *from) / static_cast<double>(bins));
    const double low = std::floor(*from / width) * width;
    const auto n = static_cast<std::size_t>(std::ceil((*to - low) / width));
    for (std::size_t i = 0; i < all.size(); ++i) {
        Histogram& h = hs[i];
        h.width = width;
        h.low = low;
        // Rounding the width up and the start down can need one bin beyond `bins`, hence the cap
        // at bins + 1; at least one bin keeps high() above low.
        h.bins.assign(std::clamp<std::size_t>(n, 1, bins + 1), 0);
        const auto& counts = all[i]->counts();
        if (counts.empty())
            continue;
        h.lowest = static_cast<double>(counts.begin()->first);
        h.highest = static_cast<double>(counts.rbegin()->first);
        const double end = h.high();
        for (const auto& [value, count] : counts) {
            const auto v = static_cast<double>(value);
            if (v < h.low)
                h.below += count;
            else if (v >= end)
                h.above += count;
            else
                h.bins[std::min(h.bins.size() - 1,
                                static_cast<std::size_t>(std::floor((v - h.low) / h.width)))] +=
                    count;
        }
    }
    return hs;
}

} // namespace quendrilo::backtest
