// The window's file commands: open spins, resume the last session, save
// the spins, export the notebook.

#include "files/journal.h"
#include "ui/common/messages.h"
#include "ui/files/filedialogs.h"
#include "ui/files/journalkeeper.h"
#include "ui/files/spinfiles.h"
#include "ui/window/display.h"
#include "ui/window/unit1.h"

#include <QDir>
#include <QFileInfo>

namespace quendrilo::ui {

bool TForm1::fitsInARun(std::span<const std::int32_t> entries, const QString& path)
{
    const std::size_t capacity = Run::capacity(entries);
    if (entries.size() <= capacity)
        return true;
    showWarning(this, QStringLiteral("'%1' holds %2 entries; a run can take %3 of them.\n\n"
                                     "A run holds %4 notebook rows, one for each entry from "
                                     "the second non-zero one on.\n\nNothing was loaded.")
                          .arg(path)
                          .arg(entries.size())
                          .arg(capacity)
                          .arg(Run::LIMIT));
    return false;
}

void TForm1::load(std::vector<std::int32_t> entries)
{
    changed(session_.load(std::move(entries), *display_));
}

std::optional<SpinFile> TForm1::readForARun(const QString& path)
{
    SpinFile file = readSpinFile(path);
    if (!file.error.isEmpty()) {
        showWarning(this, file.error);
        return std::nullopt;
    }
    if (!fitsInARun(file.entries, path))
        return std::nullopt;
    return file;
}

bool TForm1::openSpinFile(const QString& path)
{
    std::optional<SpinFile> file = readForARun(path);
    if (!file)
        return false;
    // A new run, with a journal of its own.
    journal_->newRun(QStringLiteral("opened from %1").arg(QFileInfo(path).absoluteFilePath()));
    load(std::move(file->entries));
    return true;
}

bool TForm1::resumeJournal(const QString& path)
{
    std::optional<SpinFile> file = readForARun(path);
    if (!file)
        return false;
    // The run goes on in the same journal, with the settings it ended with.
    if (const auto settings = files::Journal::lastSettings(
            std::string_view(file->text.constData(), static_cast<std::size_t>(file->text.size()))))
        applySettings(*settings);
    journal_->resume(path, file->text);
    load(std::move(file->entries));
    return true;
}

bool TForm1::saveSpinFile(const QString& path)
{
    QString error;
    if (writeSpinFile(path, session_.entries(), error))
        return true;
    showWarning(this, error);
    return false;
}

bool TForm1::exportNotebook(const QString& path)
{
    QString error;
    if (writeNotebook(path, session_.run().carnet(), error))
        return true;
    showWarning(this, error);
    return false;
}

QString TForm1::suggestedPath(const QString& name) const
{
    return QDir(lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_).filePath(name);
}

QString TForm1::choosePath(FileChoice choice, const QString& name)
{
    const QString path = chooseFile(this, choice, suggestedPath(name));
    if (!path.isEmpty())
        lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void TForm1::openSpins()
{
    if (const QString path = choosePath(FileChoice::OpenSpins, {}); !path.isEmpty())
        openSpinFile(path);
}

void TForm1::saveSpins()
{
    if (const QString path = choosePath(FileChoice::SaveSpins, QStringLiteral("spins.txt"));
        !path.isEmpty())
        saveSpinFile(path);
}

void TForm1::exportNotebookAs()
{
    if (const QString path = choosePath(FileChoice::ExportNotebook, QStringLiteral("carnet.csv"));
        !path.isEmpty())
        exportNotebook(path);
}

void TForm1::resumeLastSession()
{
    // The journal written last, passing over those of runs taken back to
    // nothing; one that cannot be read is said so.
    for (const QString& path : journalsNewestFirst(sessionsFolder(), journalPath())) {
        const SpinFile file = readSpinFile(path);
        if (file.error.isEmpty() && file.entries.empty())
            continue;
        resumeJournal(path);
        return;
    }
    showWarning(this, QStringLiteral("There is no earlier session to resume in %1.")
                          .arg(QDir::toNativeSeparators(sessionsFolder())));
}

} // namespace quendrilo::ui
