// The window's files: the journal that follows every change of the run,
// resuming the last session, opening, saving and exporting, and the files
// that are refused.

#include "formtest.h"

#include "cli/commandline.h"
#include "input/spinreader.h"
#include "journal/journal.h"
#include "journal/journaltext.h"
#include "ui/files/journalkeeper.h"
#include "ui/files/sessionsdialog.h"
#include "ui/window/pairsettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <random>
#include <sstream>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Reads a whole file for comparison. If the file cannot be opened, it returns a placeholder text
// instead of stopping, so an expected content fails to match and the failure shows in the
// comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Opening for writing replaces any earlier content. An open failure or a short write ends the
// whole run with qFatal, because every caller relies on the file holding exactly the given text.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file read through the replay's reader.
QList<int> spinsIn(const QString& path)
{
    // Reads the file through the same files::readSpins the replay uses, so what counts is how the
    // replay sees a journal, not its raw bytes. Any read error becomes the list {-1}, which no
    // list of real spins (0 to 36) can equal.
    const QByteArray text = contents(path);
    const files::SpinList list =
        files::readSpins(std::string_view(text.constData(), std::size_t(text.size())));
    if (list.error)
        return {-1};
    return QList<int>(list.spins.begin(), list.spins.end());
}

// Writes one number per line with a final newline: {3, 17} gives "3\n17\n", and an empty list
// gives an empty text.
QByteArray spinText(const QList<int>& spins)
{
    QByteArray text;
    for (int n : spins)
        text += QByteArray::number(n) + '\n';
    return text;
}

// What `quendrilo --replay FILE --carnet OUT` writes to OUT.
QByteArray replayCarnet(const QString& input, const QString& out)
{
    // Runs the command-line entry point in this process with an empty standard input, keeping its
    // output and error streams. A nonzero status stops the run and prints what went to the error
    // stream; otherwise the file written at out is returned.
    std::istringstream in;
    std::ostringstream sout, serr;
    const int status = cli::commandLineMain(
        cli::parseCommandLine({"--replay", input.toStdString(), "--carnet", out.toStdString()}), in,
        sout, serr);
    if (status != 0)
        qFatal("the replay failed: %s", serr.str().c_str());
    return contents(out);
}

void press(TForm1& form, QKeyCombination key)
{
    // QTest::keyClick wants the key and its modifiers apart, so Qt::CTRL | Qt::Key_Z is split into
    // Key_Z with the Control modifier.
    QTest::keyClick(&form, key.key(), key.keyboardModifiers());
}

// Makes `path` look last written `seconds` ago.
void age(const QString& path, int seconds)
{
    // setFileTime works only on an open file, hence the ReadWrite open. age(path, 3600) sets the
    // modification time to an hour before now, which gives the sessions list a known newest-first
    // order.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                       QFileDevice::FileModificationTime))
        qFatal("cannot age %s", qPrintable(path));
}

// Journals in a folder of the test's own while it lives.
class OwnSessions {
public:
    // Points the sessions folder at a path inside a fresh temporary folder without creating it, so
    // the first journal creates it and tests that write journals themselves call mkpath first. The
    // destructor puts back kTemporarySessions's folder before dir_ deletes the files, so later
    // tests do not write into a removed folder.
    OwnSessions() { setSessionsFolder(folder()); }
    ~OwnSessions() { setSessionsFolder(kTemporarySessions.folder()); }
    QString folder() const { return dir_.filePath(QStringLiteral("sessions")); }

private:
    // Deleted, with every journal in it, when the object is destroyed.
    QTemporaryDir dir_;
};

} // namespace

// Each private slot is a QtTest test function. A slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row, with init and cleanup around each run.
class TstFormFiles : public QObject {
    Q_OBJECT

private slots:
    // Gives every test function, and every data row, its own empty recorders. Counts such as
    // messages_->texts.size() start at zero, and an answer set by one row does not carry into the
    // next.
    void init()
    {
        messages_.emplace();
        warnings_.emplace();
    }
    void cleanup()
    {
        // The recorders are destroyed in the reverse order of their creation.
        warnings_.reset();
        messages_.reset();
    }

    void journalFollowsEveryChange();
    void journalReplaysAsTheRun();
    void capacityStopIsJournaled();
    void nextStartTellsOfTheCapacityStop();
    void listsFollowALoadedRun_data();
    void listsFollowALoadedRun();
    void settingsAreJournalledWhenMade();
    void settingsHaveOneOwner();
    void unwritableJournalWarnsOncePerRun();
    void resumeLastSession();
    void nothingToResume();
    void replacingARunIsAsked_data();
    void replacingARunIsAsked();
    void resumeAJournalWrittenElsewhere();
    void aFullRunGoesOnInANewRun_data();
    void aFullRunGoesOnInANewRun();
    void aDamagedJournalOffersItsEntries_data();
    void aDamagedJournalOffersItsEntries();
    void sessionsListsResumesAndDeletes();
    void aJournalInUseIsNotTaken();
    void openSpins();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void aFullRunIsTaken();
    void saveSpins();
    void writeFailureIsReported();

private:
    // Collects the texts and questions the window shows in message boxes; its answer field is what
    // each question gets back. Held in an optional so it can be made anew for each test.
    std::optional<MessageRecorder> messages_;
    // Collects the warnings shown; tests count them to prove a failure is reported once and that
    // nothing else went wrong.
    std::optional<WarningRecorder> warnings_;
};

