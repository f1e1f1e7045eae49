#pragma once

#include "engine/srrt2.h"
#include "store/divobj.h"
#include "store/zeroedtable.h"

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
// written with and become text only when shown; the few distinct texts
// (the header, the letters) are stored once.
class Carnet {
public:
    static constexpr int COLUMNS = 55;
    static constexpr int ROWS = 9999;
    static constexpr int USED_COLUMNS = 35; // 35 to 54 stay empty

    struct Cell {
        enum class Kind : std::uint8_t { Empty, Number, Text };
        Kind kind = Kind::Empty;
        std::int32_t number = 0;
        std::string_view text; // valid as long as the notebook

        bool isEmpty() const { return kind == Kind::Empty; }
        std::string toString() const;
    };

    Carnet();

    void HEADST();                   // the header row
    void SETABEL(const Engine& eng); // appends the row of the engine's state

    // The cell at (column, row) of the grid; empty outside what was written.
    Cell cell(int col, int row) const
    {
        if (row < 0 || col < 0 || col >= USED_COLUMNS || row >= rowsUsed_)
            return {};
        const Row& r = rows_[static_cast<std::size_t>(row)];
        const auto c = static_cast<std::size_t>(col);
        if (r.kind[c] == Cell::Kind::Text)
            return {Cell::Kind::Text, 0, textViews_[static_cast<std::size_t>(r.value[c])]};
        return {r.kind[c], r.value[c], {}};
    }
    std::string cellText(int col, int row) const { return cell(col, row).toString(); }

    // The last row that holds anything (0 once the header is written).
    int lastWrittenRow() const { return rowsUsed_ - 1; }

    DIVERS XT; // column cursor
    DIVERS YT; // row cursor, also the count of rows appended

private:
    // A row: each cell's value (a number, or a text's place in texts_),
    // and apart from the values, each cell's kind.
    struct Row {
        std::array<std::int32_t, USED_COLUMNS> value;
        std::array<Cell::Kind, USED_COLUMNS> kind;
    };

    // Writes at column XT.CN of `row`; nothing past the grid.
    void put(Row* row, std::int32_t number);
    void put(Row* row, std::string_view text);
    Row* rowFor(int row);
    std::int32_t textId(std::string_view text);

    ZeroedTable<Row> rows_{ROWS}; // an all-zero row is a row of empty cells
    int rowsUsed_ = 0;
    std::deque<std::string> texts_; // stable: views point into it
    // The same texts by place, for cell(): indexing a deque costs more, and
    // every notebook cell shown or exported goes through it.
    std::vector<std::string_view> textViews_;
    std::map<std::string, std::int32_t, std::less<>> textIds_;
    std::array<std::int32_t, 256> letterIds_{};
};

} // namespace quendrilo
