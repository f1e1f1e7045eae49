/*
 * Sets a header's depth once at construction, from the font and the style's header margin, and
 * reports it as the fixed side of sizeHint.
 */
#include "ui/notebook/fixedheader.h"

#include <QStyle>

#include <algorithm>

namespace quendrilo::ui {

FixedHeader::FixedHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    setHighlightSections(true);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // Horizontal: one line of text plus a margin on each side. Vertical: the width of "9999" plus
    // margins, and never under 35 pixels.
    depth_ =
        orientation == Qt::Horizontal
            ? fontMetrics().height() + 2 * margin
            : std::max(35, fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 2 * margin);
}

QSize FixedHeader::sizeHint() const
{
    return orientation() == Qt::Horizontal ? QSize(defaultSectionSize(), depth_)
                                           : QSize(depth_, defaultSectionSize());
}

} // namespace quendrilo::ui
