// Real windows in child processes, killed with SIGKILL: a window loses
// nothing of a completed click, nor of what a message box shows behind it;
// after each click, and after the kill, its journal holds exactly its
// entries. Windows that share a home never write the same journal.
#include "input/spinreader.h"
#include "journal/journaltext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstJournalKill : public QObject {
    Q_OBJECT

private slots:
    void killedWindowLosesNoCompletedClick();
    void killedWhileABoxIsOpen_data();
    void killedWhileABoxIsOpen();
    void windowsNeverShareAJournal();
    void killedRightAfterANewRunFromAJournal_data();
    void killedRightAfterANewRunFromAJournal();
    void nextStartTellsOfTheCapacityStop();
};

namespace {

QList<int> journalEntries(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {-1};
    const QByteArray text = f.readAll();
    const quendrilo::files::SpinList list =
        quendrilo::files::readSpins(std::string_view(text.constData(), std::size_t(text.size())));
    if (list.error)
        return {-2};
    return QList<int>(list.spins.begin(), list.spins.end());
}

// The settings the journal at `path` has last.
QByteArray journalSettings(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    const QByteArray text = f.readAll();
    const quendrilo::files::JournalText read =
        quendrilo::files::readJournal(std::string_view(text.constData(), std::size_t(text.size())));
    return read.settings ? QByteArray::fromStdString(quendrilo::files::settingsText(*read.settings))
                         : QByteArray("<none>");
}

QList<int> numbers(const QByteArray& line)
{
    QList<int> out;
    for (const QByteArray& n : line.split(' '))
        if (!n.isEmpty())
            out << n.toInt();
    return out;
}

// A window in a child process (journalchild), journalling into `home`.
class Window {
public:
    explicit Window(const QTemporaryDir& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        // The window's preferences too stay out of the user's.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child_.setProcessEnvironment(env);
        child_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child_.start(QStringLiteral(QUENDRILO_JOURNAL_CHILD), {});
    }
    ~Window()
    {
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished();
        }
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool started() { return child_.waitForStarted(); }

    void send(const QByteArray& command) { child_.write(command + '\n'); }

    // The next line the child writes; empty if it ends first.
    QByteArray nextLine()
    {
        while (!child_.canReadLine()) {
            if (!child_.waitForReadyRead(30000))
                return {};
        }
        return child_.readLine().trimmed();
    }

    // What a command did: the warnings it raised, the entries after it, and
    // the journal.
    struct Done {
        QByteArrayList warnings;
        QList<int> entries{-1};
        QString journal;
    };
    Done command(const QByteArray& line)
    {
        send(line);
        Done done;
        QByteArray reply = nextLine();
        for (; reply.startsWith("warning "); reply = nextLine())
            done.warnings << reply.mid(8);
        if (!reply.startsWith("done"))
            return done;
        done.entries = numbers(reply.mid(4));
        done.journal = QString::fromUtf8(nextLine().mid(8));
        return done;
    }

    // Kills the child; true once it is gone, killed.
    bool kill()
    {
        child_.kill();
        return child_.waitForFinished() && child_.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess child_;
};

} // namespace

void TstJournalKill::killedWindowLosesNoCompletedClick()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    Window window(home);
    QVERIFY(window.started());

    const QString folder = home.filePath(QStringLiteral("quendrilo/sessions"));
    QString journal;
    QList<int> entries;
    const char* commands[] = {"17",   "0", "22",  "rnd",       "undo", "undo",
                              "redo", "5", "rnd", "limit 3 7", "36",   "undo"};
    for (const char* command : commands) {
        window.send(command);
        const QByteArray done = window.nextLine();
        QVERIFY2(done.startsWith("done"), command);
        entries = numbers(done.mid(4));
        const QByteArray where = window.nextLine();
        QVERIFY(where.startsWith("journal"));
        journal = QString::fromUtf8(where.mid(8));
        QCOMPARE(QFileInfo(journal).absolutePath(), QDir(folder).absolutePath());
        // The click is complete: the journal holds it.
        QCOMPARE(journalEntries(journal), entries);
    }
    QCOMPARE(entries.size(), 3 + 25 - 1 + 1 + 25 + 1 - 1);

