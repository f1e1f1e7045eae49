#pragma once

#include <streambuf>
#include <vector>

namespace quendrilo::files {

// A stream buffer that writes to a descriptor of this process, a piece at
// a time through writeAll(), and keeps why it could not: the program's
// standard output and error are written through two, so that a write that
// failed can say why (error()). Once a write has failed, nothing more is
// written, and the stream over it goes bad.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // The errno of the write that failed; 0 while none has.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    // Writes what the buffer holds; false once a write has failed.
    bool drain();

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

} // namespace quendrilo::files
