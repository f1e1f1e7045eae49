#pragma once

#include "play/session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::backtest {

// Where a session came from: its source (a file name as given, or
// "seed:S"), its number within the source and the position of its first
// entry there, both 1-based; and the run it belongs to (its run hash, see
// runhash.h; empty when not known).
struct SessionPlace {
    std::string_view source;
    std::uint64_t session = 0;
    std::uint64_t first = 0;
    std::string_view run;
};

// The version of the records' format, which the run hash holds: raised
// with every change of the columns or of what they mean.
inline constexpr int kRecordsVersion = 4;

// What every record of a run says of the run: the pairs it followed and
// their stop-loss limits, in the options' own syntax ("nr,eo", and
// "nr=10,eo=5" for the pairs with a limit; each empty for none).
struct RunColumns {
    explicit RunColumns(const Settings& settings);

    std::string follow;
    std::string stopLoss;
};

// Whether a record's source is a simulation's ("seed:S"): its spins were
// drawn by this program.
bool isDrawnSource(std::string_view source);

// The CSV of a backtest (RFC 4180, CRLF line ends): the header, then one
// record per session. The columns that came with later versions follow
// the older ones, so that what reads the older ones by position reads
// them still. With a flat player beside the method (Compare::Flat, and a
// result with its figures), its columns follow all the others:
// flat_total_final, flat_total_low, flat_total_staked, flat_total_var37,
// flat_ended, flat_end_reason, flat_bankroll_needed.
void appendRecordsHeader(std::string& out, Compare compare = Compare::None);
void appendRecord(std::string& out, const SessionPlace& place, const SessionResult& r,
                  const RunColumns& run);

// Where a record read back comes from: its source and its number there,
// the run it belongs to (empty when not known), and whether its spins
// were drawn. The text is that of the record's fields.
struct RecordOrigin {
    std::string_view source;
    std::uint64_t session = 0;
    std::string_view run;
    bool drawn = false;
};

// Reads the records back, each column found by its name in the header:
// every figure of a session's result, as the summary adds them up, and
// the run's settings, the same in every record read (of one file or of
// several, each with its header), and the flat player's figures where the
// records have them: records with them and records without are those of
// two runs, and refused.
class RecordReader {
public:
    // The header's fields: what is wrong with them, or nothing.
    std::string header(const std::vector<std::string>& fields);
    // Whether `fields` are the header again (as where files of records
    // were put one after the other).
    bool isHeader(const std::vector<std::string>& fields) const { return fields == header_; }
    // Whether `fields` start as the header of records do: another header
    // (read it with header()), where files of two runs were put one after
    // the other.
    static bool startsAsHeader(const std::vector<std::string>& fields);
    // A record's fields into `r`, and where it comes from: what is wrong
    // with them, or nothing. A record whose settings are not those of the
    // records before, or whose totals are not the sums of its followed
    // pairs', is refused.
    std::string record(const std::vector<std::string>& fields, SessionResult& r,
                       RecordOrigin& origin);

    // The settings of the records, once one was read.
    const std::optional<Settings>& settings() const { return settings_; }

private:
    std::string readSettings(std::string_view follow, std::string_view stopLoss);

    std::vector<std::string> header_;
    std::vector<std::size_t> placeOf_; // each column's place among the fields
    std::optional<bool> flat_;         // whether the records have the flat player's columns
    std::optional<Settings> settings_;
    RunColumns text_{Settings{}}; // the settings as the last record wrote them
};

} // namespace quendrilo::backtest
