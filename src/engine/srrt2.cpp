#include "engine/srrt2.h"

#include <limits>

namespace quendrilo {

std::int32_t saturate32(std::int64_t v)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

std::string_view Engine::pairLetter(std::int32_t p, std::int32_t IX) const
{
    switch (p) {
    case 1: return rout_.viewRNX(IX);
    case 2: return rout_.viewPMX(IX);
    default: return rout_.viewOEX(IX);
    }
}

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
        SRRIT& s = TBCHSRT_[i];
        s.MCN.SETCN();
        const std::int32_t j = s.MCN.GETCN();
        const std::string_view bet = betLetter(i);
        s.MP.SETVLASTR(bet, j);

        if (sameText(s.MP.viewVLASTR(j - 1), pairLetter((i + 1) / 2, n)))
            SETPIU(i);
        else
            SETMENO(i);

        if (s.SIT.GETVLINT() >= 1) {
            // The cycle ended in profit: start again from stake 1.
            s.SIT.SETVLINT(0);
            s.MCN.SETCNCL();
            s.MCN.SETCN();
            s.MP.SETVLASTR(bet, 1);
            s.MT.SETVLAINT(1, 1);
            s.MS.SETVLAINT(s.SIT.GETVLINT(), 1);
        }
    }
}

void Engine::SETPIU(std::int32_t A)
{
    SRRIT& s = TBCHSRT_[A];
    const std::int32_t j = s.MCN.GETCN();
    s.SIT.SETVLINT(saturate32(std::int64_t{s.SIT.GETVLINT()} + s.MT.GETVLAINT(j - 1)));
    s.MT.SETVLAINT(GETPN(s.SIT.GETVLINT()), j);
    s.MS.SETVLAINT(s.SIT.GETVLINT(), j);
}

void Engine::SETMENO(std::int32_t A)
{
    SRRIT& s = TBCHSRT_[A];
    const std::int32_t j = s.MCN.GETCN();
    s.SIT.SETVLINT(saturate32(std::int64_t{s.SIT.GETVLINT()} - s.MT.GETVLAINT(j - 1)));
    s.MT.SETVLAINT(s.MT.GETVLAINT(j - 1), j);
    s.MS.SETVLAINT(s.SIT.GETVLINT(), j);
}

std::int32_t Engine::GETPN(std::int32_t VL)
{
    if (VL >= 0)
        return 1;
    // One unit plus a fifth of the deficit, rounded to the nearest: a
    // whole deficit never leaves exactly a half, so this is the floor of
    // (d + 2) / 5. Taken in 64 bits, the deficit of INT32_MIN is exact.
    const std::int64_t d = -std::int64_t{VL};
    return static_cast<std::int32_t>(1 + (d + 2) / 5);
}

} // namespace quendrilo
