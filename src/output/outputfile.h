#pragma once

#include "output/csv.h"
#include "system/fileidentity.h"
#include "system/systemio.h" // writeAll

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quendrilo::files {

// Hands the whole output to a sink, piece by piece; false when it failed,
// itself or because the sink did.
using Producer = std::function<bool(const Sink&)>;

struct WriteOptions {
    // Replace a file even when its permission bits do not let this process
    // write to it (see writeFileAtomically).
    bool force = false;
};

enum class WriteStatus {
    Written,
    ReadOnly, // refused: the file is read-only and `force` was not given
    Failed,
};

// Writes to `path` what `produce` hands to its sink: `path` ends up with
// either its old content or all of the new.
//
// - A descriptor of this process, named as /dev/stdin, /dev/stdout,
//   /dev/stderr, /dev/fd/N, /proc/self/fd/N or /proc/thread-self/fd/N, is
//   written through that descriptor as it stands (where a shell appends, at
//   the end), and left open.
// - Symbolic links are followed one by one to the file they end at; a link
//   to nothing gets its target created, and more than 40 links in a row (a
//   loop) are refused, as the system refuses them ("Too many levels of
//   symbolic links").
// - A device, a pipe or another file that is not a regular one is written
//   as it stands.
// - A regular file, or a new one, is written to a temporary file with a
//   short hidden name in the same folder (".quendrilo-XXXXXX"), synced, then
//   renamed over it. The file replaced keeps its mode, and its owner and
//   group where this process may set them; a new file gets the mode the
//   system gives new files (0666 less the umask, or the folder's default
//   access list). While the temporary file exists, a signal that ends the
//   process and can be caught (one not ignored; see TemporaryFile) removes
//   it, then ends the process as the signal would have.
// - An existing regular file that is read-only for this process is refused
//   (ReadOnly), unless `options.force`. Read-only is decided from its
//   permission bits, as for writing to it, not from what the process is
//   allowed to do: the owner's, the group's or the others' write bit,
//   whichever applies to the effective user; for root, which may write to
//   anything, a file with no write bit at all.
//
// On failure, `error` says why: "cannot write 'PATH': REASON" (the path
// quoted as quoteName() does) and nothing is left behind. An exception
// from `produce` goes on to the caller, the temporary file removed.
WriteStatus writeFileAtomically(const std::string& path, const Producer& produce,
                                const WriteOptions& options, std::string& error);

// The same with the default options: true when written.
bool writeFileAtomically(const std::string& path, const Producer& produce, std::string& error);

// Where an output is written: two outputs write to one file exactly when
// their places are equal.
struct OutputPlace {
    FileIdentity file;   // the file, or the folder of a file not there yet
    std::string newName; // the name of a file not there yet (comparableName()), else ""

    friend bool operator==(const OutputPlace&, const OutputPlace&) = default;
};

// Where `path` is written, followed as writeFileAtomically() follows it (a
// link to nothing: the file it makes there); nothing for a terminal, a pipe
// or a device, which may well take more than one output, and for a name
// that cannot be followed, or whose folder cannot be reached.
std::optional<OutputPlace> placeOfOutput(const std::string& path);

// Why an output is refused before a command reads anything.
enum class OutputFault {
    None,
    IsAnInput,         // a regular file the command also reads
    NotOurs,           // a file of something else (see checkOutput), and no `force`
    FolderNotWritable, // a file to replace or make in a folder this process cannot write to
    Failed,            // its links cannot be followed
};

// Whether `path` (followed as writeFileAtomically() follows it) may be the
// output of a command that reads the files `inputs`, checked before
// anything is read, so that a refused output costs nothing and destroys
// nothing. A terminal, a pipe or a device is never refused, nor is a
// descriptor of this process (/dev/stdout, /dev/fd/N, ...) unless it is
// one of the inputs. A regular file is refused when it is one of the
// inputs, or when it is not empty and does not start as a CSV
// file of this program (isOwnCsvStart()), unless `options.force`; a regular
// file or a new one, when its folder cannot be written, for the file is
// replaced through a temporary file beside it. `error` says why: "cannot
// write 'PATH': REASON".
OutputFault checkOutput(const std::string& path, std::span<const FileIdentity> inputs,
                        const WriteOptions& options, std::string& error);

} // namespace quendrilo::files
