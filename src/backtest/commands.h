#pragma once

#include "backtest/job.h"
#include "input/inputreader.h"

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// The commands: a run's summary on standard output, its records and its
// figures per entry in the files named (all or nothing), its failure on
// standard error, and its progress line on `progress` when that is a
// terminal. Each returns the command's exit status.

// Cuts each file into consecutive sessions and plays them (playBacktest).
int runBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                std::ostream& out, std::ostream& err, std::FILE* progress);

// Plays sessions of uniformly drawn entries (playSimulation).
int runSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err,
                std::FILE* progress);

// What `quendrilo summary` takes: files of records, and the money unit.
// The records say which pairs the run followed and their limits: given,
// --follow and --stop-loss must say the same.
struct SummaryOptions {
    std::vector<std::string> files; // "-" is standard input
    std::optional<PerPair<bool>> follow;
    std::optional<PerPair<std::int32_t>> stopLoss;
    std::optional<MoneyUnit> unit;
};

// Reads the records of backtests or simulations and prints the summary the
// run that wrote them printed. Records of runs with other settings, or
// that other options contradict, are refused.
int runSummary(const SummaryOptions& options, const files::ReadFunction& standardInput,
               std::ostream& out, std::ostream& err);

} // namespace quendrilo::backtest
