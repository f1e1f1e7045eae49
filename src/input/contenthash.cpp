/*
 * Hashes bytes with XXH3 at 64 bits, either at once through contentHash or streamed through a
 * ContentHash, whose state sits behind a pointer so that only this file sees xxHash's types;
 * hashText prints a result.
 */
#include "input/contenthash.h"

// xxHash compiled into this file alone, from its header: no library to
// link, on Windows as on Linux.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace quendrilo::files {

struct ContentHash::State {
    XXH3_state_t xxh;
};

ContentHash::ContentHash() : state_(std::make_unique<State>())
{
    XXH3_64bits_reset(&state_->xxh);
}

ContentHash::~ContentHash() = default;
ContentHash::ContentHash(ContentHash&&) noexcept = default;
ContentHash& ContentHash::operator=(ContentHash&&) noexcept = default;

void ContentHash::add(std::string_view bytes)
{
    XXH3_64bits_update(&state_->xxh, bytes.data(), bytes.size());
    // The count of bytes fed so far, which size() returns.
    size_ += bytes.size();
}

std::uint64_t ContentHash::value() const
{
    return XXH3_64bits_digest(&state_->xxh);
}

std::uint64_t contentHash(std::string_view bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::string hashText(std::uint64_t hash)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, four bits a digit, so leading zeros stay: 0xff gives
    // "00000000000000ff".
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[hash & 0xf];
    return text;
}

} // namespace quendrilo::files
