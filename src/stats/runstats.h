#pragma once

#include "intake/pairs.h"
#include "stats/fairwheel.h"
#include "stats/tally.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quendrilo::stats {

// The dozens, 1-12, 13-24 and 25-36.
enum class Dozen : std::uint8_t { D1, D2, D3 };
// The columns, named by their first number: C1 holds 1, 4, ..., 34.
enum class Column : std::uint8_t { C1, C2, C3 };
// The six even chances, pair by pair, each pair's first chance first, in the
// order of kPairs: black/red, high/low, even/odd.
enum class Chance : std::uint8_t { Black, Red, High, Low, Even, Odd };

inline constexpr std::array<Dozen, 3> kDozens{Dozen::D1, Dozen::D2, Dozen::D3};
inline constexpr std::array<Column, 3> kColumns{Column::C1, Column::C2, Column::C3};
inline constexpr std::array<Chance, 6> kChances{Chance::Black, Chance::Red,  Chance::High,
                                                Chance::Low,   Chance::Even, Chance::Odd};

// Labels for display: "D1".."D3", "C1".."C3".
std::string_view label(Dozen d);
std::string_view label(Column c);

// The pair a chance belongs to, 1 to 3, and its letter there ("N", "R", "P",
// "M", "E", "O").
constexpr int pairOf(Chance c)
{
    return int(c) / 2 + 1;
}
constexpr std::string_view letter(Chance c)
{
    const PairFacts& p = pairFacts(pairOf(c));
    return int(c) % 2 == 0 ? p.first : p.second;
}

// The figures of one target after a run of entries.
struct Figures {
    std::int32_t hits = 0;
    double share = 0.0;              // hits / entries, 0 with no entries
    std::int32_t sleeper = 0;        // entries since it last came (all, if never)
    std::int32_t longestAbsence = 0; // longest stretch without it, current one included
    bool operator==(const Figures&) const = default;
};

// Runs of an even chance, counted on the non-zero spins only: a zero neither
// extends nor breaks a run (red, red, 0, red is a run of 3).
struct Runs {
    std::int32_t current = 0; // latest non-zero spins in a row that were this chance
    std::int32_t longest = 0; // the longest such run so far, the current one included
    bool operator==(const Runs&) const = default;
};

// The statistics of a run, computed from its entries (the numbers entered,
// 0 to 36, in order, zeros included). Adding an entry costs the same
// whatever the length of the run, so the window can rebuild its statistics
// from the whole list after an undo.
//
// Every sleeper and absence is counted in entries, zeros included, for the
// numbers and for the dozens, columns and chances alike (a zero is in no
// dozen, column or chance, so it lengthens their absences).
class RunStats {
public:
    // Records one entry. A number outside 0..36 is not an entry: it is
    // ignored, nothing changes, and the result is false.
    bool add(std::int32_t number);

    // Back to no entries.
    void clear() { *this = RunStats(); }

    // The statistics of a whole list of entries; numbers outside 0..36 are
    // skipped as add() skips them.
    static RunStats of(std::span<const std::int32_t> entries);

    std::int32_t entries() const { return entries_; }

    // Number n, 0 to 36. A number outside that range never comes: its
    // figures are all 0.
    Figures number(std::int32_t n) const;
    // The zero: the same figures as number(0).
    Figures zeros() const { return number(0); }
    Figures dozen(Dozen d) const { return figures(dozens_[index(d)]); }
    Figures column(Column c) const { return figures(columns_[index(c)]); }
    Figures chance(Chance c) const { return figures(chances_[index(c)].tally); }
    Runs runs(Chance c) const;

    // The fair-wheel check of the 37 counts; see fairWheelSentence() for
    // its text.
    FairWheelCheck fairWheel() const;

    bool operator==(const RunStats&) const = default;

private:
    // An even chance: its tally, and the run it is on (0 when the pair's
    // latest non-zero spin was the other chance) with its longest run.
    struct ChanceState {
        Tally tally;
        std::int32_t run = 0;
        std::int32_t longestRun = 0;
        bool operator==(const ChanceState&) const = default;
    };

    template <class E> static constexpr std::size_t index(E e) { return std::size_t(e); }
    Figures figures(const Tally& t) const;

    std::int32_t entries_ = 0;
    std::array<Tally, kNumberCount> numbers_{};
    std::array<Tally, 3> dozens_{};
    std::array<Tally, 3> columns_{};
    std::array<ChanceState, 6> chances_{};
};

} // namespace quendrilo::stats