void TstFormFiles::journalFollowsEveryChange()
{
    // Before the first entry there is no journal path and no sessions folder: a window that is
    // only opened leaves nothing on disk.
    OwnSessions sessions;
    TForm1 form;
    showActive(form);
    QCOMPARE(form.journalPath(), QString());
    QVERIFY(!QFileInfo::exists(sessions.folder()));

    // A number button enters its number, so this enters 17 and starts the journal, whose file name
    // gives the start time to the second.
    click(control<QToolButton>(form, QStringLiteral("SpeedButton17")));
    const QString journal = form.journalPath();
    QCOMPARE(QFileInfo(journal).absolutePath(), QDir(sessions.folder()).absolutePath());
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.txt$)"))
                 .match(QFileInfo(journal).fileName())
                 .hasMatch(),
             qPrintable(journal));
    const QByteArray text = contents(journal);
    QVERIFY(text.startsWith("# Quendrilo "));
    QVERIFY(text.contains("\n# started 20"));
    // The header records the default settings: only nr followed and every stop-loss at 0.
    QVERIFY(text.contains("\n# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n"));
    QCOMPARE(spinsIn(journal), QList<int>{17});

    // Each kind of change, and the journal after it.
    control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(30);
    // Entries by button and by Button2, two undos, a redo, and a number typed into a focused
    // button with Return. A check follows each step, so the journal must shrink on undo and grow
    // on redo, not only append.
    const std::function<void()> steps[] = {
        [&] { click(control<QToolButton>(form, QStringLiteral("SpeedButton37"))); },
        [&] { click(control<QPushButton>(form, QStringLiteral("Button2"))); },
        [&] { press(form, Qt::CTRL | Qt::Key_Z); },
        [&] { press(form, Qt::CTRL | Qt::Key_Z); },
        [&] { press(form, Qt::CTRL | Qt::Key_Y); },
        [&] {
            control<QWidget>(form, QStringLiteral("SpeedButton1"))->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("23"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
    };
    for (const auto& step : steps) {
        step();
        // After every step the journal, read back through the replay's reader, must hold exactly
        // the window's entries at that moment.
        QCOMPARE(spinsIn(journal), entriesOf(form));
    }
    QCOMPARE(entriesOf(form).size(), 31 + 1);
    QCOMPARE(form.journalPath(), journal);
    // Undo until it returns false; the journal stays at the same path but holds no spins.
    while (form.undo()) {
    }
    QCOMPARE(spinsIn(journal), QList<int>{});
    QVERIFY(warnings_->texts.isEmpty());
}

void TstFormFiles::journalReplaysAsTheRun()
{
    QTemporaryDir dir;
    TForm1 form;
    // CheckBox3 adds eo to the pairs followed and SpinEdit3 sets the pm stop-loss, as the settings
    // line checked at the end shows.
    control<QCheckBox>(form, QStringLiteral("CheckBox3"))->setChecked(true);
    control<QSpinBox>(form, QStringLiteral("SpinEdit3"))->setValue(2);
    enter(form, randomSpins(400, 3));
    // One entry is taken back before three more go in, so the replay agrees with the window only
    // if the journal dropped the undone line.
    form.undo();
    enter(form, {0, 0, 14});

    const QString exported = dir.filePath(QStringLiteral("window.csv"));
    // The window's own notebook export is the reference, and the replay of the journal must
    // produce it byte for byte.
    QVERIFY(form.fileCommands().exportNotebook(exported));
    const QByteArray window = contents(exported);
    QVERIFY(window.startsWith(",perm,cn,S-NR"));
    QCOMPARE(replayCarnet(form.journalPath(), dir.filePath(QStringLiteral("journal.csv"))), window);
    // The settings changed after the start are in the journal too.
    QVERIFY(contents(form.journalPath())
                .contains("# settings: --follow=nr,eo --stop-loss=nr=0,pm=2,eo=0\n"));
}

void TstFormFiles::capacityStopIsJournaled()
{
    TForm1 form;
    form.show();
    QList<int> spins;
    // i % 36 + 1 cycles through 1 to 36 and never gives 0. With i from 0 to 9990 that is 9991
    // entries, for which carnet().YT().GETCN() reads 9990, and the window stays open.
    for (int i = 0; i <= 9990; ++i)
        spins << i % 36 + 1;
    form.enterSpins(QList<std::int32_t>(spins.begin(), spins.end()));
    QCOMPARE(form.run().carnet().YT().GETCN(), 9990);
    QVERIFY(form.isVisible());

    // What the journal holds when the window closes: closing the window
    // ends the program.
    struct CloseWatcher : QObject {
        QString journal;
        // Starts as {-1}, so a close event that never arrives fails the compare.
        QList<int> atClose{-1};
        // Records the journal at the moment the close event arrives, and returns false so the
        // close goes on.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close)
                atClose = spinsIn(journal);
            return false;
        }
    } watcher;
    watcher.journal = form.journalPath();
    form.installEventFilter(&watcher);
    // One more entry, 0, meets the capacity stop: a message is shown and the window closes.
    form.SETTEXT(0);
    QVERIFY(!form.isVisible());
    QCOMPARE(messages_->texts, QStringList{QStringLiteral("limit of  progam is 9990 spin ")});
    spins << 0;
    // The journal already held the entry that met the stop when the close event came, and still
    // holds it afterwards.
    QCOMPARE(watcher.atClose, spins);
    QCOMPARE(spinsIn(form.journalPath()), spins);
}

// The capacity stop closes the window: the next start says, once, that
// the last run met it, with its journal, and how to go on from it.
void TstFormFiles::nextStartTellsOfTheCapacityStop()
{
    OwnSessions sessions;
    QString journal;
    {
        TForm1 form;
        form.show();
        QList<std::int32_t> spins;
        // Run::LIMIT + 2 entries are enough to meet the stop inside enterSpins, which closes the
        // window. The block ends so the form is destroyed before the next one starts.
        for (int i = 0; i <= Run::LIMIT + 1; ++i)
            spins << i % 36 + 1;
        form.enterSpins(spins);
        QVERIFY(!form.isVisible());
        journal = form.journalPath();
    }
    QCOMPARE(messages_->texts, QStringList{QStringLiteral("limit of  progam is 9990 spin ")});
    messages_->texts.clear();

    TForm1 next;
    showActive(next);
    // The next window tells once of the stop, naming the journal in native separators and the
    // Resume command.
    next.tellOfTheLastRun();
    QCOMPARE(messages_->texts.size(), 1);
    const QString told = messages_->texts[0];
    QVERIFY2(told.startsWith(QStringLiteral("Your last run met the capacity stop")),
             qPrintable(told));
    QVERIFY2(told.contains(QDir::toNativeSeparators(journal)), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("\"Resume last session\"")), qPrintable(told));
    // Said once.
    next.tellOfTheLastRun();
    TForm1 third;
    third.tellOfTheLastRun();
    QCOMPARE(messages_->texts.size(), 1);

    // And the way it says works: "Resume last session" goes on from it.
    messages_->answer = true;
    click(control<QPushButton>(next, QStringLiteral("ResumeButton")));
    QCOMPARE(messages_->questions.size(), 1);
    QVERIFY(next.journalPath() != journal);
    QVERIFY2(contents(next.journalPath()).startsWith("# continues " + journal.toUtf8()),
             contents(next.journalPath()).constData());
}

void TstFormFiles::listsFollowALoadedRun_data()
{
    QTest::addColumn<QString>("how");
    // The tab index is read in PageControl1. The row names show that 2 is the options tab, 0 the
    // Table tab and 1 the Carnet tab.
    QTest::addColumn<int>("tab"); // shown while the run is loaded

    // Each way of loading is tried from the options tab, and Ctrl+O also from the other two tabs.
    QTest::newRow("Open spins... on the options tab") << QStringLiteral("open") << 2;
    QTest::newRow("Resume last session") << QStringLiteral("resume") << 2;
    QTest::newRow("Sessions...") << QStringLiteral("sessions") << 2;
    QTest::newRow("Ctrl+O on the Table tab") << QStringLiteral("open") << 0;
    QTest::newRow("Ctrl+O on the Carnet tab") << QStringLiteral("open") << 1;
}

