#include "engine/srrt2.h"

namespace quendrilo {

std::string_view Engine::betLetter(std::int32_t i) const
{
    // S takes the spin just come, A the one before.
    const std::int32_t n = rout_.GETCN();
    return pairLetter(pairOfSubSystem(i), isSSubSystem(i) ? n : n - 1);
}

void Engine::SET03()
{
    const std::int32_t n = rout_.GETCN();
    // Each pair's letter of the spin just come and of the one before: the
    // histories hold letters only, each of them its word.
    PerPair<TextWord> now, before;
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        now[p] = rout_.letters(p).wordVLASTR(n);
        before[p] = rout_.letters(p).wordVLASTR(n - 1);
    }

    for (std::int32_t i = 1; i <= kSubSystemCount; ++i) {
        const int pair = pairOfSubSystem(i);
        // S bets the spin just come, A the one before.
        const TextWord bet = isSSubSystem(i) ? now[pair] : before[pair];
        SRRIT& s = TBCHSRT_[i];
        s.MCN.SETCN();
        const std::int32_t j = s.MCN.GETCN();
        s.MP.setTextWord(bet, j);

        settle(i, s.MP.wordVLASTR(j - 1) == now[pair]);

        if (s.SIT.GETVLINT() >= 1) {
            // The cycle ended in profit: start again from stake 1.
            s.SIT.SETVLINT(0);
            s.MCN.SETCNCL();
            s.MCN.SETCN();
            s.MP.setTextWord(bet, 1);
            s.MT.SETVLAINT(1, 1);
            s.MS.SETVLAINT(s.SIT.GETVLINT(), 1);
        }
    }
}

} // namespace quendrilo
