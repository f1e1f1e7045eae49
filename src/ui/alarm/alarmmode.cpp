#include "ui/alarm/alarmmode.h"

#include <QSettings>

namespace quendrilo::ui {

namespace {

const QString kKey = QStringLiteral("alarm/mode");

// The window's preferences: quendrilo/window.conf in the user's
// configuration folder (~/.config on Linux).
QSettings preferences()
{
    return QSettings(QSettings::UserScope, QStringLiteral("quendrilo"), QStringLiteral("window"));
}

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
    const QString kept = preferences().value(kKey).toString();
    for (int i = 0; i < kAlarmModes; ++i) {
        if (kept == keyword(AlarmMode(i)))
            return AlarmMode(i);
    }
    return AlarmMode::EveryEntry;
}

void saveAlarmMode(AlarmMode mode)
{
    preferences().setValue(kKey, keyword(mode));
}

} // namespace quendrilo::ui
