#include "engine/srrt2.h"

namespace quendrilo {

std::string_view Engine::betLetter(std::int32_t i) const
{
    // Odd sub-systems (S) take the spin just come, even ones (A) the one before.
    const std::int32_t n = rout_.GETCN();
    return pairLetter((i + 1) / 2, i % 2 == 1 ? n : n - 1);
}

void Engine::SET03()
{
    const std::int32_t n = rout_.GETCN();
    for (std::int32_t i = 1; i <= 6; ++i) {
        const DIVERS& history = rout_.letters((i + 1) / 2);
        // Odd sub-systems (S) bet the spin just come, even ones (A) the one before.
        const std::int32_t bet = i % 2 == 1 ? n : n - 1;
        SRRIT& s = TBCHSRT_[i];
        s.MCN.SETCN();
        const std::int32_t j = s.MCN.GETCN();
        s.MP.copyVLASTR(history, bet, j);

        if (DIVERS::sameVLASTR(s.MP, j - 1, history, n))
            SETPIU(i);
        else
            SETMENO(i);

        if (s.SIT.GETVLINT() >= 1) {
            // The cycle ended in profit: start again from stake 1.
            s.SIT.SETVLINT(0);
            s.MCN.SETCNCL();
            s.MCN.SETCN();
            s.MP.copyVLASTR(history, bet, 1);
            s.MT.SETVLAINT(1, 1);
            s.MS.SETVLAINT(s.SIT.GETVLINT(), 1);
        }
    }
}

} // namespace quendrilo
