#include "output/outputfile.h"
#include "output/outputtarget.h"
#include "output/outputwriter.h"

#include "output/temporaryfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrilo::files {

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// The descriptor `path` names, if it names one of this process's own.
std::optional<int> descriptorOf(std::string_view path)
{
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (!path.starts_with(folder))
            continue;
        const std::string_view digits = path.substr(folder.size());
        int fd = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (ec == std::errc() && end == digits.data() + digits.size() && digits.front() != '-')
            return fd;
    }
    return std::nullopt;
}

// Where a path ends once its links are followed.
struct Target {
    std::optional<int> descriptor; // a descriptor of this process
    std::string path;              // otherwise, the file itself
    bool exists = false;
    struct stat st {};
};

// False with errno set when the path cannot be followed.
bool resolve(const std::string& given, Target& target)
{
    std::string path = given;
    for (int links = 0;; ++links) {
        if ((target.descriptor = descriptorOf(path)))
            return true;
        if (::lstat(path.c_str(), &target.st) != 0) {
            if (errno != ENOENT)
                return false;
            target.path = path; // nothing there yet: it is created
            return true;
        }
        if (!S_ISLNK(target.st.st_mode)) {
            target.path = path;
            target.exists = true;
            return true;
        }
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) == link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        path = link.starts_with('/') ? link : folderOf(path) + link;
    }
}

bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the permission bits let this process's effective user write to
// the file; root only needs one write bit, whoever it is for.
bool writableByBits(const struct stat& st)
{
    const uid_t uid = ::geteuid();
    if (uid == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (st.st_uid == uid)
        return (st.st_mode & S_IWUSR) != 0;
    if (inGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

// A regular file, or a new one, written to a temporary file beside it
// that then takes its name.
WriteStatus replace(OutputWriter& writer, const Target& target)
{
    TemporaryFile temp;
    // A new file gets the mode the system gives; one replaced is made
    // private at first, until it has the mode of the file it replaces.
    if (!temp.create(folderOf(target.path), target.exists ? 0600 : 0666)) {
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            return writer.fail(errno);
        return writer.folderNotWritable(target.path);
    }
    if (target.exists) {
        // Owner and group first: changing them clears the set-user-ID
        // and set-group-ID bits, which the mode then puts back.
        if (::fchown(temp.fd(), target.st.st_uid, target.st.st_gid) != 0)
            (void)!::fchown(temp.fd(), static_cast<uid_t>(-1), target.st.st_gid);
        if (::fchmod(temp.fd(), target.st.st_mode & 07777) != 0)
            return writer.fail(errno);
    }
    if (!writer.produceTo(temp.fd()) || ::fsync(temp.fd()) != 0 || !temp.close() ||
        !temp.renameTo(target.path))
        return writer.fail(errno);
    return WriteStatus::Written;
}

} // namespace

bool resolveOutput(const std::string& given, OutputTarget& output)
{
    Target target;
    if (!resolve(given, target))
        return false;
    output.descriptor = target.descriptor;
    output.path = target.path;
    output.exists = target.exists;
    output.regular = target.exists && S_ISREG(target.st.st_mode);
    output.size = static_cast<std::uint64_t>(target.st.st_size);
    return true;
}

WriteStatus writeFileAtomically(const std::string& path, const Producer& produce,
                                const WriteOptions& options, std::string& error)
{
    OutputWriter writer(path, produce, error);
    Target target;
    if (!resolve(path, target))
        return writer.fail(errno);
    if (target.descriptor)
        return writer.toDescriptor(*target.descriptor);
    if (target.exists && !S_ISREG(target.st.st_mode))
        return writer.inPlace(target.path);
    if (target.exists && !options.force && !writableByBits(target.st))
        return writer.readOnly();
    return replace(writer, target);
}

} // namespace quendrilo::files
