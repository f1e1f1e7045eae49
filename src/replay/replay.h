#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace quendrilo::replay {

struct Options {
    std::string input;                 // a file, or "-" for standard input
    std::optional<std::string> carnet; // where the CSV goes; standard output if unset
    std::array<bool, 3> follow{true, false, false};
    std::array<std::int32_t, 3> stopLoss{0, 0, 0};
};

// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // a file that cannot be read or written
inline constexpr int kExitUsage = 2;   // bad options or a refused input

// Plays every spin of the input through a fresh run, with no window, and
// writes the notebook. Messages the run raises go to `err`, one line each.
int runReplay(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace quendrilo::replay
