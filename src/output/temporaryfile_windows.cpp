// The temporary file on Windows: made with CreateFileW, put in place with
// MoveFileExW, and removed by a console control handler when Ctrl+C,
// Ctrl+Break or the closing of the console ends the process meanwhile.
#include "output/temporaryfile.h"

#include "output/temporaryname.h"
#include "system/windowscalls.h"

#include <cerrno>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quendrilo::files {

namespace {

// The control handler runs on a thread of its own, which the system starts
// for it: this lock keeps it and the renaming or removal of the file apart.
// The handler, once installed, stays for the life of the process (doing
// nothing when no file is made): installing and removing it takes the
// console's own lock, which the system holds while it calls the handler.
std::mutex gLock;
std::wstring gPath; // the file the handler removes; empty when none
bool gSlotTaken = false;

BOOL WINAPI removeTemporary(DWORD)
{
    const std::lock_guard lock(gLock);
    if (!gPath.empty()) {
        // The file is open with FILE_SHARE_DELETE: it goes as the process
        // ends and its descriptor is closed.
        ::DeleteFileW(gPath.c_str());
        gPath.clear();
    }
    return FALSE; // the next handler, at last the system's, ends the process
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (fd_ >= 0)
        ::_close(fd_);
    if (!path_.empty()) {
        const std::lock_guard lock(gLock);
        ::DeleteFileW(widePath(path_).c_str());
        path_.clear();
        if (guarded_)
            forget();
    }
}

bool TemporaryFile::create(const std::string& folder, mode_t)
{
    // Windows files have no mode: a new file gets what its folder gives.
    TemporaryNames names(folder, std::random_device{}());

    static const bool handled = ::SetConsoleCtrlHandler(removeTemporary, TRUE) != 0;
    const std::lock_guard lock(gLock);
    const bool guard = handled && !gSlotTaken;
    gSlotTaken = gSlotTaken || guard;
    int reason = EEXIST;
    for (int attempt = 0; attempt < TemporaryNames::kTries && reason == EEXIST; ++attempt) {
        const std::string& path = names.next();
        const std::wstring wide = widePath(path);
        const HANDLE handle =
            ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            reason = errnoOf(::GetLastError());
            continue;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(handle);
            ::DeleteFileW(wide.c_str());
            reason = EMFILE;
            continue;
        }
        fd_ = fd;
        path_ = path;
        guarded_ = guard;
        if (guard)
            gPath = wide;
        return true;
    }
    if (guard)
        gSlotTaken = false;
    errno = reason;
    return false;
}

bool TemporaryFile::close()
{
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::_close(fd) == 0;
}

bool TemporaryFile::renameTo(const std::string& target)
{
    const std::lock_guard lock(gLock);
    if (guarded_ && gPath.empty()) {
        errno = EINTR; // the control handler has removed it: the process is ending
        return false;
    }
    if (!::MoveFileExW(widePath(path_).c_str(), widePath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        setErrnoFromLastError();
        return false;
    }
    path_.clear();
    forget();
    return true;
}

bool TemporaryFile::renameToNew(const std::string& target)
{
    const std::lock_guard lock(gLock);
    if (guarded_ && gPath.empty()) {
        errno = EINTR;
        return false;
    }
    if (!::MoveFileExW(widePath(path_).c_str(), widePath(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
        setErrnoFromLastError();
        return false;
    }
    path_.clear();
    forget();
    return true;
}

int TemporaryFile::releaseDescriptor()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void TemporaryFile::forget()
{
    // Called with gLock held.
    path_.clear();
    if (guarded_) {
        gPath.clear();
        gSlotTaken = false;
        guarded_ = false;
    }
}

} // namespace quendrilo::files
