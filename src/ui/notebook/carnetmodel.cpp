/*
 * Serves a Carnet's cells to a table view without copying them, shifting every index by one so
 * that grid row 0 and column 0 become the view's headers. data, headerData and gridText all read
 * through cellString. rowsWritten turns a range of grid rows into one dataChanged and one
 * headerDataChanged.
 */
#include "ui/notebook/carnetmodel.h"

#include <algorithm>

namespace quendrilo::ui {

namespace {

// A cell's text is the notebook's own, the one the CSV export writes too.
QString cellString(const Carnet::Cell& c)
{
    // An empty cell gives a null QString rather than the notebook's text for it.
    return c.isEmpty() ? QString() : QString::fromStdString(c.toString());
}

} // namespace

CarnetModel::CarnetModel(const Carnet& carnet, QObject* parent)
    : QAbstractTableModel(parent), carnet_(&carnet)
{
}

int CarnetModel::rowCount(const QModelIndex& parent) const
{
    // One fewer than the grid's rows, because grid row 0 is the header.
    return parent.isValid() ? 0 : Carnet::ROWS - 1;
}

int CarnetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Carnet::COLUMNS - 1;
}

QVariant CarnetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // Carnet::cell takes the column first; model index (row 0, column 0) reads grid cell (1, 1).
    return cellString(carnet_->cell(index.column() + 1, index.row() + 1));
}

QVariant CarnetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? cellString(carnet_->cell(section + 1, 0)) : QVariant();
    return section < rowCount() ? cellString(carnet_->cell(0, section + 1)) : QVariant();
}

Qt::ItemFlags CarnetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString CarnetModel::gridText(int col, int row) const
{
    return cellString(carnet_->cell(col, row));
}

void CarnetModel::rowsWritten(int first, int last)
{
    // Grid row 0 is the header and has no model row, so the range is clamped to 1..ROWS - 1. For
    // example, first 0 and last 5 become model rows 0 to 4; a range that is empty after clamping
    // emits nothing.
    first = std::max(first, 1);
    last = std::min(last, Carnet::ROWS - 1);
    if (first > last)
        return;
    emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1), {Qt::DisplayRole});
    emit headerDataChanged(Qt::Vertical, first - 1, last - 1);
}

} // namespace quendrilo::ui
