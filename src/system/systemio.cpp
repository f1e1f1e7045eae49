/*
 * Repeats writeDescriptor() from where a short write stopped; a write of 0 bytes fails with EIO,
 * so the loop cannot spin.
 */
#include "system/systemio.h"

#include <cerrno>

namespace quendrilo::files {

bool writeAll(int fd, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const std::ptrdiff_t n = writeDescriptor(fd, data.data() + done, data.size() - done);
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace quendrilo::files
