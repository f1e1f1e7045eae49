#include "ui/files/filecommands.h"

#include "files/journal.h"
#include "run/session.h"
#include "ui/common/messages.h"
#include "ui/files/journalkeeper.h"
#include "ui/files/spinfiles.h"

#include <QDir>
#include <QFileInfo>

namespace quendrilo::ui {

FileCommands::FileCommands(QWidget* window, const Session& session, JournalKeeper& journal,
                           Load load, ApplySettings applySettings)
    : window_(window), session_(session), journal_(journal), load_(std::move(load)),
      applySettings_(std::move(applySettings))
{
}

bool FileCommands::fitsInARun(std::span<const std::int32_t> entries, const QString& path)
{
    const std::size_t capacity = Run::capacity(entries);
    if (entries.size() <= capacity)
        return true;
    showWarning(window_, QStringLiteral("'%1' holds %2 entries; a run can take %3 of them.\n\n"
                                        "A run holds %4 notebook rows, one for each entry from "
                                        "the second non-zero one on.\n\nNothing was loaded.")
                             .arg(path)
                             .arg(entries.size())
                             .arg(capacity)
                             .arg(Run::LIMIT));
    return false;
}

std::optional<SpinFile> FileCommands::readForARun(const QString& path)
{
    SpinFile file = readSpinFile(path);
    if (!file.error.isEmpty()) {
        showWarning(window_, file.error);
        return std::nullopt;
    }
    if (!fitsInARun(file.entries, path))
        return std::nullopt;
    return file;
}

bool FileCommands::openSpinFile(const QString& path)
{
    std::optional<SpinFile> file = readForARun(path);
    if (!file)
        return false;
    // A new run, with a journal of its own.
    journal_.newRun(QStringLiteral("opened from %1").arg(QFileInfo(path).absoluteFilePath()));
    load_(std::move(file->entries));
    return true;
}

bool FileCommands::resumeJournal(const QString& path)
{
    std::optional<SpinFile> file = readForARun(path);
    if (!file)
        return false;
    // The run goes on in the same journal, with the settings it ended with.
    if (const auto settings = files::Journal::lastSettings(
            std::string_view(file->text.constData(), static_cast<std::size_t>(file->text.size()))))
        applySettings_(*settings);
    journal_.resume(path, file->text);
    load_(std::move(file->entries));
    return true;
}

bool FileCommands::saveSpinFile(const QString& path)
{
    QString error;
    if (writeSpinFile(path, session_.entries(), error))
        return true;
    showWarning(window_, error);
    return false;
}

bool FileCommands::exportNotebook(const QString& path)
{
    QString error;
    if (writeNotebook(path, session_.run().carnet(), error))
        return true;
    showWarning(window_, error);
    return false;
}

QString FileCommands::suggestedPath(const QString& name) const
{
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
    // The journal written last, passing over those of runs taken back to
    // nothing; one that cannot be read is said so.
    for (const QString& path : journalsNewestFirst(sessionsFolder(), journal_.path())) {
        const SpinFile file = readSpinFile(path);
        if (file.error.isEmpty() && file.entries.empty())
            continue;
        resumeJournal(path);
        return;
    }
    showWarning(window_, QStringLiteral("There is no earlier session to resume in %1.")
                             .arg(QDir::toNativeSeparators(sessionsFolder())));
}

} // namespace quendrilo::ui
