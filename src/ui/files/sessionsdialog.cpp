#include "ui/files/sessionsdialog.h"

#include "journal/journal.h"
#include "journal/journaltext.h"
#include "ui/common/messages.h"
#include "ui/files/journalkeeper.h"
#include "ui/files/spinfiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quendrilo::ui {

namespace {

enum Column { Started, Entries, Settings, InUse };
constexpr int kPathRole = Qt::UserRole;
constexpr int kInUseRole = Qt::UserRole + 1;

std::string localName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// What the list says of the journal at `path`.
QStringList describe(const QString& path)
{
    QString started = QFileInfo(path).completeBaseName();
    QString entries;
    QString settings;
    QFile file(path);
    if (file.size() > kSpinFileMaxBytes) {
        entries = QStringLiteral("too large to read");
    } else if (!file.open(QIODevice::ReadOnly)) {
        entries = QStringLiteral("unreadable");
    } else {
        const QByteArray text = file.readAll();
        const files::JournalText read =
            files::readJournal(std::string_view(text.constData(), std::size_t(text.size())));
        if (!read.started.empty())
            started = QString::fromStdString(read.started);
        entries = QString::number(read.entries.size());
        if (read.damage)
            entries += QStringLiteral(", damaged at line %1").arg(read.damage->line);
        if (read.settings)
            settings = QString::fromStdString(files::settingsText(*read.settings));
    }
    const bool inUse = files::Journal::inUse(localName(path));
    return {started, entries, settings, inUse ? QStringLiteral("in use") : QString()};
}

} // namespace

SessionsDialog::SessionsDialog(QWidget* parent, Resume resume)
    : QDialog(parent), resume_(std::move(resume)), list_(new QTreeWidget(this)),
      resumeButton_(new QPushButton(QStringLiteral("Resume"), this)),
      deleteButton_(new QPushButton(QStringLiteral("Delete..."), this))
{
    setObjectName(QStringLiteral("SessionsDialog"));
    setWindowTitle(QStringLiteral("Sessions"));
    list_->setObjectName(QStringLiteral("SessionsList"));
    resumeButton_->setObjectName(QStringLiteral("ResumeSessionButton"));
    deleteButton_->setObjectName(QStringLiteral("DeleteSessionButton"));

    list_->setHeaderLabels({QStringLiteral("Started"), QStringLiteral("Entries"),
                            QStringLiteral("Pairs followed and limits"), QStringLiteral("In use")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(resumeButton_, QDialogButtonBox::ActionRole);
    buttons->addButton(deleteButton_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(resumeButton_, &QPushButton::clicked, this, [this] { resumePicked(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deletePicked(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { pickedChanged(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { resumePicked(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The journals in %1, the newest first:")
                                     .arg(QDir::toNativeSeparators(sessionsFolder())),
                                 this));
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(640, 320);
    refresh();
}

void SessionsDialog::refresh()
{
    const QString was = picked();
    list_->clear();
    for (const QString& path : journalsNewestFirst(sessionsFolder())) {
        const QStringList columns = describe(path);
        auto* item = new QTreeWidgetItem(list_, columns);
        item->setData(Started, kPathRole, path);
        item->setData(Started, kInUseRole, !columns[InUse].isEmpty());
        item->setToolTip(Started, QDir::toNativeSeparators(path));
        item->setTextAlignment(Entries, Qt::AlignRight | Qt::AlignVCenter);
        if (path == was)
            list_->setCurrentItem(item);
    }
    pickedChanged();
}

QString SessionsDialog::picked() const
{
    const QTreeWidgetItem* item = list_->currentItem();
    return item ? item->data(Started, kPathRole).toString() : QString();
}

void SessionsDialog::pickedChanged()
{
    const QTreeWidgetItem* item = list_->currentItem();
    const bool free = item && !item->data(Started, kInUseRole).toBool();
    resumeButton_->setEnabled(free);
    deleteButton_->setEnabled(free);
}

void SessionsDialog::resumePicked()
{
    const QString path = picked();
    if (path.isEmpty())
        return;
    if (resume_(path))
        accept();
    else
        refresh();
}

void SessionsDialog::deletePicked()
{
    const QString path = picked();
    if (path.isEmpty() ||
        !askQuestion(this, QStringLiteral("Delete the journal '%1'? Its run cannot be resumed "
                                          "afterwards.")
                               .arg(path)))
        return;
    std::string error;
    switch (files::Journal::remove(localName(path), error)) {
    case files::Journal::Removal::Removed: break;
    case files::Journal::Removal::InUse:
        showWarning(this, QStringLiteral("'%1' is in use: a window is playing its run and "
                                         "writing it.\n\nNothing was deleted.")
                              .arg(path));
        break;
    case files::Journal::Removal::Failed: showWarning(this, QString::fromStdString(error)); break;
    }
    refresh();
}

} // namespace quendrilo::ui
