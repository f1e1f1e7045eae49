#pragma once

#include "backtest/commands.h"
#include "input/inputreader.h"
#include "replay/replay.h"

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace quendrilo::cli {

enum class Mode { Window, Replay, Backtest, Simulate, Summary, Help, Version, UsageError };

struct CommandLine {
    Mode mode = Mode::Window;
    replay::Options options;            // Replay
    backtest::BacktestOptions backtest; // Backtest
    backtest::SimulateOptions simulate; // Simulate
    backtest::SummaryOptions summary;   // Summary
    std::string help;                   // Help: the text to show
    std::string error;                  // UsageError: what was wrong, one line
};

// The arguments after the program's name:
//   quendrilo replay FILE [options]      (also: quendrilo --replay FILE [options])
//   quendrilo backtest [options] FILE...
//   quendrilo simulate --sessions M --spins N [options]
//   quendrilo summary [options] FILE...
//   quendrilo --help | --version
// Anything else is the window's: Mode::Window, the arguments left for Qt
// (its standard options, such as -platform or -style) to take.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string versionText();

// The whole command line but for the window: help, version, usage errors
// and the headless commands. `standardInput` is what "-" reads (the program
// passes files::descriptorReader(0)); a long command draws its progress
// line on `progress` when that is a terminal (the program passes stderr).
// Running out of memory is one line on `err` and status 1.
int commandLineMain(const CommandLine& cl, const files::ReadFunction& standardInput,
                    std::ostream& out, std::ostream& err, std::FILE* progress = nullptr);
// The same, standard input read from a stream.
int commandLineMain(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace quendrilo::cli
