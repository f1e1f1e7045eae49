#pragma once

#include "input/spinscanner.h"
#include "run/carnet.h"
#include "run/run.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quendrilo::ui {

// The files of the window's commands: spin files read through the same
// strict reader as the replay, spins and the notebook written whole or not
// at all, and the journals of earlier runs.

// A spin file read as the replay reads it: its entries, and the settings
// of its last settings line if it is a journal, or why it was refused
// ("FILE:LINE:COL: message" for a token that is not a number 0 to 36, or a
// settings line that does not read).
struct SpinFile {
    std::vector<std::int32_t> entries;
    std::optional<Settings> settings;
    QByteArray text;
    QString error; // empty: read
};

// Files larger than this are refused before they are read.
inline constexpr qint64 kSpinFileMaxBytes = 16 * 1024 * 1024;

SpinFile readSpinFile(const QString& path);

// A place in `path` that was refused: "FILE:LINE:COL: message".
QString placeText(const QString& path, const files::ReadError& error);

// The entries as a spin file: a comment line, then one number a line.
bool writeSpinFile(const QString& path, std::span<const std::int32_t> entries, QString& error);

// The notebook as CSV, the bytes `quendrilo --replay FILE --carnet OUT`
// writes for the same entries.
bool writeNotebook(const QString& path, const Carnet& carnet, QString& error);

// The journals in `folder`, the one written last first.
QStringList journalsNewestFirst(const QString& folder);

} // namespace quendrilo::ui
