/*
 * Writes the notebook as CSV text: each row from the header to the last written one, as its used
 * columns joined by commas and ended by CR LF, with numbers formatted straight into a presized
 * buffer and text cells quoted when they hold a comma, quote or line break.
 */
#include "replay/csv.h"

#include <algorithm>
#include <charconv>

namespace quendrilo::replay {

namespace {

bool needsQuotes(std::string_view field)
{
    for (char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

} // namespace

void appendCsvField(std::string& out, std::string_view field)
{
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    // The field is wrapped in quotes and each quote inside is doubled, so a"b becomes "a""b".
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
    // Numbers, the bulk of it, are written straight into a buffer sized
    // for the worst case; a text cell goes through appendCsvField.
    constexpr std::size_t kWidestNumber = 11; // -2147483648
    const int last = carnet.lastWrittenRow();
    std::string out;
    std::string field;
    std::size_t used = 0;
    for (int row = 0; row <= last; ++row) {
        // The most one row of numbers can take: each column's widest number plus its comma, then
        // CR LF; growing to this first lets every cell be written by index.
        const std::size_t worst = Carnet::USED_COLUMNS * (kWidestNumber + 1) + 2;
        if (out.size() < used + worst)
            out.resize(std::max(out.size() * 2, used + worst));
        for (int col = 0; col < Carnet::USED_COLUMNS; ++col) {
            if (col > 0)
                out[used++] = ',';
            const Carnet::Cell cell = carnet.cell(col, row);
            if (cell.kind == Carnet::Cell::Kind::Number) {
                char* p = out.data() + used;
                // Eleven bytes always hold an int32 in decimal, so to_chars cannot fail here; used
                // moves to just past the digits.
                used = static_cast<std::size_t>(
                    std::to_chars(p, p + kWidestNumber, cell.number).ptr - out.data());
            } else if (cell.kind == Carnet::Cell::Kind::Text) {
                std::string_view text = cell.text;
                if (needsQuotes(text)) {
                    field.clear();
                    appendCsvField(field, text);
                    text = field;
                }
                // A text can outrun a number's room, so the buffer grows again for it, keeping the
                // worst case for the rest of the row.
                if (out.size() < used + text.size() + worst)
                    out.resize(std::max(out.size() * 2, used + text.size() + worst));
                for (char c : text)
                    out[used++] = c;
            }
        }
        out[used++] = '\r';
        out[used++] = '\n';
    }
    // Trims the unused tail; with nothing written (lastWrittenRow -1) the result is empty.
    out.resize(used);
    return out;
}

} // namespace quendrilo::replay
