#include "ui/analysis/summarytable.h"

#include "ui/analysis/analysischarts.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include <string>

namespace quendrilo::ui {

namespace {

QString percent(double share, int places = 1)
{
    return QString::fromStdString(backtest::fixedText(100.0L * share, places)) + u'%';
}

QString countText(std::uint64_t n)
{
    return QString::number(n);
}

} // namespace

void showSummary(QTableWidget& table, const backtest::Figures& f,
                 const std::optional<backtest::MoneyUnit>& unit)
{
    const QString fair = percent(backtest::kFairWheelEdge, 2);
    QStringList rows{QStringLiteral("Final: mean"),         QStringLiteral("Final: median"),
                     QStringLiteral("Final: 5th pct"),      QStringLiteral("Final: 95th pct"),
                     QStringLiteral("Ended above 0"),       QStringLiteral("Met a stop-loss"),
                     QStringLiteral("Lowest low"),          QStringLiteral("Highest stake"),
                     QStringLiteral("Units staked"),        QStringLiteral("Result"),
                     QStringLiteral("Per unit staked"),     QStringLiteral("95% interval"),
                     QStringLiteral("Fair wheel's ") + fair};
    const int lineRows = static_cast<int>(rows.size());
    rows << QStringLiteral("Sessions") << QStringLiteral("Entries played (mean)");
    for (const backtest::EndReason reason : backtest::kEndReasons)
        rows << QStringLiteral("Ended: ") +
                    QString::fromLatin1(backtest::endReasonName(reason).data(),
                                        qsizetype(backtest::endReasonName(reason).size()));
    rows << QStringLiteral("Played to the end") << QStringLiteral("Ruined within 100")
         << QStringLiteral("Ruined within 1000") << QStringLiteral("Bankroll needed, 50th pct")
         << QStringLiteral("Bankroll needed, 95th pct")
         << QStringLiteral("Bankroll needed, 99th pct");

    table.clear();
    table.setRowCount(static_cast<int>(rows.size()));
    table.setColumnCount(static_cast<int>(f.lines.size()));
    table.setVerticalHeaderLabels(rows);
    QStringList columns;
    for (const backtest::LineFigures& l : f.lines)
        columns << QString::fromStdString(l.name);
    table.setHorizontalHeaderLabels(columns);

    auto put = [&table](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table.setItem(row, column, item);
    };
    for (int c = 0; c < static_cast<int>(f.lines.size()); ++c) {
        const backtest::LineFigures& l = f.lines[static_cast<std::size_t>(c)];
        const QString intervalText = l.interval
                                         ? percent(l.interval->low, 2) + QStringLiteral(" to ") +
                                               percent(l.interval->high, 2)
                                         : QStringLiteral("none");
        const QString verdict = !l.interval ? QString()
                                : l.interval->contains(backtest::kFairWheelEdge)
                                    ? QStringLiteral("inside")
                                    : QStringLiteral("outside");
        const QStringList cells{amountText(l.mean, unit, 2),
                                amountText(l.median, unit, 1),
                                amountText(l.p05, unit, 1),
                                amountText(l.p95, unit, 1),
                                percent(l.aboveZero),
                                percent(l.stopLoss),
                                amountText(static_cast<double>(l.lowestLow), unit, 0),
                                amountText(static_cast<double>(l.highestStake), unit, 0),
                                amountText(static_cast<double>(l.staked), unit, 0),
                                amountText(static_cast<double>(l.result), unit, 0),
                                l.perUnit ? percent(*l.perUnit, 2) : QStringLiteral("none"),
                                intervalText,
                                verdict};
        for (int r = 0; r < lineRows; ++r)
            put(r, c, cells[r]);
    }
    const double n = f.sessions == 0 ? 1.0 : static_cast<double>(f.sessions);
    int r = lineRows;
    put(r++, 0, countText(f.sessions));
    put(r++, 0, QString::fromStdString(backtest::fixedText(f.meanEntries, 1)));
    for (const backtest::EndReason reason : backtest::kEndReasons)
        put(r++, 0, percent(static_cast<double>(f.endedFor(reason)) / n));
    put(r++, 0, percent(static_cast<double>(f.endedFor(backtest::EndReason::None)) / n));
    put(r++, 0, percent(static_cast<double>(f.ruinedWithin100) / n));
    put(r++, 0, percent(static_cast<double>(f.ruinedWithin1000) / n));
    for (const backtest::BankrollFigure& b : f.bankroll)
        put(r++, 0,
            (b.atLeast ? QStringLiteral("at least ") : QString()) + amountText(b.units, unit, 0));
    table.resizeColumnsToContents();
}

} // namespace quendrilo::ui
