/*
 * Fills the summary page from a backtest Summary. The library's text is split into lines, and only
 * its settings, its sentences and its "no ..." notices go to the label, while figures() feeds the
 * table. A Writer builds the table row by row: a column per line, section headings spanning all
 * columns, per-line rows with a cell in each column, and run-wide rows with one value in the first
 * column. writeFigures lays out the sections in a fixed order, adding flat-betting sections when
 * flat figures exist and money sections when a unit is set. fitColumns then sizes the columns.
 */
#include "ui/analysis/summarytable.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quendrilo::ui {

namespace {

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

QString fixed(long double value, int places)
{
    // Formatting goes through the library's fixedText, so the table writes numbers as the library
    // does.
    return text(backtest::fixedText(value, places));
}

QString percent(double share, int places = 1)
{
    // The share is scaled by 100 before formatting, so 0.25 with one place is 25 written to one
    // decimal, followed by a percent sign.
    return fixed(100.0L * share, places) + u'%';
}

QString intervalText(const std::optional<backtest::Interval>& interval)
{
    // Writes both ends as percentages with two places, or "none" when the library gives no
    // interval.
    return interval
               ? percent(interval->low, 2) + QStringLiteral(" to ") + percent(interval->high, 2)
               : QStringLiteral("none");
}

// A figure of every line, by its name.
struct LineFigure {
    QString name;
    // Makes one line's cell; lines() calls it once per column.
    std::function<QString(const backtest::LineFigures&)> cell;
};

// A figure of the run, shown in the total's column.
struct RunFigure {
    QString name;
    // Holds the value already formatted.
    QString value;
};

// Writes the table: a column per line, each figure's name in the row's
// header, which stays in view however far the table scrolls; a section's
// heading in a row that spans the table.
class Writer {
public:
    Writer(QTableWidget& table, const backtest::Figures& figures) : table_(table), figures_(figures)
    {
        // Clears both the items and the headers, and sets the rows to zero so that rows are
        // appended from the top.
        table_.clear();
        table_.setRowCount(0);
        // There is one column per line, in the order of figures_.lines, which lines() follows for
        // its cells.
        table_.setColumnCount(static_cast<int>(figures_.lines.size()));
        QStringList columns;
        for (const backtest::LineFigures& l : figures_.lines)
            columns << text(l.name);
        table_.setHorizontalHeaderLabels(columns);
    }

    void section(const QString& heading)
    {
        // A heading row has an empty name in the vertical header, and its text sits in column 0.
        const int row = newRow(QString());
        auto* item = new QTableWidgetItem(heading);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        // The heading is enabled but not selectable, unlike the figure cells.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(table_.palette().alternateBase());
        table_.setItem(row, 0, item);
        // In a one-column table, the heading takes the cell as it is, with no span.
        if (table_.columnCount() > 1)
            table_.setSpan(row, 0, 1, table_.columnCount());
    }

    void lines(const std::vector<LineFigure>& figures)
    {
        for (const LineFigure& f : figures) {
            const int row = newRow(f.name);
            for (std::size_t c = 0; c < figures_.lines.size(); ++c)
                put(row, static_cast<int>(c), f.cell(figures_.lines[c]));
        }
    }

    void run(const std::vector<RunFigure>& figures)
    {
        for (const RunFigure& f : figures)
            put(newRow(f.name), 0, f.value);
    }

private:
    int newRow(const QString& name)
    {
        // Rows are always appended, so sections come out in the order of the calls.
        const int row = table_.rowCount();
        table_.insertRow(row);
        auto* header = new QTableWidgetItem(name);
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table_.setVerticalHeaderItem(row, header);
        return row;
    }

    void put(int row, int column, const QString& value)
    {
        auto* item = new QTableWidgetItem(value);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Figure cells are selectable but never editable.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_.setItem(row, column, item);
    }

