#pragma once

#include "backtest/session.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quendrilo::backtest {

// Where a session came from: its source (a file name as given, or
// "seed:S"), its number within the source and the position of its first
// entry there, both 1-based.
struct SessionPlace {
    std::string_view source;
    std::uint64_t session = 0;
    std::uint64_t first = 0;
};

// The CSV of a backtest (RFC 4180, CRLF line ends): the header, then one
// record per session.
void appendRecordsHeader(std::string& out);
void appendRecord(std::string& out, const SessionPlace& place, const SessionResult& r);

} // namespace quendrilo::backtest
