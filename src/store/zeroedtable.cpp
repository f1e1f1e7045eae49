#include "store/zeroedtable.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quendrilo::detail {

ZeroedBlock acquireZeroed(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
#if defined(__linux__)
    // Anonymous memory comes zeroed. One huge page more than needed lets
    // the table start on a huge-page boundary.
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge + kHuge;
    void* start =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start != MAP_FAILED) {
        const auto at = reinterpret_cast<std::uintptr_t>(start);
        void* aligned = reinterpret_cast<void*>((at + kHuge - 1) / kHuge * kHuge);
        ::madvise(aligned, length - kHuge, MADV_HUGEPAGE); // advice only: fine if refused
        return {start, aligned, length};
    }
#endif
    void* p = std::calloc(1, bytes);
    if (!p)
        throw std::bad_alloc();
    return {p, p, 0};
}

void releaseZeroed(const ZeroedBlock& block)
{
#if defined(__linux__)
    if (block.mapped != 0) {
        ::munmap(block.start, block.mapped);
        return;
    }
#endif
    std::free(block.start);
}

} // namespace quendrilo::detail
