// Reading and writing files on Windows: names in UTF-8, every byte as it
// is (binary mode: no CRLF turned into LF, no end at a Ctrl+Z).
#include "system/systemio.h"

#include "system/windowscalls.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quendrilo::files {

int openForReading(const std::string& path)
{
    const std::wstring wide = widePath(path);
    const int fd = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0 && errno == EACCES) {
        // Windows refuses to open a folder; say so as other systems do.
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            errno = EISDIR;
    }
    return fd;
}

int openForWriting(const std::string& path)
{
    return ::_wopen(widePath(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

std::ptrdiff_t readDescriptor(int fd, char* buffer, std::size_t size)
{
    const auto most = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    const int n = ::_read(fd, buffer, most);
    if (n < 0 && errno == EPIPE)
        return 0; // the writing end of a pipe has closed: its end
    return n;
}

std::ptrdiff_t writeDescriptor(int fd, const char* data, std::size_t size)
{
    const auto most = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
    return ::_write(fd, data, most);
}

bool closeDescriptor(int fd)
{
    return ::_close(fd) == 0;
}

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of("/\\:") + 1);
}

} // namespace quendrilo::files
