/*
 * Lists the journals of the sessions folder, newest first, and lets the player resume or delete
 * one. Each row shows when its journal started, its entries and any damage, its settings, and
 * whether a window writes it. Each row keeps its path and in-use flag as data on the File column;
 * picked reads the path, and pickedChanged enables the buttons only for a row not in use. A
 * one-second timer rereads the in-use marks. refresh rebuilds the list after a failed resume or a
 * delete, keeping the same row picked. Resuming goes through the given callback, and the dialog
 * closes when it succeeds.
 */
#include "ui/files/sessionsdialog.h"

#include "intake/pairs.h"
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
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quendrilo::ui {

namespace {

// The column order matches the header labels and the list that describe returns, which refresh
// indexes by InUse.
enum Column { File, Started, Entries, Settings, InUse };
// Both roles are set on the File column only.
constexpr int kPathRole = Qt::UserRole;
constexpr int kInUseRole = Qt::UserRole + 1;
// How often the marks of the journals in use are read again.
constexpr int kInUseCheckMs = 1000;

std::string localName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString caption(int p)
{
    // The caption comes as a std::string_view and is read as Latin-1.
    const std::string_view c = pairFacts(p).caption;
    return QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
}

// The pairs followed and the limits as a player reads them: "ROUGE/NOIR,
// EVEN/ODD; stop-loss EVEN/ODD 3".
QString settingsText(const quendrilo::Settings& settings)
{
    QStringList followed, limits;
    // Pairs run from 1 to kPairCount, so index 0 of follow and stopLoss is not read. Example:
    // following pairs 1 and 3, with a limit of 3 on pair 3, gives "<caption 1>, <caption 3>;
    // stop-loss <caption 3> 3".
    for (int p = 1; p <= kPairCount; ++p) {
        if (settings.follow[p])
            followed << caption(p);
        // A limit of 0 or less means none.
        if (settings.stopLoss[p] > 0)
            limits << caption(p) + u' ' + QString::number(settings.stopLoss[p]);
    }
    return (followed.isEmpty() ? QStringLiteral("no pair followed") : followed.join(u", ")) +
           QStringLiteral("; ") +
           (limits.isEmpty() ? QStringLiteral("no stop-loss")
                             : QStringLiteral("stop-loss ") + limits.join(u", "));
}

QString inUseText(bool inUse)
{
    return inUse ? QStringLiteral("in use") : QString();
}

// What the list says of the journal at `path`.
QStringList describe(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The file's base name stands for the start time until the journal's own started line replaces
    // it.
    QString started = QFileInfo(path).completeBaseName();
    QString entries;
    QString settings;
    QFile file(path);
    // The size is checked before opening, so an oversized file is never read into memory.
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
            settings = settingsText(*read.settings);
    }
    // The in-use column is empty when the journal is free; refresh turns that into the row's flag.
    return {name, started, entries, settings, inUseText(files::Journal::inUse(localName(path)))};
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

    list_->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Started"),
                            QStringLiteral("Entries"), QStringLiteral("Pairs followed and limits"),
                            QStringLiteral("In use")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(false);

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
    refresh();
    // Wide enough for every column, as far as the screen allows.
    list_->header()->resizeSections(QHeaderView::ResizeToContents);
    // Sums the header width, both frame edges, a vertical scroll bar and the layout margins. The
    // size is at least 640 by 320, then bounded to nine tenths of the parent's screen.
    const int wide = list_->header()->length() + list_->frameWidth() * 2 +
                     list_->verticalScrollBar()->sizeHint().width() +
                     layout->contentsMargins().left() + layout->contentsMargins().right();
    resize(std::max(640, wide), 320);
    if (const QScreen* screen = parent ? parent->screen() : nullptr)
        resize(size().boundedTo(screen->availableGeometry().size() * 9 / 10));

    // A journal is in use while a window writes it, which changes with no
    // action here: the marks are read again while the list shows.
    auto* check = new QTimer(this);
    check->setInterval(kInUseCheckMs);
    connect(check, &QTimer::timeout, this, &SessionsDialog::refreshInUse);
    check->start();
}

void SessionsDialog::refreshInUse()
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        // Only rows whose mark changed are touched, so an unchanged list is not rewritten each
        // second.
        const bool inUse = files::Journal::inUse(localName(item->data(File, kPathRole).toString()));
        if (item->data(File, kInUseRole).toBool() == inUse)
            continue;
        item->setData(File, kInUseRole, inUse);
        item->setText(InUse, inUseText(inUse));
    }
    // The picked row may have just become in use or free, so the buttons are set again.
    pickedChanged();
}

void SessionsDialog::refresh()
{
    // The picked path is kept across the clear, which drops the current item. If that file is
    // gone, no row is picked afterwards.
    const QString was = picked();
    list_->clear();
    for (const QString& path : journalsNewestFirst(sessionsFolder())) {
        const QStringList columns = describe(path);
        auto* item = new QTreeWidgetItem(list_, columns);
        item->setData(File, kPathRole, path);
        item->setData(File, kInUseRole, !columns[InUse].isEmpty());
        item->setToolTip(File, QDir::toNativeSeparators(path));
        item->setTextAlignment(Entries, Qt::AlignRight | Qt::AlignVCenter);
        if (path == was)
            list_->setCurrentItem(item);
    }
    pickedChanged();
}

QString SessionsDialog::picked() const
{
    const QTreeWidgetItem* item = list_->currentItem();
    return item ? item->data(File, kPathRole).toString() : QString();
}

void SessionsDialog::pickedChanged()
{
    const QTreeWidgetItem* item = list_->currentItem();
    // No row picked, or a row in use, disables both buttons. The marks can be up to a second old,
    // so take and remove still answer InUse themselves.
    const bool free = item && !item->data(File, kInUseRole).toBool();
    resumeButton_->setEnabled(free);
    deleteButton_->setEnabled(free);
}

void SessionsDialog::resumePicked()
{
    const QString path = picked();
    if (path.isEmpty())
        return;
    // accept closes the dialog. On failure the list is rebuilt, since the box may have been about
    // a journal that changed since it was drawn.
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
    // remove refuses a journal that a window took after the list was drawn. Each outcome ends with
    // the list rebuilt.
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
