/*
 * Keeps running statistics of a run's entries. add() looks up each non-zero number's dozen, column
 * and chances in a table built at compile time and updates their tallies, while a zero updates
 * only its own tally and the entry count. The other members read figures from these tallies
 * against the current entry count, and fairWheel() passes the 37 counts on to the chi-square
 * check.
 */
#include "stats/runstats.h"

#include "intake/wheel.h"

namespace quendrilo::stats {

namespace {

// The pairs' first chances are black, high and even (kPairs); the enum
// follows that order.
static_assert(letter(Chance::Black) == "N" && letter(Chance::Red) == "R");
static_assert(letter(Chance::High) == "P" && letter(Chance::Low) == "M");
static_assert(letter(Chance::Even) == "E" && letter(Chance::Odd) == "O");

// Where a non-zero number counts: its dozen, its column and its chance in
// each pair (indices into the enums).
struct Places {
    std::uint8_t dozen = 0;
    std::uint8_t column = 0;
    PerPair<std::uint8_t> chances;
};

constexpr std::array<Places, kNumberCount> placesTable()
{
    std::array<Places, kNumberCount> table{};
    // Index 0 keeps its value-initialised entry, since add() returns before looking up the zero
    // here.
    for (std::int32_t n = 1; n <= kHighestNumber; ++n) {
        Places& p = table[std::size_t(n)];
        p.dozen = std::uint8_t(dozenOf(n) - 1);
        p.column = std::uint8_t(columnOf(n) - 1);
        p.chances[kBlackRed] = std::uint8_t(isRed(n) ? Chance::Red : Chance::Black);
        p.chances[kHighLow] = std::uint8_t(isHigh(n) ? Chance::High : Chance::Low);
        p.chances[kEvenOdd] = std::uint8_t(isEven(n) ? Chance::Even : Chance::Odd);
    }
    return table;
}

constexpr std::array<Places, kNumberCount> kPlaces = placesTable();

} // namespace

std::string_view label(Dozen d)
{
    return dozenLabel(int(d) + 1);
}

std::string_view label(Column c)
{
    return columnLabel(int(c) + 1);
}

bool RunStats::add(std::int32_t number)
{
    if (number < 0 || number > kHighestNumber)
        return false;
    // The entry is counted before any tally is hit, so the first entry is 1 and a tally's last
    // entry of 0 still means never.
    const std::int32_t entry = ++entries_;
    numbers_[std::size_t(number)].hit(entry);
    if (number == 0)
        return true;

    const Places& p = kPlaces[std::size_t(number)];
    dozens_[p.dozen].hit(entry);
    columns_[p.column].hit(entry);
    // c ^ 1 flips the lowest bit, pairing Black with Red, High with Low and Even with Odd, since
    // the enum puts each pair's chances at 2k and 2k+1; red then black sets red's run back to 0.
    for (std::uint8_t c : p.chances) {
        ChanceState& came = chances_[c];
        came.tally.hit(entry);
        came.longestRun = std::max(came.longestRun, ++came.run);
        chances_[c ^ 1u].run = 0; // the other chance of the pair
    }
    return true;
}

RunStats RunStats::of(std::span<const std::int32_t> entries)
{
    RunStats stats;
    for (std::int32_t n : entries)
        stats.add(n);
    return stats;
}

Figures RunStats::figures(const Tally& t) const
{
    return {t.hits(), entries_ > 0 ? double(t.hits()) / entries_ : 0.0, t.sleeper(entries_),
            t.longestAbsence(entries_)};
}

Figures RunStats::number(std::int32_t n) const
{
    if (n < 0 || n > kHighestNumber)
        return {};
    return figures(numbers_[std::size_t(n)]);
}

Runs RunStats::runs(Chance c) const
{
    const ChanceState& s = chances_[index(c)];
    return {s.run, s.longestRun};
}

FairWheelCheck RunStats::fairWheel() const
{
    std::array<std::int32_t, kNumberCount> counts{};
    for (std::size_t n = 0; n < counts.size(); ++n)
        counts[n] = numbers_[n].hits();
    return checkFairWheel(counts);
}

} // namespace quendrilo::stats
