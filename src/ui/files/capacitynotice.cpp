/*
 * Carries word of a capacity stop from the window that meets it to the next start of the program,
 * through one key in the window preferences. noteCapacityStop stores the journal path there.
 * tellOfCapacityStop, called later, reads the path, removes the key and writes that out, and only
 * then shows the message.
 */
#include "ui/files/capacitynotice.h"

#include "run/run.h"
#include "ui/common/messages.h"
#include "ui/common/preferences.h"

#include <QDir>

namespace quendrilo::ui {

namespace {

const QString kKey = QStringLiteral("capacity-stop/journal");

} // namespace

void noteCapacityStop(const QString& journal)
{
    windowPreferences().setValue(kKey, journal);
}

void tellOfCapacityStop(QWidget* window)
{
    QSettings preferences = windowPreferences();
    if (!preferences.contains(kKey))
        return;
    const QString journal = QDir::toNativeSeparators(preferences.value(kKey).toString());
    // The key is removed and written out before the box shows, so the notice is said once even if
    // the program ends while the box is open.
    preferences.remove(kKey);
    preferences.sync();
    QString text = QStringLiteral("Your last run met the capacity stop: a run holds %1 notebook "
                                  "rows, and the window closed after the entry that met it, as "
                                  "its box said. Nothing was lost.")
                       .arg(Run::LIMIT);
    // A stored empty path still gets the notice, only without the journal line.
    if (!journal.isEmpty())
        text += QStringLiteral("\n\nIts journal: %1").arg(journal);
    text += QStringLiteral("\n\nTo go on from it, click \"Resume last session\" on the \"options\" "
                           "tab while it is the newest journal, or pick it in \"Sessions...\": "
                           "a new run starts that goes on from it, with the pairs followed and "
                           "the limits it ended with.");
    showMessage(window, text);
}

} // namespace quendrilo::ui
