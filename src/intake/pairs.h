#pragma once

#include "store/onebased.h"

#include <string_view>

namespace quendrilo {

// Everything that belongs to one even-chance pair, in one place. Pairs are
// numbered 1 (black/red), 2 (high/low) and 3 (even/odd) everywhere.
struct PairFacts {
    std::string_view key;        // "nr": command line, CSV columns, notebook titles
    std::string_view first;      // the pair's first letter, "N"
    std::string_view second;     // the second letter, "R"
    std::string_view caption;    // the follow check box, "ROUGE/NOIR"
    std::string_view alarm;      // the stop-loss message
    std::string_view sName;      // the S sub-system, "S-NR"
    std::string_view aName;      // the A sub-system, "A-NR"
    std::string_view memoSecond; // the letter memo's line for the second letter, "    R"
};

inline constexpr int kPairCount = 3;
// The pairs by their numbers.
inline constexpr int kBlackRed = 1;
inline constexpr int kHighLow = 2;
inline constexpr int kEvenOdd = 3;

// One value per pair, indexed by the pair's number, 1 to kPairCount, and
// walked in that order.
template <typename T> using PerPair = OneBased<T, kPairCount>;

inline constexpr PerPair<PairFacts> kPairs{
    PairFacts{"nr", "N", "R", "ROUGE/NOIR", "STOP LOSE ROUGE/NOIR !!!!!", "S-NR", "A-NR", "    R"},
    PairFacts{"pm", "P", "M", "PASSE/MANQUE", "STOP LOSE PASSE/MANQUE !!!!!", "S-PM", "A-PM",
              "    M"},
    PairFacts{"eo", "E", "O", "EVEN/ODD", "STOP LOSE EVEN/ODD !!!!!", "S-EO", "A-EO", "    O"},
};

// Pair p, 1 to 3.
constexpr const PairFacts& pairFacts(int p)
{
    return kPairs[p];
}

} // namespace quendrilo
