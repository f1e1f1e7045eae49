// Undo and redo: after taking entries back or putting them back, the window
// shows exactly what a fresh window fed the same entries shows, raises no
// alarm on the way, and tells its views once per step.

#include "formtest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <random>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Settings both windows share: every pair followed, limits that the runs
// below reach, so that entering them raises alarms.
void setUp(TForm1& form)
{
    // Both the window under test and each fresh window get these same settings before any entry,
    // so that a difference found later comes from undo or redo and not from the settings.
    followAll(form, {3, 3, 3});
}

} // namespace

// Each test builds its own windows. The only state shared between test functions is the message
// recorder, and init and cleanup renew it so that a count taken in one test never includes alarms
// raised in another.
class TstFormUndo : public QObject {
    Q_OBJECT

private slots:
    // emplace builds a new recorder, so each test function starts with an empty list of texts.
    void init() { messages_.emplace(); }
    void cleanup() { messages_.reset(); }

    void undoShowsWhatAFreshWindowShows_data();
    void undoShowsWhatAFreshWindowShows();
    void redoPutsEveryEntryBack();
    void newEntryDropsTheRedoList();
    void undoTakesBackOneEntryOfABatch();
    void shortcutsAndButtons();
    void oneNotificationPerStep();
    void settingsOfTheMomentAreRead();

private:
    // Held in an optional so that it can be destroyed and rebuilt around every test function
    // without assignment.
    std::optional<MessageRecorder> messages_;
};

// Each row gives the spins entered and how many to undo. The expected run is the prefix
// spins.mid(0, size - undos): for example, {17, 22, 5, 0} with one undo must match a fresh window
// fed {17, 22, 5}.
void TstFormUndo::undoShowsWhatAFreshWindowShows_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<int>("undos");
    QTest::newRow("the first entry") << QList<int>{17} << 1;
    QTest::newRow("a zero before the engine") << QList<int>{17, 0} << 1;
    QTest::newRow("the engine's first spin") << QList<int>{17, 0, 22} << 1;
    QTest::newRow("a zero after it") << QList<int>{17, 22, 5, 0} << 1;
    // Seven spins and seven undos leave an empty run, which also reaches the final check that a
    // further undo returns false.
    QTest::newRow("back to nothing") << QList<int>{3, 0, 36, 1, 0, 0, 19} << 7;
    QTest::newRow("bets shown, three back")
        << QList<int>{30, 1, 2, 2, 19, 12, 30, 0, 12, 7, 7} << 3;
    QTest::newRow("300 random, 40 back") << randomSpins(300, 11) << 40;
}

void TstFormUndo::undoShowsWhatAFreshWindowShows()
{
    QFETCH(QList<int>, spins);
    QFETCH(int, undos);

    TForm1 form;
    setUp(form);
    enter(form, spins);
    // The count is taken after entering, because the entries may raise alarms under setUp's
    // limits. Only alarms raised by the undos would change it.
    const qsizetype alarms = messages_->texts.size();
    for (int i = 0; i < undos; ++i)
        QVERIFY(form.undo());
    QCOMPARE(messages_->texts.size(), alarms);

    const QList<int> shorter = spins.mid(0, spins.size() - undos);
    QCOMPARE(entriesOf(form), shorter);
    TForm1 fresh;
    setUp(fresh);
    enter(fresh, shorter);
    // firstDifference gives an empty string when the windows match, so on failure the comparison
    // prints the first item that differs.
    QCOMPARE(firstDifference(form, fresh), QString());
    QCOMPARE(form.run().rout().GETCN(), fresh.run().rout().GETCN());
    QCOMPARE(form.run().engine().spinIndex(), fresh.run().engine().spinIndex());
    // Only when everything was taken back must one more undo report that there was nothing to take
    // back.
    if (shorter.isEmpty())
        QVERIFY(!form.undo());
}

void TstFormUndo::redoPutsEveryEntryBack()
{
    const QList<int> spins = randomSpins(200, 5);
    TForm1 form;
    setUp(form);
    enter(form, spins);
    for (int i = 0; i < 50; ++i)
        QVERIFY(form.undo());
    // The count is taken after the undos, so the 50 redos must put entries back without raising
    // any alarm, even though entering them the first time may have raised some.
    const qsizetype alarms = messages_->texts.size();
    for (int i = 0; i < 50; ++i)
        QVERIFY(form.redo());
    // After 50 redos of 50 undos the redo list is empty.
    QVERIFY(!form.redo());
    QCOMPARE(messages_->texts.size(), alarms);

    TForm1 fresh;
    setUp(fresh);
    enter(fresh, spins);
    QCOMPARE(entriesOf(form), spins);
    QCOMPARE(firstDifference(form, fresh), QString());

    // Back and forth again, to the middle.
    for (int i = 0; i < 120; ++i)
        form.undo();
    // 200 entries minus 120 undone leaves 80, and 20 redone makes 100. That is why the window must
    // match a fresh one fed the first 100 spins.
    for (int i = 0; i < 20; ++i)
        form.redo();
    TForm1 middle;
    setUp(middle);
    enter(middle, spins.mid(0, 100));
    QCOMPARE(firstDifference(form, middle), QString());
}

