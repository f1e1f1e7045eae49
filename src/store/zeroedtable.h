#pragma once

#include <cstddef>
#include <type_traits>

namespace quendrilo {

namespace detail {

// Zeroed memory straight from the system; `mapped` is 0 when it came
// from calloc instead.
struct ZeroedBlock {
    void* start = nullptr;   // what to give back
    void* aligned = nullptr; // where the table begins
    std::size_t mapped = 0;
};
ZeroedBlock acquireZeroed(std::size_t bytes);
void releaseZeroed(const ZeroedBlock& block);

} // namespace detail

// A fixed table of `capacity` entries that starts all zero and is taken
// from the system in one piece. Nothing is written to make it zero, so a
// page is only touched when an entry on it is; on Linux the table asks for
// huge pages, so that filling a large one costs a few page faults instead
// of one per 4 KiB. T must be valid as all-zero bytes.
template <typename T> class ZeroedTable {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ZeroedTable(std::size_t capacity)
        : block_(detail::acquireZeroed(capacity * sizeof(T))),
          entries_(static_cast<T*>(block_.aligned))
    {
    }
    ~ZeroedTable() { detail::releaseZeroed(block_); }
    ZeroedTable(const ZeroedTable&) = delete;
    ZeroedTable& operator=(const ZeroedTable&) = delete;

    T& operator[](std::size_t i) { return entries_[i]; }
    const T& operator[](std::size_t i) const { return entries_[i]; }

private:
    detail::ZeroedBlock block_;
    T* entries_;
};

} // namespace quendrilo
