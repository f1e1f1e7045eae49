#pragma once

#include <QHeaderView>

namespace quendrilo::ui {

// The notebook's fixed row (the column titles) or fixed column (the row
// numbers). Its depth is known from the start: the row is one line of
// text high, the column as wide as a column or as the highest row number.
// So it never measures its titles or its 9998 rows when the view lays
// itself out, and does not widen while rows are written.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, QWidget* parent);

    QSize sizeHint() const override;

private:
    int depth_ = 0;
};

} // namespace quendrilo::ui
