#pragma once

#include "intake/pairs.h"
#include "run/run.h"

#include <cstdint>
#include <span>

namespace quendrilo::backtest {

// What one session did, read from its notebook and from the messages its
// run raised.
struct SessionResult {
    std::int32_t entries = 0; // entries played
    std::int32_t rows = 0;    // notebook rows written

    // Per pair, from the notebook's columns: the balance in the last row
    // (0 with no row), the lowest balance over the rows or 0 if it never
    // went below, and the highest net stake (0 with no row).
    PerPair<std::int32_t> finalBalance;
    PerPair<std::int32_t> lowBalance;
    PerPair<std::int32_t> maxStake;
    // The entry (1-based, within the session) at which the pair's first
    // stop-loss message came; 0 if none came.
    PerPair<std::int32_t> firstAlarm;

    // The same for the sum of the followed pairs, row by row.
    std::int64_t totalFinal = 0;
    std::int64_t totalLow = 0;
    std::int64_t totalMaxStake = 0;

    bool operator==(const SessionResult&) const = default;
};

// Plays `entries` (each 0 to 36; a session holds at most Run::LIMIT
// entries, so the capacity stop never comes) through a fresh run with the
// given settings, and reads what the run wrote.
SessionResult playSession(std::span<const std::int8_t> entries, const Settings& settings);

} // namespace quendrilo::backtest
