#pragma once

#include "files/inputreader.h"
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
// and the replay. `standardInput` is what "-" reads (the program passes
// files::descriptorReader(0)). Running out of memory is one line on `err`
// and kExitFailure.
int commandLineMain(const CommandLine& cl, const files::ReadFunction& standardInput,
                    std::ostream& out, std::ostream& err);
// The same, standard input read from a stream.
int commandLineMain(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace quendrilo::cli