// However a run came on screen, the spin list and the letter memos show
// their latest line, and keep showing it as spins are entered: as they do
// in a window whose spins were all clicked.
void TstFormFiles::listsFollowALoadedRun()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    OwnSessions sessions;
    // The folder is made here because this journal is written before any window would create it.
    QVERIFY(QDir().mkpath(sessions.folder()));
    const QList<int> loaded = randomSpins(80, 17);
    // It is the only journal in the folder, so Resume picks it and the Sessions dialog lists it
    // first.
    const QString file = sessions.folder() + QStringLiteral("/2026-01-02_03-04-05.txt");
    writeFile(file, spinText(loaded));

    TForm1 form;
    showActive(form);
    auto* pages = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    pages->setCurrentIndex(tab);
    if (how == QLatin1String("open")) {
        // The chooser answers the open dialog with file for as long as it lives: to the end of
        // this branch, past the Ctrl+O.
        FileChooser chooser(file);
        press(form, Qt::CTRL | Qt::Key_O);
    } else if (how == QLatin1String("resume")) {
        click(control<QPushButton>(form, QStringLiteral("ResumeButton")));
    } else {
        click(control<QPushButton>(form, QStringLiteral("SessionsButton")));
        auto* dialog = form.findChild<SessionsDialog*>();
        QVERIFY(dialog);
        auto* list = control<QTreeWidget>(*dialog, QStringLiteral("SessionsList"));
        list->setCurrentItem(list->topLevelItem(0));
        click(control<QPushButton>(*dialog, QStringLiteral("ResumeSessionButton")));
    }
    QCOMPARE(entriesOf(form), loaded);

    // A list too short to scroll has maximum 0 and would pass value == maximum at 0. Requiring
    // maximum > 0 makes the check mean that the last line is in view.
    const auto latestShows = [](const QPlainTextEdit* list) {
        const QScrollBar* down = list->verticalScrollBar();
        return down->maximum() > 0 && down->value() == down->maximum();
    };
    pages->setCurrentIndex(0);
    // QTRY_VERIFY waits, because the scroll may come only once layout has run in the event loop.
    QTRY_VERIFY(latestShows(memo(form, 1)));
    const QList<int> more{5, 17, 0, 22, 36};
    for (int n : more) {
        // The number 0 has button SpeedButton37; any other number n has the button named
        // SpeedButton with n appended.
        click(control<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(n == 0 ? 37 : n)));
        // Each click is checked at once, with no wait, and memo 1's last line must be the number
        // just entered.
        QVERIFY2(latestShows(memo(form, 1)), qPrintable(QString::number(n)));
        QCOMPARE(lines(memo(form, 1)).last(), QString::number(n));
    }
    pages->setCurrentIndex(2);
    // Memos 3, 4 and 5 are checked only after the options tab is shown.
    for (int m : {3, 4, 5})
        QTRY_VERIFY2(latestShows(memo(form, m)), qPrintable(QString::number(m)));

    // A window whose spins were all clicked shows the same lines.
    TForm1 clicked;
    showActive(clicked);
    // The same entries, all clicked: memo 1's scroll position and every compared control must
    // agree with the loaded window.
    for (int n : loaded + more)
        click(control<QToolButton>(clicked, QStringLiteral("SpeedButton%1").arg(n == 0 ? 37 : n)));
    QVERIFY(latestShows(memo(clicked, 1)));
    QCOMPARE(memo(form, 1)->verticalScrollBar()->value(),
             memo(clicked, 1)->verticalScrollBar()->value());
    QCOMPARE(firstDifference(form, clicked), QString());
}

// The pairs followed and the limits have one owner: a tick or a limit is
// one change, the player's, in the journal at once; an opened journal's
// settings are one change, not the player's, put on the controls, and the
// run's new journal starts with them.
void TstFormFiles::settingsHaveOneOwner()
{
    OwnSessions sessions;
    QTemporaryDir dir;
    TForm1 form;
    auto* settings = form.findChild<PairSettings*>();
    QVERIFY(settings);
    // Records every changed signal; its first argument is the cause, Player or Run.
    QSignalSpy changes(settings, &PairSettings::changed);
    const auto cause = [&changes](qsizetype i) {
        return changes.at(i).at(0).value<PairSettings::Cause>();
    };

    // CheckBox2 makes pair 2 followed and SpinEdit4 sets stop-loss 3, the eo limit. Each is one
    // change by the player, and the journal already ends with the new settings.
    control<QCheckBox>(form, QStringLiteral("CheckBox2"))->setChecked(true);
    control<QSpinBox>(form, QStringLiteral("SpinEdit4"))->setValue(7);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(cause(0), PairSettings::Cause::Player);
    QCOMPARE(cause(1), PairSettings::Cause::Player);
    QVERIFY(settings->follows(2));
    QCOMPARE(settings->stopLoss(3), 7);
    QVERIFY(contents(form.journalPath()).endsWith("--stop-loss=nr=0,pm=0,eo=7\n"));

    const QString file = dir.filePath(QStringLiteral("journal.txt"));
    // Two settings lines, the second after entries 4 5 6. The opened run takes the last settings
    // as one change of cause Run, and the controls show them.
    writeFile(file, "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n4 5 6\n"
                    "# settings: --follow=eo --stop-loss=nr=0,pm=0,eo=5\n7 8\n");
    QVERIFY(form.fileCommands().openSpinFile(file));
    QCOMPARE(changes.size(), 3);
    QCOMPARE(cause(2), PairSettings::Cause::Run);
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox2"))->isChecked());
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
    QCOMPARE(control<QSpinBox>(form, QStringLiteral("SpinEdit4"))->value(), 5);
    QCOMPARE(files::settingsText(settings->settings()),
             std::string("--follow=eo --stop-loss=nr=0,pm=0,eo=5"));
    const QByteArray journal = contents(form.journalPath());
    // The new journal keeps one settings line, the last, written before the first entry.
    QCOMPARE(journal.count("# settings: "), 1);
    QVERIFY(journal.contains("# settings: --follow=eo --stop-loss=nr=0,pm=0,eo=5\n4\n"));

    // The window shows what a window of those settings, fed the entries,
    // shows.
    TForm1 fresh;
    // A window given the final settings before all five entries shows the same. The last settings
    // apply to the whole run, including entries read under the first settings line.
    control<QCheckBox>(fresh, QStringLiteral("CheckBox1"))->setChecked(false);
    control<QCheckBox>(fresh, QStringLiteral("CheckBox3"))->setChecked(true);
    control<QSpinBox>(fresh, QStringLiteral("SpinEdit4"))->setValue(5);
    enter(fresh, {4, 5, 6, 7, 8});
    QCOMPARE(firstDifference(form, fresh), QString());
}

