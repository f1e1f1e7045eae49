#pragma once

#include "figures/money.h"
#include "ui/analysis/analysisrun.h"

#include <QString>

#include <memory>
#include <optional>

namespace quendrilo::ui {

class ResultChart;

// The pictures of a finished run, each drawn anew on its ResultChart (with
// a flat player beside the method, its figures in a second colour, in the
// same bins and on the same axes, the legend naming each):
//  - the histogram of the sessions' final totals: round bins over the
//    body, an open bin at each end for the far tails (drawn grey), and the
//    mean, the median and zero marked (and the flat player's mean);
//  - "still playing": the share of sessions no rule had ended, against
//    the entries played;
//  - the fan of the total balance against the entry: the median and the
//    band from the 5th to the 95th percentile over the sessions, a
//    session that ended keeping its last balance.
void drawHistogram(ResultChart& view, std::shared_ptr<const AnalysisResults> results);
void drawStillPlaying(ResultChart& view, std::shared_ptr<const AnalysisResults> results);
void drawFan(ResultChart& view, std::shared_ptr<const AnalysisResults> results);

// The bins of the histogram's body.
inline constexpr int kHistogramBins = 40;

// An amount of units with `places` decimals, and in money after it when a
// unit's value is set, the money of the units as written: "-219.53
// (-548.83)".
QString amountText(double units, const std::optional<backtest::MoneyUnit>& unit, int places);

} // namespace quendrilo::ui
