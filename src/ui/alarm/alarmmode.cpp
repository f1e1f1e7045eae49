/*
 * Maps each alarm mode to its caption in the window and to the keyword kept under "alarm/mode" in
 * the window's preferences, and reads and writes that key.
 */
#include "ui/alarm/alarmmode.h"

#include "ui/common/preferences.h"

namespace quendrilo::ui {

namespace {

const QString kKey = QStringLiteral("alarm/mode");

// The words the preferences file keeps a mode as.
QString keyword(AlarmMode mode)
{
    switch (mode) {
    case AlarmMode::EveryEntry: return QStringLiteral("every-entry");
    case AlarmMode::WhenReached: return QStringLiteral("when-reached");
    case AlarmMode::Banner: return QStringLiteral("banner");
    }
    return {};
}

} // namespace

QString alarmModeText(AlarmMode mode)
{
    switch (mode) {
    case AlarmMode::EveryEntry: return QStringLiteral("a box at every entry (as designed)");
    case AlarmMode::WhenReached: return QStringLiteral("a box when a pair reaches its limit");
    case AlarmMode::Banner: return QStringLiteral("no box, a red banner");
    }
    return {};
}

AlarmMode savedAlarmMode()
{
    const QString kept = windowPreferences().value(kKey).toString();
    // Tries each mode's keyword in enum order; kAlarmModes must equal the enum's count for
    // AlarmMode(i) to stay a real mode.
    for (int i = 0; i < kAlarmModes; ++i) {
        if (kept == keyword(AlarmMode(i)))
            return AlarmMode(i);
    }
    // A missing key, or a word that no mode has, falls back to the designed mode.
    return AlarmMode::EveryEntry;
}

void saveAlarmMode(AlarmMode mode)
{
    windowPreferences().setValue(kKey, keyword(mode));
}

} // namespace quendrilo::ui
