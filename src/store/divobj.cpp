#include "store/divobj.h"

#include <cstring>

namespace quendrilo {

void DIVERS::setLongText(TextSlot& s, std::string_view VL, std::int32_t IX)
{
    if (VL.size() <= sizeof s.bytes) {
        longTexts_.erase(IX);
        std::memcpy(s.bytes, VL.data(), VL.size());
        s.size = static_cast<std::uint8_t>(VL.size());
    } else {
        longTexts_[IX] = std::string(VL);
        s.size = kLong;
    }
}

std::string_view DIVERS::longText(std::int32_t IX) const
{
    return longTexts_.at(IX);
}

} // namespace quendrilo
