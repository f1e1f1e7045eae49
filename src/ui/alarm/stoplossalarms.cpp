/*
 * Filters the alarms due at each entry into boxes according to the mode. It remembers the previous
 * entry's due set and whether a batch may go on.
 */
#include "ui/alarm/stoplossalarms.h"

namespace quendrilo::ui {

PerPair<bool> StopLossAlarms::boxes(const PerPair<bool>& due)
{
    PerPair<bool> box{false, false, false};
    for (int p = 1; p <= kPairCount; ++p) {
        // For example, in WhenReached with due {true,false,true} after {true,false,false}, only
        // the third pair gets a box.
        switch (mode_) {
        case AlarmMode::EveryEntry: box[p] = due[p]; break;
        case AlarmMode::WhenReached: box[p] = due[p] && !dueBefore_[p]; break;
        case AlarmMode::Banner: break;
        }
        // goesOn_ is only cleared here; only changeEnds or changeEndsQuietly set it back.
        if (box[p] && mode_ != AlarmMode::EveryEntry)
            goesOn_ = false;
    }
    // The due set is stored after the loop, so every pair is compared with the whole previous
    // entry.
    dueBefore_ = due;
    return box;
}

void StopLossAlarms::changeEnds()
{
    goesOn_ = true;
}

void StopLossAlarms::changeEndsQuietly(const PerPair<bool>& dueAtLastEntry)
{
    dueBefore_ = dueAtLastEntry;
    goesOn_ = true;
}

} // namespace quendrilo::ui
