#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace quendrilo {

// A fixed table indexed from 1 to N, the way the run's tables are numbered.
template <typename T, std::size_t N> class OneBased {
public:
    static constexpr int first = 1;
    static constexpr int last = static_cast<int>(N);

    constexpr OneBased() = default;
    // The values of slots 1 to N, in order.
    template <std::convertible_to<T>... V>
    requires(sizeof...(V) == N) constexpr OneBased(V&&... values)
        : slots_{static_cast<T>(std::forward<V>(values))...}
    {
    }

    constexpr T& operator[](int i) { return slots_[static_cast<std::size_t>(i - 1)]; }
    constexpr const T& operator[](int i) const { return slots_[static_cast<std::size_t>(i - 1)]; }
    // A size_t is a 0-based place in an array, not a number from 1 to N.
    template <typename U>
    requires std::is_unsigned_v<U> T& operator[](U) = delete;
    template <typename U>
    requires std::is_unsigned_v<U>
    const T& operator[](U) const = delete;

    // Slots 1 to N, in order.
    constexpr auto begin() { return slots_.begin(); }
    constexpr auto end() { return slots_.end(); }
    constexpr auto begin() const { return slots_.begin(); }
    constexpr auto end() const { return slots_.end(); }

    constexpr void fill(const T& value) { slots_.fill(value); }

    bool operator==(const OneBased&) const = default;

private:
    std::array<T, N> slots_{};
};

} // namespace quendrilo
