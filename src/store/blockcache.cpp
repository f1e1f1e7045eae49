#include "store/blockcache.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include <pthread.h>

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

// Each thread's cache is freed as the thread ends, by the destructor of a
// thread-specific key, which is handed the cache itself: it reads nothing
// of the thread's own storage, which may be gone by then where
// thread-local variables are emulated (MinGW's, whose storage goes before
// the destructors of thread-local objects run, so that a thread-local
// Cache would be destroyed after its memory was freed).
extern "C" void freeCache(void* cache)
{
    delete static_cast<Cache*>(cache);
}

struct CacheKey {
    pthread_key_t key{};
    bool made = pthread_key_create(&key, freeCache) == 0;
};

// This thread's cache; nothing when it cannot be had (no memory): the
// blocks then come from the system and go back to it.
Cache* cache() noexcept
{
    static const CacheKey key;
    thread_local Cache* c = nullptr;
    if (!c && key.made) {
        std::unique_ptr<Cache> owned;
        try {
            owned = std::make_unique<Cache>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (pthread_setspecific(key.key, owned.get()) == 0)
            c = owned.release();
    }
    return c;
}

} // namespace

void* takeBlock(std::size_t bytes)
{
    Cache* c = cache();
    return c ? c->take(bytes) : ::operator new(bytes);
}

void giveBlock(void* block, std::size_t bytes) noexcept
{
    if (Cache* c = cache())
        c->give(block, bytes);
    else
        ::operator delete(block);
}

} // namespace quendrilo::detail
