#pragma once

#include "figures/money.h"
#include "figures/summary.h"

#include <optional>

class QLabel;
class QTableWidget;

namespace quendrilo::ui {

// The summary of a run as the tab shows it: every figure the command line
// prints, under the name it prints it with, in `table`, and the lines of
// its text that are sentences, in `notes`.
//
// The table has a column for the total, for the flat player beside the
// method when the run had one, and for each followed pair, and a
// figure's name in its row's header, which stays in view however far the
// table scrolls. Its sections are those of the command line, each a row
// of its own that spans the table, with the command line's heading:
// the tables of the final balance and of the units staked (a row per
// figure, a column per line), then the run's figures in the total's column
// (the sessions, entries and notebook rows; the shares each rule ended;
// the ruined; the bankroll needed; the flat player's each under the
// method's), and with a unit's value the amounts in money. The figures are
// written as the command line writes them.
//
// The notes are the summary's settings line ("Followed pairs: ...") and its
// sentences (the lines that end with a full stop), as the command line
// writes them; where the command line says there is nothing to sum up ("no
// sessions", "no notebook rows"), the notes say it in its words, and the
// table holds only what comes before.
void showSummary(QTableWidget& table, QLabel& notes, const backtest::Summary& summary,
                 const std::optional<backtest::MoneyUnit>& unit);

} // namespace quendrilo::ui
