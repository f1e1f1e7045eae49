/*
 * Carries out the window's file commands: opening a spin file, resuming a journal, saving the
 * spins and exporting the notebook. Each check that refuses shows a box and returns false. Only
 * once every check has passed does a command apply the settings, tell the JournalKeeper which
 * journal the run now has, and call the load callback, so a refused file changes nothing. goOn
 * sends a taken journal one of three ways: the same journal, the entries before its damage, or a
 * new run that continues a full one. The dialog-driven commands remember the folder of the last
 * file that succeeded.
 */
#include "ui/files/filecommands.h"

#include "run/undoablerun.h"
#include "ui/common/messages.h"
#include "ui/files/journalkeeper.h"
#include "ui/files/sessionsdialog.h"
#include "ui/files/spinfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quendrilo::ui {

namespace {

// Gives the path in the local file-name encoding, as the std::string the journal layer takes.
std::string localName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString inUseText(const QString& path)
{
    return QStringLiteral("'%1' is in use: a window is playing its run and writing it.\n\n"
                          "Nothing was loaded.")
        .arg(path);
}

// "1 entry", "2 entries".
QString entriesText(std::size_t count)
{
    // Example: 1 gives "1 entry", 3 gives "3 entries" and 0 gives "0 entries".
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

// Where `entries`, more than a run takes, meet the capacity stop, as the
// replay says it.
QString capacityText(std::span<const std::int32_t> entries)
{
    // Passes the entry one past what a run holds, Run::capacity(entries) + 1, together with the
    // total count.
    return QString::fromStdString(
        Run::capacityStopText(Run::capacity(entries) + 1, entries.size()));
}

// A journal with nothing to go on with: no entry, and the settings a run
// starts with (a run taken back to nothing, or left before anything).
bool holdsNothing(const files::JournalText& journal)
{
    // A damaged journal never counts as holding nothing, so resumeLastSession stops at it and
    // shows the damage. Settings are compared by their file text: a journal with no settings, or
    // with settings that write the same as the defaults, counts as holding nothing.
    return !journal.damage && journal.entries.empty() &&
           (!journal.settings ||
            files::settingsText(*journal.settings) == files::settingsText(Settings{}));
}

} // namespace

FileCommands::FileCommands(QWidget* window, const UndoableRun& undoable, JournalKeeper& journal,
                           Load load, ApplySettings applySettings)
    : window_(window), undoable_(undoable), journal_(journal), load_(std::move(load)),
      applySettings_(std::move(applySettings))
{
}

bool FileCommands::fitsInARun(std::span<const std::int32_t> entries, const QString& path)
{
    const std::size_t capacity = Run::capacity(entries);
    // A count equal to the capacity still fits; only one beyond it is refused.
    if (entries.size() <= capacity)
        return true;
    showWarning(window_, QStringLiteral("'%1': %2.\n\nA run in the window ends at the capacity "
                                        "stop: nothing was loaded.")
                             .arg(path, capacityText(entries)));
    return false;
}

std::optional<SpinFile> FileCommands::readForARun(const QString& path)
{
    SpinFile file = readSpinFile(path);
    // Any error text refuses the file before the capacity is checked.
    if (!file.error.isEmpty()) {
        showWarning(window_, file.error);
        return std::nullopt;
    }
    if (!fitsInARun(file.entries, path))
        return std::nullopt;
    return file;
}

bool FileCommands::mayReplaceRun(const QString& with)
{
    // With no entries the run is replaced without asking. Otherwise the question says where the
    // entries stay: the journal path, or a hint to save when no journal has been made yet.
    const std::size_t entries = undoable_.entries().size();
    if (entries == 0)
        return true;
    const QString journal = journal_.path();
    const QString kept =
        journal.isEmpty()
            ? QStringLiteral("It has no journal: save its spins (Ctrl+S) first to keep them.")
            : QStringLiteral("Its journal stays on the disk: %1").arg(journal);
    return askQuestion(window_, QStringLiteral("The run on screen has %1. %2\n\n"
                                               "Replace it with %3?")
                                    .arg(entriesText(entries), kept, with));
}

bool FileCommands::openSpinFile(const QString& path)
{
    // A file that a window is writing as its journal is refused before it is read.
    if (files::Journal::inUse(localName(path))) {
        showWarning(window_, inUseText(path));
        return false;
    }
    std::optional<SpinFile> file = readForARun(path);
    // The file is read and checked before the player is asked, so a file that would be refused
    // never asks to replace the run.
    if (!file || !mayReplaceRun(QStringLiteral("the spins of '%1'").arg(path)))
        return false;
    // A new run, with a journal of its own; a journal's run comes with the
    // settings it ended with, as the replay plays it.
    if (file->settings)
        applySettings_(*file->settings);
    // newRun closes the current journal. The new one is made at the first entry or change of
    // settings, with this origin line in its header.
    journal_.newRun(QStringLiteral("opened from %1").arg(QFileInfo(path).absoluteFilePath()));
    load_(std::move(file->entries));
    return true;
}

bool FileCommands::resumeJournal(const QString& path)
{
    files::Journal journal;
    std::string error;
    // take reads at most kSpinFileMaxBytes and holds the journal for this window. Failed falls out
    // of the switch so its error text is shown.
    switch (journal.take(localName(path), kSpinFileMaxBytes, error)) {
    case files::Journal::Take::Taken: return goOn(std::move(journal), path);
    case files::Journal::Take::InUse: showWarning(window_, inUseText(path)); return false;
    case files::Journal::Take::Failed: break;
    }
    showWarning(window_, QString::fromStdString(error));
    return false;
}

bool FileCommands::goOn(files::Journal journal, const QString& path)
{
    // Damage is checked first, then capacity. Only a clean journal that fits is resumed in place.
    const files::JournalText& read = journal.contents();
    if (read.damage)
        return loadBeforeDamage(read, path);
    if (read.entries.size() > Run::capacity(read.entries))
        return goOnFromFull(read, path);
    if (!mayReplaceRun(QStringLiteral("the run of the journal '%1'").arg(path)))
        return false;
    // The run goes on in the same journal, with the settings it ended with.
    std::vector<std::int32_t> entries = read.entries;
    if (read.settings)
        applySettings_(*read.settings);
    // The keeper now owns the taken journal, so later changes are written to this same file.
    journal_.resume(std::move(journal));
    load_(std::move(entries));
    return true;
}

bool FileCommands::loadBeforeDamage(const files::JournalText& read, const QString& path)
{
    const QString where = placeText(path, *read.damage);
    const std::size_t count = read.entries.size();
    // With no entry before the damage there is nothing to load, so only the place is shown.
    if (count == 0) {
        showWarning(window_, where + QStringLiteral("\n\nNothing was loaded."));
        return false;
    }
    // Three checks short-circuit in turn: the player's consent to load up to the damage, the
    // capacity, and then replacing the run on screen.
    if (!askQuestion(window_, QStringLiteral("%1\n\nThe journal is damaged there. Load the %2 "
                                             "before that place, as a new run? The journal "
                                             "stays as it is.")
                                  .arg(where, entriesText(count))) ||
        !fitsInARun(read.entries, path) ||
        !mayReplaceRun(QStringLiteral("the %1 of '%2'").arg(entriesText(count), path)))
        return false;
    if (read.settings)
        applySettings_(*read.settings);
    journal_.newRun(QStringLiteral("loaded from %1: the %2 entries before line %3, where it is "
                                   "damaged")
                        .arg(QFileInfo(path).absoluteFilePath())
                        .arg(count)
                        .arg(read.damage->line));
    load_(read.entries);
    return true;
}

bool FileCommands::goOnFromFull(const files::JournalText& read, const QString& path)
{
    // A full run cannot take another entry, so its journal is not resumed; a new, empty run goes
    // on from it with its settings.
    if (!askQuestion(window_,
                     QStringLiteral("'%1': %2; its run cannot go on.\n\nStart a new run "
                                    "that goes on from it, with the pairs followed and the "
                                    "limits it ended with? Its journal stays as it is.")
                         .arg(path, capacityText(read.entries))) ||
        !mayReplaceRun(QStringLiteral("a new run that goes on from '%1'").arg(path)))
        return false;
    if (read.settings)
        applySettings_(*read.settings);
    // A run of its own, that starts afresh; its journal is made at once and
    // names the one it goes on from.
    journal_.continueRun(QFileInfo(path).absoluteFilePath());
    // No entries are loaded: only the settings carry over to the new run.
    load_({});
    return true;
}

bool FileCommands::saveSpinFile(const QString& path)
{
    QString error;
    if (writeSpinFile(path, undoable_.entries(), error))
        return true;
    // The writer's error text is shown as is.
    showWarning(window_, error);
    return false;
}

bool FileCommands::exportNotebook(const QString& path)
{
    QString error;
    if (writeNotebook(path, undoable_.run().carnet(), error))
        return true;
    showWarning(window_, error);
    return false;
}

QString FileCommands::suggestedPath(const QString& name) const
{
    // Example: before any file was used, "spins.txt" suggests spins.txt in the home folder; after
    // a file in /data/runs, it suggests /data/runs/spins.txt.
    return QDir(lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_).filePath(name);
}

QString FileCommands::choosePath(FileChoice choice, const QString& name)
{
    return chooseFile(window_, choice, suggestedPath(name));
}

void FileCommands::remember(bool done, const QString& path)
{
    // Only a folder where a file was read or written: one where it failed
    // (a folder of /proc, say) would be offered again.
    if (done)
        lastFolder_ = QFileInfo(path).absolutePath();
}

void FileCommands::openSpins()
{
    // An empty path means the dialog was cancelled: nothing runs and the folder is not remembered.
    if (const QString path = choosePath(FileChoice::OpenSpins, {}); !path.isEmpty())
        remember(openSpinFile(path), path);
}

void FileCommands::saveSpins()
{
    if (const QString path = choosePath(FileChoice::SaveSpins, QStringLiteral("spins.txt"));
        !path.isEmpty())
        remember(saveSpinFile(path), path);
}

void FileCommands::exportNotebookAs()
{
    if (const QString path = choosePath(FileChoice::ExportNotebook, QStringLiteral("carnet.csv"));
        !path.isEmpty())
        remember(exportNotebook(path), path);
}

void FileCommands::resumeLastSession()
{
    // The journal written last that no window writes, passing over those
    // that hold nothing to go on with; one that cannot be read is said so.
    int inUse = 0;
    // Journals are tried newest first. Those in use are counted and skipped, those holding nothing
    // are skipped, and a failed take stops the search with its error.
    for (const QString& path : journalsNewestFirst(sessionsFolder())) {
        files::Journal journal;
        std::string error;
        // Each journal is taken, not only read, so the one chosen is already held when goOn hands
        // it to the keeper.
        const files::Journal::Take taken = journal.take(localName(path), kSpinFileMaxBytes, error);
        if (taken == files::Journal::Take::InUse) {
            ++inUse;
            continue;
        }
        if (taken == files::Journal::Take::Failed) {
            showWarning(window_, QString::fromStdString(error));
            return;
        }
        if (holdsNothing(journal.contents()))
            continue;
        // goOn's result is not needed here, since it shows its own box when it refuses.
        goOn(std::move(journal), path);
        return;
    }
    // Say why, when a journal there is only passed over for being written.
    QString text = QStringLiteral("There is no earlier session to resume in %1.")
                       .arg(QDir::toNativeSeparators(sessionsFolder()));
    if (inUse == 1)
        text += QStringLiteral(" One session there is in use by a window.");
    else if (inUse > 1)
        text += QStringLiteral(" %1 sessions there are in use by windows.").arg(inUse);
    showWarning(window_, text);
}

void FileCommands::showSessions()
{
    // A sessions list already open as a child of the window is refreshed and brought forward, so
    // only one exists at a time.
    if (auto* open = window_->findChild<SessionsDialog*>()) {
        open->refresh();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog =
        new SessionsDialog(window_, [this](const QString& path) { return resumeJournal(path); });
    // The dialog is deleted when closed, so the next call finds no child and makes a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace quendrilo::ui
