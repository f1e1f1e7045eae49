#include "replay/csv.h"

#include <charconv>

namespace quendrilo::replay {

void appendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string carnetCsv(const Carnet& carnet)
{
    std::string out;
    const int last = carnet.lastWrittenRow();
    out.reserve(static_cast<std::size_t>(last + 1) * 120);
    for (int row = 0; row <= last; ++row) {
        for (int col = 0; col < Carnet::USED_COLUMNS; ++col) {
            if (col > 0)
                out += ',';
            const Carnet::Cell cell = carnet.cell(col, row);
            if (cell.kind == Carnet::Cell::Kind::Number) {
                char buf[12];
                const auto res = std::to_chars(buf, buf + sizeof buf, cell.number);
                out.append(buf, res.ptr);
            } else if (cell.kind == Carnet::Cell::Kind::Text) {
                appendCsvField(out, cell.text);
            }
        }
        out += "\r\n";
    }
    return out;
}

} // namespace quendrilo::replay
