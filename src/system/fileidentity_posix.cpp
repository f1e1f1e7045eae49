// The identity of a file on a POSIX system: its device and its inode.
#include "system/fileidentity.h"

#include "system/systemio.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quendrilo::files {

namespace {

// Device and inode make the identity; size is kept only for a regular file, 0 for a folder, device
// or pipe.
FileFacts factsOf(const struct stat& st)
{
    FileFacts facts;
    facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    facts.regular = S_ISREG(st.st_mode);
    facts.size = facts.regular ? static_cast<std::uint64_t>(st.st_size) : 0;
    return facts;
}

} // namespace

std::optional<FileFacts> factsOfPath(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link stands for the file it points to; on failure errno is
    // left as stat set it.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return factsOf(st);
}

std::optional<FileFacts> factsOfDescriptor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return factsOf(st);
}

std::string comparableName(const std::string& path)
{
    // The part after the last '/', unchanged, since names are compared byte for byte; a path
    // ending in '/' gives "".
    return path.substr(folderOf(path).size());
}

bool folderWritable(const std::string& folder)
{
    // Making a file in a folder needs both write and search permission on it.
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace quendrilo::files
