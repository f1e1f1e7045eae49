#include "files/outputfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrilo::files {

namespace {

bool writeAll(int fd, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string cannotWrite(const std::string& path)
{
    return "cannot write '" + path + "': " + std::strerror(errno);
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(const Sink&)>& produce,
                         std::string& error)
{
    // A link is followed, so that the file it names is replaced, not the link.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a pipe (/dev/null, /dev/stdout, a FIFO) cannot be
        // replaced by renaming: it is written as it stands.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        const bool ok =
            fd >= 0 && produce([fd](std::string_view piece) { return writeAll(fd, piece); });
        if (!ok)
            error = cannotWrite(path);
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            error = cannotWrite(path);
            return false;
        }
        return ok;
    }

    const std::size_t slash = target.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmp = dir + "/." + base + ".XXXXXX";

    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = cannotWrite(path);
        return false;
    }
    // mkstemp makes the file private: keep the mode of the file replaced,
    // or give the one a new file would get.
    if (exists) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    bool ok =
        produce([fd](std::string_view piece) { return writeAll(fd, piece); }) && ::fsync(fd) == 0;
    if (!ok)
        error = cannotWrite(path);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = cannotWrite(path);
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = cannotWrite(path);
    }
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

} // namespace quendrilo::files