// A change of the pairs followed or of a limit is in the journal as soon as
// it is made, a change before the first entry included; taking entries back
// leaves it there, as it leaves the check boxes and the limits; and a
// resumed run has the settings as they last stood.
void TstFormFiles::settingsAreJournalledWhenMade()
{
    OwnSessions sessions;
    // Reads a journal with files::readJournal and gives the text of its settings as they last
    // stand, or an empty string when it has none.
    const auto lastSettings = [](const QString& journal) {
        const QByteArray text = contents(journal);
        const auto settings =
            files::readJournal(std::string_view(text.constData(), std::size_t(text.size())))
                .settings;
        return settings ? QString::fromStdString(files::settingsText(*settings)) : QString();
    };
    QString journal;
    {
        TForm1 form;
        // A limit changed before any entry already starts the journal, with no spins in it.
        control<QSpinBox>(form, QStringLiteral("SpinEdit2"))->setValue(5);
        journal = form.journalPath();
        QVERIFY(!journal.isEmpty());
        QCOMPARE(lastSettings(journal), QStringLiteral("--follow=nr --stop-loss=nr=5,pm=0,eo=0"));
        QCOMPARE(spinsIn(journal), QList<int>{});

        enter(form, {1, 2, 3});
        control<QCheckBox>(form, QStringLiteral("CheckBox3"))->setChecked(true);
        control<QSpinBox>(form, QStringLiteral("SpinEdit4"))->setValue(9);
        QCOMPARE(lastSettings(journal),
                 QStringLiteral("--follow=nr,eo --stop-loss=nr=5,pm=0,eo=9"));
        // The two undos take back 3 and 2. The settings lines stay in the journal, and so do the
        // tick and the limit on screen.
        QVERIFY(form.undo());
        QVERIFY(form.undo());
        QCOMPARE(spinsIn(journal), QList<int>{1});
        QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
        QCOMPARE(lastSettings(journal),
                 QStringLiteral("--follow=nr,eo --stop-loss=nr=5,pm=0,eo=9"));
        // The redo brings back 2, and the settings are still the last ones made.
        QVERIFY(form.redo());
        QCOMPARE(spinsIn(journal), (QList<int>{1, 2}));
        QCOMPARE(lastSettings(journal),
                 QStringLiteral("--follow=nr,eo --stop-loss=nr=5,pm=0,eo=9"));
    }

    // Resumed, the run has them, in place of those on screen.
    TForm1 form;
    // followAll changes the controls first; the resume replaces them with the journal's last
    // settings, so CheckBox2 is unticked again.
    followAll(form, {1, 2, 3});
    QVERIFY(form.fileCommands().resumeJournal(journal));
    QCOMPARE(lastSettings(journal), QStringLiteral("--follow=nr,eo --stop-loss=nr=5,pm=0,eo=9"));
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox2"))->isChecked());
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
    QCOMPARE(control<QSpinBox>(form, QStringLiteral("SpinEdit2"))->value(), 5);
    QCOMPARE(control<QSpinBox>(form, QStringLiteral("SpinEdit3"))->value(), 0);
    QCOMPARE(control<QSpinBox>(form, QStringLiteral("SpinEdit4"))->value(), 9);
    // The run holds 1 and 2, as the redo left it, under the journal's settings.
    TForm1 fresh;
    control<QCheckBox>(fresh, QStringLiteral("CheckBox3"))->setChecked(true);
    enter(fresh, {1, 2});
    QCOMPARE(firstDifference(form, fresh), QString());
    QVERIFY(warnings_->texts.isEmpty());
}

void TstFormFiles::unwritableJournalWarnsOncePerRun()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    writeFile(plain, "not a folder");
    // The sessions folder is set below a plain file, so the journal folder cannot be made, and the
    // system's reason reads "Not a directory".
    setSessionsFolder(plain + QStringLiteral("/quendrilo/sessions"));

    TForm1 form;
    form.show();
    enter(form, {5, 6});
    // Two entries give a single warning.
    QCOMPARE(warnings_->texts.size(), 1);
    QVERIFY2(warnings_->texts[0].contains(QStringLiteral("journal")),
             qPrintable(warnings_->texts[0]));
    QVERIFY2(warnings_->texts[0].contains(QStringLiteral("Not a directory")),
             qPrintable(warnings_->texts[0]));
    // Button2, an undo and another entry in the same run warn no more.
    click(control<QPushButton>(form, QStringLiteral("Button2")));
    form.undo();
    enter(form, {7});
    QCOMPARE(warnings_->texts.size(), 1);

    // A new run is warned about again, once.
    const QString spins = dir.filePath(QStringLiteral("spins.txt"));
    writeFile(spins, "1 2 3\n");
    // Opening a file starts a new run, which warns once more. Its entries become 1 2 3, then 4
    // taken back, then 5.
    QVERIFY(form.fileCommands().openSpinFile(spins));
    enter(form, {4});
    form.undo();
    enter(form, {5});
    QCOMPARE(warnings_->texts.size(), 2);
    // Put back by hand, because this test has no OwnSessions.
    setSessionsFolder(kTemporarySessions.folder());

    // The window worked on as ever.
    TForm1 fresh;
    // Entries 1 2 3 5 match a fresh window: the journal failure changed nothing else in the
    // window.
    enter(fresh, {1, 2, 3, 5});
    QCOMPARE(firstDifference(form, fresh), QString());
    QCOMPARE(warnings_->texts.size(), 2);
    QVERIFY(messages_->texts.isEmpty());
}

void TstFormFiles::resumeLastSession()
{
    OwnSessions sessions;
    const QList<int> earlier = randomSpins(300, 8);
    QString earlierJournal;
    {
        TForm1 form;
        control<QCheckBox>(form, QStringLiteral("CheckBox2"))->setChecked(true);
        enter(form, earlier);
        earlierJournal = form.journalPath();
    }
    {
        // A later run taken back to nothing is passed over.
        TForm1 blank;
        // The blank run's journal is at least as new as the earlier run's, but holds no spins.
        enter(blank, {1, 2});
        while (blank.undo()) {
        }
        QVERIFY(QFileInfo(blank.journalPath()).lastModified() >=
                QFileInfo(earlierJournal).lastModified());
    }
    TForm1 form;
    showActive(form);
    // The form's settings differ from the earlier run's in CheckBox3 and SpinEdit2, so the
    // controls show where the loaded settings came from.
    control<QCheckBox>(form, QStringLiteral("CheckBox3"))->setChecked(true);
    control<QSpinBox>(form, QStringLiteral("SpinEdit2"))->setValue(1);
    enter(form, {9, 10, 11});
    const QString ownJournal = form.journalPath();
    QVERIFY(ownJournal != earlierJournal);

    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(2);
    // Resume takes the earlier run's journal: it passes over the blank one, and this window's own
    // is in use.
    click(control<QPushButton>(form, QStringLiteral("ResumeButton")));
    // No alarm while it loads, though the limit is reached.
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(warnings_->texts.isEmpty());
    QCOMPARE(entriesOf(form), earlier);
    // With the settings the earlier run ended with.
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox2"))->isChecked());
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
    QCOMPARE(control<QSpinBox>(form, QStringLiteral("SpinEdit2"))->value(), 0);
    TForm1 fresh;
    control<QCheckBox>(fresh, QStringLiteral("CheckBox2"))->setChecked(true);
    enter(fresh, earlier);
    QCOMPARE(firstDifference(form, fresh), QString());
    // After a load there is nothing to redo.
    QVERIFY(!form.redo());

    // The run goes on in its own journal; the other run's stays as it was.
    QCOMPARE(form.journalPath(), earlierJournal);
    // The new entry is written to the earlier run's journal, and this window's first journal keeps
    // its three entries.
    enter(form, {33});
    QCOMPARE(spinsIn(earlierJournal), earlier + QList<int>{33});
    QCOMPARE(spinsIn(ownJournal), (QList<int>{9, 10, 11}));
    // Two undos take back 33 and the last earlier entry, so earlier.mid(0, 299) keeps 299 of the
    // 300.
    form.undo();
    form.undo();
    QCOMPARE(spinsIn(earlierJournal), earlier.mid(0, 299));
}

