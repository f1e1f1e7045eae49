#pragma once

class QValueAxis;

namespace quendrilo::ui {

// A step of 1, 2 or 5 times a power of ten that cuts `span` into at most
// `parts` parts.
double niceStep(double span, int parts);

// Labels `axis`, of whole numbers from `low` to `high`, at round numbers:
// every niceStep() of its span (at least 1), counted from zero, so that a
// label reads 0, 50, 100, ... and never 76 or 153.
void setRoundTicks(QValueAxis* axis, double low, double high, int parts);

} // namespace quendrilo::ui
