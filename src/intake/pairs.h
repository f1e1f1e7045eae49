#pragma once

#include "store/onebased.h"

#include <cstdint>
#include <string_view>

namespace quendrilo {

// Code numbers of the six even chances; they pick the table field on
// which a bet is shown (field N is Edit N).
inline constexpr std::int32_t XR = 7;  // red
inline constexpr std::int32_t XN = 8;  // black
inline constexpr std::int32_t XO = 9;  // odd
inline constexpr std::int32_t XE = 10; // even
inline constexpr std::int32_t XM = 11; // low, 1 to 18
inline constexpr std::int32_t XP = 12; // high, 19 to 36

// Everything that belongs to one even-chance pair, in one place. Pairs are
// numbered 1 (black/red), 2 (high/low) and 3 (even/odd) everywhere.
struct PairFacts {
    std::string_view key;        // "nr": command line, CSV columns, notebook titles
    std::string_view first;      // the pair's first letter, "N"
    std::int32_t firstCode;      // its field, XN
    std::string_view second;     // the second letter, "R"
    std::int32_t secondCode;     // its field, XR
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
    PairFacts{"nr", "N", XN, "R", XR, "ROUGE/NOIR", "STOP LOSE ROUGE/NOIR !!!!!", "S-NR", "A-NR",
              "    R"},
    PairFacts{"pm", "P", XP, "M", XM, "PASSE/MANQUE", "STOP LOSE PASSE/MANQUE !!!!!", "S-PM",
              "A-PM", "    M"},
    PairFacts{"eo", "E", XE, "O", XO, "EVEN/ODD", "STOP LOSE EVEN/ODD !!!!!", "S-EO", "A-EO",
              "    O"},
};

// Pair p, 1 to 3.
constexpr const PairFacts& pairFacts(int p)
{
    return kPairs[p];
}

} // namespace quendrilo
