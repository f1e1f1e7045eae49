#include "store/blockcache.h"

#include <algorithm>
#include <new>
#include <vector>

namespace quendrilo::detail {

namespace {

// How many blocks of one size a thread keeps: enough for several runs'
// worth of series.
constexpr std::size_t kKeep = 256;

class Cache {
public:
    ~Cache()
    {
        for (Shelf& s : shelves_)
            for (void* b : s.blocks)
                ::operator delete(b);
    }

    void* take(std::size_t bytes)
    {
        if (Shelf* s = find(bytes); s && !s->blocks.empty()) {
            void* b = s->blocks.back();
            s->blocks.pop_back();
            return b;
        }
        return ::operator new(bytes);
    }

    void give(void* block, std::size_t bytes) noexcept
    {
        Shelf* s = find(bytes);
        if (!s && shelves_.size() < shelves_.capacity())
            s = &shelves_.emplace_back(Shelf{bytes, {}});
        if (s && s->blocks.size() < kKeep) {
            try {
                s->blocks.push_back(block);
                return;
            } catch (const std::bad_alloc&) {
                // No room to keep it: it goes back to the system.
            }
        }
        ::operator delete(block);
    }

private:
    struct Shelf {
        std::size_t bytes;
        std::vector<void*> blocks;
    };

    Shelf* find(std::size_t bytes)
    {
        const auto it = std::find_if(shelves_.begin(), shelves_.end(),
                                     [bytes](const Shelf& s) { return s.bytes == bytes; });
        return it == shelves_.end() ? nullptr : &*it;
    }

    // A few sizes only (a series of each type, the notebook's rows); the
    // room is taken once so that keeping a block never moves a shelf.
    std::vector<Shelf> shelves_ = [] {
        std::vector<Shelf> v;
        v.reserve(8);
        return v;
    }();
};

Cache& cache()
{
    thread_local Cache c;
    return c;
}

} // namespace

void* takeBlock(std::size_t bytes)
{
    return cache().take(bytes);
}

void giveBlock(void* block, std::size_t bytes) noexcept
{
    cache().give(block, bytes);
}

} // namespace quendrilo::detail
