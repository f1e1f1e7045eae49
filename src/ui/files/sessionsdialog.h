#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace quendrilo::ui {

// "Sessions...": the journals of the sessions folder, newest first, each
// with its file's name, the time its run started, its entries, its last
// settings in words and whether a window is writing it (read again every
// second while the list shows); the player picks one to resume, or deletes
// old ones (never one in use, and only once the player says so).
class SessionsDialog : public QDialog {
    Q_OBJECT

public:
    // Resumes the journal at the path given; true if the run went on.
    using Resume = std::function<bool(const QString& path)>;

    SessionsDialog(QWidget* parent, Resume resume);

    // Lists the journals as they stand on the disk now.
    void refresh();

private:
    // The path of the journal picked, empty if none is.
    QString picked() const;
    void pickedChanged();
    // Reads again which journals a window writes.
    void refreshInUse();
    void resumePicked();
    void deletePicked();

    Resume resume_;
    QTreeWidget* list_;
    QPushButton* resumeButton_;
    QPushButton* deleteButton_;
};

} // namespace quendrilo::ui
