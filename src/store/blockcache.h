#pragma once

#include <cstddef>

namespace quendrilo::detail {

// Storage blocks for the stores' series and the notebook's rows, recycled
// per thread. A run takes a block the size of a whole series for every
// series it writes, and gives them all back when it ends; the next run on
// the same thread takes the same blocks again, already mapped, instead of
// asking the system for fresh memory every time. A thread keeps a bounded
// number of blocks of each size; the rest go back to the system.
//
// A block is uninitialised memory aligned for any type.
void* takeBlock(std::size_t bytes);
void giveBlock(void* block, std::size_t bytes) noexcept;

} // namespace quendrilo::detail
