// The output file on Windows: written whole to a temporary file beside it,
// flushed to the disk, then put in its place by MoveFileExW, so that the
// file named holds either its old content or all of the new.
//
// As on other systems, /dev/stdout, /dev/stderr and /dev/fd/N name this
// process's own descriptors. Windows has no permission bits: a file is
// read-only by its attribute, which a forced replacement clears on the old
// file and sets again on the new one. The system follows a symbolic link
// itself when it opens one; the link is replaced as a file.
#include "output/outputfile.h"
#include "output/outputtarget.h"
#include "output/outputwriter.h"

#include "output/temporaryfile.h"
#include "system/systemio.h"
#include "system/windowscalls.h"

#include <cerrno>
#include <charconv>
#include <optional>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quendrilo::files {

namespace {

// The descriptor `path` names, if it names one of this process's own.
std::optional<int> descriptorOf(std::string_view path)
{
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    constexpr std::string_view folder = "/dev/fd/";
    if (!path.starts_with(folder))
        return std::nullopt;
    const std::string_view digits = path.substr(folder.size());
    int fd = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (ec == std::errc() && end == digits.data() + digits.size() && digits.front() != '-')
        return fd;
    return std::nullopt;
}

// What a name stands for.
struct Target {
    std::optional<int> descriptor; // a descriptor of this process
    bool exists = false;
    bool folder = false;
    bool regular = false; // a file on a disk, not a folder, a device or a console
    bool readOnly = false;
    std::uint64_t size = 0;
};

// False with errno set when what `path` names cannot be known.
bool resolve(const std::string& path, Target& target)
{
    if ((target.descriptor = descriptorOf(path)))
        return true;
    const HANDLE handle = ::CreateFileW(
        widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true; // nothing there yet: it is created
        errno = errnoOf(error);
        return false;
    }
    target.exists = true;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info)) {
        target.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        target.regular = !target.folder;
        target.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        target.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    }
    ::CloseHandle(handle);
    return true;
}

bool setReadOnly(const std::string& path, bool readOnly)
{
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                  : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    return wanted == attributes || ::SetFileAttributesW(wide.c_str(), wanted) != 0;
}

// A file on a disk, or a new one, written to a temporary file beside it
// that then takes its name.
WriteStatus replace(OutputWriter& writer, const Target& target)
{
    const std::string& path = writer.path();
    TemporaryFile temp;
    if (!temp.create(folderOf(path), 0666)) {
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            return writer.fail(errno);
        return writer.folderNotWritable(path);
    }
    if (!writer.produceTo(temp.fd()) || ::_commit(temp.fd()) != 0 || !temp.close())
        return writer.fail(errno);
    // A read-only file is replaced only when forced: it loses its
    // attribute for the move, and the new file takes it.
    if (target.readOnly && !setReadOnly(path, false))
        return writer.fail(errnoOf(::GetLastError()));
    if (!temp.renameTo(path)) {
        const int reason = errno;
        if (target.readOnly)
            setReadOnly(path, true);
        return writer.fail(reason);
    }
    if (target.readOnly)
        setReadOnly(path, true);
    return WriteStatus::Written;
}

} // namespace

bool resolveOutput(const std::string& given, OutputTarget& output)
{
    Target target;
    if (!resolve(given, target))
        return false;
    output.descriptor = target.descriptor;
    output.path = given; // the system follows a link itself
    output.exists = target.exists;
    output.regular = target.regular;
    output.size = target.size;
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
    if (target.exists && target.folder)
        return writer.fail(EISDIR);
    if (target.exists && !target.regular)
        return writer.inPlace(path);
    if (target.exists && target.readOnly && !options.force)
        return writer.readOnly();
    return replace(writer, target);
}

} // namespace quendrilo::files
