#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quendrilo::files {

// Opens the file `path` names (UTF-8) for reading, as the system's own
// file names are given to it: a descriptor, or -1 with errno set.
int openForReading(const std::string& path);

// Opens the file `path` names for writing as it stands (not made, not
// cut: a device, a pipe): a descriptor, or -1 with errno set.
int openForWriting(const std::string& path);

// Reads up to `size` bytes of `fd` into `buffer`, again when interrupted,
// and waiting for input when the descriptor is non-blocking: the count, 0
// at the end of the input, or -1 with errno set.
std::ptrdiff_t readDescriptor(int fd, char* buffer, std::size_t size);

// Writes up to `size` bytes of `data` to `fd`, again when interrupted: the
// count written, or -1 with errno set.
std::ptrdiff_t writeDescriptor(int fd, const char* data, std::size_t size);

// Writes all of `data` to `fd`, again where a write is interrupted or
// short; false with errno set when it cannot.
bool writeAll(int fd, std::string_view data);

// Closes a descriptor of openForReading() or openForWriting(); false,
// with errno set, when what was written to it may be lost.
bool closeDescriptor(int fd);

// The folder part of `path`, up to its last separator included ('/'; on
// Windows '\' too, and the ':' of a drive); "" if none, for the current
// folder.
std::string folderOf(const std::string& path);

} // namespace quendrilo::files
