/*
 * Converts UTF-8 paths into the wide strings that the Windows calls take, and turns a Windows
 * error code into the nearest errno value so that callers can report failures the POSIX way.
 * setErrnoFromLastError reads GetLastError, so it has to run right after the failing call, before
 * another call can overwrite the error.
 */
#include "system/windowscalls.h"

#include <cerrno>

#include <windows.h>

namespace quendrilo::files {

std::wstring widePath(const std::string& path)
{
    if (path.empty())
        return {};
    const int size = static_cast<int>(path.size());
    // The first call has no buffer and only measures the wide length; the second call fills a
    // string of exactly that length. Passing the byte count rather than -1 keeps the terminator
    // out of the count, so the result has no trailing L'\0'. Text that fails to convert gives an
    // empty path.
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), size, nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring result(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.data(), size, result.data(), wide);
    return result;
}

int errnoOf(unsigned long windowsError)
{
    switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_INVALID_HANDLE: return EBADF;
    // Any code not listed falls back to EIO.
    default: return EIO;
    }
}

void setErrnoFromLastError()
{
    errno = errnoOf(::GetLastError());
}

} // namespace quendrilo::files
