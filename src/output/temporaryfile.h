#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace quendrilo::files {

// The temporary file a replaced file is written to first, in the same
// folder, with a short hidden name (".quendrilo-" and six random letters,
// so that any name the folder can hold can be replaced). It is removed when
// it goes out of scope unless it was renamed over its target; and while it
// exists, a signal that ends the process and is not ignored (SIGHUP,
// SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGXFSZ) removes it,
// with every other temporary file of the process, then ends the process
// with the signal's default action. Up to 16 files that exist at once are
// covered so, far more than a command makes (one per output); one made
// beyond them is only removed at the end of its scope. A signal that comes
// before renameTo() or renameToNew() has renamed the file wins: the file
// is removed and the target stays as it was. On Windows
// (temporaryfile_windows.cpp) Ctrl+C, Ctrl+Break and the closing of the
// console do the same, through a console control handler.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // Creates it in `folder` ("" for the current folder, else a path that
    // ends with '/'), open for writing, with `mode` less the umask. False,
    // with errno set, on failure.
    bool create(const std::string& folder, mode_t mode);

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Closes it (it stays on disk). False, with errno set, on failure.
    bool close();

    // Renames it over `target`; from then on it is not removed. False, with
    // errno set, on failure.
    bool renameTo(const std::string& target);

    // Renames it to `target` unless a file has that name already (false,
    // errno EEXIST); from then on it is not removed.
    bool renameToNew(const std::string& target);

    // Hands its descriptor over to the caller, who closes it.
    int releaseDescriptor();

    // The slot of a file the signal handlers do not know of.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

private:
    void forget();

    std::string path_;
    int fd_ = -1;
    std::size_t slot_ = kNoSlot; // where the signal handlers find its name
};

} // namespace quendrilo::files
