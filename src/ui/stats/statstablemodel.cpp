/*
 * Shows a copy of RunStats as a table of six rows by twelve columns. Columns 0 to 2 are the
 * dozens, 3 to 5 the columns and 6 to 11 the even chances, mapped through kDozens, kColumns and
 * kChances. text() builds each cell's string on demand, and data() returns it for display. Headers
 * give short titles, with longer descriptions as tooltips. setStats replaces the copy and emits
 * one dataChanged for every cell.
 */
#include "ui/stats/statstablemodel.h"

#include <array>

namespace quendrilo::ui {

namespace {

using stats::Chance;
using stats::Column;
using stats::Dozen;

QString latin1(std::string_view s)
{
    // The length is passed, so the view need not end in a null byte.
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// The even chances by their column, 6 to 11.
Chance chanceAt(int column)
{
    // Column 6 is kChances[0]; only columns 6 to 11 are valid here.
    return stats::kChances[std::size_t(column - 6)];
}

bool isChance(int column)
{
    return column >= 6;
}

QString title(int column)
{
    if (column < 3)
        return latin1(stats::label(stats::kDozens[std::size_t(column)]));
    if (column < 6)
        return latin1(stats::label(stats::kColumns[std::size_t(column - 3)]));
    return latin1(stats::letter(chanceAt(column)));
}

QString description(int column)
{
    // Indexed by column, so entries 6 on follow the order of kChances; the title in front comes
    // from title().
    static const std::array<const char*, StatsTableModel::kTargets> what{
        "the first dozen, 1 to 12",
        "the second dozen, 13 to 24",
        "the third dozen, 25 to 36",
        "the column of 1: 1, 4, 7, ..., 34",
        "the column of 2: 2, 5, 8, ..., 35",
        "the column of 3: 3, 6, 9, ..., 36",
        "black",
        "red",
        "high, 19 to 36 (passe)",
        "low, 1 to 18 (manque)",
        "even",
        "odd"};
    return title(column) + QStringLiteral(": ") + QLatin1String(what[std::size_t(column)]);
}

} // namespace

StatsTableModel::StatsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatsTableModel::setStats(const stats::RunStats& stats)
{
    stats_ = stats;
    emit dataChanged(index(0, 0), index(RowCount - 1, kTargets - 1), {Qt::DisplayRole});
}

int StatsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

int StatsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTargets;
}

QString StatsTableModel::text(int row, int column) const
{
    // Out of range gives an empty string.
    if (row < 0 || row >= RowCount || column < 0 || column >= kTargets)
        return {};
    // The two run rows exist only for the chances; for dozens and columns those cells stay empty.
    if (row == CurrentRun || row == LongestRun) {
        if (!isChance(column))
            return {};
        const stats::Runs runs = stats_.runs(chanceAt(column));
        return QString::number(row == CurrentRun ? runs.current : runs.longest);
    }
    // The column range picks which group of figures the cell reads.
    const stats::Figures f = column < 3   ? stats_.dozen(stats::kDozens[std::size_t(column)])
                             : column < 6 ? stats_.column(stats::kColumns[std::size_t(column - 3)])
                                          : stats_.chance(chanceAt(column));
    switch (row) {
    case Hits: return QString::number(f.hits);
    // The share as a percent with one decimal and no sign: 0.25 reads "25.0".
    case Share: return QString::number(f.share * 100.0, 'f', 1);
    case Sleeper: return QString::number(f.sleeper);
    case LongestAbsence: return QString::number(f.longestAbsence);
    default: return {};
    }
}

QVariant StatsTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= kTargets)
            return {};
        if (role == Qt::DisplayRole)
            return title(section);
        if (role == Qt::ToolTipRole)
            return description(section);
        return {};
    }
    if (section < 0 || section >= RowCount)
        return {};
    // Both arrays are indexed by Row, so their order must match the enum's.
    static const std::array<const char*, RowCount> names{
        "Hits", "Share %", "Sleeper", "Longest absence", "Run", "Longest run"};
    static const std::array<const char*, RowCount> tips{
        "How often it came",
        "Its hits among all entries, in percent",
        "Entries since it last came (all of them if it never came)",
        "The most entries in a row without it, the current stretch included",
        "How many non-zero spins in a row were this chance, up to the last one (a zero neither "
        "lengthens nor breaks a run)",
        "The longest such run so far"};
    if (role == Qt::DisplayRole)
        return QLatin1String(names[std::size_t(section)]);
    if (role == Qt::ToolTipRole)
        return QLatin1String(tips[std::size_t(section)]);
    return {};
}

Qt::ItemFlags StatsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Enabled but not selectable, unlike the notebook's cells.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace quendrilo::ui
