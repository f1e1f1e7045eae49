#pragma once

#include <array>
#include <cstddef>

namespace quendrilo {

// A fixed table indexed from 1 to N, the way the run's tables are numbered.
template <typename T, std::size_t N> class OneBased {
public:
    static constexpr int first = 1;
    static constexpr int last = static_cast<int>(N);

    T& operator[](int i) { return slots_[static_cast<std::size_t>(i - 1)]; }
    const T& operator[](int i) const { return slots_[static_cast<std::size_t>(i - 1)]; }

private:
    std::array<T, N> slots_{};
};

} // namespace quendrilo
