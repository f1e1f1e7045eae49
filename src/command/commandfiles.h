#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quendrilo::files {

// The files a command names, checked together before it reads any of them.
struct CommandFiles {
    std::vector<std::string> inputs;  // "-" is standard input
    std::vector<std::string> outputs; // "-" is standard output
    bool force = false;               // replace a file that is not one of this program's
};

// Why a command's files are refused: one line for standard error
// ("quendrilo: ..."), and the command's exit status.
struct FilesRefusal {
    std::string message;
    int status = 0;
};

// Refuses, with exit status 2, an input given twice (standard input, or
// one regular file under one name or two), an output given twice (standard
// output, or one file under one name or two) and an output that
// checkOutput() refuses as one of the inputs or as another program's file;
// with status 1, an output that cannot be written where it is. Standard
// input is the file open as descriptor 0.
std::optional<FilesRefusal> checkCommandFiles(const CommandFiles& files);

} // namespace quendrilo::files
