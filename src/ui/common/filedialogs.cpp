#include "ui/common/filedialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

#include <utility>

namespace quendrilo::ui {

namespace {

// Icons and types of the files a dialog lists, told by their kind and
// their names alone. Qt's own provider asks the MIME database, which reads
// the first bytes of a file whose name says nothing: a file of /proc such
// as /proc/kmsg, or a pipe, never gives them, and the dialog waits for good
// (it waits for its listing thread when it closes).
class NamesOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        const QMimeType byName = names_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        if (byName.isDefault())
            return QStringLiteral("File");
        return byName.comment().isEmpty() ? byName.name() : byName.comment();
    }

private:
    QMimeDatabase names_;
};

QString fileDialog(QWidget* parent, FileChoice choice, const QString& suggested)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, choice, suggested);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

FileDialogHandler& handler()
{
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
    const FileDialogHandler h = handler();
    return h(parent, choice, suggested);
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, FileChoice choice,
                                            const QString& suggested)
{
    struct Kind {
        const char* title;
        const char* filters;
        bool save;
    };
    const Kind kind = [&]() -> Kind {
        const char* spins = "Spin files (*.txt);;All files (*)";
        switch (choice) {
        case FileChoice::OpenSpins: return {"Open spins", spins, false};
        case FileChoice::SaveSpins: return {"Save spins", spins, true};
        case FileChoice::ExportNotebook:
            return {"Export notebook", "CSV files (*.csv);;All files (*)", true};
        case FileChoice::SaveChart:
            return {"Save the chart", "PNG pictures (*.png);;All files (*)", true};
        case FileChoice::SaveRecords:
            return {"Save records", "CSV files (*.csv);;All files (*)", true};
        }
        return {"", "All files (*)", false};
    }();

    auto dialog = std::make_unique<QFileDialog>(parent, QLatin1String(kind.title));
    // Qt's own dialog, the only one that takes the provider: the desktop's
    // may read files to show them. The provider outlives every dialog.
    static auto* const namesOnly = new NamesOnlyIconProvider;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(namesOnly);
    dialog->setNameFilter(QLatin1String(kind.filters));
    dialog->setAcceptMode(kind.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(kind.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QFileInfo start(suggested);
    dialog->setDirectory(start.absolutePath());
    if (!start.fileName().isEmpty())
        dialog->selectFile(start.fileName());
    return dialog;
}

} // namespace quendrilo::ui