    QTableWidget& table_;
    const backtest::Figures& figures_;
};

// The bankroll needed at the 50th, 95th and 99th percentiles, each amount
// written by `amount`.
std::vector<RunFigure> bankrollFigures(const std::array<backtest::BankrollFigure, 3>& bankroll,
                                       const std::function<QString(double)>& amount)
{
    // The names follow the array's order: index 0 is the 50th percentile and index 2 the 99th.
    const char* names[] = {"50th pct", "95th pct", "99th pct"};
    std::vector<RunFigure> figures;
    for (std::size_t i = 0; i < bankroll.size(); ++i)
        figures.push_back({QLatin1String(names[i]),
                           (bankroll[i].atLeast ? QStringLiteral("at least ") : QString()) +
                               amount(bankroll[i].units)});
    return figures;
}

// A figure the flat player's line has not: "-" there.
QString unlessFlat(const backtest::LineFigures& l, const QString& figure)
{
    return l.flat ? QStringLiteral("-") : figure;
}

void writeFigures(Writer& w, const backtest::Figures& f,
                  const std::optional<backtest::MoneyUnit>& unit)
{
    // Formatted once, then used both in a section heading and as a row name.
    const QString fair = percent(backtest::kFairWheelEdge, 2);
    w.section(QStringLiteral("Final balance in betting units, over the sessions"));
    w.lines({
        {QStringLiteral("mean"), [](const auto& l) { return fixed(l.mean, 2); }},
        {QStringLiteral("median"), [](const auto& l) { return fixed(l.median, 1); }},
        {QStringLiteral("5th pct"), [](const auto& l) { return fixed(l.p05, 1); }},
        {QStringLiteral("95th pct"), [](const auto& l) { return fixed(l.p95, 1); }},
        {QStringLiteral("above 0"), [](const auto& l) { return percent(l.aboveZero); }},
        {QStringLiteral("stop-loss"),
         [](const auto& l) { return unlessFlat(l, percent(l.stopLoss)); }},
        {QStringLiteral("lowest low"), [](const auto& l) { return QString::number(l.lowestLow); }},
        {QStringLiteral("highest stake"),
         [](const auto& l) { return unlessFlat(l, QString::number(l.highestStake)); }},
    });
    w.section(
        QStringLiteral("Units staked and the result per unit staked, against a fair wheel's ") +
        fair);
    w.lines({
        {QStringLiteral("units staked"), [](const auto& l) { return fixed(l.staked, 0); }},
        {QStringLiteral("result"), [](const auto& l) { return fixed(l.result, 0); }},
        {QStringLiteral("per unit"),
         [](const auto& l) { return l.perUnit ? percent(*l.perUnit, 2) : QStringLiteral("none"); }},
        {QStringLiteral("95% interval"), [](const auto& l) { return intervalText(l.interval); }},
        {QStringLiteral("z"),
         [](const auto& l) { return l.z ? fixed(*l.z, 2) : QStringLiteral("none"); }},
        {fair,
         [](const backtest::LineFigures& l) {
             // Has three states: empty when the library gives no verdict, and otherwise inside or
             // outside.
             return !l.inside   ? QString()
                    : *l.inside ? QStringLiteral("inside")
                                : QStringLiteral("outside");
         }},
    });

    // Every share is of the sessions counted: the saturated ones are apart.
    const auto share = [](std::uint64_t count, std::uint64_t of) {
        // The method's shares all divide by f.counted, which showSummary checks is above zero. For
        // example, 30 of 200 gives 15.0%.
        return percent(static_cast<double>(count) / static_cast<double>(of));
    };
    std::vector<RunFigure> ended;
    for (const backtest::EndReason reason : backtest::kEndReasons)
        if (reason != backtest::EndReason::Saturated)
            ended.push_back({text(std::string(backtest::endReasonName(reason))),
                             share(f.endedFor(reason), f.counted)});
    // EndReason::None, the sessions no rule ended, gets its own wording.
    ended.push_back({QStringLiteral("played to the end"),
                     share(f.endedFor(backtest::EndReason::None), f.counted)});
    // This is not a share but the mean number of entries per session, to one decimal.
    ended.push_back({QStringLiteral("entries played"),
                     fixed(f.meanEntries, 1) + QStringLiteral(" on average")});
    w.section(QStringLiteral("Ended by a rule"));
    w.run(ended);
    // The flat player's rules are the bankroll and the target.
    const std::optional<backtest::FlatFigures>& flat = f.flat;
    if (flat) {
        w.section(QStringLiteral("Flat betting, ended by a rule"));
        std::vector<RunFigure> flatEnded;
        // Only these three ends are listed for flat betting, in this order.
        for (const backtest::EndReason reason :
             {backtest::EndReason::Target, backtest::EndReason::Bankroll,
              backtest::EndReason::None})
            flatEnded.push_back({reason == backtest::EndReason::None
                                     ? QStringLiteral("played to the end")
                                     : text(std::string(backtest::endReasonName(reason))),
                                 share(flat->endedFor(reason), flat->counted)});
        w.run(flatEnded);
    }
    // Works for both the method's figures and the flat ones, each of which gives the ruin counts
    // and endedFor(). "in all" is the share ended by the bankroll rule.
    const auto ruined = [&](const auto& of, std::uint64_t counted) {
        return std::vector<RunFigure>{
            {QStringLiteral("within 100 entries"), share(of.ruinedWithin100, counted)},
            {QStringLiteral("within 1000"), share(of.ruinedWithin1000, counted)},
            {QStringLiteral("in all"), share(of.endedFor(backtest::EndReason::Bankroll), counted)}};
    };
    w.section(QStringLiteral("Ruined"));
    w.run(ruined(f, f.counted));
    if (flat) {
        w.section(QStringLiteral("Flat betting, ruined"));
        w.run(ruined(*flat, flat->counted));
    }
    // Units are rounded to whole numbers.
    const auto inUnits = [](double units) { return fixed(units, 0); };
    w.section(QStringLiteral("Bankroll needed in betting units"));
    w.run(bankrollFigures(f.bankroll, inUnits));
    if (flat) {
        w.section(QStringLiteral("Flat betting, bankroll needed in betting units"));
        w.run(bankrollFigures(flat->bankroll, inUnits));
    }

    // Without a money unit, the table ends with the sections in units.
    if (!unit)
        return;
    // The unit's text() writes an amount of units as money, and the heading shows money(1), one
    // unit's worth.
    const auto money = [unit](long double units) { return text(unit->text(units)); };
    w.section(QStringLiteral("In money, at %1 per unit").arg(money(1)));
    // These lambdas capture money by reference, which holds because lines() calls them all before
    // returning.
    w.lines({
        {QStringLiteral("mean final"), [&](const auto& l) { return money(l.mean); }},
        {QStringLiteral("lowest low"),
         [&](const auto& l) { return money(static_cast<long double>(l.lowestLow)); }},
        {QStringLiteral("highest stake"),
         [&](const auto& l) {
             // The flat line has no stake to show, so it gets "-" here too.
             return unlessFlat(l, money(static_cast<long double>(l.highestStake)));
         }},
        {QStringLiteral("staked"), [&](const auto& l) { return money(l.staked); }},
        {QStringLiteral("result"), [&](const auto& l) { return money(l.result); }},
    });
    w.section(QStringLiteral("Bankroll needed"));
    w.run(bankrollFigures(f.bankroll, [&](double units) { return money(units); }));
    if (flat) {
        w.section(QStringLiteral("Flat betting, bankroll needed"));
        w.run(bankrollFigures(flat->bankroll, [&](double units) { return money(units); }));
    }
}

// The lines' columns share the table's width alike, none narrower than
// the widest figure of any line: narrower than that, the table scrolls
// sideways, the figures' names staying in view.
void fitColumns(QTableWidget& table)
{
    int widest = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        for (int row = 0; row < table.rowCount(); ++row) {
            // Section headings, the rows spanning from column 0, are left out, as are empty cells
            // such as the run figures' columns past the first.
            if (table.columnSpan(row, 0) == 1 && table.item(row, c))
                widest =
                    std::max(widest, table.sizeHintForIndex(table.model()->index(row, c)).width());
        }
        // A column is also no narrower than its header label. `widest` carries over from column to
        // column, so it ends as the maximum over all columns.
        widest = std::max(widest, table.horizontalHeader()->sectionSizeHint(c));
    }
    table.horizontalHeader()->setMinimumSectionSize(widest);
    // The minimum applies to every section, so all columns share the same floor.
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

} // namespace

