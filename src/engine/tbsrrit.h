#pragma once

#include "store/divobj.h"

namespace quendrilo {

// One record serves a sub-system (TBCHSRT) and a pair's net bet (TBMM).
//   MCN: the sub-system's step count (unused for a net bet)
//   MP : the letter bet, per step or per engine spin
//   MT : the stake, per step or per engine spin
//   MS : the balance recorded, per step or per engine spin
//   SIT: the cycle balance of a sub-system, the running balance of a pair
//   FG : not used
struct SRRIT {
    DIVERS MCN;
    DIVERS MP;
    DIVERS MT;
    DIVERS MS;
    DIVERS SIT;
    DIVERS FG;
};

} // namespace quendrilo
