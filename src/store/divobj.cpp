#include "store/divobj.h"

namespace quendrilo {

void DIVERS::setLongText(TextSlot& s, std::string_view VL, std::int32_t IX)
{
    if (VL.size() <= sizeof s.bytes) {
        // VL may be part of the long text it replaces: copy, then erase.
        storeInPlace(s, VL);
        longTexts_.erase(IX);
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
