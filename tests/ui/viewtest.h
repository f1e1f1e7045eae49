#pragma once

// Helpers for the tests of the "Stats" and "Chart" tabs: the tabs by
// index, and everything each one shows, written out as text so that two
// windows can be compared and a difference read in the failure.

#include "formtest.h"
#include "ui/chart/balancechart.h"
#include "ui/stats/statspad.h"
#include "ui/stats/statstablemodel.h"
#include "ui/stats/statsview.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

namespace quendrilo::ui::test {

inline constexpr int kStatsTab = 3;
inline constexpr int kChartTab = 4;

inline StatsView* statsView(const TForm1& form)
{
    return control<StatsView>(form, QString());
}

inline BalanceChart* balanceChart(const TForm1& form)
{
    return control<BalanceChart>(form, QString());
}

// Shows the window on tab `index`; false if the tab's view does not show
// the run as it stands within a second.
inline bool showTab(TForm1& form, int index)
{
    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(index);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    if (index == kStatsTab)
        return QTest::qWaitFor([&] { return statsView(form)->current(); }, 1000);
    if (index == kChartTab)
        return QTest::qWaitFor([&] { return balanceChart(form)->current(); }, 1000);
    return true;
}

inline StatsPad* statsPad(const TForm1& form)
{
    return control<StatsPad>(form, QStringLiteral("StatsPad"));
}

// The text of the statistics table at a row (StatsTableModel::Row) and a
// column (0 to 11: D1 to D3, C1 to C3, N, R, P, M, E, O), as the view
// shows it.
inline QString tableText(const TForm1& form, int row, int column)
{
    const QAbstractItemModel* m = control<QTableView>(form, QStringLiteral("StatsTable"))->model();
    return m->data(m->index(row, column)).toString();
}

inline QString labelText(const TForm1& form, const QString& name)
{
    return control<QLabel>(form, name)->text();
}

// Everything the "Stats" tab shows.
inline QString statsShown(const TForm1& form)
{
    const StatsPad* pad = statsPad(form);
    QString text;
    for (int n = 0; n <= 36; ++n)
        text += QStringLiteral("%1:%2:%3 ").arg(n).arg(pad->cellText(n), pad->cellColour(n).name());
    text += QLatin1Char('\n');
    const QAbstractItemModel* m = control<QTableView>(form, QStringLiteral("StatsTable"))->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        text += m->headerData(r, Qt::Vertical).toString() + QLatin1Char(':');
        for (int c = 0; c < m->columnCount(); ++c)
            text += QLatin1Char(' ') + m->data(m->index(r, c)).toString();
        text += QLatin1Char('\n');
    }
    for (const char* name : {"StatsEntries", "StatsZeros", "FairWheel"})
        text += labelText(form, QLatin1String(name)) + QLatin1Char('\n');
    return text;
}

inline QChart* chartOf(const TForm1& form)
{
    return control<QChartView>(form, QStringLiteral("BalanceChartView"))->chart();
}

// The series of the chart named `name`: a pair's caption, the total, or
// "Stop loss " and a pair's caption.
inline QLineSeries* series(const TForm1& form, const QString& name)
{
    for (QAbstractSeries* s : chartOf(form)->series()) {
        if (s->name() == name)
            return static_cast<QLineSeries*>(s);
    }
    qFatal("no series %s", qPrintable(name));
}

// Everything the "Chart" tab shows: each series' name, whether it shows,
// and its points, then the axes' ranges and steps.
inline QString chartShown(const TForm1& form)
{
    QString text;
    for (QAbstractSeries* a : chartOf(form)->series()) {
        const auto* s = static_cast<const QLineSeries*>(a);
        text +=
            s->name() + (s->isVisible() ? QStringLiteral(" shown:") : QStringLiteral(" hidden:"));
        for (const QPointF& p : s->points())
            text += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        text += QLatin1Char('\n');
    }
    for (QAbstractAxis* a : chartOf(form)->axes()) {
        const auto* axis = static_cast<const QValueAxis*>(a);
        text += QStringLiteral("axis %1 to %2 by %3\n")
                    .arg(axis->min())
                    .arg(axis->max())
                    .arg(axis->tickInterval());
    }
    return text;
}

} // namespace quendrilo::ui::test
