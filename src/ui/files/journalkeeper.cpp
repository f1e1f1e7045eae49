/*
 * Keeps the window's run in a journal file under the sessions folder. newRun, continueRun and
 * resume choose where the next change goes and reset the once-per-run warning. follow and
 * settingsChanged pass each change to keep. keep makes the journal with its header on the first
 * write, then writes the entries and settings to it. Failures are shown once per run.
 */
#include "ui/files/journalkeeper.h"

#include "journal/journaltext.h"
#include "ui/common/messages.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <ctime>

namespace quendrilo::ui {

namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString sessionsFolder()
{
    // An empty chosen folder means none was set, so the data location is used.
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/sessions");
}

void setSessionsFolder(const QString& folder)
{
    chosenFolder() = folder;
}

void JournalKeeper::newRun(const QString& origin)
{
    journal_.close();
    origin_ = origin.toStdString();
    continued_.clear();
    warned_ = false;
}

void JournalKeeper::continueRun(const QString& continued)
{
    newRun();
    continued_ = continued.toStdString();
}

void JournalKeeper::resume(files::Journal journal)
{
    journal_ = std::move(journal);
    origin_.clear();
    continued_.clear();
    warned_ = false;
}

void JournalKeeper::follow(std::span<const std::int32_t> entries, const Settings& settings)
{
    // A run leaves no journal until it has an entry or a change of settings,
    // unless it goes on from another.
    if (journal_.isOpen() || !entries.empty() || !continued_.empty())
        keep(entries, settings);
}

void JournalKeeper::settingsChanged(std::span<const std::int32_t> entries, const Settings& settings)
{
    keep(entries, settings);
}

void JournalKeeper::keep(std::span<const std::int32_t> entries, const Settings& settings)
{
    using files::Journal;
    std::string error;
    if (!journal_.isOpen()) {
        // The same moment goes into the started line and into create, which names the file by it.
        const std::time_t now = std::time(nullptr);
        std::string header;
        if (!continued_.empty())
            header += std::string(files::kContinuesPrefix) + continued_ + "\n";
        header += "# Quendrilo " QUENDRILO_VERSION
                  " journal: the entries of one run, one a line; play them again "
                  "with: quendrilo --replay FILE\n";
        header += std::string(files::kStartedPrefix) + Journal::isoTime(now) + "\n";
        if (!origin_.empty())
            header += "# " + origin_ + "\n";
        if (!journal_.create(QFile::encodeName(QDir::cleanPath(sessionsFolder())).toStdString(),
                             now, header, settings, error)) {
            // A failed create leaves the journal closed, so each later change tries to make it
            // again.
            warn(error);
            return;
        }
    }
    if (!journal_.write(entries, settings, error))
        warn(error);
}

QString JournalKeeper::path() const
{
    return QFile::decodeName(journal_.path().c_str());
}

void JournalKeeper::warn(const std::string& error)
{
    if (warned_)
        return;
    // Set before the box shows, so one warning per run; newRun and resume clear it.
    warned_ = true;
    showWarning(window_, QStringLiteral("The journal of this run cannot be kept: %1\n\n"
                                        "The window goes on working; save the spins "
                                        "(Ctrl+S) to keep them.")
                             .arg(QString::fromStdString(error)));
}

} // namespace quendrilo::ui