void TstFormFiles::nothingToResume()
{
    OwnSessions sessions;
    TForm1 form;
    enter(form, {1, 2});
    // The only journal is this window's own, which is in use, so there is nothing to resume: one
    // warning, and the entries stay.
    click(control<QPushButton>(form, QStringLiteral("ResumeButton")));
    QCOMPARE(warnings_->texts.size(), 1);
    QVERIFY2(warnings_->texts[0].contains(QStringLiteral("no earlier session")),
             qPrintable(warnings_->texts[0]));
    QCOMPARE(entriesOf(form), (QList<int>{1, 2}));
}

void TstFormFiles::replacingARunIsAsked_data()
{
    QTest::addColumn<bool>("resume"); // else open
    QTest::addColumn<bool>("answer");
    // Each command is tried with both answers to the question.
    QTest::newRow("resume, yes") << true << true;
    QTest::newRow("resume, no") << true << false;
    QTest::newRow("open, yes") << false << true;
    QTest::newRow("open, no") << false << false;
}

// A run with entries is replaced only once the player says so; the box
// says where its journal stays. A run with none is replaced with no
// question.
void TstFormFiles::replacingARunIsAsked()
{
    QFETCH(bool, resume);
    QFETCH(bool, answer);
    OwnSessions sessions;
    const QList<int> other = randomSpins(40, 2);
    QString otherFile;
    {
        TForm1 earlier;
        // Ticking CheckBox3 marks the other journal's settings, so the form shows whether they
        // were taken.
        control<QCheckBox>(earlier, QStringLiteral("CheckBox3"))->setChecked(true);
        enter(earlier, other);
        otherFile = earlier.journalPath();
    }
    TForm1 form;
    showActive(form);
    enter(form, {4, 5, 6});
    const QString journal = form.journalPath();
    messages_->answer = answer;
    // Resume finds otherFile by itself, while open is given the copy, made just before.
    const auto command = [&] {
        if (resume)
            click(control<QPushButton>(form, QStringLiteral("ResumeButton")));
        else
            form.fileCommands().openSpinFile(otherFile + QStringLiteral(".copy"));
    };
    QVERIFY(QFile::copy(otherFile, otherFile + QStringLiteral(".copy")));
    command();
    QCOMPARE(messages_->questions.size(), 1);
    const QString& question = messages_->questions[0];
    // The question gives the count of entries on screen, the journal that stays, and the source
    // being loaded.
    QVERIFY2(question.contains(QStringLiteral("has 3 entries")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("Its journal stays on the disk: ") + journal),
             qPrintable(question));
    QVERIFY2(question.contains(resume ? otherFile : otherFile + QStringLiteral(".copy")),
             qPrintable(question));
    QVERIFY(warnings_->texts.isEmpty());
    // Answered no, nothing changes: the other journal is not left in use, and undo still writes
    // the form's own journal.
    if (!answer) {
        QCOMPARE(entriesOf(form), (QList<int>{4, 5, 6}));
        QCOMPARE(form.journalPath(), journal);
        QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
        QVERIFY(!files::Journal::inUse(otherFile.toStdString()));
        QVERIFY(form.undo());
        QCOMPARE(spinsIn(journal), (QList<int>{4, 5}));
        return;
    }
    // Answered yes, the form's former journal keeps its three entries.
    QCOMPARE(entriesOf(form), other);
    QCOMPARE(spinsIn(journal), (QList<int>{4, 5, 6}));
    // A journal, resumed or opened, brings the settings it ended with.
    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());

    // Taken back to nothing, the run is replaced with no question.
    while (form.undo()) {
    }
    messages_->questions.clear();
    // This file lies beside the sessions folder, not in it.
    const QString spins = sessions.folder() + QStringLiteral("/../spins.txt");
    writeFile(spins, "1 2 3\n");
    QVERIFY(form.fileCommands().openSpinFile(spins));
    QCOMPARE(entriesOf(form), (QList<int>{1, 2, 3}));
    QCOMPARE(messages_->questions, QStringList{});
}

// A journal that an editor on another system saved, with a byte-order mark
// and CRLF line ends, resumes as the replay reads it, and goes on keeping
// its header.
void TstFormFiles::resumeAJournalWrittenElsewhere()
{
    OwnSessions sessions;
    QVERIFY(QDir().mkpath(sessions.folder()));
    const QString path = sessions.folder() + QStringLiteral("/2026-01-02_03-04-05.txt");
    const QList<int> spins = randomSpins(200, 5);
    // The header is kept as these exact bytes, with CRLF ends on both lines.
    const QByteArray header = "\xef\xbb\xbf# Quendrilo journal\r\n"
                              "# settings: --follow=nr,pm --stop-loss=nr=0,pm=0,eo=0\r\n";
    QByteArray text = header;
    for (int n : spins)
        text += QByteArray::number(n) + "\r\n";
    writeFile(path, text);

    TForm1 form;
    QVERIFY(form.fileCommands().resumeJournal(path));
    TForm1 fresh;
    control<QCheckBox>(fresh, QStringLiteral("CheckBox2"))->setChecked(true);
    enter(fresh, spins);
    QCOMPARE(firstDifference(form, fresh), QString());

    // After an undo and a new entry, the header stays byte for byte and the first spin line still
    // ends in CRLF.
    QVERIFY(form.undo());
    enter(form, {7});
    // spins.mid(0, 199) keeps 199 of the 200, then 7.
    QCOMPARE(spinsIn(path), spins.mid(0, 199) + QList<int>{7});
    QVERIFY(contents(path).startsWith(header + QByteArray::number(spins[0]) + "\r\n"));
    QVERIFY(warnings_->texts.isEmpty());
}

// A window's journal is its own while its run lasts: another window's
// "Resume" passes over it, and "Open" and a resume of it by name refuse it.
void TstFormFiles::aJournalInUseIsNotTaken()
{
    OwnSessions sessions;
    // Held by a pointer so the window can be destroyed midway.
    auto first = std::make_unique<TForm1>();
    enter(*first, {5, 17});
    const QString firstJournal = first->journalPath();
    TForm1 second;
    // Resume passes over first's journal and finds no other, which gives the first of four
    // warnings.
    click(control<QPushButton>(second, QStringLiteral("ResumeButton")));
    QVERIFY(!second.fileCommands().openSpinFile(firstJournal));
    QVERIFY(!second.fileCommands().resumeJournal(firstJournal));
    // Nor does a window take back its own.
    QVERIFY(!first->fileCommands().resumeJournal(firstJournal));
    // The three refusals have the same exact text, and second is left with no entries and no
    // journal.
    QCOMPARE(warnings_->texts.size(), 4);
    QVERIFY2(warnings_->texts[0].contains(QStringLiteral("no earlier session")),
             qPrintable(warnings_->texts[0]));
    for (const QString& refused : warnings_->texts.mid(1))
        QCOMPARE(refused, QStringLiteral("'%1' is in use: a window is playing its run and "
                                         "writing it.\n\nNothing was loaded.")
                              .arg(firstJournal));
    QCOMPARE(entriesOf(second), QList<int>{});
    QCOMPARE(second.journalPath(), QString());
    QCOMPARE(entriesOf(*first), (QList<int>{5, 17}));

    // A run that ends lets its journal go, and so does a window that is gone.
    QTemporaryDir dir;
    const QString spins = dir.filePath(QStringLiteral("spins.txt"));
    writeFile(spins, "1 2 3\n");
    // Opening a file ends first's run and releases its journal, which second can now resume.
    QVERIFY(first->fileCommands().openSpinFile(spins));
    QVERIFY(second.fileCommands().resumeJournal(firstJournal));
    QCOMPARE(entriesOf(second), (QList<int>{5, 17}));
    const QString opened = first->journalPath();
    // Destroying first releases the opened file's journal, and third resumes its three spins with
    // no new warning.
    first.reset();
    TForm1 third;
    QVERIFY(third.fileCommands().resumeJournal(opened));
    QCOMPARE(entriesOf(third), (QList<int>{1, 2, 3}));
    QCOMPARE(warnings_->texts.size(), 4);
}