void showSummary(QTableWidget& table, QLabel& notes, const backtest::Summary& summary,
                 const std::optional<backtest::MoneyUnit>& unit)
{
    const backtest::Figures f = summary.figures();
    // Empty lines are dropped before the tests below.
    const QStringList lines = text(summary.text()).split(u'\n', Qt::SkipEmptyParts);
    // The summary's own words: its settings, its sentences, and what it
    // says in place of figures when there is nothing to sum up.
    QStringList said;
    bool nothing = false;
    for (const QString& line : lines) {
        // Any line starting with "no " is kept in the notes and stops the figures below from being
        // written.
        const bool none = line.startsWith(QLatin1String("no "));
        nothing = nothing || none;
        // Lines ending in a full stop are sentences. Lines not matched here are left out of the
        // notes.
        if (none || line.endsWith(u'.') || line.startsWith(QLatin1String("Followed pairs:")))
            said << line;
    }
    notes.setText(said.join(u'\n'));

    Writer w(table, f);
    // With no sessions, the Sessions section is left out.
    if (f.sessions > 0) {
        w.section(QStringLiteral("Sessions"));
        w.run({{QStringLiteral("sessions"), QString::number(f.sessions)},
               {QStringLiteral("entries"), QString::number(f.entries)},
               {QStringLiteral("notebook rows"), QString::number(f.rows)}});
    }
    // Saturated sessions are left out of every figure: with none left,
    // the notes say so.
    if (!nothing && f.counted > 0)
        writeFigures(w, f, unit);
    // This runs even when no rows were written, so the columns still fit their headers.
    fitColumns(table);
}

} // namespace quendrilo::ui
