#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// Per entry of a session (1 to its longest), over the sessions: how many
// sessions played it, and the 5th, 50th and 95th percentiles of the
// followed pairs' total balance after it, where a session that ended
// before it counts with its last balance. Made by a PerEntryTally.
class PerEntry {
public:
    struct Figures {
        std::uint64_t playing = 0; // sessions that played the entry
        double p05 = 0, median = 0, p95 = 0;
    };

    std::size_t entries() const { return figures_.size(); }
    std::uint64_t sessions() const { return sessions_; }
    // Entry `entry`, 1 to entries().
    const Figures& at(std::size_t entry) const { return figures_.at(entry - 1); }

    // The figures as CSV (RFC 4180, CRLF line ends), header first:
    // entry,playing,p05,median,p95; one record per entry.
    std::string csv() const;

private:
    friend class PerEntryTally;
    PerEntry(std::vector<Figures> figures, std::uint64_t sessions)
        : figures_(std::move(figures)), sessions_(sessions)
    {
    }

    std::vector<Figures> figures_;
    std::uint64_t sessions_ = 0;
};

// Counts, as the sessions come, the balances PerEntry reports on, in
// memory that grows with the entries of a session and the spread of the
// balances, never with the sessions.
//
// Each entry's balances are counted in bins: every value from -64 to 63
// its own, and beyond, 32 bins to each power of two (a bin spans at most
// 1/32 of the values in it). A percentile is interpolated between the
// ranks around (count - 1) p, as the summary's are, a value of a wider bin
// taken at its place among the bin's values as if they were spread evenly:
// exact while the balances stay within -64 to 63, and within a bin's
// width beyond. Counts add up, so the sessions may come in any order and
// the figures are the same.
class PerEntryTally {
public:
    // For sessions of at most `entries` entries.
    explicit PerEntryTally(std::size_t entries);

    // One session: its total balance after each entry it played.
    void add(std::span<const std::int64_t> totals);

    PerEntry figures() const;

private:
    // The bins of every entry, in tiles made when a value first falls in
    // them: a tile counts 32 neighbouring bins at 8 neighbouring entries,
    // each bin's 8 counts side by side, so that a session whose balance
    // stays in a bin from one entry to the next counts in the same line of
    // memory. A directory holds, per 8 entries and 32 bins, the place of the
    // tile in `tiles_` (0 for none).
    static constexpr std::size_t kTileBins = 32;
    static constexpr std::size_t kTileEntries = 8;
    using Tile = std::array<std::uint64_t, kTileBins * kTileEntries>;
    // The tiles that cover every bin at an entry, and the rows of tiles
    // for `entries` entries.
    static const std::size_t kTilesAcross;
    static constexpr std::size_t rowsFor(std::size_t entries)
    {
        return (entries + kTileEntries - 1) / kTileEntries;
    }

    void count(std::vector<std::uint32_t>& directory, std::size_t entry, std::int64_t value);
    template <typename Fn>
    void forEachBin(const std::vector<std::uint32_t>& directory, std::size_t entry, Fn&& fn) const;

    std::size_t entries_;
    std::vector<std::uint32_t> played_;  // the balances of the sessions that played the entry
    std::vector<std::uint32_t> carried_; // the last balances of sessions that ended just before it
    std::vector<Tile> tiles_;
    std::vector<std::uint64_t> playing_;
    std::uint64_t sessions_ = 0;
};

} // namespace quendrilo::backtest
