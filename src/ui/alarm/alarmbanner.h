#pragma once

#include "intake/pairs.h"

#include <QLabel>

namespace quendrilo::ui {

// The red banner of the "banner" alarm mode: "STOP LOSE" and, a line
// each, the pairs whose alarm the design would raise at the next entry;
// hidden when there are none. It keeps its place and width, and takes the
// height of its lines, in a face small enough for the longest to fit.
class AlarmBanner : public QLabel {
    Q_OBJECT

public:
    AlarmBanner(QWidget* parent, const QRect& place);

    // Shows the pairs of `due`, or nothing.
    void showDue(const PerPair<bool>& due);
};

} // namespace quendrilo::ui
