/*
 * Advances the betting engine by one spin per call. SETSYS() counts each non-zero spin, records
 * its number and, from the second engine index on, first settles the net bets opened at index k -
 * 1 (SET02), then steps each sub-system (SET03), then combines each pair's S and A bets into the
 * net bet of index k (SET04). The order matters: SET02 must read the previous net bet before SET04
 * overwrites the pair's bet for the new index. ZEROSYS() books open net bets as lost without
 * advancing the index.
 */
#include "engine/srrt2.h"

namespace quendrilo {

void Engine::SETSYS(std::int32_t VL)
{
    MCN_.SETCN();
    const std::int32_t k = MCN_.GETCN();
    PERM_.SETVLAINT(VL, k);
    // With k one less than the spins recorded (as spinIndex() has it), the first spin only records
    // its number, and the second starts the sub-systems, since A bets the spin before the one just
    // come.
    if (k == 1) {
        SET01();
    } else if (k > 1) {
        SET02();
        SET03();
        SET04();
    }
}

void Engine::SET01()
{
    for (std::int32_t i = 1; i <= kSubSystemCount; ++i) {
        SRRIT& s = TBCHSRT_[i];
        s.MCN.SETCN();
        const std::int32_t j = s.MCN.GETCN();
        s.MP.SETVLASTR(betLetter(i), j);
        s.MT.SETVLAINT(1, j);
        s.MS.SETVLAINT(s.SIT.GETVLINT(), j);
    }
    const std::int32_t k = MCN_.GETCN();
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        SRRIT& P = TBMM_[p];
        P.MP.SETVLASTR("", k);
        P.MT.SETVLAINT(0, k);
        P.MS.SETVLAINT(P.SIT.GETVLINT(), k);
    }
}

void Engine::SET02()
{
    const std::int32_t k = MCN_.GETCN();
    const std::int32_t n = rout_.GETCN();
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        SRRIT& P = TBMM_[p];
        // The open net bet is a letter of the pair, or no bet; the spin's
        // letter is one of the pair's too: their words stand for them.
        const TextWord L = P.MP.wordVLASTR(k - 1);
        // An empty net bet, left by SET01 or by SET001's equal stakes, matches neither letter, so
        // the pair's balance stays as it was.
        if (L != Rout::letterWord(p, 0) && L != Rout::letterWord(p, 1))
            continue; // no bet was open
        const std::int64_t stake = P.MT.GETVLAINT(k - 1);
        const std::int64_t balance = P.SIT.GETVLINT();
        // The bet opened at engine index k - 1 is judged against the letter history at rout index
        // n, the spin just come.
        const bool won = rout_.letters(p).wordVLASTR(n) == L;
        P.SIT.SETVLINT(saturate32(won ? balance + stake : balance - stake));
    }
}

void Engine::SET04()
{
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        const SRRIT& S = TBCHSRT_[sSubSystem(p)];
        const SRRIT& A = TBCHSRT_[aSubSystem(p)];
        // Each sub-system keeps its own step count, so the latest bets of S and A are read at
        // their own indices j and m, not at k.
        const std::int32_t j = S.MCN.GETCN();
        const std::int32_t m = A.MCN.GETCN();
        const std::int32_t B = S.MT.GETVLAINT(j);
        const std::int32_t C = A.MT.GETVLAINT(m);
        // A sub-system bets a chance letter, recorded from the letter
        // histories: one byte, whose word stands for it.
        const TextWord H = S.MP.wordVLASTR(j);
        const TextWord N = A.MP.wordVLASTR(m);
        if (H == N)
            SET001UGUALI(B, C, H, p);
        else
            SET001(B, C, H, N, p);
    }
}

void Engine::SET001UGUALI(std::int32_t sStake, std::int32_t aStake, TextWord letter, std::int32_t p)
{
    const std::int32_t k = MCN_.GETCN();
    SRRIT& P = TBMM_[p];
    P.MP.setTextWord(letter, k);
    // Bets on the same letter add up: S staking 3 and A staking 2 put 5 on that letter.
    P.MT.SETVLAINT(saturate32(std::int64_t{sStake} + aStake), k);
    P.MS.SETVLAINT(P.SIT.GETVLINT(), k);
}

void Engine::SET001(std::int32_t sStake, std::int32_t aStake, TextWord sLetter, TextWord aLetter,
                    std::int32_t p)
{
    const std::int32_t k = MCN_.GETCN();
    SRRIT& P = TBMM_[p];
    // Opposite bets cancel: equal stakes leave no net bet, and S at 3 against A at 5 gives a net
    // bet of 2 on A's letter.
    if (sStake == aStake) {
        P.MP.setTextWord(0, k);
        P.MT.SETVLAINT(0, k);
    } else if (sStake > aStake) {
        P.MP.setTextWord(sLetter, k);
        P.MT.SETVLAINT(saturate32(std::int64_t{sStake} - aStake), k);
    } else {
        P.MP.setTextWord(aLetter, k);
        P.MT.SETVLAINT(saturate32(std::int64_t{aStake} - sStake), k);
    }
    P.MS.SETVLAINT(P.SIT.GETVLINT(), k);
}

void Engine::ZEROSYS()
{
    const std::int32_t k = MCN_.GETCN();
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        SRRIT& P = TBMM_[p];
        // A zero does not advance MCN_, so the bet at the current index k is still the open one,
        // and its stake is taken from the running balance.
        if (isBetAt(p, P.MP, k))
            P.SIT.SETVLINT(saturate32(std::int64_t{P.SIT.GETVLINT()} - P.MT.GETVLAINT(k)));
    }
}

} // namespace quendrilo
