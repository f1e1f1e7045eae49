#pragma once

// Tests reach into the engine and the run to put them in states that
// spins would take long to reach (stakes near the 32-bit bounds, a
// recorded balance at a limit), and to drive one step of the engine on
// its own.

#include "engine/srrt2.h"
#include "run/run.h"

namespace quendrilo {

struct EngineTestAccess {
    Engine& engine;
    OneBased<SRRIT, kSubSystemCount>& TBCHSRT{engine.TBCHSRT_};
    OneBased<SRRIT, kPairCount>& TBMM{engine.TBMM_};
    DIVERS& MCN{engine.MCN_};

    void SET02() { engine.SET02(); }
    void SET04() { engine.SET04(); }
    void SETPIU(std::int32_t A) { engine.SETPIU(A); }
    void SETMENO(std::int32_t A) { engine.SETMENO(A); }
    void SET001UGUALI(std::int32_t V1, std::int32_t V2, std::string_view V3, std::int32_t V4)
    {
        engine.SET001UGUALI(V1, V2, textWord(V3), V4);
    }
    void SET001(std::int32_t V1, std::int32_t V2, std::string_view V3, std::string_view V4,
                std::int32_t V5)
    {
        engine.SET001(V1, V2, textWord(V3), textWord(V4), V5);
    }
};

struct RunTestAccess {
    Run& run;
    EngineTestAccess engine{run.engine_};
};

} // namespace quendrilo
