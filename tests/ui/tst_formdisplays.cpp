// The window's displays and its keyboard: the bet fields, the spin list
// and the letter memos only ever show the run, the keyboard walks the pad
// and the commands and never lands on a display, the pad shows where the
// keyboard is, and the window keeps its design size on any screen.

#include "formtest.h"

#include "ui/common/placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

QToolButton* pad(const QWidget& form, int N)
{
    return control<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(N));
}

// The control that has the keyboard, by name; a spin box's own line edit
// counts as the spin box.
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return {};
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        w = w->parentWidget();
    return w->objectName();
}

QList<QWidget*> displays(const QWidget& form)
{
    QList<QWidget*> out;
    for (int n = 1; n <= 12; ++n)
        out << edit(form, n);
    for (int m : {1, 3, 4, 5})
        out << memo(form, m);
    return out;
}

QString textOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

} // namespace

class TstFormDisplays : public QObject {
    Q_OBJECT

private slots:
    void init() { messages_.emplace(); }
    void cleanup() { messages_.reset(); }

    void displaysTakeNoTyping();
    void betFieldShowsTheRunWhateverItShowedBefore();
    void tabWalksThePadAndTheCommands();
    void tabLeavesADisplay();
    void padShowsTheKeyboard();
    void spaceAndReturnEnterTheNumberWithTheKeyboard();
    void neverSmallerThanTheDesign();
    void newControlsCoverNothing();
    void placeInside_data();
    void placeInside();

private:
    std::optional<MessageRecorder> messages_;
};

void TstFormDisplays::displaysTakeNoTyping()
{
    TForm1 form;
    showActive(form);
    enter(form, {30, 1, 2, 2, 19, 12, 30});
    for (QWidget* d : displays(form)) {
        QVERIFY2(d->focusPolicy() == Qt::NoFocus, qPrintable(d->objectName()));
        const QString before = textOf(d);
        // Even given the keyboard by force, it takes neither digits, nor a
        // deletion, nor a tab character.
        d->setFocus();
        QTest::keyClicks(d, QStringLiteral("99"));
        QTest::keyClick(d, Qt::Key_Backspace);
        QTest::keyClick(d, Qt::Key_Delete);
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(textOf(d), before);
    }
}

// The player's report: after these spins, 99 in the black field stayed
// there while the run's bet on black was 2.
void TstFormDisplays::betFieldShowsTheRunWhateverItShowedBefore()
{
    TForm1 form;
    showActive(form);
    enter(form, {16, 22, 33, 1, 29, 15, 3, 10, 7, 23, 30, 15, 24, 34, 6, 36, 15, 0, 13, 26});
    QTest::keyClicks(edit(form, 8), QStringLiteral("99"));
    // Whatever puts another text there, the next entries show the run's.
    edit(form, 8)->setText(QStringLiteral("99"));
    enter(form, {17, 11});
    const Engine& e = form.run().engine();
    QCOMPARE(std::string(e.netLetter(1)), std::string("N"));
    QCOMPARE(e.netStake(1), 2);
    const int row = form.run().carnet().lastWrittenRow();
    QCOMPARE(form.carnetModel().gridText(Carnet::netLetterColumn(1), row), QStringLiteral("N"));
    QCOMPARE(form.carnetModel().gridText(Carnet::netStakeColumn(1), row), QStringLiteral("2"));
    QCOMPARE(edit(form, 8)->text(), QStringLiteral("2"));
    QCOMPARE(fieldColour(edit(form, 8)), kFieldYellow);
}

void TstFormDisplays::tabWalksThePadAndTheCommands()
{
    TForm1 form;
    showActive(form);
    pad(form, 37)->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusName(), QStringLiteral("SpeedButton37"));

    QStringList expected;
    for (int N = 1; N <= 36; ++N)
        expected << QStringLiteral("SpeedButton%1").arg(N);
    expected << QStringLiteral("SpinEdit1") << QStringLiteral("Button2")
             << QStringLiteral("CheckBox1") << QStringLiteral("CheckBox2")
             << QStringLiteral("CheckBox3") << QStringLiteral("Button3");
    QStringList walked;
    for (int i = 0; i < 60 && (walked.isEmpty() || walked.last() != "SpeedButton37"); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << focusName();
    }
    QCOMPARE(walked.mid(0, expected.size()), expected);
    // Round the window and back to the zero, past no display.
    QCOMPARE(walked.last(), QStringLiteral("SpeedButton37"));
    for (QWidget* d : displays(form))
        QVERIFY2(!walked.contains(d->objectName()), qPrintable(d->objectName()));
    QVERIFY(!walked.contains(QStringLiteral("NumberEntry")));
}

void TstFormDisplays::tabLeavesADisplay()
{
    TForm1 form;
    showActive(form);
    enter(form, {7, 22});
    for (QWidget* d : displays(form)) {
        if (!d->isVisible())
            continue;
        const QString before = textOf(d);
        d->setFocus();
        QTest::keyClick(d, Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() != d, qPrintable(d->objectName()));
        QCOMPARE(textOf(d), before);
    }
}

