/*
 * Reads and writes the files behind the window's commands. readSpinFile opens the file and refuses
 * it past the size limit or on a read error. It then passes the bytes to the journal reader and
 * keeps the entries and the last settings, or a "FILE:LINE:COL: message" built by placeText. Both
 * writers build their text inside a producer that writeWhole hands to files::writeFileAtomically,
 * and writeWhole turns that call's failure reason into the caller's error string.
 * journalsNewestFirst lists the folder's .txt files by modification time.
 */
#include "ui/files/spinfiles.h"

#include "journal/journaltext.h"
#include "output/csv.h"
#include "output/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace quendrilo::ui {

namespace {

// The path goes to the writer in the file system's 8-bit encoding from QFile::encodeName. On
// success `error` is left as it was; on failure it gets the writer's reason.
bool writeWhole(const QString& path, const std::function<bool(const files::Sink&)>& produce,
                QString& error)
{
    std::string reason;
    if (files::writeFileAtomically(QFile::encodeName(path).toStdString(), produce, reason))
        return true;
    error = QString::fromStdString(reason);
    return false;
}

} // namespace

SpinFile readSpinFile(const QString& path)
{
    SpinFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read '%1': %2").arg(path, file.errorString());
        return result;
    }
    // Clears the text so that a refused result carries no bytes, and returns `result` so each
    // check can return it at once. The limit is shown in whole MB: 16 for 16 * 1024 * 1024 bytes.
    const auto tooLarge = [&] {
        result.text.clear();
        result.error = QStringLiteral("'%1' is not a spin file: it is larger than %2 MB")
                           .arg(path)
                           .arg(kSpinFileMaxBytes / (1024 * 1024));
        return result;
    };
    // A file that does not say its size (a pipe, a device) is read up to the
    // limit and one byte more.
    if (file.size() > kSpinFileMaxBytes)
        return tooLarge();
    // Asking for one byte past the limit is what catches a source with no size: if limit + 1 bytes
    // come back, the file is too large.
    result.text = file.read(kSpinFileMaxBytes + 1);
    if (result.text.size() > kSpinFileMaxBytes)
        return tooLarge();
    if (file.error() != QFileDevice::NoError) {
        result.text.clear();
        result.error = QStringLiteral("cannot read '%1': %2").arg(path, file.errorString());
        return result;
    }

    // The reader gets a view over `result.text`, which must stay alive and unchanged until the
    // entries are taken. A damaged file clears the text and reports the place.
    files::JournalText read = files::readJournal(
        std::string_view(result.text.constData(), static_cast<std::size_t>(result.text.size())));
    if (read.damage) {
        result.text.clear();
        result.error = placeText(path, *read.damage);
        return result;
    }
    result.entries = std::move(read.entries);
    result.settings = read.settings;
    return result;
}

QString placeText(const QString& path, const files::ReadError& error)
{
    return QStringLiteral("%1:%2:%3: %4")
        .arg(path)
        .arg(error.line)
        .arg(error.column)
        .arg(QString::fromStdString(error.message));
}

bool writeSpinFile(const QString& path, std::span<const std::int32_t> entries, QString& error)
{
    return writeWhole(
        path,
        [entries](const files::Sink& sink) {
            std::string text = "# Quendrilo spins, one entry a line\n";
            // Three bytes an entry covers two digits and the newline; a longer number only makes
            // the string grow.
            text.reserve(text.size() + 3 * entries.size());
            for (std::int32_t n : entries) {
                text += std::to_string(n);
                text += '\n';
            }
            return sink(text);
        },
        error);
}

bool writeNotebook(const QString& path, const Carnet& carnet, QString& error)
{
    return writeWhole(
        path, [&carnet](const files::Sink& sink) { return files::writeCarnetCsv(carnet, sink); },
        error);
}

QStringList journalsNewestFirst(const QString& folder)
{
    // Only plain files matching *.txt, with no subfolders. QDir::Time sorts by modification time,
    // newest first, and the paths are made absolute.
    const QFileInfoList journals =
        QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Time);
    QStringList out;
    for (const QFileInfo& j : journals)
        out << j.absoluteFilePath();
    return out;
}

} // namespace quendrilo::ui
