#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace quendrilo::ui {

// The file the player picks for a command, through a seam a test can
// answer. By default it is the desktop's file dialog.
enum class FileChoice {
    OpenSpins,      // an existing spin file
    SaveSpins,      // where the entries go
    ExportNotebook, // where the notebook's CSV goes
    SaveChart,      // where the balance chart's PNG picture goes
    SaveRecords,    // where the records of a backtest or simulation go
};

// Returns the chosen file, or an empty string if the player cancelled.
// `suggested` is the path the dialog starts with.
using FileDialogHandler =
    std::function<QString(QWidget* parent, FileChoice choice, const QString& suggested)>;

// Installs `h` (an empty handler restores the dialogs) and returns the
// handler that was in place.
FileDialogHandler setFileDialogHandler(FileDialogHandler h);

QString chooseFile(QWidget* parent, FileChoice choice, const QString& suggested);

// The dialog the default handler shows for `choice`, not shown yet.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, FileChoice choice,
                                            const QString& suggested);

} // namespace quendrilo::ui
