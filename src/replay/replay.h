#pragma once

#include "replay/csv.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quendrilo::replay {

struct Options {
    std::string input;                 // a file, or "-" for standard input
    std::optional<std::string> carnet; // where the CSV goes; standard output if unset
    std::array<bool, 3> follow{true, false, false};
    std::array<std::int32_t, 3> stopLoss{0, 0, 0};
};

enum class Mode { Window, Replay, Help, Version, UsageError };

struct CommandLine {
    Mode mode = Mode::Window;
    Options options;
    std::string error; // for UsageError: what was wrong, one line
};

// The arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // a file that cannot be read or written
inline constexpr int kExitUsage = 2;   // bad options or a refused input

// Plays every spin of the input through a fresh run, with no window, and
// writes the notebook. Messages the run raises go to `err`, one line each.
int runReplay(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// The whole command line but for the window: help, version, usage errors
// and the replay. `in` is standard input.
int commandLineMain(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err);

// Writes to `path` what `produce` hands to its sink, through a temporary
// file in the same folder that is renamed over `path` at the end: `path`
// holds either its old content or all of the new. A device or a pipe is
// written as it stands. On failure returns false with the reason in
// `error`; `produce` returns false when it failed itself.
bool writeFileAtomically(const std::string& path, const std::function<bool(const Sink&)>& produce,
                         std::string& error);

} // namespace quendrilo::replay
