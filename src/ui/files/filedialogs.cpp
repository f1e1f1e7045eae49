/*
 * Routes every file choice through one replaceable handler, so the Qt file dialogs can be swapped
 * out. chooseFile copies the current handler and calls it. setFileDialogHandler installs a new
 * handler and returns the previous one; an empty handler puts back the Qt dialogs.
 */
#include "ui/files/filedialogs.h"

#include <QFileDialog>

#include <utility>

namespace quendrilo::ui {

namespace {

QString fileDialog(QWidget* parent, FileChoice choice, const QString& suggested)
{
    const QString spins = QStringLiteral("Spin files (*.txt);;All files (*)");
    switch (choice) {
    case FileChoice::OpenSpins:
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open spins"), suggested, spins);
    case FileChoice::SaveSpins:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save spins"), suggested, spins);
    case FileChoice::ExportNotebook:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export notebook"), suggested,
                                            QStringLiteral("CSV files (*.csv);;All files (*)"));
    case FileChoice::SaveChart:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the chart"), suggested,
                                            QStringLiteral("PNG pictures (*.png);;All files (*)"));
    }
    // Reached only for a value outside the enum; returns an empty path, as a cancelled dialog
    // does.
    return {};
}

FileDialogHandler& handler()
{
    // Built on first use and holding the Qt dialogs until replaced.
    static FileDialogHandler h = fileDialog;
    return h;
}

} // namespace

FileDialogHandler setFileDialogHandler(FileDialogHandler h)
{
    if (!h)
        h = fileDialog;
    return std::exchange(handler(), std::move(h));
}

QString chooseFile(QWidget* parent, FileChoice choice, const QString& suggested)
{
    // A copy is called, so a handler that installs another during its call does not destroy itself
    // while running.
    const FileDialogHandler h = handler();
    return h(parent, choice, suggested);
}

} // namespace quendrilo::ui
