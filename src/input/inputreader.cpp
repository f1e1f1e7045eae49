/*
 * Reads an input in pieces through a ReadFunction into one fixed buffer. The constructor picks
 * standard input or opens a file, fromFunction takes any source, and next() calls the function
 * until it returns 0 or fails. A failure is kept as a message in error_, after which next()
 * returns only empty pieces.
 */
#include "input/inputreader.h"

#include "input/quote.h"
#include "system/systemio.h"

#include <cerrno>
#include <cstring>
#include <istream>

namespace quendrilo::files {

namespace {

constexpr const char* kStandardInputName = "<stdin>";

} // namespace

ReadFunction descriptorReader(int fd)
{
    return [fd](char* buffer, std::size_t size) { return readDescriptor(fd, buffer, size); };
}

ReadFunction streamReader(std::istream& in)
{
    return [&in](char* buffer, std::size_t size) -> std::ptrdiff_t {
        // At the end of the stream read() sets failbit and a short gcount, which is returned; only
        // badbit counts as an error.
        in.read(buffer, static_cast<std::streamsize>(size));
        if (in.bad()) {
            errno = EIO;
            return -1;
        }
        return static_cast<std::ptrdiff_t>(in.gcount());
    };
}

InputReader::InputReader(const std::string& name, ReadFunction standardInput)
    : buffer_(new char[kPieceSize])
{
    if (name == "-") {
        name_ = displayName_ = kStandardInputName;
        // fd_ stays -1, so the destructor leaves standard input open.
        read_ = std::move(standardInput);
        return;
    }
    name_ = name;
    displayName_ = escapeName(name);
    fd_ = openForReading(name);
    if (fd_ < 0) {
        // read_ stays empty, so next() returns nothing and the caller finds failed() true.
        fail(errno);
        return;
    }
    read_ = descriptorReader(fd_);
}

InputReader InputReader::fromFunction(std::string name, ReadFunction read)
{
    InputReader input;
    input.displayName_ = escapeName(name);
    input.name_ = std::move(name);
    input.read_ = std::move(read);
    input.buffer_.reset(new char[kPieceSize]);
    return input;
}

InputReader::InputReader(InputReader&& other) noexcept
    : name_(std::move(other.name_)), displayName_(std::move(other.displayName_)), fd_(other.fd_),
      read_(std::move(other.read_)), tee_(std::move(other.tee_)), buffer_(std::move(other.buffer_)),
      error_(std::move(other.error_))
{
    // With fd_ at -1 in the source, only one reader closes the descriptor.
    other.fd_ = -1;
}

InputReader::~InputReader()
{
    if (fd_ >= 0)
        closeDescriptor(fd_);
}

std::string_view InputReader::next()
{
    if (failed() || !read_)
        return {};
    const std::ptrdiff_t n = read_(buffer_.get(), kPieceSize);
    if (n < 0) {
        fail(errno);
        return {};
    }
    // A source such as a terminal can give more bytes after returning 0; dropping read_ keeps
    // every later call empty.
    if (n == 0)
        read_ = nullptr; // the end: never read past it
    const std::string_view piece(buffer_.get(), static_cast<std::size_t>(n));
    if (tee_ && n > 0)
        tee_(piece);
    return piece;
}

void InputReader::fail(int errorNumber)
{
    error_ = "cannot read " + quoteName(name_) + ": " + std::strerror(errorNumber);
}

} // namespace quendrilo::files
