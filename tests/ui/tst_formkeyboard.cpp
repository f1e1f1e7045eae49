// Numbers typed on the keyboard: the small entry field, Return, Backspace
// and Escape, the hint for what is not a number of the wheel, the keypad,
// and the shortcuts.

#include "formtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Types `keys` into the window, each to the control that has the keyboard:
// a digit, "kp" and a digit for the keypad, or a key's name.
void type(const QStringList& keys)
{
    // Focus is read again for each key, so a key that moves the keyboard sends the next key to the
    // new control. A single digit becomes Key_0 plus its value; for "kp9", mid(2) gives "9", so
    // Key_9 is sent with the keypad modifier.
    for (const QString& k : keys) {
        QWidget* to = QApplication::focusWidget();
        if (k.size() == 1 && k[0].isDigit())
            QTest::keyClick(to, Qt::Key(Qt::Key_0 + k.toInt()));
        else if (k.startsWith(QLatin1String("kp")))
            QTest::keyClick(to, Qt::Key(Qt::Key_0 + k.mid(2).toInt()), Qt::KeypadModifier);
        else if (k == QLatin1String("Return"))
            QTest::keyClick(to, Qt::Key_Return);
        else if (k == QLatin1String("Enter"))
            QTest::keyClick(to, Qt::Key_Enter, Qt::KeypadModifier);
        else if (k == QLatin1String("Backspace"))
            QTest::keyClick(to, Qt::Key_Backspace);
        else if (k == QLatin1String("Escape"))
            QTest::keyClick(to, Qt::Key_Escape);
        else
            qFatal("unknown key %s", qPrintable(k));
    }
}

QLineEdit* entryField(const QWidget& form)
{
    return control<QLineEdit>(form, QStringLiteral("NumberEntry"));
}

QLabel* hint(const QWidget& form)
{
    return control<QLabel>(form, QStringLiteral("NumberHint"));
}

} // namespace

class TstFormKeyboard : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function and each data row, so every row
    // starts with a new recorder and the check on its texts sees only that row's messages.
    void init() { messages_.emplace(); }
    void cleanup() { messages_.reset(); }

    void typing_data();
    void typing();
    void typedNumberComesBeforeThePadButton();
    void onlyOnTheTableTab();
    void spinBoxKeepsItsDigits();
    void ctrlRDrawsLikeRnd();
    void shortcutsAreListedInTooltips();

private:
    std::optional<MessageRecorder> messages_;
};

// Each row gives the keys typed, the numbers entered in order, the entry field's text afterwards,
// and the hint's text. An empty hint also means the hint is hidden.
void TstFormKeyboard::typing_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("entered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hint");

    QTest::newRow("17") << QStringList{"1", "7", "Return"} << QList<int>{17} << ""
                        << "";
    QTest::newRow("zero") << QStringList{"0", "Return"} << QList<int>{0} << ""
                          << "";
    QTest::newRow("36, the highest") << QStringList{"3", "6", "Return"} << QList<int>{36} << ""
                                     << "";
    QTest::newRow("keypad 29 and Enter")
        << QStringList{"kp2", "kp9", "Enter"} << QList<int>{29} << ""
        << "";
    QTest::newRow("two numbers") << QStringList{"2", "Return", "3", "Return"} << QList<int>{2, 3}
                                 << ""
                                 << "";
    QTest::newRow("shown before Return") << QStringList{"2", "5"} << QList<int>{} << "25"
                                         << "";
    // A refused digit is not added: the field keeps the number it held, the
    // hint says why, and Return enters what the field shows.
    QTest::newRow("37 refused") << QStringList{"3", "7"} << QList<int>{} << "3"
                                << "No 37 on the wheel";
    // Typing 9 and then 9 refuses the second 9, so the field still reads "9".
    QTest::newRow("99 refused") << QStringList{"9", "9"} << QList<int>{} << "9"
                                << "No 99 on the wheel";
    QTest::newRow("a third digit refused") << QStringList{"1", "0", "0"} << QList<int>{} << "10"
                                           << "Two digits at most";
    // After 7, the 3 would make 73 and is refused. The final 7 would make 77 and is refused too,
    // so the hint names the most recent refusal.
    QTest::newRow("7 then 37: the 3 and the 7 refused")
        << QStringList{"7", "3", "7"} << QList<int>{} << "7"
        << "No 77 on the wheel";
    QTest::newRow("Return after a refusal enters the field")
        << QStringList{"3", "7", "Return"} << QList<int>{3} << ""
        << "";
    // 4 then 5 refuses 45 and leaves "4". Backspace empties the field, and 2, 7 then builds 27,
    // which Return enters.
    QTest::newRow("a good digit after a refusal")
        << QStringList{"4", "5", "Backspace", "2", "7", "Return"} << QList<int>{27} << ""
        << "";
    QTest::newRow("a refusal, then Escape") << QStringList{"5", "0", "Escape"} << QList<int>{} << ""
                                            << "";
    QTest::newRow("Escape clears")
        << QStringList{"4", "2", "Escape", "Return"} << QList<int>{} << ""
        << "";
    // Backspace on an empty field must not fail and must not leave anything behind for the next
    // digit.
    QTest::newRow("Backspace on nothing")
        << QStringList{"Backspace", "5", "Return"} << QList<int>{5} << ""
        << "";
}