void TstFormFiles::aFullRunGoesOnInANewRun_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// A journal that the capacity stop ended is resumed, if the player says so,
// as a new run that goes on from it: no entry, the settings it ended with,
// a journal of its own whose first line names the full one, left as it was.
void TstFormFiles::aFullRunGoesOnInANewRun()
{
    QFETCH(bool, answer);
    OwnSessions sessions;
    QVERIFY(QDir().mkpath(sessions.folder()));
    const QString full = sessions.folder() + QStringLiteral("/2026-01-02_03-04-05.txt");
    QByteArray text = "# settings: --follow=nr,eo --stop-loss=nr=0,pm=0,eo=3\n";
    // 9991 entries cycling 1 to 36, then a final 0: 9992 entries, the last meeting the capacity
    // stop.
    for (int i = 0; i <= 9990; ++i)
        text += QByteArray::number(i % 36 + 1) + '\n';
    text += "0\n";
    writeFile(full, text);

    TForm1 form;
    showActive(form);
    messages_->answer = answer;
    click(control<QPushButton>(form, QStringLiteral("ResumeButton")));
    // One question gives the place of the stop; the file is neither changed nor left in use,
    // whatever the answer.
    QCOMPARE(messages_->questions.size(), 1);
    QVERIFY2(messages_->questions[0].contains(
                 QStringLiteral("'%1': at entry 9992 of 9992, the run holds its 9990 notebook "
                                "rows and meets the capacity stop; its run cannot go on.")
                     .arg(full)),
             qPrintable(messages_->questions[0]));
    QVERIFY(warnings_->texts.isEmpty());
    QCOMPARE(contents(full), text);
    QVERIFY(!files::Journal::inUse(full.toStdString()));
    // Answered no, no journal starts and the file's settings stay off the controls.
    if (!answer) {
        QCOMPARE(form.journalPath(), QString());
        QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
        return;
    }
    const QString journal = form.journalPath();
    QVERIFY(!journal.isEmpty() && journal != full);
    QVERIFY2(contents(journal).startsWith("# continues " + full.toUtf8() + "\n"),
             contents(journal).constData());
    QCOMPARE(spinsIn(journal), QList<int>{});
    QCOMPARE(entriesOf(form), QList<int>{});

    const QList<int> more = randomSpins(60, 3);
    enter(form, more);
    TForm1 fresh;
    // A fresh window with eo followed and an eo limit of 3 matches, so the new run took the full
    // run's settings.
    control<QCheckBox>(fresh, QStringLiteral("CheckBox3"))->setChecked(true);
    control<QSpinBox>(fresh, QStringLiteral("SpinEdit4"))->setValue(3);
    enter(fresh, more);
    QCOMPARE(firstDifference(form, fresh), QString());
    QCOMPARE(spinsIn(journal), more);
    QCOMPARE(contents(full), text);
}

void TstFormFiles::aDamagedJournalOffersItsEntries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("place"); // the warning or question starts with PATH + this
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<bool>("answer");

    const QByteArray header = "# Quendrilo journal\n"
                              "# settings: --follow=nr,pm --stop-loss=nr=0,pm=2,eo=0\n";
    QTest::newRow("a bad token on line 5, yes")
        << header + "1\n2\n1e\n4\n"
        << QStringLiteral(":5:1: '1e' is not a roulette number") << QList<int>{1, 2} << true;
    QTest::newRow("a bad token on line 5, no")
        << header + "1\n2 3\n4 x\n"
        << QStringLiteral(":5:3: 'x' is not a roulette number") << QList<int>{1, 2, 3, 4} << false;
    // The settings line that fails to read is itself the bad place; 7 and 8 come before it, under
    // the header's settings.
    QTest::newRow("a settings line that does not read")
        << header + "7\n8\n# settings: --follow=nr --stop-loss=nr=zz\n9\n"
        << QStringLiteral(":5:1: the settings do not read") << QList<int>{7, 8} << true;
    // The first token is bad, so there is nothing to offer, and a warning comes in place of a
    // question.
    QTest::newRow("nothing before the bad place")
        << header + "99 36\n"
        << QStringLiteral(":3:1: '99' is not a roulette number") << QList<int>{} << true;
}

// A journal damaged at some place is refused whole; "Resume" offers the
// entries before that place, as a new run, and leaves the journal as it
// is. "Open" stays as strict as the replay: it refuses it, with its place.
void TstFormFiles::aDamagedJournalOffersItsEntries()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, place);
    QFETCH(QList<int>, before);
    QFETCH(bool, answer);
    OwnSessions sessions;
    QVERIFY(QDir().mkpath(sessions.folder()));
    const QString path = sessions.folder() + QStringLiteral("/2026-01-02_03-04-05.txt");
    writeFile(path, text);

    TForm1 form;
    showActive(form);
    messages_->answer = answer;
    click(control<QPushButton>(form, QStringLiteral("ResumeButton")));
    // With entries to offer the refusal is a question; with none it is a warning.
    const QStringList said = before.isEmpty() ? warnings_->texts : messages_->questions;
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith(path + place), qPrintable(said[0]));
    if (before.isEmpty()) {
        QVERIFY(messages_->questions.isEmpty());
        QVERIFY2(said[0].endsWith(QStringLiteral("Nothing was loaded.")), qPrintable(said[0]));
    } else {
        QVERIFY(warnings_->texts.isEmpty());
        QVERIFY2(said[0].contains(
                     QStringLiteral("Load the %1 entries before that place").arg(before.size())),
                 qPrintable(said[0]));
    }
    // The damaged journal is never rewritten.
    QCOMPARE(contents(path), text);
    // Nothing loaded means no entries, no journal, and none of the journal's settings on the
    // controls.
    if (!answer || before.isEmpty()) {
        QCOMPARE(entriesOf(form), QList<int>{});
        QCOMPARE(form.journalPath(), QString());
        QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox2"))->isChecked());
    } else {
        QCOMPARE(entriesOf(form), before);
        TForm1 fresh;
        // When loaded, the entries carry the journal's settings: nr and pm followed, and a pm
        // limit of 2.
        control<QCheckBox>(fresh, QStringLiteral("CheckBox2"))->setChecked(true);
        control<QSpinBox>(fresh, QStringLiteral("SpinEdit3"))->setValue(2);
        enter(fresh, before);
        QCOMPARE(firstDifference(form, fresh), QString());
        // In a journal of its own; the damaged one stays as it was.
        QVERIFY(form.journalPath() != path);
        enter(form, {17});
        QCOMPARE(spinsIn(form.journalPath()), before + QList<int>{17});
        QCOMPARE(contents(path), text);
    }

    // Open, from a window with no run, refuses the file with the same place.
    TForm1 other;
    warnings_->texts.clear();
    QVERIFY(!other.fileCommands().openSpinFile(path));
    QCOMPARE(warnings_->texts.size(), 1);
    QVERIFY2(warnings_->texts[0].startsWith(path + place), qPrintable(warnings_->texts[0]));
}

