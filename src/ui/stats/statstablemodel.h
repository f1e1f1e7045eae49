#pragma once

#include "stats/runstats.h"

#include <QAbstractTableModel>

namespace quendrilo::ui {

// The figures of the dozens, the columns and the six even chances, one
// column each (D1 to D3, C1 to C3, then N, R, P, M, E, O, the chances of
// each pair together), one row per figure: hits, share (in percent, one
// decimal), sleeper, longest absence, and for the chances their current
// and longest run. The model
// reads a copy of the statistics it is given; setStats() is one change
// for the whole table.
class StatsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Row { Hits, Share, Sleeper, LongestAbsence, CurrentRun, LongestRun, RowCount };
    static constexpr int kTargets = 12;

    explicit StatsTableModel(QObject* parent = nullptr);

    void setStats(const stats::RunStats& stats);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a cell, as shown.
    QString text(int row, int column) const;

private:
    stats::RunStats stats_;
};

} // namespace quendrilo::ui
