#pragma once

#include <QString>

namespace quendrilo::ui {

// How the window raises the stop-loss alarms, a preference of the window
// kept between starts (not a setting of a run).
enum class AlarmMode {
    EveryEntry,  // a box at every entry while a pair is at its limit, as designed
    WhenReached, // a box at the entry where a pair reaches its limit
    Banner,      // no box; a red banner names the pairs at their limit
};

inline constexpr int kAlarmModes = 3;

// The mode's words in the window's choice.
QString alarmModeText(AlarmMode mode);

// The mode kept by the last start, or the design's; and keeps `mode`.
AlarmMode savedAlarmMode();
void saveAlarmMode(AlarmMode mode);

} // namespace quendrilo::ui
