#pragma once

// The window's preferences, in every test, go to a temporary folder of
// their own, never to the user's.

#include <QSettings>
#include <QTemporaryDir>

namespace quendrilo::ui::test {

class TemporarySettings {
public:
    TemporarySettings()
    {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir_.path());
    }
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

inline const TemporarySettings kTemporarySettings;

} // namespace quendrilo::ui::test
