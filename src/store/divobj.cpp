#include "store/divobj.h"

namespace quendrilo {

namespace {

const std::string kEmpty;

template <typename T> T& slot(std::unique_ptr<T[]>& series, std::int32_t IX)
{
    if (!series)
        series = std::make_unique<T[]>(DIVERS::CAPACITY);
    return series[static_cast<std::size_t>(IX - 1)];
}

} // namespace

void DIVERS::SETVLAINT(std::int32_t VL, std::int32_t IX)
{
    if (inRange(IX))
        slot(VLAINT, IX) = VL;
}

std::int32_t DIVERS::GETVLAINT(std::int32_t IX) const
{
    return inRange(IX) && VLAINT ? VLAINT[static_cast<std::size_t>(IX - 1)] : 0;
}

void DIVERS::SETVLASTR(const std::string& VL, std::int32_t IX)
{
    if (inRange(IX))
        slot(VLASTR, IX) = VL;
}

const std::string& DIVERS::GETVLASTR(std::int32_t IX) const
{
    return inRange(IX) && VLASTR ? VLASTR[static_cast<std::size_t>(IX - 1)] : kEmpty;
}

void DIVERS::SETVLABOOL(bool VL, std::int32_t IX)
{
    if (inRange(IX))
        slot(VLABOOL, IX) = VL;
}

bool DIVERS::GETVLABOOL(std::int32_t IX) const
{
    return inRange(IX) && VLABOOL ? VLABOOL[static_cast<std::size_t>(IX - 1)] : false;
}

} // namespace quendrilo
