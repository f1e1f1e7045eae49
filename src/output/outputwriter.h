#pragma once

// What the output file's two halves share to write: the output handed to
// a descriptor, to a file written as it stands, and the message of a
// failure. Each half keeps only how a file is replaced on its system
// (outputfile_posix.cpp, outputfile_windows.cpp).

#include "output/outputfile.h"

#include <string>

namespace quendrilo::files {

class OutputWriter {
public:
    // Writes what `produce` hands over for the output named `path`, and
    // says in `error` why it could not.
    OutputWriter(const std::string& path, const Producer& produce, std::string& error)
        : path_(path), produce_(produce), error_(error)
    {
    }

    const std::string& path() const { return path_; }

    // Says "cannot write 'PATH': REASON" (strerror(errorNumber)); Failed.
    WriteStatus fail(int errorNumber);

    // Says that the folder of `target` (the file the path ends at) cannot
    // be written; Failed.
    WriteStatus folderNotWritable(const std::string& target);

    // Says that the file is read-only; ReadOnly.
    WriteStatus readOnly();

    // Hands the output to `fd`; false, with errno set, if that failed.
    bool produceTo(int fd);

    // Writes the output through this process's descriptor `fd`, as it
    // stands, and leaves it open.
    WriteStatus toDescriptor(int fd);

    // Writes the output into the file `target` as it stands (a device, a
    // pipe), opened for it and closed again.
    WriteStatus inPlace(const std::string& target);

private:
    const std::string& path_;
    const Producer& produce_;
    std::string& error_;
};

} // namespace quendrilo::files
