/*
 * Clamps a window's frame into an area, one axis at a time.
 */
#include "ui/common/placement.h"

#include <algorithm>

namespace quendrilo::ui {

namespace {

int placeSpan(int start, int length, int areaStart, int areaLength)
{
    const int last = areaStart + areaLength - length; // the furthest start that fits
    // The lower bound wins: a span of 800 in an area of 600 from 0 gets last −200, and so starts
    // at 0.
    return std::max(areaStart, std::min(start, last));
}

} // namespace

QPoint placeInside(const QRect& frame, const QRect& available)
{
    return {placeSpan(frame.x(), frame.width(), available.x(), available.width()),
            placeSpan(frame.y(), frame.height(), available.y(), available.height())};
}

} // namespace quendrilo::ui
