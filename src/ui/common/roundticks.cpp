/*
 * Picks round tick steps for a chart's value axis.
 */
#include "ui/common/roundticks.h"

#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quendrilo::ui {

double niceStep(double span, int parts)
{
    // For example, a span of 730 in 8 parts gives least 91.25 and power 10; 10, 20 and 50 all fall
    // short of it, so the step is 100.
    const double least = std::max(span, 1.0) / parts;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= least)
            return m * power;
    }
    return 10.0 * power;
}

void setRoundTicks(QValueAxis* axis, double low, double high, int parts)
{
    axis->setTickInterval(std::max(1.0, niceStep(high - low, parts)));
    axis->setTickAnchor(0);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setRange(low, high);
}

} // namespace quendrilo::ui
