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
    // Each pair's letter of the spin just come, and of the one before.
    std::array<std::string_view, kPairCount> now, before;
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        now[static_cast<std::size_t>(p - 1)] = pairLetter(p, n);
        before[static_cast<std::size_t>(p - 1)] = pairLetter(p, n - 1);
    }

    for (std::int32_t i = 1; i <= 6; ++i) {
        const auto pair = static_cast<std::size_t>((i - 1) / 2);
        // Odd sub-systems (S) bet the spin just come, even ones (A) the one before.
        const std::string_view bet = i % 2 == 1 ? now[pair] : before[pair];
        SRRIT& s = TBCHSRT_[i];
        s.MCN.SETCN();
        const std::int32_t j = s.MCN.GETCN();
        s.MP.SETVLASTR(bet, j);

        if (sameText(s.MP.viewVLASTR(j - 1), now[pair]))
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
