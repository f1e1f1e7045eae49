#pragma once

#include <cstdint>
#include <random>

namespace quendrilo::backtest {

// The random entries of session `index` (0-based) of a simulation with
// seed `seed`: each session has a generator of its own, seeded from both,
// so a session's entries depend on the seed and its index only, never on
// which thread plays it or when.
class SessionDraw {
public:
    SessionDraw(std::uint64_t seed, std::uint64_t index)
    {
        std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                          static_cast<std::uint32_t>(index),
                          static_cast<std::uint32_t>(index >> 32)};
        generator_.seed(seq);
    }

    // A number from 0 to 36, each equally likely: draws that would favour
    // the low numbers are drawn again.
    std::int8_t next()
    {
        constexpr std::uint64_t kOutcomes = 37;
        constexpr std::uint64_t kLimit = UINT64_MAX - UINT64_MAX % kOutcomes;
        std::uint64_t x = generator_();
        while (x >= kLimit)
            x = generator_();
        return static_cast<std::int8_t>(x % kOutcomes);
    }

private:
    std::mt19937_64 generator_;
};

} // namespace quendrilo::backtest
