/*
 * Writes the notebook grid as CSV and recognizes the first bytes of files this program writes.
 * writeCarnetCsv fills one reused buffer row by row and hands it to a sink in chunks, carnetCsv
 * gathers those chunks into one string, and isOwnCsvStart compares a file's start with the
 * notebook header (rendered once through carnetCsv) and with the fixed column lists of the other
 * outputs.
 */
#include "output/csv.h"

#include <algorithm>
#include <charconv>

namespace quendrilo::files {

namespace {

// Any text without these characters, the empty field included, is written bare.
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
    out += '"';
    // Each quote is doubled inside the quotes: a"b becomes "a""b".
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

bool writeCarnetCsv(const Carnet& carnet, const Sink& sink)
{
    // Numbers, the bulk of it, go straight into a buffer that is handed
    // on whenever it could not take another row.
    constexpr std::size_t kWidestNumber = 11; // -2147483648
    constexpr std::size_t kChunk = 64 * 1024;
    // The worst row without text is every column as a widest number plus a separator, and two
    // bytes for CRLF; one column has no separator, so one byte is spare.
    constexpr std::size_t kWorstRow = Carnet::USED_COLUMNS * (kWidestNumber + 1) + 2;

    // A row begun just under kChunk still fits without growing, so only long text makes room()
    // enlarge the buffer; it is never shrunk.
    std::string buf(kChunk + kWorstRow, '\0');
    std::string field;
    std::size_t used = 0;
    auto room = [&](std::size_t more) {
        if (buf.size() < used + more)
            buf.resize(used + more);
    };

    const int last = carnet.lastWrittenRow();
    for (int row = 0; row <= last; ++row) {
        // Flushing only before a row keeps every piece a whole number of records.
        if (used >= kChunk) {
            if (!sink(std::string_view(buf.data(), used)))
                return false;
            used = 0;
        }
        room(kWorstRow);
        for (int col = 0; col < Carnet::USED_COLUMNS; ++col) {
            if (col > 0)
                buf[used++] = ',';
            const Carnet::Cell cell = carnet.cell(col, row);
            if (cell.kind == Carnet::Cell::Kind::Number) {
                char* p = buf.data() + used;
                // to_chars returns the end of the digits written, at most kWidestNumber bytes,
                // which becomes the new fill level.
                used = static_cast<std::size_t>(
                    std::to_chars(p, p + kWidestNumber, cell.number).ptr - buf.data());
            } else if (cell.kind == Carnet::Cell::Kind::Text) {
                std::string_view text = cell.text;
                if (needsQuotes(text)) {
                    field.clear();
                    appendCsvField(field, text);
                    text = field;
                }
                // Text is counted on top of kWorstRow, so the row's remaining columns still fit
                // after it.
                room(text.size() + kWorstRow);
                for (char c : text)
                    buf[used++] = c;
            }
        }
        buf[used++] = '\r';
        buf[used++] = '\n';
    }
    // used is zero only when no row was written (last below zero); then the sink is never called
    // and true is returned.
    return used == 0 || sink(std::string_view(buf.data(), used));
}

std::string carnetCsv(const Carnet& carnet)
{
    std::string out;
    // The result is ignored because this sink never refuses a piece.
    writeCarnetCsv(carnet, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

bool isOwnCsvStart(std::string_view start)
{
    // Built on the first call from a fresh carnet given its header by HEADST(); its CRLF is part
    // of what must match.
    static const std::string notebookHeader = [] {
        Carnet carnet;
        carnet.HEADST();
        return carnetCsv(carnet);
    }();
    if (start.starts_with(notebookHeader))
        return true;
    if (start.starts_with(kStateStart))
        return true;
    // Per-entry figures: the columns, the flat ones or not, then the record's end; any other
    // column after them means another file.
    if (start.starts_with(kPerEntryColumns)) {
        std::string_view after = start.substr(kPerEntryColumns.size());
        if (after.starts_with(kPerEntryFlatColumns))
            after.remove_prefix(kPerEntryFlatColumns.size());
        return after.starts_with("\r\n");
    }
    if (!start.starts_with(kRecordsFirstColumns))
        return false;
    const std::string_view after = start.substr(kRecordsFirstColumns.size());
    // Records may gain columns at the end, so a comma or the line end must follow; "rowsx" does
    // not match.
    return after.starts_with(',') || after.starts_with("\r\n");
}

} // namespace quendrilo::files
