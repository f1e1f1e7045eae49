#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quendrilo::files {

// An output file of a command, and the option that names it.
struct CommandOutput {
    std::string option; // "--csv"
    std::string name;   // "-" is standard output
};

// The files a command names, checked together before it reads any of them.
struct CommandFiles {
    std::vector<std::string> inputs; // "-" is standard input
    std::vector<CommandOutput> outputs;
    bool force = false; // replace a file that is not one of this program's
    // Whether the command writes its results to standard output (a
    // replay's notebook, a summary, records with --csv -) and to standard
    // error (a replay's alarms and capacity message, a summary beside
    // records on standard output). What it writes there besides, its
    // messages of failure and a progress line (on a terminal only), does
    // not count.
    bool resultsToStandardOutput = false;
    bool resultsToStandardError = false;
};

// Why a command's files are refused: one line for standard error
// ("quendrilo: ..."), empty when standard error is one of the files read
// (nothing is written to it then), and the command's exit status.
struct FilesRefusal {
    std::string message;
    int status = 0;
};

// Refuses, with exit status 2, an input given twice (standard input, or
// one regular file under one name or two), an output given twice (standard
// output, or one file under one name or two), an output that
// checkOutput() refuses as one of the inputs (through a descriptor too:
// /dev/stdout, /dev/fd/N) or as another program's file, and standard
// output or standard error, when the command writes its results there,
// that is one of the inputs; with status 1, an output that cannot be
// written where it is. Standard input, output and error are the files
// open as descriptors 0, 1 and 2; a terminal, a pipe or a device is never
// refused.
std::optional<FilesRefusal> checkCommandFiles(const CommandFiles& files);

} // namespace quendrilo::files
