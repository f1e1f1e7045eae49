#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::files {

// A refused token, with its place in the input (1-based line and column).
struct ReadError {
    int line = 0;
    int column = 0;
    std::string message; // "'37' is not a roulette number (0 to 36)"
};

// Reads a permanence: whole numbers 0 to 36 separated by white space,
// commas or line ends; '#' starts a comment that runs to the end of its
// line. Anything else refuses the whole input, so that nothing is played
// from a file that is not what it seems.
struct SpinList {
    std::vector<std::int32_t> spins;
    std::optional<ReadError> error;
};

SpinList readSpins(std::string_view text);

// The value of `text` if it is a whole number of decimal digits, with no
// sign, from 0 to `max`; `max` is at most 214748363, so that reading one
// more digit can never overflow.
std::optional<std::int32_t> boundedDecimal(std::string_view text, std::int32_t max);

// The token as it goes into a message: printable ASCII as it is, any other
// byte as \xNN, and a long token cut short.
std::string quoteToken(std::string_view token);

} // namespace quendrilo::files