    QVERIFY(window.kill());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(journal).fileName()});
    QCOMPARE(journalEntries(journal), entries);
    // The settings as they stood, though the last entry made under them was
    // taken back.
    QCOMPARE(journalSettings(journal), QByteArray("--follow=nr,eo --stop-loss=nr=0,pm=0,eo=7"));
}

void TstJournalKill::killedWhileABoxIsOpen_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArray>("box");

    QTest::newRow("a stop-loss alarm")
        << QByteArrayList{"limit 1 1", "batch 100"} << QByteArray("box STOP LOSE ROUGE/NOIR");
    // The file is written by the test: "open" is completed with its path.
    QTest::newRow("the capacity stop")
        << QByteArrayList{"open", "batch 100"} << QByteArray("box limit of  progam is 9990 spin");
}

// The spins on screen while a box is open are in the journal: killed in
// the box, the window leaves a journal that holds what its list shows.
void TstJournalKill::killedWhileABoxIsOpen()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArray, box);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString opened = home.filePath(QStringLiteral("9950 entries.txt"));
    {
        // Nearly a run's capacity: "RND" meets it in the 42nd spin.
        QFile f(opened);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 9950; ++i)
            f.write(QByteArray::number(i % 36 + 1) + '\n');
    }
    Window window(home);
    QVERIFY(window.started());
    for (QByteArray command : commands) {
        if (command == "open")
            command += ' ' + opened.toUtf8();
        window.send(command);
        QVERIFY2(window.nextLine().startsWith("done"), command.constData());
        QVERIFY(window.nextLine().startsWith("journal"));
    }
    window.send("block");
    QVERIFY(window.nextLine().startsWith("done"));
    QVERIFY(window.nextLine().startsWith("journal"));

    // "RND" until a box comes up, which blocks the window.
    QByteArray line;
    for (int click = 0; click < 100 && !line.startsWith("box "); ++click) {
        window.send("rnd");
        line = window.nextLine();
        if (line.startsWith("done"))
            QVERIFY(window.nextLine().startsWith("journal"));
    }
    QVERIFY2(line.startsWith(box), line.constData());
    const QByteArray shownLine = window.nextLine();
    QVERIFY(shownLine.startsWith("shown"));
    const QList<int> shown = numbers(shownLine.mid(5));
    const QByteArray where = window.nextLine();
    QVERIFY(where.startsWith("journal"));
    const QString journal = QString::fromUtf8(where.mid(8));
    QVERIFY2(!journal.isEmpty(), "no journal while the box is open");

    QVERIFY(window.kill());
    QVERIFY(!shown.isEmpty());
    QCOMPARE(journalEntries(journal), shown);
}

// Two windows with one home: neither takes the journal the other writes,
// by "Resume" or "Open", until its window is gone or its run has ended.
void TstJournalKill::windowsNeverShareAJournal()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    auto first = std::make_unique<Window>(home);
    Window second(home);
    QVERIFY(first->started());
    QVERIFY(second.started());

    first->command("5");
    const Window::Done firstRun = first->command("17");
    QCOMPARE(firstRun.entries, (QList<int>{5, 17}));

    // The first window's journal is in use: there is nothing to resume.
    Window::Done done = second.command("resume");
    QCOMPARE(done.entries, QList<int>{});
    QCOMPARE(done.warnings.size(), 1);
    QVERIFY2(done.warnings[0].contains("no earlier session"), done.warnings[0].constData());
    QVERIFY2(done.warnings[0].endsWith("One session there is in use by a window."),
             done.warnings[0].constData());
    done = second.command("open " + firstRun.journal.toUtf8());
    QCOMPARE(done.entries, QList<int>{});
    QCOMPARE(done.warnings.size(), 1);
    QVERIFY2(done.warnings[0].contains("in use"), done.warnings[0].constData());
    const Window::Done secondRun = second.command("3");
    QVERIFY(secondRun.journal != firstRun.journal);
    done = first->command("resume");
    QCOMPARE(done.entries, (QList<int>{5, 17}));
    QCOMPARE(done.warnings.size(), 1);

    // Gone, the first window lets its journal go: the second one takes it,
    // and lets its own go.
    QVERIFY(first->kill());
    first.reset();
    done = second.command("resume");
    QCOMPARE(done.entries, (QList<int>{5, 17}));
    QCOMPARE(done.journal, firstRun.journal);
    QCOMPARE(second.command("undo").entries, QList<int>{5});
    QCOMPARE(journalEntries(firstRun.journal), QList<int>{5});
    QCOMPARE(journalEntries(secondRun.journal), QList<int>{3});

    Window third(home);
    QVERIFY(third.started());
    done = third.command("resume");
    QCOMPARE(done.journal, secondRun.journal);
    QCOMPARE(done.entries, QList<int>{3});
    QCOMPARE(third.command("36").entries, (QList<int>{3, 36}));
    QCOMPARE(journalEntries(secondRun.journal), (QList<int>{3, 36}));
    QCOMPARE(journalEntries(firstRun.journal), QList<int>{5});
}

