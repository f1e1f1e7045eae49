#include "store/divobj.h"

namespace quendrilo {

void DIVERS::setLongText(TextWord& slot, TextWord w, std::string_view VL, std::int32_t IX)
{
    if (w != kLongText) {
        // The word is a copy: the long text it replaces can go.
        slot = w;
        longTexts_.erase(IX);
    } else {
        // VL may be the long text it replaces: it is copied before that goes.
        longTexts_[IX] = std::string(VL);
        slot = kLongText;
    }
}

std::string_view DIVERS::longText(std::int32_t IX) const
{
    return longTexts_.at(IX);
}

} // namespace quendrilo
