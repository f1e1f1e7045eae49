#include "run/run.h"

namespace quendrilo {

Run::Run()
{
    rout_.SETTBNN();
    rout_.SETTBRR();
    carnet_.HEADST();
    XTLIM_.SETVLINT(LIMIT);
}

std::string Run::GETSPUNTA() const
{
    return std::to_string(PUNTA);
}

} // namespace quendrilo
