// The temporary file on Windows: made with CreateFileW, put in place with
// MoveFileExW, and removed by a console control handler when Ctrl+C,
// Ctrl+Break or the closing of the console ends the process meanwhile.
#include "output/temporaryfile.h"

#include "output/temporaryname.h"
#include "system/windowscalls.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quendrilo::files {

namespace {

// The control handler runs on a thread of its own, which the system starts
// for it: this lock keeps it and the renaming or removal of the files
// apart. The handler, once installed, stays for the life of the process
// (doing nothing when no file is made): installing and removing it takes
// the console's own lock, which the system holds while it calls the
// handler.
std::mutex gLock;
constexpr std::size_t kSlots = 16;
std::array<std::wstring, kSlots> gPaths; // the files the handler removes; "" in a free slot
std::array<bool, kSlots> gTaken{};
bool gEnding = false; // the handler has run: nothing is renamed any more

BOOL WINAPI removeTemporaries(DWORD)
{
    const std::lock_guard lock(gLock);
    // Each file is open with FILE_SHARE_DELETE: it goes as the process
    // ends and its descriptor is closed.
    for (std::wstring& path : gPaths) {
        if (!path.empty())
            ::DeleteFileW(path.c_str());
        path.clear();
    }
    gEnding = true;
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
        forget();
    }
}

bool TemporaryFile::create(const std::string& folder, mode_t)
{
    // Windows files have no mode: a new file gets what its folder gives.
    TemporaryNames names(folder, std::random_device{}());

    static const bool handled = ::SetConsoleCtrlHandler(removeTemporaries, TRUE) != 0;
    const std::lock_guard lock(gLock);
    std::size_t slot = 0;
    while (slot < kSlots && gTaken[slot])
        ++slot;
    if (!handled || slot == kSlots)
        slot = kNoSlot;
    else
        gTaken[slot] = true;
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
        slot_ = slot;
        if (slot != kNoSlot)
            gPaths[slot] = wide;
        return true;
    }
    if (slot != kNoSlot)
        gTaken[slot] = false;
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
    if (gEnding) {
        errno = EINTR; // the control handler has removed the files: the process is ending
        return false;
    }
    if (!::MoveFileExW(widePath(path_).c_str(), widePath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        setErrnoFromLastError();
        return false;
    }
    forget();
    return true;
}

bool TemporaryFile::renameToNew(const std::string& target)
{
    const std::lock_guard lock(gLock);
    if (gEnding) {
        errno = EINTR;
        return false;
    }
    if (!::MoveFileExW(widePath(path_).c_str(), widePath(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
        setErrnoFromLastError();
        return false;
    }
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
    if (slot_ != kNoSlot) {
        gPaths[slot_].clear();
        gTaken[slot_] = false;
        slot_ = kNoSlot;
    }
}

} // namespace quendrilo::files
