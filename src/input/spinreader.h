#pragma once

#include "input/inputreader.h"
#include "input/quote.h"
#include "input/spinscanner.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::files {

// Reads a permanence, as SpinScanner cuts it: whole numbers 0 to 36
// separated by white space, commas or line ends; '#' starts a comment that
// runs to the end of its line. Anything else refuses the whole input, so
// that nothing is played from a file that is not what it seems.
struct SpinList {
    std::vector<std::int32_t> spins; // empty when refused
    std::optional<ReadError> error;
};

// An input held whole in memory.
SpinList readSpins(std::string_view text);

// An input of any size, read a piece at a time: its spins go to `take` in
// order, a batch at a time, as they come. Stops at the first refused token,
// which it returns, or when reading fails (input.failed()). Either can
// happen after many batches were taken: whatever must not be done for an
// input that is refused is the caller's to hold back until this returns.
std::optional<ReadError> readSpins(InputReader& input,
                                   const std::function<void(std::span<const std::int32_t>)>& take);

} // namespace quendrilo::files
