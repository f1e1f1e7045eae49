#pragma once

#include <QPoint>
#include <QRect>

namespace quendrilo::ui {

// Where a window whose frame is `frame` is put so that it lies inside
// `available` (the screen's area free of panels): where it is, if it lies
// inside already; otherwise moved as little as it takes, and to the left
// and top edges if it is larger than the area. Returns the frame's new
// top-left corner.
QPoint placeInside(const QRect& frame, const QRect& available);

} // namespace quendrilo::ui
