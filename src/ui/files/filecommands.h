#pragma once

#include "journal/journal.h"
#include "run/run.h"
#include "ui/common/filedialogs.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QWidget;

namespace quendrilo {
class UndoableRun;
}

namespace quendrilo::ui {

class JournalKeeper;
struct SpinFile;

// The window's file commands: open spins, resume the last session, save
// the spins, export the notebook. Each is there with its file given, and
// through the file dialog, which offers the folder of the last file read or
// written first.
class FileCommands {
public:
    // Replaces the window's run by one made of the entries given.
    using Load = std::function<void(std::vector<std::int32_t> entries)>;
    // Sets the window's follow check boxes and stop-loss limits.
    using ApplySettings = std::function<void(const Settings& settings)>;

    // `window` is the parent of the boxes and dialogs; `undoable` the
    // window's run and its entries, `journal` its journal.
    FileCommands(QWidget* window, const UndoableRun& undoable, JournalKeeper& journal, Load load,
                 ApplySettings applySettings);

    // The commands with their file given; each is false, after a box that
    // says why, if the file was refused or could not be written. A file or
    // journal whose entries would meet the capacity stop is refused, and a
    // refused one changes nothing. A journal that a window writes (this
    // one's included) is in use: it is neither opened nor resumed. A run
    // on screen that has entries is replaced only once the player says so
    // (its journal stays where it is).
    bool openSpinFile(const QString& path);
    bool resumeJournal(const QString& path);
    bool saveSpinFile(const QString& path);
    bool exportNotebook(const QString& path);

    // The commands through the file dialog; the last session is the
    // newest journal that no window writes, of those that hold an entry or
    // settings other than those a run starts with.
    void openSpins();
    void saveSpins();
    void exportNotebookAs();
    void resumeLastSession();
    // "Sessions...": the list of the journals, to resume one or delete old
    // ones; it stays open beside the window until a run is resumed or it is
    // closed.
    void showSessions();

private:
    // Whether the run on screen may be replaced by `with` ("the spins of
    // ..."): at once if it has no entry, else if the player says so.
    bool mayReplaceRun(const QString& with);
    // Goes on with the run of `journal`, taken from `path`: in the same
    // journal; or, once the player says so, with the entries before the
    // place where it is damaged, as a new run; or, if the run met the
    // capacity stop, with a new run that goes on from it.
    bool goOn(files::Journal journal, const QString& path);
    bool loadBeforeDamage(const files::JournalText& read, const QString& path);
    bool goOnFromFull(const files::JournalText& read, const QString& path);
    bool fitsInARun(std::span<const std::int32_t> entries, const QString& path);
    // The spins of `path` if it reads as spins and fits in a run; else the
    // reason is shown and nothing is returned.
    std::optional<SpinFile> readForARun(const QString& path);
    QString suggestedPath(const QString& name) const;
    // The file the player chooses for `choice` (empty if none), the folder
    // of the last file read or written offered first, `name` suggested.
    QString choosePath(FileChoice choice, const QString& name);
    // The folder of `path` is offered first from now on if the command on
    // it was `done`.
    void remember(bool done, const QString& path);

    QWidget* window_;
    const UndoableRun& undoable_;
    JournalKeeper& journal_;
    Load load_;
    ApplySettings applySettings_;
    QString lastFolder_;
};

} // namespace quendrilo::ui
