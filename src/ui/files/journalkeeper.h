#pragma once

#include "journal/journal.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>

class QWidget;

namespace quendrilo::ui {

// The folder of the journals: "sessions" in the user's data location
// (QStandardPaths::AppDataLocation), unless another one was set.
QString sessionsFolder();
// Puts journals in `folder` from now on (tests do); empty: back to the
// usual place.
void setSessionsFolder(const QString& folder);

// Keeps the window's run in its journal. A run's journal is made at its
// first entry or its first change of settings, whichever comes first, in
// sessionsFolder(), and named by that moment; from then on it follows
// every change of the run and of its settings. A journal that cannot be
// written is warned about once per run; the window goes on working, and
// each later change tries again.
class JournalKeeper {
public:
    explicit JournalKeeper(QWidget* window) : window_(window) {}

    // A new run starts: its journal will be a new file. `origin`, if any, is
    // a line for its header ("opened from ...").
    void newRun(const QString& origin = {});
    // A new run starts that goes on from the full run of the journal
    // `continued`: its journal is made at the next change, entry or none,
    // and its first line names that one.
    void continueRun(const QString& continued);

    // The run goes on in `journal`, taken for it.
    void resume(files::Journal journal);

    // Makes the journal hold `entries` and `settings`, as the run stands
    // after a change of its entries...
    void follow(std::span<const std::int32_t> entries, const Settings& settings);
    // ... or of its settings.
    void settingsChanged(std::span<const std::int32_t> entries, const Settings& settings);

    // The journal's file; empty until it is made.
    QString path() const;

private:
    // Makes the journal, if the run has none yet, and has it hold the run.
    void keep(std::span<const std::int32_t> entries, const Settings& settings);
    void warn(const std::string& error);

    QWidget* window_;
    files::Journal journal_;
    std::string origin_;
    std::string continued_; // the journal this run goes on from, if any
    bool warned_ = false;
};

} // namespace quendrilo::ui