void TstJournalKill::killedRightAfterANewRunFromAJournal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QByteArray>("firstLine"); // of the new run's journal, before the path

    const QByteArray settings = "# settings: --follow=nr,eo --stop-loss=nr=0,pm=0,eo=3\n";
    QByteArray full = settings;
    for (int i = 0; i <= 9990; ++i)
        full += QByteArray::number(i % 36 + 1) + '\n';
    full += "0\n";
    QTest::newRow("a run that met the capacity stop")
        << full << QList<int>{} << QByteArray("# continues ");
    QTest::newRow("a damaged journal") << settings + "4 5\n6 zz\n"
                                       << QList<int>{4, 5, 6} << QByteArray("# Quendrilo ");
}

// "Resume" of a journal that cannot go on starts a new run from it, once
// the player says so: the new run's journal is on the disk at once, with
// the entries and the settings on screen, and the old one stays as it was.
void TstJournalKill::killedRightAfterANewRunFromAJournal()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, entries);
    QFETCH(QByteArray, firstLine);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("quendrilo/sessions"));
    QVERIFY(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/2026-01-02_03-04-05.txt");
    {
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    Window window(home);
    QVERIFY(window.started());
    const Window::Done done = window.command("resume");
    QCOMPARE(done.warnings, QByteArrayList{});
    QCOMPARE(done.entries, entries);
    QVERIFY(done.journal != old);

    QVERIFY(window.kill());
    QCOMPARE(journalEntries(done.journal), entries);
    QCOMPARE(journalSettings(done.journal),
             QByteArray("--follow=nr,eo --stop-loss=nr=0,pm=0,eo=3"));
    QFile journal(done.journal);
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray head = journal.readLine();
    QVERIFY2(head.startsWith(firstLine), head.constData());
    if (firstLine.startsWith("# continues"))
        QCOMPARE(head, firstLine + old.toUtf8() + '\n');
    QFile oldFile(old);
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    QCOMPARE(oldFile.readAll(), text);
}

// A window whose run meets the capacity stop closes; the next window
// started says so, once, with the journal to go on from.
void TstJournalKill::nextStartTellsOfTheCapacityStop()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString opened = home.filePath(QStringLiteral("9950 entries.txt"));
    {
        QFile f(opened);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 9950; ++i)
            f.write(QByteArray::number(i % 36 + 1) + '\n');
    }
    QString full;
    {
        Window window(home);
        QVERIFY(window.started());
        QCOMPARE(window.command("open " + opened.toUtf8()).entries.size(), 9950);
        window.command("batch 100");
        const Window::Done done = window.command("rnd");
        QVERIFY(done.entries.size() > 9950 && done.entries.size() < 10050);
        full = done.journal;
        QCOMPARE(journalEntries(full), done.entries);
    }
    {
        Window next(home);
        QVERIFY(next.started());
        const QByteArray told = next.nextLine();
        QVERIFY2(told.startsWith("told Your last run met the capacity stop"), told.constData());
        QVERIFY2(told.contains(full.toUtf8()), told.constData());
    }
    // Said once: the start after it says nothing.
    Window again(home);
    QVERIFY(again.started());
    again.send("17");
    const QByteArray line = again.nextLine();
    QVERIFY2(line.startsWith("done"), line.constData());
}

QTEST_GUILESS_MAIN(TstJournalKill)
#include "tst_journalkill.moc"
