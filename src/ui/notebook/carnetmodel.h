#pragma once

#include "run/carnet.h"

#include <QAbstractTableModel>

namespace quendrilo::ui {

// The notebook as the grid view sees it. The run's Carnet keeps the cells;
// this model only reads them. Grid row 0 and grid column 0 are the fixed
// header row and column, so they are served as the view's headers and stay
// put while the cells scroll: model row r is grid row r + 1 and model
// column c is grid column c + 1. Every row exists from the start; writing
// rows only changes data, and so does rebuilding the run.
class CarnetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CarnetModel(const Carnet& carnet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a cell in grid coordinates, header row and column included.
    QString gridText(int col, int row) const;

    // Grid rows first..last were written: one change for the whole range.
    void rowsWritten(int first, int last);

    // The notebook read; a rebuilt run brings a new one. Setting it tells
    // the views nothing: rowsWritten() then names the rows that differ.
    const Carnet& carnet() const { return *carnet_; }
    void setCarnet(const Carnet& carnet) { carnet_ = &carnet; }

private:
    const Carnet* carnet_;
};

} // namespace quendrilo::ui
