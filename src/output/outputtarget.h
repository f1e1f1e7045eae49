#pragma once

// What the output file's two halves share: each system says what an
// output's name stands for (outputfile_posix.cpp, outputfile_windows.cpp),
// and the checks of checkOutput() are made on that the same on every
// system (outputcheck.cpp).

#include <cstdint>
#include <optional>
#include <string>

namespace quendrilo::files {

// Where an output's name ends once its links are followed.
struct OutputTarget {
    std::optional<int> descriptor; // one of this process's descriptors (/dev/stdout, ...)
    std::string path;              // otherwise the file itself
    bool exists = false;
    bool regular = false; // a regular file: not a folder, a device, a terminal or a pipe
    std::uint64_t size = 0;
};

// False with errno set when the name cannot be followed.
bool resolveOutput(const std::string& given, OutputTarget& target);

// Why the output `given`, the file `target` once its links are followed,
// cannot be written where it is: its folder cannot be written.
std::string folderNotWritableText(const std::string& given, const std::string& target);

} // namespace quendrilo::files
