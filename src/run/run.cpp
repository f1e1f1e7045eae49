/*
 * Sets a fresh run's notebook header and capacity limit, and works out where a list of entries
 * meets the capacity stop and how that is told.
 */
#include "run/run.h"

#include <limits>

namespace quendrilo {

Run::Run(Notebook notebook) : notebook_(notebook)
{
    carnet_.HEADST();
    XTLIM_.SETVLINT(LIMIT);
}

std::string Run::GETSPUNTA() const
{
    return std::to_string(PUNTA);
}

std::size_t Run::capacity(std::span<const std::int32_t> entries)
{
    // Non-zero entries are counted; with the second at index 3, 3 + 9990 = 9993 entries are taken.
    int nonZero = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] != 0 && ++nonZero == 2)
            return i + static_cast<std::size_t>(LIMIT);
    }
    // The engine never starts: no notebook row is ever written.
    return std::numeric_limits<std::size_t>::max();
}

std::string Run::capacityStopText(std::size_t stop, std::size_t entries)
{
    std::string text = "at entry " + std::to_string(stop) + " of " + std::to_string(entries) +
                       ", the run holds its " + std::to_string(LIMIT) +
                       " notebook rows and meets the capacity stop";
    // Entries past the stop; 9992 of 10100 leaves 108, and none leaves the clause off.
    const std::size_t after = entries > stop ? entries - stop : 0;
    if (after == 1)
        text += "; the entry after it is not played";
    else if (after > 1)
        text += "; the " + std::to_string(after) + " entries after it are not played";
    return text;
}

} // namespace quendrilo
