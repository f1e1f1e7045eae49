#pragma once

// Every window of a test journals into a temporary folder of its own,
// never into the user's; in memory where the system offers it, so that the
// journal's flush to the disk after every action costs the tests nothing.

#include "ui/files/journalkeeper.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace quendrilo::ui::test {

class TemporarySessions {
public:
    TemporarySessions()
        : dir_(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                   ? QStringLiteral("/dev/shm/quendrilo-test-XXXXXX")
                   : QDir::tempPath() + QStringLiteral("/quendrilo-test-XXXXXX"))
    {
        setSessionsFolder(folder());
    }
    ~TemporarySessions() { setSessionsFolder({}); }
    TemporarySessions(const TemporarySessions&) = delete;
    TemporarySessions& operator=(const TemporarySessions&) = delete;

    QString folder() const { return dir_.filePath(QStringLiteral("sessions")); }

private:
    QTemporaryDir dir_;
};

inline const TemporarySessions kTemporarySessions;

} // namespace quendrilo::ui::test
