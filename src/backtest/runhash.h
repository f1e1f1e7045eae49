#pragma once

#include "backtest/job.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::backtest {

// The run hash: what tells which run a record belongs to, the same for a
// run played on one machine and for any split of it into shards, on any
// system. It is the content hash (input/contenthash.h) of the run's
// canonical text, as 16 hexadecimal digits. The canonical text holds what
// decides the run's records, one "key value" line each, LF-ended, in this
// order:
//
//   quendrilo run 1                 the canonical text's own version
//   command simulate                or backtest
//   sessions M                      simulate: M, or "open" when the run
//                                   is cut by --first-session
//   seed S                          simulate
//   entries N                       the entries per session
//   follow nr,pm,eo                 the pairs followed, in this order, or "none"
//   stop-loss nr=L,pm=L,eo=L        every pair's limit, 0 for none
//   bankroll B                      each rule's value, or "none"
//   table-max T
//   target W
//   quit-on-alarm yes               or no
//   compare flat                    only with a flat player beside the
//                                   method (its columns in the records)
//   records V                       the records' format (kRecordsVersion)
//   file BYTES HASH                 backtest: each file in order, its
//                                   length and its bytes' content hash
//
// and nothing else: not the shard, the number of jobs, the output files,
// --unit (the records stay in units) nor a file's name or folder. A
// change of what a line holds, or of the lines, raises kRunTextVersion.
inline constexpr int kRunTextVersion = 1;

// What the run hash knows of a backtest's input file: its bytes.
struct InputBytes {
    std::uint64_t size = 0;
    std::uint64_t hash = 0; // their content hash
};

std::string runText(const SimulateOptions& options, std::uint64_t seed);
std::string runText(const BacktestOptions& options, const std::vector<InputBytes>& files);

// The run hash of a canonical text.
std::string runHash(std::string_view runText);

} // namespace quendrilo::backtest
