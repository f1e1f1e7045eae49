#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quendrilo::files {

// The identity of a file: two names, or a name and an open descriptor,
// stand for the same file exactly when their identities are equal. On
// POSIX systems it is the device and the inode (fileidentity_posix.cpp);
// on Windows, the volume's serial number and the file's index
// (fileidentity_windows.cpp).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    // Always, but for a Windows handle whose volume the system does not
    // tell (wine's, of a file a shell opened for the program): such a
    // file is told by its index alone.
    bool volumeKnown = true;

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.index == b.index && (a.volume == b.volume || !a.volumeKnown || !b.volumeKnown);
    }
};

// What the checks of a command's files need to know of one.
struct FileFacts {
    FileIdentity identity;
    bool regular = false;   // a regular file: not a folder, a device, a terminal or a pipe
    std::uint64_t size = 0; // of a regular file
};

// The file `path` names, its links followed; nothing, with errno set, when
// there is none or it cannot be reached.
std::optional<FileFacts> factsOfPath(const std::string& path);

// The file open as this process's descriptor `fd`; nothing, with errno
// set, when the descriptor is not open.
std::optional<FileFacts> factsOfDescriptor(int fd);

// The name `path` ends with (after its folder, folderOf()) in the form the
// system compares names in a folder: two names of one folder are of one
// file exactly when these are equal. As it is on POSIX systems; on
// Windows, whatever its case, and without the dots and spaces it ends
// with, which the system drops.
std::string comparableName(const std::string& path);

// Whether `path` names the file open as `fd`: false when it names another
// file, or none (replaced or removed since `fd` was opened), or either
// cannot be known.
bool namesDescriptor(const std::string& path, int fd);

// Whether this process may create a file in `folder` ("" for the current
// folder, else a path that ends with '/'); errno set when not.
bool folderWritable(const std::string& folder);

} // namespace quendrilo::files
