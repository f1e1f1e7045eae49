#pragma once

#include "replay/replay.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace quendrilo::cli {

enum class Mode { Window, Replay, Help, Version, UsageError };

struct CommandLine {
    Mode mode = Mode::Window;
    replay::Options options;
    std::string error; // for UsageError: what was wrong, one line
};

// The arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

// The whole command line but for the window: help, version, usage errors
// and the replay. `in` is standard input.
int commandLineMain(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace quendrilo::cli