void TstFormUndo::newEntryDropsTheRedoList()
{
    TForm1 form;
    enter(form, {5, 6, 7, 8});
    form.undo();
    form.undo();
    // After two undos the run is {5, 6}. Entering 9 gives {5, 6, 9} and drops 7 and 8 from what
    // can be redone.
    enter(form, {9});
    QVERIFY(!form.redo());
    QCOMPARE(entriesOf(form), (QList<int>{5, 6, 9}));
    // A batch of no spins is no entry: what can be redone stays.
    form.undo();
    // The undo before this takes back 9, so the redo after the empty batch is expected to restore
    // exactly {5, 6, 9}.
    control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(0);
    control<QPushButton>(form, QStringLiteral("Button2"))->click();
    QVERIFY(form.redo());
    QCOMPARE(entriesOf(form), (QList<int>{5, 6, 9}));
}

void TstFormUndo::undoTakesBackOneEntryOfABatch()
{
    TForm1 form;
    // A batch of 100 is drawn through the spin box and Button2. Its values are not known
    // beforehand, so they are read back from the window.
    control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(100);
    control<QPushButton>(form, QStringLiteral("Button2"))->click();
    const QList<int> drawn = entriesOf(form);
    QCOMPARE(drawn.size(), 100);
    // One undo removes only the last of the 100 drawn entries, not the whole batch.
    QVERIFY(form.undo());
    QCOMPARE(entriesOf(form), drawn.mid(0, 99));
    TForm1 fresh;
    enter(fresh, drawn.mid(0, 99));
    QCOMPARE(firstDifference(form, fresh), QString());
}

void TstFormUndo::shortcutsAndButtons()
{
    TForm1 form;
    // The window is shown and made active so that the key shortcuts below can reach it.
    showActive(form);
    auto* undo = control<QPushButton>(form, QStringLiteral("UndoButton"));
    auto* redo = control<QPushButton>(form, QStringLiteral("RedoButton"));
    // A fresh window has nothing to undo or redo, so both buttons start disabled.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    enter(form, {4, 5, 6, 7});
    QVERIFY(undo->isEnabled());

    QWidget* keys = control<QWidget>(form, QStringLiteral("SpeedButton1"));
    keys->setFocus(Qt::TabFocusReason);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entriesOf(form), (QList<int>{4, 5, 6}));
    QVERIFY(redo->isEnabled());
    // The second Ctrl+Z leaves {4, 5}, and Ctrl+Shift+Z brings back {4, 5, 6}. Ctrl+Shift+Z
    // redoes, just as Ctrl+Y does next.
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(entriesOf(form), (QList<int>{4, 5, 6}));
    QTest::keyClick(keys, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(entriesOf(form), (QList<int>{4, 5, 6, 7}));
    // Ctrl+Y restored 7, the last entry taken back, so nothing is left to redo.
    QVERIFY(!redo->isEnabled());
    click(undo);
    click(undo);
    QCOMPARE(entriesOf(form), (QList<int>{4, 5}));
    click(redo);
    QCOMPARE(entriesOf(form), (QList<int>{4, 5, 6}));
    QCOMPARE(lines(memo(form, 1)), (QStringList{"4", "5", "6"}));
}

void TstFormUndo::oneNotificationPerStep()
{
    TForm1 form;
    QSignalSpy changes(&form, &TForm1::runChanged);
    enter(form, {8, 9, 10});
    control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(40);
    control<QPushButton>(form, QStringLiteral("Button2"))->click();
    // Each of the three single entries notifies once, and the batch of 40 notifies once, giving 4.
    QCOMPARE(changes.size(), 4);
    form.undo();
    form.redo();
    QCOMPARE(changes.size(), 6);
    // Index 3 is the batch: the 3 earlier entries are kept and the run then holds 3 + 40 = 43.
    const auto batch = changes[3][0].value<RunChange>();
    QCOMPARE(batch.cause, ChangeCause::Entry);
    QCOMPARE(batch.kept, std::size_t{3});
    QCOMPARE(batch.entries, std::size_t{43});
    // The undo keeps 42 of the 43 entries and rebuilds from them.
    const auto undo = changes[4][0].value<RunChange>();
    QCOMPARE(undo.cause, ChangeCause::Undo);
    QCOMPARE(undo.kept, std::size_t{42});
    QCOMPARE(undo.before, std::size_t{43});
    QVERIFY(undo.rebuilt);
    const auto redo = changes[5][0].value<RunChange>();
    QCOMPARE(redo.cause, ChangeCause::Redo);
    QCOMPARE(redo.kept, std::size_t{42});
    QCOMPARE(redo.entries, std::size_t{43});
    // Nothing to take back: no notification.
    while (form.undo()) {
    }
    // After the redo, 43 entries remain. Each of the 43 successful undos notifies once, and the
    // last undo, which returns false, adds nothing: 6 + 43.
    QCOMPARE(changes.size(), 6 + 43);
}

// A rebuild reads the follow flags of the moment, as an entry does.
void TstFormUndo::settingsOfTheMomentAreRead()
{
    const QList<int> spins{30, 1, 2, 2, 19, 12, 30, 5};
    TForm1 form;
    enter(form, spins);
    // CheckBox3 is ticked after entering but before the undo, so the rebuild sees it ticked. The
    // fresh window has it ticked before its seven entries.
    control<QCheckBox>(form, QStringLiteral("CheckBox3"))->setChecked(true);
    form.undo();
    TForm1 fresh;
    control<QCheckBox>(fresh, QStringLiteral("CheckBox3"))->setChecked(true);
    enter(fresh, spins.mid(0, 7));
    QCOMPARE(firstDifference(form, fresh), QString());
    QCOMPARE(fieldColour(edit(form, 10)), kFieldYellow);
}

// QTEST_MAIN creates the application and runs each private slot between init and cleanup. The moc
// include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstFormUndo)
#include "tst_formundo.moc"
