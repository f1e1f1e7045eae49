#pragma once

#include "figures/summary.h"

#include <cstdint>
#include <vector>

namespace quendrilo::backtest {

// The sessions of a distribution counted in bins of equal width over its
// body, with an open bin at each end for the far tails: a few sessions
// far out (a Wiesbaden low reaches -1.75 M units) would otherwise squeeze
// the body into one bar. Every value falls in exactly one bin.
struct Histogram {
    double low = 0;                  // where the first bin of the body starts
    double width = 1;                // each bin of the body: [start, start + width)
    std::vector<std::uint64_t> bins; // the body's bins, from low up
    std::uint64_t below = 0;         // values under low
    std::uint64_t above = 0;         // values at or above the body's end
    double lowest = 0, highest = 0;  // the least and the greatest value

    double high() const { return low + width * static_cast<double>(bins.size()); }
    // Every value counted, the open bins included.
    std::uint64_t count() const;
};

// About `bins` bins (one more at most) over the values from the `tail` and the 1 - `tail`
// percentiles, of a round width (1, 2 or 5 times a power of ten, at least
// 1: the values are whole units) and starting at a multiple of it.
Histogram histogramOf(const Distribution& values, std::size_t bins, double tail = 0.01);

// The histograms of several distributions (a method's final totals and a
// flat player's) in the same bins: the body over the body of each, as
// histogramOf() makes it for one, and each distribution counted in it.
std::vector<Histogram> histogramsOf(const std::vector<const Distribution*>& all, std::size_t bins,
                                    double tail = 0.01);

} // namespace quendrilo::backtest
