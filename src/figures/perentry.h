#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// Per entry of a session (1 to its longest), over the sessions: how many
// sessions played it, and the 5th, 50th and 95th percentiles of the
// followed pairs' total balance after it, where a session that ended
// before it counts with its last balance. Made by a PerEntryTally; with a
// flat player beside the method, its percentiles too, from a tally of its
// own.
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

    // The flat player's percentiles (its `playing`, the sessions it played
    // the entry in), from `flat`, a tally of the same entries.
    void setFlat(const PerEntry& flat) { flat_ = flat.figures_; }
    bool hasFlat() const { return !flat_.empty(); }
    const Figures& flatAt(std::size_t entry) const { return flat_.at(entry - 1); }

    // The figures as CSV (RFC 4180, CRLF line ends), header first:
    // entry,playing,p05,median,p95, then flat_p05,flat_median,flat_p95
    // with the flat player's; one record per entry.
    std::string csv() const;

private:
    friend class PerEntryTally;
    PerEntry(std::vector<Figures> figures, std::uint64_t sessions)
        : figures_(std::move(figures)), sessions_(sessions)
    {
    }

    std::vector<Figures> figures_;
    std::uint64_t sessions_ = 0;
    std::vector<Figures> flat_; // empty without a flat player
};

// Counts, as the sessions come, the balances PerEntry reports on, in
// memory fixed by the entries of a session: the same whatever the sessions
// and however many threads add them (about 7.4 MB for sessions of 1000
// entries, 74 MB for the longest, 9990). Several threads may add sessions
// at once.
//
// Each entry's balances are counted in bins (figures/bins.h): every value
// from -64 to 63 its own, and beyond, 32 bins to each power of two up to
// 2^33, a bin spanning at most 1/32 of the values in it. A percentile is interpolated between
// the ranks around (count - 1) p, as the summary's are, a value of a wider
// bin taken at its place among the bin's values as if they were spread
// evenly: exact while the balances stay within -64 to 63, and within a
// bin's width beyond. Counts add up, so the sessions may come in any order
// and the figures are the same.
class PerEntryTally {
public:
    // For sessions of at most `entries` entries.
    explicit PerEntryTally(std::size_t entries);
    PerEntryTally(const PerEntryTally&) = delete;
    PerEntryTally& operator=(const PerEntryTally&) = delete;

    // One session: its total balance after each entry it played. From the
    // entry after its last, it counts with its last balance.
    void add(std::span<const std::int64_t> totals);
    // The same a balance at a time, as a session is played: after entry
    // `entry` (0-based), then its end, after `played` entries the last of
    // which left `last`.
    void count(std::size_t entry, std::int64_t total);
    void end(std::size_t played, std::int64_t last);

    // Once every add() has returned.
    PerEntry figures() const;

    // The bytes the counts take.
    std::size_t bytes() const { return counts_.size() * sizeof(std::uint32_t); }

private:
    // The count of every bin at every entry, in blocks of 8 neighbouring
    // entries, each bin's 8 counts side by side: a session whose balance
    // stays in a bin from one entry to the next counts in the same line of
    // memory. The counts are of 32 bits; the rare one that wraps round
    // (past 4,294,967,295 sessions) carries into `wraps_`.
    static constexpr std::size_t kBlockEntries = 8;
    static constexpr std::size_t kBins =
        2 * (64 + 27 * 32); // the bins of an entry, from -2^33 to 2^33

    std::size_t cell(std::size_t entry, std::size_t bin) const
    {
        return (entry / kBlockEntries * kBins + bin) * kBlockEntries + entry % kBlockEntries;
    }
    void bump(std::size_t cell);
    std::uint64_t countAt(std::size_t cell) const;

    std::size_t entries_;
    std::vector<std::uint32_t> counts_;
    // The sessions that played exactly `length` entries, by length (0 to entries_).
    std::vector<std::atomic<std::uint64_t>> lengths_;
    std::mutex wrapping_;
    std::map<std::size_t, std::uint64_t> wraps_; // 2^32 times these, by cell
};

} // namespace quendrilo::backtest