// "Sessions..." lists the journals, the newest first, with what each holds
// and whether a window writes it; the one picked is resumed, and an old one
// deleted once the player says so; one in use is neither.
void TstFormFiles::sessionsListsResumesAndDeletes()
{
    OwnSessions sessions;
    QVERIFY(QDir().mkpath(sessions.folder()));
    const QList<int> older = randomSpins(50, 6);
    QString olderJournal;
    {
        TForm1 earlier;
        control<QCheckBox>(earlier, QStringLiteral("CheckBox2"))->setChecked(true);
        enter(earlier, older);
        olderJournal = earlier.journalPath();
    }
    const QString damaged = sessions.folder() + QStringLiteral("/2026-01-02_03-04-05.txt");
    writeFile(damaged, "# started 2026-01-02T03:04:05+01:00\n1 2\nx\n");
    // The ages set the order: damaged two hours old, older one hour, busy one minute, and the
    // form's journal written just now.
    age(damaged, 7200);
    age(olderJournal, 3600);
    auto busy = std::make_unique<TForm1>();
    enter(*busy, {3, 4, 5});
    TForm1 form;
    showActive(form);
    enter(form, {7});
    const QString own = form.journalPath();
    age(busy->journalPath(), 60);

    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(2);
    click(control<QPushButton>(form, QStringLiteral("SessionsButton")));
    QPointer<SessionsDialog> dialog = form.findChild<SessionsDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    auto* list = control<QTreeWidget>(*dialog, QStringLiteral("SessionsList"));
    auto* resume = control<QPushButton>(*dialog, QStringLiteral("ResumeSessionButton"));
    auto* remove = control<QPushButton>(*dialog, QStringLiteral("DeleteSessionButton"));
    // Each journal by its file's name (two runs started in the same second
    // are told apart), with its settings in words.
    const auto rows = [list] {
        QStringList shown;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = list->topLevelItem(r);
            shown << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                         .arg(item->toolTip(0), item->text(0), item->text(2), item->text(3),
                              item->text(4));
        }
        return shown;
    };
    const auto name = [](const QString& path) { return QFileInfo(path).fileName(); };
    const QString plain = QStringLiteral("ROUGE/NOIR; no stop-loss");
    const QString nrPm = QStringLiteral("ROUGE/NOIR, PASSE/MANQUE; no stop-loss");
    // Newest first. The damaged file shows its two readable entries and where it breaks, with no
    // settings.
    QCOMPARE(rows(),
             (QStringList{own + " | " + name(own) + " | 1 | " + plain + " | in use",
                          busy->journalPath() + " | " + name(busy->journalPath()) + " | 3 | " +
                              plain + " | in use",
                          olderJournal + " | " + name(olderJournal) + " | 50 | " + nrPm + " | ",
                          damaged + " | " + name(damaged) + " | 2, damaged at line 3 |  | "}));
    // Column 1 shows the started value read from the file's header line.
    QCOMPARE(list->topLevelItem(3)->text(1), QStringLiteral("2026-01-02T03:04:05+01:00"));
    // At its first size, every column shows whole, "In use" included.
    QTRY_VERIFY(list->viewport()->width() > 0);
    // The columns' total width fits in the viewport, and no column is narrower than its size hint.
    QVERIFY2(list->header()->length() <= list->viewport()->width(),
             qPrintable(QStringLiteral("%1 of columns in %2")
                            .arg(list->header()->length())
                            .arg(list->viewport()->width())));
    for (int c = 0; c < list->columnCount(); ++c)
        QVERIFY(list->header()->sectionSize(c) >= list->header()->sectionSizeHint(c));

    // One in use can be neither resumed nor deleted.
    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(!resume->isEnabled());
    QVERIFY(!remove->isEnabled());

    // An old one is deleted once the player says so.
    list->setCurrentItem(list->topLevelItem(3));
    QVERIFY(remove->isEnabled());
    messages_->answer = false;
    click(remove);
    QVERIFY(QFileInfo::exists(damaged));
    messages_->answer = true;
    click(remove);
    // Both clicks asked a question; only the second, answered yes, deleted the file, and the list
    // then has three rows.
    QCOMPARE(messages_->questions.size(), 2);
    QVERIFY2(messages_->questions[1].contains(damaged), qPrintable(messages_->questions[1]));
    QVERIFY(!QFileInfo::exists(damaged));
    QCOMPARE(list->topLevelItemCount(), 3);

    // One that a window took meanwhile is not deleted.
    list->setCurrentItem(list->topLevelItem(2));
    auto late = std::make_unique<TForm1>();
    QVERIFY(late->fileCommands().resumeJournal(olderJournal));
    click(remove);
    QCOMPARE(warnings_->texts.size(), 1);
    QVERIFY2(warnings_->texts[0].contains(QStringLiteral("in use")),
             qPrintable(warnings_->texts[0]));
    QVERIFY(QFileInfo::exists(olderJournal));
    QCOMPARE(list->currentItem()->text(4), QStringLiteral("in use"));
    QVERIFY(!remove->isEnabled());

    // Let go, it is no more in use: the list says so with no action, and it
    // is resumed in place of the run on screen, once asked.
    late.reset();
    // Releasing it updates the row with no action; QTRY_COMPARE waits for the update.
    QTRY_COMPARE(list->currentItem()->text(4), QString());
    QVERIFY(remove->isEnabled());
    // Clicking Sessions again shows the same dialog, not a second one.
    click(control<QPushButton>(form, QStringLiteral("SessionsButton")));
    QCOMPARE(form.findChildren<SessionsDialog*>().size(), 1);
    QCOMPARE(list->currentItem()->text(4), QString());
    messages_->questions.clear();
    // Resuming asks one question, since the form holds an entry, and closes the dialog; the
    // QPointer is null if the dialog was deleted.
    click(resume);
    QCOMPARE(messages_->questions.size(), 1);
    QVERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(form.journalPath(), olderJournal);
    TForm1 fresh;
    control<QCheckBox>(fresh, QStringLiteral("CheckBox2"))->setChecked(true);
    enter(fresh, older);
    QCOMPARE(firstDifference(form, fresh), QString());
    QCOMPARE(warnings_->texts.size(), 1);
}

