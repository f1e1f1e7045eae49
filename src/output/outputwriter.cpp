/*
 * Sets the messages and performs the writes that writeFileAtomically picks for one output path.
 * fail, folderNotWritable and readOnly fill the caller's error string and return the status;
 * produceTo runs the producer into a descriptor, and toDescriptor and inPlace build on it.
 */
#include "output/outputwriter.h"

#include "input/quote.h"
#include "output/outputtarget.h"
#include "system/fileidentity.h"
#include "system/systemio.h"

#include <cerrno>
#include <cstring>

namespace quendrilo::files {

WriteStatus OutputWriter::fail(int errorNumber)
{
    error_ = "cannot write " + quoteName(path_) + ": " + std::strerror(errorNumber);
    return WriteStatus::Failed;
}

WriteStatus OutputWriter::folderNotWritable(const std::string& target)
{
    error_ = folderNotWritableText(path_, target);
    return WriteStatus::Failed;
}

WriteStatus OutputWriter::readOnly()
{
    error_ = "cannot write " + quoteName(path_) + ": the file is read-only";
    return WriteStatus::ReadOnly;
}

bool OutputWriter::produceTo(int fd)
{
    int writeError = 0;
    // The sink keeps the errno of the failed write, which later calls made by the producer could
    // overwrite.
    const bool ok = produce_([fd, &writeError](std::string_view piece) {
        if (writeAll(fd, piece))
            return true;
        writeError = errno;
        return false;
    });
    if (!ok)
        errno = writeError != 0 ? writeError : EIO;
    return ok;
}

WriteStatus OutputWriter::toDescriptor(int fd)
{
    // When factsOfDescriptor gives nothing, nothing is produced and the errno at that point is
    // reported.
    if (!factsOfDescriptor(fd) || !produceTo(fd))
        return fail(errno);
    return WriteStatus::Written;
}

WriteStatus OutputWriter::inPlace(const std::string& target)
{
    const int fd = openForWriting(target);
    if (fd < 0)
        return fail(errno);
    const bool ok = produceTo(fd);
    // The write's errno is saved before closing, which may change it; a close failure is reported
    // only when the writing succeeded.
    const int reason = errno;
    if (!closeDescriptor(fd) && ok)
        return fail(errno);
    return ok ? WriteStatus::Written : fail(reason);
}

} // namespace quendrilo::files
