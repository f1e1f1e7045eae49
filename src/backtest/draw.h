#pragma once

#include <cstdint>

namespace quendrilo::backtest {

// The random entries of session `index` (0-based) of a simulation with
// seed `seed`: each session has a generator of its own, seeded from both,
// so a session's entries depend on the seed and its index only, never on
// which thread plays it or when.
//
// The generator is xoshiro256** (Blackman and Vigna), its four words of
// state the SplitMix64 sequence that starts from the seed, mixed, plus
// the index: setting it up costs a few nanoseconds, so a session of
// a hundred entries pays next to nothing for a generator of its own.
class SessionDraw {
public:
    SessionDraw(std::uint64_t seed, std::uint64_t index)
    {
        std::uint64_t start = mix(mix(seed) + index);
        for (std::uint64_t& word : state_)
            word = mix(start += kGolden);
    }

    // A number from 0 to 36, each equally likely: the top of the 64-bit
    // product of a draw and 37 (Lemire's method), drawn again on the few
    // draws that would favour some numbers.
    std::int8_t next()
    {
        constexpr std::uint64_t kOutcomes = 37;
        constexpr std::uint64_t kUneven = (0 - kOutcomes) % kOutcomes; // 2^64 mod 37
        for (;;) {
            const Wide product = static_cast<Wide>(nextWord()) * kOutcomes;
            if (static_cast<std::uint64_t>(product) >= kUneven)
                return static_cast<std::int8_t>(product >> 64);
        }
    }

    // The next 64 random bits.
    std::uint64_t nextWord()
    {
        const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotate(state_[3], 45);
        return result;
    }

private:
    __extension__ using Wide = unsigned __int128;
    static constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15;

    // SplitMix64's output function: every bit of `z` moves every bit of
    // the result.
    static constexpr std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    static constexpr std::uint64_t rotate(std::uint64_t x, int k)
    {
        return (x << k) | (x >> (64 - k));
    }

    std::uint64_t state_[4];
};

} // namespace quendrilo::backtest
