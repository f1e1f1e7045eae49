#pragma once

#include <QSettings>

namespace quendrilo::ui {

// The window's preferences: quendrilo/window.conf in the user's
// configuration folder (~/.config on Linux). They are the window's own:
// no run's settings are kept there.
inline QSettings windowPreferences()
{
    return QSettings(QSettings::UserScope, QStringLiteral("quendrilo"), QStringLiteral("window"));
}

} // namespace quendrilo::ui
