#pragma once

#include "run/carnet.h"

#include <functional>
#include <string>
#include <string_view>

namespace quendrilo::files {

// Takes output piece by piece; false means it could not, and stops the writer.
using Sink = std::function<bool(std::string_view)>;

// The notebook as CSV (RFC 4180, CRLF line ends): one record per grid row
// from the header to the last row written, columns 0 to 34, each cell as
// the grid shows it. A row never written is a record of empty cells.
// Handed to `sink` in pieces of some tens of kilobytes; false if the sink
// failed.
bool writeCarnetCsv(const Carnet& carnet, const Sink& sink);
std::string carnetCsv(const Carnet& carnet);

// Appends one field, quoted when it holds a comma, a quote or a line end.
void appendCsvField(std::string& out, std::string_view field);

// The first columns of the records of backtests and simulations, which
// every version of them starts with: later columns are only ever added at
// the end.
inline constexpr std::string_view kRecordsFirstColumns = "source,session,first,entries,rows";

// The columns of the figures per entry of backtests and simulations, and
// those that follow with a flat player beside the method.
inline constexpr std::string_view kPerEntryColumns = "entry,playing,p05,median,p95";
inline constexpr std::string_view kPerEntryFlatColumns = ",flat_p05,flat_median,flat_p95";

// What a summary state file of backtests and simulations starts with,
// whatever its version (backtest/statefile.h): the one file this program
// writes that is not CSV.
inline constexpr std::string_view kStateStart = "quendrilo summary state";

// Whether `start`, the first bytes of a file, is the start of a CSV file
// this program writes, or has written: the notebook (its header record) or
// records of backtests and simulations (kRecordsFirstColumns, then more)
// or their figures per entry (kPerEntryColumns, and kPerEntryFlatColumns
// or not); or of its summary state (kStateStart).
bool isOwnCsvStart(std::string_view start);

} // namespace quendrilo::files
