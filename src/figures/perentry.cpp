/*
 * Builds per-entry balance percentiles from binned counts that many threads fill at once, and
 * writes them as CSV. A session feeds PerEntryTally through count() per entry and then end(), or
 * through add(), which does both. end() records the session's length and carries its last balance
 * into every later entry, so each entry's bins hold one count per session. figures() runs once
 * every add has returned: it turns the lengths into how many sessions played each entry, then
 * scans each entry's bins once for all three percentiles.
 */
#include "figures/perentry.h"

#include "figures/bins.h"
#include "figures/money.h"
#include "output/csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace quendrilo::backtest {

namespace {

using bins::binOf;
using bins::kBins;
using bins::Span;
using bins::spanOf;

} // namespace

std::string PerEntry::csv() const
{
    // The flat columns go in the header under the same test as in each record, so the header and
    // the records always have the same number of fields.
    std::string out = std::string(files::kPerEntryColumns) +
                      (hasFlat() ? std::string(files::kPerEntryFlatColumns) : "") + "\r\n";
    for (std::size_t i = 1; i <= figures_.size(); ++i) {
        const Figures& f = at(i);
        out += std::to_string(i) + ',' + std::to_string(f.playing) + ',' + fixedText(f.p05, 1) +
               ',' + fixedText(f.median, 1) + ',' + fixedText(f.p95, 1);
        if (hasFlat()) {
            const Figures& flat = flatAt(i);
            out += ',' + fixedText(flat.p05, 1) + ',' + fixedText(flat.median, 1) + ',' +
                   fixedText(flat.p95, 1);
        }
        out += "\r\n";
    }
    return out;
}

// The counts are rounded up to whole blocks of kBlockEntries entries so cell() stays in range for
// every entry: 10 entries take 16 * kBins counts. lengths_ has one slot per length from 0 to
// entries.
PerEntryTally::PerEntryTally(std::size_t entries)
    : entries_(entries),
      counts_((entries + kBlockEntries - 1) / kBlockEntries * kBlockEntries * kBins),
      lengths_(entries + 1)
{
    static_assert(kBins == bins::kBins);
}

void PerEntryTally::bump(std::size_t at)
{
    // fetch_add returns the count before this one; if that was UINT32_MAX, the cell has just
    // wrapped to 0, and the lost 2^32 is recorded in wraps_ under the mutex, since many threads
    // may bump at once.
    const std::uint32_t before =
        std::atomic_ref<std::uint32_t>(counts_[at]).fetch_add(1, std::memory_order_relaxed);
    if (before == UINT32_MAX) {
        const std::lock_guard lock(wrapping_);
        ++wraps_[at];
    }
}

std::uint64_t PerEntryTally::countAt(std::size_t at) const
{
    // The cell's low 32 bits, plus 2^32 for each time it wrapped; the map is searched only once
    // some cell has wrapped.
    std::uint64_t n = counts_[at];
    if (!wraps_.empty())
        if (const auto wrapped = wraps_.find(at); wrapped != wraps_.end())
            n += wrapped->second << 32;
    return n;
}

void PerEntryTally::add(std::span<const std::int64_t> totals)
{
    for (std::size_t i = 0; i < totals.size(); ++i)
        count(i, totals[i]);
    end(totals.size(), totals.empty() ? 0 : totals.back());
}

void PerEntryTally::count(std::size_t entry, std::int64_t total)
{
    // Balances after entry entries_ or later have no cells and are dropped.
    if (entry < entries_)
        bump(cell(entry, binOf(total)));
}

void PerEntryTally::end(std::size_t played, std::int64_t last)
{
    // A longer session is counted as one of the longest length, so lengths_ stays in range.
    played = std::min(played, entries_);
    lengths_[played].fetch_add(1, std::memory_order_relaxed);
    // From the entry after its last, the session counts with its last
    // balance: as many counts as a session played to its end.
    const std::size_t bin = binOf(played == 0 ? 0 : last);
    for (std::size_t i = played; i < entries_; ++i)
        bump(cell(i, bin));
}

PerEntry PerEntryTally::figures() const
{
    std::vector<PerEntry::Figures> figures(entries_);
    // The sessions that played each entry: those longer than it.
    std::uint64_t sessions = 0;
    // Lengths run from longest to shortest, so at entry `length` (0-based), `sessions` holds those
    // that played more entries, which are the ones that played it. With entries_ 3 and counts {L0,
    // L1, L2, L3}, entry 2 gets L3, entry 0 gets L1+L2+L3, and sessions ends as the sum of all
    // four.
    for (std::size_t length = entries_ + 1; length-- > 0;) {
        if (length < entries_)
            figures[length].playing = sessions;
        sessions += lengths_[length].load(std::memory_order_relaxed);
    }
    if (sessions == 0)
        return PerEntry(std::move(figures), sessions); // no session played an entry
    // Every entry counts all the sessions, so each percentile lies between
    // the same two ranks at every entry: they are worked out once, with the
    // order to meet them in.
    const std::array<double, 3> shares{0.05, 0.5, 0.95};
    std::array<std::uint64_t, 6> ranks{};
    std::array<double, 3> fractions{};
    for (std::size_t q = 0; q < shares.size(); ++q) {
        // For 10 sessions and share 0.95: h = 8.55, ranks 8 and 9, fraction 0.55; the upper rank
        // never passes the last.
        const double h = static_cast<double>(sessions - 1) * shares[q];
        const auto below = static_cast<std::uint64_t>(h);
        ranks[2 * q] = below;
        ranks[2 * q + 1] = std::min(below + 1, sessions - 1);
        fractions[q] = h - std::floor(h);
    }
    // Sorting the six ranks lets a single pass up the bins meet every rank in ascending order.
    std::array<std::size_t, 6> order{0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });

    for (std::size_t e = 0; e < entries_; ++e) {
        std::array<double, 6> values{};
        std::size_t next = 0;
        std::uint64_t before = 0; // values in the bins before
        for (std::size_t bin = 0; bin < kBins && next < order.size(); ++bin) {
            const std::uint64_t n = countAt(cell(e, bin));
            for (; next < order.size() && ranks[order[next]] < before + n; ++next) {
                const Span span = spanOf(bin);
                // The rank is taken at the middle of its slot in the bin: with n = 4 and the rank
                // second in the bin, place = (1 + 0.5) / 4 = 0.375 of the way from least to
                // greatest; a one-value bin gives that value exactly.
                const double place = (static_cast<double>(ranks[order[next]] - before) + 0.5) /
                                     static_cast<double>(n);
                values[order[next]] = static_cast<double>(span.least) +
                                      static_cast<double>(span.greatest - span.least) * place;
            }
            before += n;
        }
        PerEntry::Figures& f = figures[e];
        std::array<double*, 3> out{&f.p05, &f.median, &f.p95};
        for (std::size_t q = 0; q < shares.size(); ++q)
            *out[q] = values[2 * q] + fractions[q] * (values[2 * q + 1] - values[2 * q]);
    }
    return PerEntry(std::move(figures), sessions);
}

} // namespace quendrilo::backtest
