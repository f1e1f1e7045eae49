#pragma once

#include "intake/pairs.h"
#include "ui/alarm/alarmmode.h"

namespace quendrilo::ui {

// Which stop-loss alarms become boxes, by the window's alarm mode. The
// design raises a box at every entry while a pair is at or below its
// limit, and a batch goes on after each. "When reached" raises one only at
// the entry where a pair's alarm starts: due there, and not due at the
// entry before (so again after the balance recovered, or when a limit was
// lowered onto a balance below it). "Banner" raises none. In these two
// modes a box ends a batch after its entry.
class StopLossAlarms {
public:
    AlarmMode mode() const { return mode_; }
    void setMode(AlarmMode mode) { mode_ = mode; }

    // The alarms due at an entry; the pairs whose alarm is a box.
    PerPair<bool> boxes(const PerPair<bool>& due);
    // Whether a batch goes on after the entry just taken.
    bool batchGoesOn() const { return goesOn_; }

    // A change of the run is over: the next batch starts afresh.
    // `dueAtLastEntry` are the alarms due at its last entry when the change
    // raised none itself (an undo, a redo, a load), as the entry would have
    // raised them.
    void changeEnds();
    void changeEndsQuietly(const PerPair<bool>& dueAtLastEntry);

private:
    AlarmMode mode_ = AlarmMode::EveryEntry;
    PerPair<bool> dueBefore_{false, false, false};
    bool goesOn_ = true;
};

} // namespace quendrilo::ui
