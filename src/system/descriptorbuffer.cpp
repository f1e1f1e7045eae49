/*
 * Output collects in a 64 KiB put area. When it fills, on sync and at destruction it goes to
 * writeAll() through drain(). A piece larger than the room left is written straight to the
 * descriptor after what is held, without copying it in. The first failure's errno stays in error_;
 * after that, drain() and xsputn() write nothing and report failure, so the stream turns bad.
 */
#include "system/descriptorbuffer.h"

#include "system/systemio.h"

#include <cerrno>
#include <string_view>

namespace quendrilo::files {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

} // namespace

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd), buffer_(kBufferSize)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer()
{
    drain();
}

bool DescriptorBuffer::drain()
{
    const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The put area is reset before writing, so it is empty again whether or not the write
    // succeeds.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (error_ != 0)
        return false;
    if (!writeAll(fd_, held)) {
        // EIO stands in when errno was left 0, so error() is nonzero after any failure.
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize size)
{
    if (error_ != 0)
        return 0;
    const auto room = epptr() - pptr();
    if (size <= room) {
        traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    // A large piece goes straight to the descriptor, after what is held.
    if (!drain())
        return 0;
    if (!writeAll(fd_, std::string_view(data, static_cast<std::size_t>(size)))) {
        error_ = errno != 0 ? errno : EIO;
        return 0;
    }
    return size;
}

int DescriptorBuffer::sync()
{
    return drain() ? 0 : -1;
}

} // namespace quendrilo::files
