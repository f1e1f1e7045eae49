#pragma once

#include "files/inputreader.h"
#include "run/run.h"

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// The longest session: a run of this many entries never meets the
// capacity stop.
inline constexpr std::int32_t kMaxSession = Run::LIMIT;

struct Common {
    Settings settings;
    unsigned jobs = 0;              // worker threads; 0: the machine's hardware threads
    std::optional<std::string> csv; // where the per-session records go
    bool force = false;             // replace a read-only CSV file
};

struct BacktestOptions {
    std::vector<std::string> files; // "-" is standard input
    std::int32_t session = kMaxSession;
    Common common;
};

struct SimulateOptions {
    std::uint64_t sessions = 0;
    std::int32_t spins = 0;
    std::optional<std::uint64_t> seed; // from the clock if unset
    Common common;
};

// Cuts each file into consecutive sessions of `session` entries (the last
// one may be shorter) and plays each through a fresh run. Prints the
// summary on `out`, writes the records to the CSV file, reports on `err`,
// and draws the progress line on `progress` when that is a terminal.
// Returns the command's exit status.
int runBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                std::ostream& out, std::ostream& err, std::FILE* progress);

// Plays `sessions` sessions of `spins` uniformly drawn entries.
int runSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err,
                std::FILE* progress);

// The seed a simulation takes when none is given.
std::uint64_t seedFromClock();

} // namespace quendrilo::backtest
