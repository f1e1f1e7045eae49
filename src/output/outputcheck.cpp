/*
 * Checks, before a command runs, whether its output may be written, and works out where two
 * outputs would land. Both entry points first follow the name with resolveOutput. checkOutput then
 * refuses, in this order, an output that is one of the inputs, an existing non-empty regular file
 * whose first bytes are not one of this program's starts, and a target whose folder cannot be
 * written; startOf reads those first bytes.
 */
#include "input/quote.h"
#include "output/csv.h"
#include "output/outputfile.h"
#include "output/outputtarget.h"
#include "system/fileidentity.h"
#include "system/systemio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace quendrilo::files {

namespace {

// The folder of `path` as a message shows it: "'out/'", "'.'".
std::string folderName(const std::string& path)
{
    // An empty folder, as for a bare file name, is shown as the current folder.
    const std::string folder = folderOf(path);
    return quoteName(folder.empty() ? std::string(".") : folder);
}

// The first bytes of a regular file, up to `size`; nothing if it cannot be read.
std::optional<std::string> startOf(const std::string& path, std::size_t size)
{
    const int fd = openForReading(path);
    if (fd < 0)
        return std::nullopt;
    std::string start(size, '\0');
    std::size_t got = 0;
    // One read may return less than asked, so reading repeats; end of file (0) or an error
    // (negative) stops it, keeping what came so far.
    while (got < size) {
        const std::ptrdiff_t n = readDescriptor(fd, start.data() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    closeDescriptor(fd);
    // A file shorter than `size` gives a shorter string; only a failed open gives nothing.
    start.resize(got);
    return start;
}

} // namespace

std::string folderNotWritableText(const std::string& given, const std::string& target)
{
    return "cannot write " + quoteName(given) + ": its folder " + folderName(target) +
           " must be writable, for the file is replaced through a new file beside it";
}

bool writeFileAtomically(const std::string& path, const Producer& produce, std::string& error)
{
    // ReadOnly and Failed both become false; `error` is filled in for either.
    return writeFileAtomically(path, produce, WriteOptions{}, error) == WriteStatus::Written;
}

std::optional<OutputPlace> placeOfOutput(const std::string& path)
{
    OutputTarget target;
    if (!resolveOutput(path, target))
        return std::nullopt;
    // An existing file or a descriptor is identified by the file itself, so two names for one file
    // give equal places; anything not regular gives nothing.
    if (target.descriptor || target.exists) {
        const auto facts =
            target.descriptor ? factsOfDescriptor(*target.descriptor) : factsOfPath(target.path);
        if (!facts || !facts->regular)
            return std::nullopt;
        return OutputPlace{facts->identity, ""};
    }
    // A file not there yet has no identity of its own: its folder's identity plus its comparable
    // name stand for it, so two links to one missing name agree.
    const std::string folder = folderOf(target.path);
    const auto in = factsOfPath(folder.empty() ? "." : folder);
    if (!in)
        return std::nullopt;
    return OutputPlace{in->identity, comparableName(target.path)};
}

OutputFault checkOutput(const std::string& path, std::span<const FileIdentity> inputs,
                        const WriteOptions& options, std::string& error)
{
    // Enough of a file's start to hold the header of any of this
    // program's CSV files.
    constexpr std::size_t kStart = 4096;

    OutputTarget target;
    if (!resolveOutput(path, target)) {
        // resolveOutput leaves errno set when it fails, and that reason goes into the message.
        error = "cannot write " + quoteName(path) + ": " + std::strerror(errno);
        return OutputFault::Failed;
    }
    // Only regular files are compared with the inputs; on a match the lambda has already set
    // `error`, so a true result needs no further message.
    const auto isAnInput = [&](const std::optional<FileFacts>& facts) {
        if (!facts || !facts->regular ||
            std::find(inputs.begin(), inputs.end(), facts->identity) == inputs.end())
            return false;
        error = "cannot write " + quoteName(path) + ": it is one of the files read";
        return true;
    };
    // A descriptor gets only the input check: neither its content nor a folder matters when
    // writing through it.
    if (target.descriptor)
        return isAnInput(factsOfDescriptor(*target.descriptor)) ? OutputFault::IsAnInput
                                                                : OutputFault::None;
    // Anything that exists and is not a regular file is not refused here.
    if (target.exists && !target.regular)
        return OutputFault::None;
    if (target.exists) {
        if (isAnInput(factsOfPath(target.path)))
            return OutputFault::IsAnInput;
        // force or an empty file skips the content check; a file that cannot be opened counts as
        // not ours.
        if (!options.force && target.size > 0) {
            const auto start = startOf(target.path, kStart);
            if (!start || !isOwnCsvStart(*start)) {
                error =
                    "cannot write " + quoteName(path) + ": it is not a CSV file of this program";
                return OutputFault::NotOurs;
            }
        }
    }
    // Checked for a new file as well as an existing regular one, both written through a temporary
    // file; the folder is that of the followed target, not of the name given.
    if (!folderWritable(folderOf(target.path))) {
        // Only permission and read-only-filesystem errors count as an unwritable folder; any other
        // reason is reported as the system gives it.
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            error = folderNotWritableText(path, target.path);
            return OutputFault::FolderNotWritable;
        }
        error = "cannot write " + quoteName(path) + ": " + std::strerror(errno);
        return OutputFault::Failed;
    }
    return OutputFault::None;
}

} // namespace quendrilo::files