void TstFormKeyboard::typing()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, entered);
    QFETCH(QString, shown);
    QFETCH(QString, hint);

    TForm1 form;
    showActive(form);
    // The keyboard on a check box: Return there enters nothing itself.
    control<QCheckBox>(form, QStringLiteral("CheckBox2"))->setFocus(Qt::TabFocusReason);
    type(keys);
    QCOMPARE(entriesOf(form), entered);
    QCOMPARE(entryField(form)->text(), shown);
    QCOMPARE(::hint(form)->text(), hint);
    // The hint label is shown exactly when it has text.
    QCOMPARE(::hint(form)->isVisible(), !hint.isEmpty());
    QVERIFY(messages_->texts.isEmpty());
    // Entering the expected numbers directly on a second form must leave the same state, so typing
    // has no effects beyond the entries themselves.
    TForm1 fresh;
    enter(fresh, entered);
    QCOMPARE(firstDifference(form, fresh), QString());
}

// The pad button has focus, yet the first Return enters the typed 5 rather than pressing the
// button. Only the second Return, with the field empty, presses the button and adds 17.
void TstFormKeyboard::typedNumberComesBeforeThePadButton()
{
    TForm1 form;
    showActive(form);
    control<QWidget>(form, QStringLiteral("SpeedButton17"))->setFocus(Qt::TabFocusReason);
    type({"5", "Return"});
    QCOMPARE(entriesOf(form), QList<int>{5});
    type({"Return"});
    QCOMPARE(entriesOf(form), (QList<int>{5, 17}));
}

void TstFormKeyboard::onlyOnTheTableTab()
{
    TForm1 form;
    showActive(form);
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    // Tabs 1 and 2 must swallow the typing: no entry is made and the field stays empty. Tab 0 then
    // accepts the same keys.
    for (int tab : {1, 2}) {
        tabs->setCurrentIndex(tab);
        tabs->setFocus(Qt::TabFocusReason);
        type({"7", "Return"});
        QVERIFY(entriesOf(form).isEmpty());
        QCOMPARE(entryField(form)->text(), QString());
    }
    tabs->setCurrentIndex(0);
    tabs->setFocus(Qt::TabFocusReason);
    type({"7", "Return"});
    QCOMPARE(entriesOf(form), QList<int>{7});
}

void TstFormKeyboard::spinBoxKeepsItsDigits()
{
    TForm1 form;
    showActive(form);
    // A number typed on the pad first, then the batch size in its box.
    control<QWidget>(form, QStringLiteral("SpeedButton1"))->setFocus(Qt::TabFocusReason);
    type({"8"});
    auto* batch = control<QSpinBox>(form, QStringLiteral("SpinEdit1"));
    batch->setFocus(Qt::TabFocusReason);
    // Selecting all makes the typed digits replace the spin box's text. The 8 typed earlier stays
    // in the entry field, and Return in the box enters nothing.
    batch->selectAll();
    type({"2", "5", "Return"});
    QCOMPARE(batch->value(), 25);
    QVERIFY(entriesOf(form).isEmpty());
    QCOMPARE(entryField(form)->text(), QStringLiteral("8"));
}

void TstFormKeyboard::ctrlRDrawsLikeRnd()
{
    TForm1 form;
    showActive(form);
    // With a batch size of 7, Ctrl+R must add seven entries and seven lines to memo 1.
    control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(7);
    control<QWidget>(form, QStringLiteral("SpeedButton1"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(entriesOf(form).size(), 7);
    QCOMPARE(lines(memo(form, 1)).size(), 7);
}

void TstFormKeyboard::shortcutsAreListedInTooltips()
{
    // The form is never shown, so the tooltips are read as constructed. The entry field's tooltip
    // must name each of the seven keys, and the failure message names the missing one.
    TForm1 form;
    const QString typing = entryField(form)->toolTip();
    for (const char* key :
         {"Return", "Backspace", "Escape", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+R"})
        QVERIFY2(typing.contains(QLatin1String(key)), key);
    const struct {
        const char* control;
        const char* key;
    } tips[] = {{"Button2", "Ctrl+R"},    {"UndoButton", "Ctrl+Z"}, {"RedoButton", "Ctrl+Y"},
                {"OpenButton", "Ctrl+O"}, {"SaveButton", "Ctrl+S"}, {"ExportButton", "Ctrl+E"}};
    // Each button's own tooltip must contain its shortcut, and a failure names the control.
    for (const auto& t : tips)
        QVERIFY2(control<QWidget>(form, QLatin1String(t.control))
                     ->toolTip()
                     .contains(QLatin1String(t.key)),
                 t.control);
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstFormKeyboard)
#include "tst_formkeyboard.moc"
