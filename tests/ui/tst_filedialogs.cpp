// The file dialogs: the folder a dialog starts in is the one of the last
// file a command read or wrote, never one where it failed; and the dialog
// itself reads no file to show it (a pipe, or a file of /proc, would block
// it for good).

#include "formtest.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The folder a dialog starts in: the path suggested, or the folder of the
// file suggested.
QString startOf(const QString& suggested)
{
    const QFileInfo start(suggested);
    return start.isDir() ? start.absoluteFilePath() : start.absolutePath();
}

enum class Command { Open, Save, Export };

// Runs a command through its dialog, answered with `answer`; the folder the
// dialog started in.
QString startFolder(TForm1& form, Command command, const QString& answer)
{
    FileChooser chooser(answer);
    switch (command) {
    case Command::Open: form.fileCommands().openSpins(); break;
    case Command::Save: form.fileCommands().saveSpins(); break;
    case Command::Export: form.fileCommands().exportNotebookAs(); break;
    }
    return chooser.suggested.size() == 1 ? startOf(chooser.suggested[0]) : QString();
}

// Notes every file of a folder that is opened while it lives (through
// inotify, which sees the opens of every thread of the process).
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS))
    {
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return fd_ >= 0 && watch_ >= 0; }

    // The files opened or read since the last call; the folder itself,
    // which a listing opens, is left out.
    QStringList opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return names;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && !(e->mask & IN_ISDIR))
                    names << QFile::decodeName(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int fd_;
    int watch_;
};

// A pipe whose reader, if one ever waits on it, is let go at once and
// counted, so that a test that would block fails instead.
class WatchedPipe {
public:
    explicit WatchedPipe(const QString& path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        watcher_ = std::thread([this] {
            while (!done_) {
                // Opening the writing end without waiting succeeds only
                // while a reader has the pipe open.
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++readers_;
                    ::close(fd);
                }
                ::usleep(20000);
            }
        });
    }
    ~WatchedPipe()
    {
        done_ = true;
        watcher_.join();
    }
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    bool made() const { return made_; }
    int readers() const { return readers_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::atomic<int> readers_{0};
    std::thread watcher_;
};

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(FileChoice)

class TstFileDialogs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        messages_.emplace();
        warnings_.emplace();
    }
    void cleanup()
    {
        warnings_.reset();
        messages_.reset();
    }

    void folderOfAFailureIsNotRemembered_data();
    void folderOfAFailureIsNotRemembered();
    void dialogReadsNoFile_data();
    void dialogReadsNoFile();

private:
    std::optional<MessageRecorder> messages_;
    std::optional<WarningRecorder> warnings_;
};

void TstFileDialogs::folderOfAFailureIsNotRemembered_data()
{
    QTest::addColumn<Command>("failing");
    QTest::newRow("a save") << Command::Save;
    QTest::newRow("an export") << Command::Export;
    QTest::newRow("an open") << Command::Open;
}

void TstFileDialogs::folderOfAFailureIsNotRemembered()
{
    QFETCH(Command, failing);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("good")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bad")));
    const QString good = dir.filePath(QStringLiteral("good/spins.txt"));
    // A folder that is not there, or a file that is no spin file.
    const QString bad = failing == Command::Open
                            ? dir.filePath(QStringLiteral("bad/spins.txt"))
                            : dir.filePath(QStringLiteral("bad/missing/spins.txt"));
    writeFile(dir.filePath(QStringLiteral("bad/spins.txt")), "12 x 3\n");

    TForm1 form;
    enter(form, {5, 17, 0, 22});
    // Before anything succeeded: the home folder, a failure or not.
    QCOMPARE(startFolder(form, failing, bad), QDir::homePath());
    QCOMPARE(warnings_->texts.size(), 1);
    QCOMPARE(startFolder(form, Command::Open, {}), QDir::homePath());

    // A file written: its folder comes first, and stays after a failure
    // and after a cancelled dialog.
    QCOMPARE(startFolder(form, Command::Save, good), QDir::homePath());
    QCOMPARE(startFolder(form, failing, bad), folderOf(good));
    QCOMPARE(warnings_->texts.size(), 2);
    QCOMPARE(startFolder(form, Command::Open, {}), folderOf(good));
    QCOMPARE(startFolder(form, Command::Save, {}), folderOf(good));

    // A file read is remembered as well.
    const QString other = dir.filePath(QStringLiteral("spins.txt"));
    writeFile(other, "1 2 3\n");
    QCOMPARE(startFolder(form, Command::Open, other), folderOf(good));
    QCOMPARE(startFolder(form, Command::Export, {}), folderOf(other));
    QCOMPARE(warnings_->texts.size(), 2);
}

void TstFileDialogs::dialogReadsNoFile_data()
{
    QTest::addColumn<FileChoice>("choice");
    QTest::addColumn<bool>("detailed"); // the list with each file's type
    QTest::newRow("open") << FileChoice::OpenSpins << false;
    QTest::newRow("open, detailed") << FileChoice::OpenSpins << true;
    QTest::newRow("save, detailed") << FileChoice::SaveSpins << true;
}

// The real dialog, on a folder that holds a pipe and files whose names say
// nothing of their contents: it lists them all, and opens none.
void TstFileDialogs::dialogReadsNoFile()
{
    QFETCH(FileChoice, choice);
    QFETCH(bool, detailed);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("notes")), "#!/bin/sh\necho spins\n");
    writeFile(dir.filePath(QStringLiteral("table 3")), "%PDF-1.4\n");
    writeFile(dir.filePath(QStringLiteral("spins.txt")), "1 2 3\n");
    WatchedPipe pipe(dir.filePath(QStringLiteral("kmsg")));
    QVERIFY(pipe.made());
    OpenWatch opens(dir.path());
    QVERIFY(opens.watching());

    {
        TForm1 form;
        const std::unique_ptr<QFileDialog> dialog =
            makeFileDialog(&form, choice, dir.filePath(QStringLiteral("spins.txt")));
        if (detailed)
            dialog->setViewMode(QFileDialog::Detail);
        dialog->setNameFilter(QStringLiteral("All files (*)"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        const QModelIndex folder = model->index(dir.path());
        // The three files; the pipe is no file to offer.
        QVERIFY(QTest::qWaitFor([&] { return model->rowCount(folder) == 3; }, 5000));
        // What the views show of every file: its icon, its type, and the
        // types once their details have come in.
        for (int row = 0; row < model->rowCount(folder); ++row) {
            model->data(model->index(row, 0, folder), Qt::DecorationRole);
            model->data(model->index(row, 2, folder), Qt::DisplayRole);
        }
        QTest::qWait(300);
        QStringList types;
        for (int row = 0; row < model->rowCount(folder); ++row) {
            model->data(model->index(row, 0, folder), Qt::DecorationRole);
            types << model->data(model->index(row, 2, folder)).toString();
        }
        QVERIFY2(!types.contains(QString()), qPrintable(types.join(QLatin1Char(','))));
        dialog->reject();
    }
    const QStringList opened = opens.opened();
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1String(", "))));
    QCOMPARE(pipe.readers(), 0);
}

QTEST_MAIN(TstFileDialogs)
#include "tst_filedialogs.moc"
