#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace quendrilo::files {

// Where the bytes of an input come from, with the contract of read(2): up
// to `size` bytes into `buffer`, and the count, 0 at the end of the input,
// or -1 with errno set.
using ReadFunction = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// read(2) on `fd`, again when interrupted, and waiting for input when the
// descriptor is non-blocking.
ReadFunction descriptorReader(int fd);

// The bytes of a stream; -1 with EIO once it has gone bad.
ReadFunction streamReader(std::istream& in);

// Reads a named input, a piece at a time, into one buffer of its own: the
// memory used does not grow with the input. "-" is standard input.
//
//   InputReader input(name);
//   for (std::string_view piece; !(piece = input.next()).empty();)
//       ...;
//   if (input.failed()) ... input.error() ...
class InputReader {
public:
    static constexpr std::size_t kPieceSize = 256 * 1024;

    // Opens `name` for reading, or takes `standardInput` for "-" (which is
    // left open at the end).
    explicit InputReader(const std::string& name, ReadFunction standardInput = descriptorReader(0));
    // Reads through `read`; `name` is what messages call the input.
    static InputReader fromFunction(std::string name, ReadFunction read);

    InputReader(InputReader&& other) noexcept;
    InputReader& operator=(InputReader&&) = delete;
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;
    ~InputReader();

    // The next piece of the input, valid until the next call; empty at the
    // end of the input, or once reading has failed.
    std::string_view next();

    // Hands every piece read from now on to `to` as well, as it is read.
    void tee(std::function<void(std::string_view)> to) { tee_ = std::move(to); }

    bool failed() const { return !error_.empty(); }
    // Why reading failed: "cannot read 'NAME': REASON" (REASON from
    // strerror), the name quoted as quoteName() does.
    const std::string& error() const { return error_; }
    // What a message that points into the input starts with: the name as
    // escapeName() shows it, or "<stdin>" for standard input.
    const std::string& displayName() const { return displayName_; }

private:
    InputReader() = default;
    void fail(int errorNumber);

    std::string name_; // as given, or "<stdin>"
    std::string displayName_;
    int fd_ = -1; // the file opened here, closed at the end
    ReadFunction read_;
    std::function<void(std::string_view)> tee_;
    std::unique_ptr<char[]> buffer_;
    std::string error_;
};

} // namespace quendrilo::files
