// The identity of a file on Windows: the serial number of its volume and
// its index there (GetFileInformationByHandle). A console, a pipe or a
// device has none: its identity is its kind, so that two of a kind (the
// console as standard output and as standard error) are told the same.
// Where the volume cannot be known, a file is told by its index alone.
#include "system/fileidentity.h"

#include "system/systemio.h"
#include "system/windowscalls.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <io.h>
#include <windows.h>

namespace quendrilo::files {

namespace {

std::optional<FileFacts> factsOfHandle(HANDLE handle)
{
    FileFacts facts;
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        setErrnoFromLastError();
        return std::nullopt;
    }
    if (type != FILE_TYPE_DISK) {
        facts.identity = {0, type};
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info)) {
        facts.identity = {info.dwVolumeSerialNumber,
                          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
        facts.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        if (facts.regular)
            facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        return facts;
    }
    // A handle whose volume the system cannot tell (wine's, of a file the
    // shell opened for the program): the file's index and kind alone.
    FILE_ID_INFO id{};
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) ||
        !::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
        setErrnoFromLastError();
        return std::nullopt;
    }
    // The index is the identifier's first 64 bits, as
    // GetFileInformationByHandle gives it.
    std::uint64_t index = 0;
    for (int i = 7; i >= 0; --i)
        index = (index << 8) | id.FileId.Identifier[i];
    facts.identity = {0, index, false};
    facts.regular = !standard.Directory;
    if (facts.regular)
        facts.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    return facts;
}

} // namespace

std::optional<FileFacts> factsOfPath(const std::string& path)
{
    // No access asked for: what a file is can be known even of one that
    // cannot be read. A folder opens only with backup semantics.
    const HANDLE handle = ::CreateFileW(
        widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return std::nullopt;
    }
    auto facts = factsOfHandle(handle);
    ::CloseHandle(handle);
    return facts;
}

std::optional<FileFacts> factsOfDescriptor(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return std::nullopt;
    }
    return factsOfHandle(handle);
}

std::string comparableName(const std::string& path)
{
    std::wstring name = widePath(path.substr(folderOf(path).size()));
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    if (name.empty())
        return {};
    // As NTFS compares names: each UTF-16 unit upper-cased, whatever the
    // language of the user.
    const int size = static_cast<int>(name.size());
    std::wstring upper(name.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), size, upper.data(),
                        size, nullptr, nullptr, 0) != size)
        upper = name;
    std::string bytes(upper.size() * sizeof(wchar_t), '\0');
    std::memcpy(bytes.data(), upper.data(), bytes.size());
    return bytes;
}

bool folderWritable(const std::string& folder)
{
    // Who may write where is a matter of access lists: the one sure answer
    // is to make a file there, which goes when closed.
    const std::string probe = (folder.empty() ? std::string(".\\") : folder) + ".quendrilo-probe-" +
                              std::to_string(::GetCurrentProcessId());
    const HANDLE handle =
        ::CreateFileW(widePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS)
            return true; // another probe of this process: the folder takes files
        errno = errnoOf(error);
        return false;
    }
    ::CloseHandle(handle);
    return true;
}

} // namespace quendrilo::files
