/*
 * Watches the grid's events so it can scroll to the row lastRow reports. follow scrolls at once
 * when the grid is visible; otherwise it sets pending_, and the next Show event scrolls. The
 * filter also takes over Ctrl+End to move to that row.
 */
#include "ui/notebook/latestrow.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace quendrilo::ui {

LatestRow::LatestRow(QTableView* grid, std::function<int()> lastRow)
    : QObject(grid), grid_(grid), lastRow_(std::move(lastRow))
{
    grid_->installEventFilter(this);
}

void LatestRow::follow()
{
    // A hidden grid has no height to scroll in yet: it scrolls when shown.
    if (grid_->isVisible())
        scroll();
    else
        pending_ = true;
}

void LatestRow::scroll()
{
    pending_ = false;
    const int row = lastRow_();
    // No row written yet: back to the top.
    if (row < 0) {
        grid_->verticalScrollBar()->setValue(0);
        return;
    }
    // scrollTo may also move sideways to show column 0, so the horizontal position is saved and
    // put back.
    QScrollBar* across = grid_->horizontalScrollBar();
    const int column = across->value();
    grid_->scrollTo(grid_->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    across->setValue(column);
}

bool LatestRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_) {
        if (event->type() == QEvent::Show && pending_) {
            scroll();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only Ctrl alone; with no row written it goes to row 0, in the last column. Returning
            // true keeps the view from moving to its own last row.
            if (key->key() == Qt::Key_End && key->modifiers() == Qt::ControlModifier) {
                const QAbstractItemModel* model = grid_->model();
                const QModelIndex last =
                    model->index(std::max(lastRow_(), 0), model->columnCount() - 1);
                grid_->setCurrentIndex(last);
                grid_->scrollTo(last);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quendrilo::ui
