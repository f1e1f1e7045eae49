#pragma once

#include "engine/srrt2.h"
#include "store/divobj.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quendrilo {

namespace carnetcolumns {

// A data row holds the row number and the spin, then four columns per
// sub-system, its step count, bet, stake and balance (sub-system i, 1 to
// kSubSystemCount), then three per pair, its net bet, stake and balance
// (pair p, 1 to kPairCount).
constexpr int step(int i)
{
    return 2 + 4 * (i - 1);
}
constexpr int netLetter(int p)
{
    return step(kSubSystemCount + 1) + 3 * (p - 1);
}

} // namespace carnetcolumns

// The notebook: a grid of 55 columns by 9999 rows, row 0 the header, then
// one row per spin the engine handles. A row keeps the values it was
// written with, the numbers as numbers and the letters as the words the
// engine keeps them in; they become text only when shown.
class Carnet {
public:
    static constexpr int COLUMNS = 55;
    static constexpr int ROWS = 9999;
    static constexpr int USED_COLUMNS =
        carnetcolumns::netLetter(kPairCount + 1); // 35 to 54 stay empty

    // The columns of a pair's net bet, its stake and its balance (pair p,
    // 1 to 3), and of the spin number.
    static constexpr int PERM_COLUMN = 1;
    static constexpr int netLetterColumn(int p) { return carnetcolumns::netLetter(p); }
    static constexpr int netStakeColumn(int p) { return netLetterColumn(p) + 1; }
    static constexpr int balanceColumn(int p) { return netLetterColumn(p) + 2; }
    // The columns of sub-system i (1 to kSubSystemCount): its step count,
    // bet, stake and balance.
    static constexpr int stepColumn(int i) { return carnetcolumns::step(i); }

    struct Cell {
        enum class Kind : std::uint8_t { Empty, Number, Text };
        Kind kind = Kind::Empty;
        std::int32_t number = 0;
        std::string_view text; // valid as long as the notebook

        bool isEmpty() const { return kind == Kind::Empty; }
        std::string toString() const;
    };

    Carnet() = default;
    Carnet(const Carnet&) = delete;
    Carnet& operator=(const Carnet&) = delete;

    void HEADST();                   // the header row
    void SETABEL(const Engine& eng); // appends the row of the engine's state
    // Moves the row and column counters as appending a row does, and keeps
    // no row: for a run whose notebook only counts its rows (SETABEL moves
    // them so too).
    void countRow();

    // The capacity stop moves the row cursor to `row`; the next row
    // appended comes after it.
    void jumpRowCounter(std::int32_t row) { YT_.SETCNTO(row); }

    // The cell at (column, row) of the grid; empty outside what was written.
    Cell cell(int col, int row) const;
    std::string cellText(int col, int row) const { return cell(col, row).toString(); }
    // A number cell's value; 0 for an empty or text cell.
    std::int32_t number(int col, int row) const
    {
        const Row* r = written(col, row);
        return r && kLetterOf[static_cast<std::size_t>(col)] < 0
                   ? r->value[static_cast<std::size_t>(col)]
                   : 0;
    }

    // The numbers of row `row` by column (a letter column's is 0), or null
    // for a row not written: for reading a whole row at once.
    const std::array<std::int32_t, USED_COLUMNS>* numbers(int row) const
    {
        const Row* r = written(0, row);
        return r ? &r->value : nullptr;
    }

    // The last row that holds anything (0 once the header is written).
    int lastWrittenRow() const
    {
        return rows_.reachedUpTo() > 0 ? rows_.reachedUpTo() : (headerWritten_ ? 0 : -1);
    }

    const DIVERS& XT() const { return XT_; } // column cursor
    const DIVERS& YT() const { return YT_; } // row cursor, the count of rows appended

private:
    // The letter cells of a data row: each sub-system's bet, then each
    // pair's net bet.
    static constexpr int kLetterCells = kSubSystemCount + kPairCount;
    // For each column, its place among the letter cells, or -1 for a number.
    static constexpr std::array<std::int8_t, USED_COLUMNS> kLetterOf = [] {
        std::array<std::int8_t, USED_COLUMNS> of{};
        of.fill(-1);
        for (int i = 1; i <= kSubSystemCount; ++i)
            of[static_cast<std::size_t>(carnetcolumns::step(i) + 1)] =
                static_cast<std::int8_t>(i - 1);
        for (int p = 1; p <= kPairCount; ++p)
            of[static_cast<std::size_t>(carnetcolumns::netLetter(p))] =
                static_cast<std::int8_t>(kSubSystemCount + p - 1);
        return of;
    }();

    // A data row, grid row r at slot r (the header is not stored). All zero
    // is a row never written, whose cells are empty.
    struct Row {
        std::array<std::int32_t, USED_COLUMNS> value; // a long text's place in texts_
        std::array<TextWord, kLetterCells> letter;    // 0: no letter
        bool written;
    };

    // Row `row` if it was written and `col` is one of its columns.
    const Row* written(int col, int row) const
    {
        if (col < 0 || col >= USED_COLUMNS || !rows_.reached(row))
            return nullptr;
        const Row& r = rows_.at(row);
        return r.written ? &r : nullptr;
    }

    DIVERS XT_;
    DIVERS YT_;
    bool headerWritten_ = false;
    // The rows written so far: a run of a few hundred spins touches a few
    // hundred rows, not the whole grid.
    Series<Row, ROWS - 1> rows_;
    // Letters of more than seven bytes (never written by a run's engine),
    // kept aside.
    std::deque<std::string> texts_;
};

} // namespace quendrilo
