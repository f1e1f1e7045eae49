#pragma once

#include <QString>

class QWidget;

namespace quendrilo::ui {

// The capacity stop closes the window, as the run asks, and a player who
// did not read its box takes that for a crash. The window that meets it
// leaves a word of it in the preferences, and the next start of the
// program says, once, that the last run met it and how to go on from it.

// The run of the journal at `journal` met the capacity stop.
void noteCapacityStop(const QString& journal);

// If a run met the capacity stop since the last time this was said, says
// so over `window` (a message box), and that it was said.
void tellOfCapacityStop(QWidget* window);

} // namespace quendrilo::ui