void TstFormDisplays::padShowsTheKeyboard()
{
    TForm1 form;
    showActive(form);
    QToolButton* b = pad(form, 17);
    b->setFocus(Qt::TabFocusReason);
    QVERIFY(b->hasFocus());
    const QImage focused = b->grab().toImage();
    pad(form, 18)->setFocus(Qt::TabFocusReason);
    const QImage plain = b->grab().toImage();
    // A white frame round the number while the keyboard is on it.
    for (const QPoint p : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(22, 21)}) {
        QCOMPARE(focused.pixelColor(p), QColor(Qt::white));
        QVERIFY(plain.pixelColor(p) != QColor(Qt::white));
    }
    QCOMPARE(plain.pixelColor(11, 11), focused.pixelColor(11, 11));
}

void TstFormDisplays::spaceAndReturnEnterTheNumberWithTheKeyboard()
{
    TForm1 form;
    showActive(form);
    QToolButton* b = pad(form, 17);
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    pad(form, 37)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pad(form, 37), Qt::Key_Return);
    QCOMPARE(entriesOf(form), (QList<int>{17, 17, 17, 0}));
    QCOMPARE(lines(memo(form, 1)), (QStringList{"17", "17", "17", "0"}));
    // Return on "RND" or a check box enters nothing.
    control<QPushButton>(form, QStringLiteral("Button2"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(entriesOf(form).size(), 4);
}

void TstFormDisplays::neverSmallerThanTheDesign()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.minimumSize(), QSize(524, 263));
    form.resize(100, 60);
    QCoreApplication::processEvents();
    QCOMPARE(form.size(), QSize(524, 263));
    // So RND, Close and the bet fields stay in the window.
    for (const QString& name : {QStringLiteral("Button2"), QStringLiteral("Button3"),
                                QStringLiteral("Edit12"), QStringLiteral("SpeedButton36")}) {
        const QWidget* w = control<QWidget>(form, name);
        const QRect inWindow(w->mapTo(&form, QPoint(0, 0)), w->size());
        QVERIFY2(form.rect().contains(inWindow), qPrintable(name));
    }
}

// The controls added for typing, undo and the file commands lie in free room
// of their tab, covering no control of the window's design, and inside what
// the tab shows.
void TstFormDisplays::newControlsCoverNothing()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    const struct {
        int tab;
        QStringList added;
        QStringList design;
    } pages[] = {
        {0,
         {"NumberEntry", "NumberHint", "UndoButton", "RedoButton"},
         [] {
             QStringList d{"Memo1",     "Panel2",    "SpinEdit1", "Button2", "Button3",
                           "CheckBox1", "CheckBox2", "CheckBox3", "Panel3",  "Panel4",
                           "Panel5",    "Edit1",     "Edit2",     "Edit3"};
             for (int n = 1; n <= 37; ++n)
                 d << QStringLiteral("SpeedButton%1").arg(n);
             for (int n = 7; n <= 12; ++n)
                 d << QStringLiteral("Edit%1").arg(n);
             return d;
         }()},
        {2,
         {"ResumeButton", "SessionsButton", "OpenButton", "SaveButton", "ExportButton"},
         {"Memo3", "Memo4", "Memo5", "Label5", "Label6", "Label7", "SpinEdit2", "SpinEdit3",
          "SpinEdit4", "RadioGroup1", "Button4"}},
    };
    for (const auto& page : pages) {
        tabs->setCurrentIndex(page.tab);
        QCoreApplication::processEvents();
        QWidget* sheet = tabs->widget(page.tab);
        auto onSheet = [&](const QString& name) {
            const QWidget* w = control<QWidget>(form, name);
            return QRect(w->mapTo(sheet, QPoint(0, 0)), w->size());
        };
        for (const QString& added : page.added) {
            const QRect r = onSheet(added);
            QVERIFY2(sheet->rect().contains(r), qPrintable(added));
            for (const QString& other : page.added + page.design) {
                if (other != added)
                    QVERIFY2(!r.intersects(onSheet(other)), qPrintable(added + " on " + other));
            }
        }
    }
}

void TstFormDisplays::placeInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("fits where it is") << QRect(441, 140, 524, 263) << screen << QPoint(441, 140);
    QTest::newRow("half off the right edge, at scale 2")
        << QRect(441, 140, 524, 263) << QRect(0, 0, 640, 400) << QPoint(116, 137);
    QTest::newRow("off the top left") << QRect(-50, -20, 524, 263) << screen << QPoint(0, 0);
    QTest::newRow("under a top panel")
        << QRect(441, 10, 524, 263) << QRect(0, 28, 1280, 772) << QPoint(441, 28);
    QTest::newRow("on a second screen")
        << QRect(1500, 140, 524, 263) << QRect(1280, 0, 1920, 1080) << QPoint(1500, 140);
    QTest::newRow("larger than the area: its top left")
        << QRect(441, 140, 1048, 526) << QRect(0, 0, 1024, 500) << QPoint(0, 0);
}

void TstFormDisplays::placeInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);
    QCOMPARE(ui::placeInside(frame, available), placed);
}

QTEST_MAIN(TstFormDisplays)
#include "tst_formdisplays.moc"
