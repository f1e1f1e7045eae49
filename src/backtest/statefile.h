#pragma once

#include "backtest/job.h"
#include "figures/summarystate.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quendrilo::backtest {

// The state file `--state OUT` writes: a run's (or a shard's) summary
// state (SummaryState) and the part of the run it holds (RunPart), so that
// `quendrilo summary` adds the states of a run's shards up to the run's
// summary without their records. A text of ASCII lines, each ended by a
// line feed alone on every system, each a key and its values separated by
// single blanks, in this order (version 1):
//
//   quendrilo summary state 1       the format and its version
//   run 5d4c0a1b2c3d4e5f            the run hash (runhash.h), or "none"
//   of 2000                         the run's sessions M, or "open" (a part
//                                   cut by --first-session)
//   shard 3/8                       I/N, or "none"
//   range 750 1000                  the sessions held, numbered from 0 over
//                                   the whole run, the first and one past
//                                   the last (sessions 751 to 1000)
//   follow nr,pm,eo                 the pairs followed, or "none"
//   stop-loss nr=0,pm=0,eo=200      every pair's limit
//   spins drawn                     or "recorded": where the spins of the
//                                   sessions counted came from ("drawn"
//                                   when there are none)
//   compare none                    or "flat": a flat player beside the
//                                   method (--compare flat)
//   sessions 250                    the sessions, entries and notebook rows
//   entries 50000                   played, saturated ones included, and
//   rows 49800                      the entries of those counted (the
//   counted-entries 49000           sessions not saturated)
//   ended none 20 saturated 0 target 100 bankroll 120 table_max 0 alarm 10
//                                   the sessions each reason ended ("none":
//                                   played to their end)
//   ruined-within 100 3 1000 120    the ruined within 100 and 1000 entries
//   line total stopped 12 lowest -500 highest-stake 109 result -4000 staked 123456 var37 98765
//   bins total COUNT LEAST GREATEST VALUE:N ...
//                                   for the total, then each followed pair
//                                   (nr, pm, eo): its sums, whole numbers
//                                   in decimal (var37 "overflow" once it
//                                   passed 128 bits), then its final
//                                   balances in bins (figures/bins.h): their
//                                   count, least and greatest, then each
//                                   bin that holds any, in order, named by
//                                   the least value of the bin, and its count
//   bankroll-needed COUNT LEAST GREATEST VALUE:N ...
//   bankroll-ruined COUNT LEAST GREATEST VALUE:N ...
//                                   the bankroll needed in bins, apart for
//                                   the sessions the bankroll ended
//   flat-ended none 0 saturated 0 target 3 bankroll 247 table_max 0 alarm 0
//   flat-ruined-within 100 0 1000 247
//   line flat stopped 0 lowest -300 highest-stake 0 result ... staked ... var37 ...
//   bins flat COUNT LEAST GREATEST VALUE:N ...
//   flat-bankroll-needed COUNT LEAST GREATEST VALUE:N ...
//   flat-bankroll-ruined COUNT LEAST GREATEST VALUE:N ...
//                                   with compare flat only: the flat
//                                   player's figures, as the method's
//   end 0123456789abcdef            the content hash (input/contenthash.h)
//                                   of every byte before this line
//
// Its size is bounded whatever the sessions: at most some 11,000 bins
// (1856 a distribution), under 400 KB. A change of the lines or of what
// they hold raises kStateVersion.
inline constexpr int kStateVersion = 1;

// The most bytes a state file may hold.
inline constexpr std::size_t kMaxStateBytes = 1 << 20;

// What a state file holds.
struct StateFile {
    RunPart part;
    SummaryState summary;
};

// A state file's bytes.
std::string stateText(const RunPart& part, const SummaryState& state);

// Whether `start`, a file's first bytes, is that of a state file of any
// version.
bool isStateStart(std::string_view start);

// Reads a state file's bytes into `into`: what is wrong with them (one
// line: another version, cut short or damaged, or not written by this
// program), or nothing.
std::string readState(std::string_view text, StateFile& into);

} // namespace quendrilo::backtest