void TstFormFiles::openSpins()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("monday.txt"));
    const QList<int> spins = randomSpins(500, 21);
    writeFile(path, "# Monday, table 3\n" + spinText(spins));

    TForm1 form;
    showActive(form);
    // SpinEdit2 to SpinEdit4 are set to 1, which puts every stop-loss at 1.
    for (int p = 1; p <= 3; ++p)
        control<QSpinBox>(form, QStringLiteral("SpinEdit%1").arg(p + 1))->setValue(1);
    enter(form, {4, 5, 6});
    const QString before = form.journalPath();
    FileChooser chooser(path);
    // The file starts with a comment line; the chooser is asked once, for OpenSpins.
    press(form, Qt::CTRL | Qt::Key_O);
    QCOMPARE(chooser.asked, QList<FileChoice>{FileChoice::OpenSpins});
    QVERIFY(messages_->texts.isEmpty());
    QCOMPARE(entriesOf(form), spins);
    TForm1 fresh;
    // A fresh window with default controls, fed the same spins, shows the same.
    enter(fresh, spins);
    QCOMPARE(firstDifference(form, fresh), QString());

    // A new run, in a journal of its own that says where it came from.
    QVERIFY(form.journalPath() != before);
    QCOMPARE(spinsIn(form.journalPath()), spins);
    QVERIFY(contents(form.journalPath()).contains("# opened from " + path.toUtf8() + "\n"));
    QCOMPARE(spinsIn(before), (QList<int>{4, 5, 6}));
    // Nothing of the run before can be redone; its entries can be undone.
    QVERIFY(!form.redo());
    QVERIFY(form.undo());
    QCOMPARE(entriesOf(form), spins.mid(0, 499));
}

void TstFormFiles::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("size"); // grown to this size with zero bytes, if not 0
    QTest::addColumn<QString>("message");

    QTest::newRow("not a number") << QByteArray("1 2\n3 x9\n") << qint64(0)
                                  << QStringLiteral(
                                         ":2:3: 'x9' is not a roulette number (0 to 36)");
    QTest::newRow("37") << QByteArray("# ok\n\n  37") << qint64(0)
                        << QStringLiteral(":3:3: '37' is not a roulette number (0 to 36)");
    // The file is "1" followed by zero bytes up to 17 MB, over the 16 MB bound, so it is refused
    // for its size.
    QTest::newRow("larger than 16 MB")
        << QByteArray("1\n") << qint64(17 * 1024 * 1024) << QStringLiteral("larger than 16 MB");
    // 5 + 9990 = 9995 entries, one more than the 9994 that aFullRunIsTaken loads.
    QByteArray tooMany = "0 0 5 0 9\n";
    for (int i = 0; i < 9990; ++i)
        tooMany += "7\n";
    QTest::newRow("one entry more than a run takes")
        << tooMany << qint64(0)
        << QStringLiteral("at entry 9995 of 9995, the run holds its 9990 notebook rows and "
                          "meets the capacity stop.");
}

void TstFormFiles::badFileChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, size);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.txt"));
    writeFile(path, text);
    // QFile::resize grows the file with zero bytes.
    if (size != 0)
        QVERIFY(QFile::resize(path, size));

    TForm1 form;
    enter(form, {30, 1, 2, 2, 19, 12, 30});
    const QString journal = form.journalPath();
    QVERIFY(!form.fileCommands().openSpinFile(path));
    QCOMPARE(warnings_->texts.size(), 1);
    QVERIFY2(warnings_->texts[0].contains(message), qPrintable(warnings_->texts[0]));
    // A message with a place must be exactly the path followed by the message.
    if (message.startsWith(QLatin1Char(':')))
        QCOMPARE(warnings_->texts[0], path + message);

    // The window, its journal and its undo history are as they were before the refused open.
    QCOMPARE(entriesOf(form), (QList<int>{30, 1, 2, 2, 19, 12, 30}));
    TForm1 fresh;
    enter(fresh, {30, 1, 2, 2, 19, 12, 30});
    QCOMPARE(firstDifference(form, fresh), QString());
    QCOMPARE(form.journalPath(), journal);
    QVERIFY(form.undo());
    QVERIFY(messages_->texts.isEmpty());
}

void TstFormFiles::aFullRunIsTaken()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.txt"));
    // 5 + 9989 = 9994 entries. They are accepted, the window stays open, and the notebook count is
    // 9990 with no message or warning.
    QByteArray text = "0 0 5 0 9\n";
    for (int i = 1; i < 9990; ++i)
        text += "7\n";
    writeFile(path, text);
    TForm1 form;
    form.show();
    QVERIFY(form.fileCommands().openSpinFile(path));
    QVERIFY(form.isVisible());
    QCOMPARE(form.undoableRun().entries().size(), std::size_t(9994));
    QCOMPARE(form.run().carnet().YT().GETCN(), 9990);
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(warnings_->texts.isEmpty());
}

void TstFormFiles::saveSpins()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    TForm1 form;
    showActive(form);
    const QList<int> spins = randomSpins(120, 4);
    enter(form, spins);
    {
        // An empty path answers the save dialog as cancelled, so nothing is written.
        FileChooser cancelled{QString()};
        press(form, Qt::CTRL | Qt::Key_S);
        QCOMPARE(cancelled.asked, QList<FileChoice>{FileChoice::SaveSpins});
    }
    QVERIFY(!QFileInfo::exists(path));
    FileChooser chooser(path);
    press(form, Qt::CTRL | Qt::Key_S);
    QCOMPARE(spinsIn(path), spins);

    // The notebook exported is what the replay of the saved spins writes.
    const QString exported = dir.filePath(QStringLiteral("carnet.csv"));
    FileChooser exportTo(exported);
    // The export must equal the replay of the file just saved.
    press(form, Qt::CTRL | Qt::Key_E);
    QCOMPARE(exportTo.asked, QList<FileChoice>{FileChoice::ExportNotebook});
    QCOMPARE(contents(exported), replayCarnet(path, dir.filePath(QStringLiteral("replay.csv"))));

    // And opened again, the spins give the same window.
    TForm1 reopened;
    // Reopening the saved file gives a window identical to the one that saved it.
    QVERIFY(reopened.fileCommands().openSpinFile(path));
    QCOMPARE(firstDifference(form, reopened), QString());
    QVERIFY(warnings_->texts.isEmpty());
}

void TstFormFiles::writeFailureIsReported()
{
    QTemporaryDir dir;
    TForm1 form;
    enter(form, {1, 2, 3});
    // The folders on this path do not exist. Each write fails and warns with the path and the
    // system's reason.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    QVERIFY(!form.fileCommands().saveSpinFile(missing));
    QVERIFY(!form.fileCommands().exportNotebook(missing));
    QCOMPARE(warnings_->texts.size(), 2);
    for (const QString& w : warnings_->texts)
        QVERIFY2(w.contains(missing) && w.contains(QStringLiteral("No such file")), qPrintable(w));
}

// QTEST_MAIN makes the main function and the application. The moc include is needed because a
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TstFormFiles)
#include "tst_formfiles.moc"
