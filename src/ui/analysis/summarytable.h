#pragma once

#include "backtest/money.h"
#include "backtest/summary.h"

#include <optional>

class QTableWidget;

namespace quendrilo::ui {

// The summary of a run as a table, with the command line's figures
// written as it writes them: a column for the total and for each followed
// pair, a row per figure (the final balance's mean, median, 5th and 95th
// percentiles, the share above zero and met by a stop-loss, the lowest
// low and the highest stake, the units staked, the result, the result per
// unit staked, its interval and whether it holds the fair wheel's -2.70%),
// then the run's own figures in the total's column: sessions and entries,
// the shares each rule ended, the ruined and the bankroll needed. Amounts
// are in units, and in money too when a unit's value is set.
void showSummary(QTableWidget& table, const backtest::Figures& figures,
                 const std::optional<backtest::MoneyUnit>& unit);

// The rows of the table, by their titles.
enum class SummaryRow {
    Mean,
    Median,
    P05,
    P95,
    AboveZero,
    StopLoss,
    LowestLow,
    HighestStake,
    Staked,
    Result,
    PerUnit,
    Interval,
    FairWheel,
};

} // namespace quendrilo::ui
