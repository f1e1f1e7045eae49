// Reading and writing descriptors on a POSIX system.
#include "system/systemio.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quendrilo::files {

int openForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int openForWriting(const std::string& path)
{
    // Without O_CREAT or O_TRUNC the file must exist and keeps its contents; O_NOCTTY keeps a
    // terminal from becoming controlling.
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

std::ptrdiff_t readDescriptor(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // A non-blocking descriptor with nothing yet: wait for input.
        pollfd p{fd, POLLIN, 0};
        // With no timeout, poll blocks until input, hangup or error, then the read is tried again;
        // an interrupted poll retries too.
        if (::poll(&p, 1, -1) < 0 && errno != EINTR)
            return -1;
    }
}

std::ptrdiff_t writeDescriptor(int fd, const char* data, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool closeDescriptor(int fd)
{
    return ::close(fd) == 0;
}

std::string folderOf(const std::string& path)
{
    // With no '/', rfind gives npos and npos + 1 wraps to 0, giving ""; otherwise the '/' is kept.
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace quendrilo::files
