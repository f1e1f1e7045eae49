#pragma once

#include "engine/tbsrrit.h"
#include "intake/pairs.h"
#include "intake/rout.h"
#include "store/onebased.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quendrilo {

// The sub-systems, two per pair: pair p's S sub-system is number 2p - 1
// and its A sub-system number 2p, so that they run 1 S-NR, 2 A-NR, 3 S-PM,
// 4 A-PM, 5 S-EO, 6 A-EO.
inline constexpr int kSubSystemCount = 2 * kPairCount;
constexpr int sSubSystem(int p)
{
    return 2 * p - 1;
}
constexpr int aSubSystem(int p)
{
    return 2 * p;
}
// The pair of sub-system i, and whether i is that pair's S sub-system.
constexpr int pairOfSubSystem(int i)
{
    return (i + 1) / 2;
}
constexpr bool isSSubSystem(int i)
{
    return i == sSubSystem(pairOfSubSystem(i));
}

// Amounts are 32-bit. Sums are taken in 64 bits and kept at the 32-bit
// bounds, so a run that drives a balance past them stops there instead
// of wrapping round.
constexpr std::int32_t saturate32(std::int64_t v)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// The betting engine of one run: six single-side sub-systems, two per
// even-chance pair, and one net bet per pair.
//
// Sub-systems (TBCHSRT): 1 S-NR, 2 A-NR, 3 S-PM, 4 A-PM, 5 S-EO, 6 A-EO.
// S bets the chance that has just come, A the chance of the non-zero spin
// before it. Net bets (TBMM): 1 black/red, 2 high/low, 3 even/odd.
// MCN counts the engine spins (k); PERM[k] is the number of spin k.
//
// Its state changes only through SETSYS and ZEROSYS; everything else reads.
class Engine {
public:
    explicit Engine(const Rout& rout) : rout_(rout) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One non-zero spin, already recorded by the classification.
    void SETSYS(std::int32_t VL);
    // A zero: every open net bet is booked as lost.
    void ZEROSYS();

    // The stake after a win, for a cycle balance: 1 while it is not
    // negative, otherwise one unit plus a fifth of the deficit, rounded to
    // the nearest. A whole deficit never leaves exactly a half, so this is
    // the floor of (d + 2) / 5; taken in 64 bits, the deficit of INT32_MIN
    // is exact.
    static constexpr std::int32_t GETPN(std::int32_t VL)
    {
        if (VL >= 0)
            return 1;
        const std::int64_t d = -std::int64_t{VL};
        return static_cast<std::int32_t>(1 + (d + 2) / 5);
    }

    const OneBased<SRRIT, kSubSystemCount>& TBCHSRT() const { return TBCHSRT_; }
    const PerPair<SRRIT>& TBMM() const { return TBMM_; }
    const DIVERS& MCN() const { return MCN_; }
    const DIVERS& PERM() const { return PERM_; }

    // The engine spin index k: one less than the non-zero spins recorded.
    std::int32_t spinIndex() const { return MCN_.GETCN(); }

    // Pair p (1 to 3) at the engine spin index: the open net bet ("" for
    // none), its stake, and the pair balance recorded with it. The running
    // balance also holds what zeros have booked since.
    std::string_view netLetter(std::int32_t p) const { return TBMM_[p].MP.viewVLASTR(spinIndex()); }
    std::int32_t netStake(std::int32_t p) const { return TBMM_[p].MT.GETVLAINT(spinIndex()); }
    std::int32_t recordedBalance(std::int32_t p) const
    {
        return TBMM_[p].MS.GETVLAINT(spinIndex());
    }
    std::int32_t runningBalance(std::int32_t p) const { return TBMM_[p].SIT.GETVLINT(); }
    // Whether pair p's open net bet is its first (which 0) or its second
    // (which 1) letter.
    bool netLetterIs(std::int32_t p, int which) const
    {
        // A letter of the pair is its word; a longer text is no letter.
        return TBMM_[p].MP.wordVLASTR(spinIndex()) == Rout::letterWord(p, which);
    }
    // Whether pair p has an open net bet: either of its letters.
    bool hasNetBet(std::int32_t p) const { return isBetAt(p, TBMM_[p].MP, spinIndex()); }

private:
    friend struct EngineTestAccess; // tests put the engine in contrived states

    void SET01(); // first engine spin: every sub-system starts, no net bet
    void SET02(); // settle the open net bets against the spin just come
    void SET03(); // one step of each sub-system
    void SET04(); // combine each pair's two bets into its net bet

    // Sub-system A won its bet: the stake is won, and the next one follows
    // the cycle balance.
    void SETPIU(std::int32_t A) { settle(A, true); }
    // Sub-system A lost its bet: the stake is lost and stays as it was.
    void SETMENO(std::int32_t A) { settle(A, false); }
    // SETPIU when `won`, SETMENO when not, worked out together: whether a
    // bet wins is the wheel's to say, so the step takes no branch on it.
    void settle(std::int32_t A, bool won)
    {
        SRRIT& s = TBCHSRT_[A];
        const std::int32_t j = s.MCN.GETCN();
        const std::int32_t stake = s.MT.GETVLAINT(j - 1);
        const std::int64_t result = won ? std::int64_t{stake} : -std::int64_t{stake};
        s.SIT.SETVLINT(saturate32(std::int64_t{s.SIT.GETVLINT()} + result));
        const std::int32_t next = GETPN(s.SIT.GETVLINT());
        s.MT.SETVLAINT(won ? next : stake, j);
        s.MS.SETVLAINT(s.SIT.GETVLINT(), j);
    }

    // Pair p's net bet from its S sub-system's bet, stake sStake, and its A
    // sub-system's, stake aStake; the letters as their words. When both
    // bet the same letter (SET001UGUALI), on it; when they bet opposite
    // letters, sLetter and aLetter (SET001), on the larger stake's.
    void SET001UGUALI(std::int32_t sStake, std::int32_t aStake, TextWord letter, std::int32_t p);
    void SET001(std::int32_t sStake, std::int32_t aStake, TextWord sLetter, TextWord aLetter,
                std::int32_t p);

    // The pair's letter of history slot IX: 1 black/red, 2 high/low, 3 even/odd.
    std::string_view pairLetter(std::int32_t p, std::int32_t IX) const
    {
        return rout_.viewLetter(p, IX);
    }
    // The bet a sub-system records at the current spin.
    std::string_view betLetter(std::int32_t i) const;
    // Whether slot IX of `letters` holds one of pair p's two letters, that
    // is, a bet.
    static bool isBetAt(std::int32_t p, const DIVERS& letters, std::int32_t IX)
    {
        const TextWord w = letters.wordVLASTR(IX);
        return w == Rout::letterWord(p, 0) || w == Rout::letterWord(p, 1);
    }

    const Rout& rout_;
    OneBased<SRRIT, kSubSystemCount> TBCHSRT_;
    PerPair<SRRIT> TBMM_;
    DIVERS MCN_;
    DIVERS PERM_;
};

} // namespace quendrilo
