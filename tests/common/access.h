#pragma once

// Tests reach into the engine only to put it in states that no run of
// spins reaches, or only after thousands of them: amounts at the 32-bit
// bounds, a record holding a letter of another pair or a stake without a
// bet, a recorded balance set right at a stop-loss limit. They change
// state only: the engine then moves through its public operations, driven
// by a run's pipeline as in the program.

#include "engine/srrt2.h"
#include "run/run.h"

namespace quendrilo {

struct EngineTestAccess {
    Engine& engine;
    OneBased<SRRIT, kSubSystemCount>& TBCHSRT{engine.TBCHSRT_};
    PerPair<SRRIT>& TBMM{engine.TBMM_};
};

struct RunTestAccess {
    Run& run;
    EngineTestAccess engine{run.engine_};
};

} // namespace quendrilo
