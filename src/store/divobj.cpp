#include "store/divobj.h"

#include <cstring>

namespace quendrilo {

void DIVERS::SETVLASTR(std::string_view VL, std::int32_t IX)
{
    if (!inRange(IX))
        return;
    TextSlot& s = slot(VLASTR, IX);
    if (s.size == kLong)
        longTexts_.erase(IX);
    if (VL.size() <= sizeof s.bytes) {
        std::memcpy(s.bytes, VL.data(), VL.size());
        s.size = static_cast<std::uint8_t>(VL.size());
    } else {
        longTexts_[IX] = std::string(VL);
        s.size = kLong;
    }
}

std::string_view DIVERS::viewVLASTR(std::int32_t IX) const
{
    if (!inRange(IX) || !written(VLASTR, IX))
        return {};
    const TextSlot& s = VLASTR[index(IX)];
    if (s.size == kLong)
        return longTexts_.at(IX);
    return {s.bytes, s.size};
}

} // namespace quendrilo
