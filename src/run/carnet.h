#pragma once

#include "engine/srrt2.h"
#include "store/divobj.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo {

// The notebook: a grid of 55 columns by 9999 rows, row 0 the header, then
// one row per spin the engine handles. Cells keep the values they were
// written with and become text only when shown; texts are stored once
// (the header's titles and the letters are known from the start).
class Carnet {
public:
    static constexpr int COLUMNS = 55;
    static constexpr int ROWS = 9999;
    static constexpr int USED_COLUMNS = 35; // 35 to 54 stay empty

    // The columns of a pair's net bet, its stake and its balance (pair p,
    // 1 to 3), and of the spin number.
    static constexpr int PERM_COLUMN = 1;
    static constexpr int netLetterColumn(int p) { return 26 + 3 * (p - 1); }
    static constexpr int netStakeColumn(int p) { return netLetterColumn(p) + 1; }
    static constexpr int balanceColumn(int p) { return netLetterColumn(p) + 2; }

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

    // The capacity stop moves the row cursor to `row`; the next row
    // appended comes after it.
    void jumpRowCounter(std::int32_t row) { YT_.SETCNTO(row); }

    // The cell at (column, row) of the grid; empty outside what was written.
    Cell cell(int col, int row) const
    {
        if (row < 0 || col < 0 || col >= USED_COLUMNS || row >= rowsUsed())
            return {};
        const Row& r = rows_.at(row + 1);
        const auto c = static_cast<std::size_t>(col);
        if (r.kind[c] == Cell::Kind::Text)
            return {Cell::Kind::Text, 0, textOf(r.value[c])};
        return {r.kind[c], r.value[c], {}};
    }
    std::string cellText(int col, int row) const { return cell(col, row).toString(); }
    // A number cell's value; 0 for an empty or text cell.
    std::int32_t number(int col, int row) const
    {
        if (row < 0 || col < 0 || col >= USED_COLUMNS || row >= rowsUsed())
            return 0;
        const Row& r = rows_.at(row + 1);
        const auto c = static_cast<std::size_t>(col);
        return r.kind[c] == Cell::Kind::Number ? r.value[c] : 0;
    }

    // The last row that holds anything (0 once the header is written).
    int lastWrittenRow() const { return rowsUsed() - 1; }

    const DIVERS& XT() const { return XT_; } // column cursor
    const DIVERS& YT() const { return YT_; } // row cursor, the count of rows appended

private:
    // A row: each cell's value (a number, or a text's id), and apart from
    // the values, each cell's kind. All zero is a row of empty cells.
    struct Row {
        std::array<std::int32_t, USED_COLUMNS> value;
        std::array<Cell::Kind, USED_COLUMNS> kind;

        // Column `col` (0 to 34) of the row.
        void putNumber(int col, std::int32_t number) { put(col, number, Cell::Kind::Number); }
        void putText(int col, std::int32_t id) { put(col, id, Cell::Kind::Text); }
        void putEmpty(int col) { put(col, 0, Cell::Kind::Empty); }
        void put(int col, std::int32_t v, Cell::Kind k)
        {
            value[static_cast<std::size_t>(col)] = v;
            kind[static_cast<std::size_t>(col)] = k;
        }
    };

    int rowsUsed() const { return rows_.reachedUpTo(); }
    Row* rowFor(int row);
    // The id of a text; the letters' ids are looked up by their byte.
    std::int32_t textId(std::string_view text)
    {
        if (text.size() == 1) {
            const std::int8_t id = kLetterIds[static_cast<unsigned char>(text[0])];
            if (id >= 0) [[likely]]
                return id;
        }
        return otherTextId(text);
    }
    std::int32_t otherTextId(std::string_view text);
    static std::array<std::int8_t, 256> letterIds();
    static const std::array<std::int8_t, 256> kLetterIds;
    std::string_view textOf(std::int32_t id) const;

    DIVERS XT_;
    DIVERS YT_;
    // The rows written so far, grid row r at slot r + 1: a run of a few
    // hundred spins touches a few hundred rows, not the whole grid.
    Series<Row, ROWS> rows_;
    // Texts other than the known ones, in the order first written.
    std::deque<std::string> texts_;
    std::map<std::string, std::int32_t, std::less<>> textIds_;
};

} // namespace quendrilo
