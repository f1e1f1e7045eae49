#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quendrilo::files {

// A 64-bit hash of bytes given a piece at a time: xxHash's XXH3 (64 bits,
// seed 0), the same on every system for the same bytes, however they are
// cut into pieces. It tells contents apart; it is no defence against
// bytes made to collide.
class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(ContentHash&&) noexcept;
    ContentHash& operator=(ContentHash&&) noexcept;

    void add(std::string_view bytes);
    // The hash of the bytes added so far, and how many there were.
    std::uint64_t value() const;
    std::uint64_t size() const { return size_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::uint64_t size_ = 0;
};

// The hash of `bytes`, as ContentHash gives it.
std::uint64_t contentHash(std::string_view bytes);

// A hash as 16 lower-case hexadecimal digits.
std::string hashText(std::uint64_t hash);

} // namespace quendrilo::files
