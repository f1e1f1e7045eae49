// The window as the player first sees it: its controls, their start state,
// the number pad, resizing and the two side buttons of the "Table" tab.

#include "formtest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <map>
#include <vector>

using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

// Qt Test runs each private slot as a test; a slot with a matching `_data` slot runs once for each
// row that slot adds. Every test builds its own TForm1, and no state is shared between tests apart
// from the temporary settings and sessions folders that formtest.h brings in.
class TstForm : public QObject {
    Q_OBJECT

private slots:
    void window();
    void startState();
    void fieldsStartIdle_data();
    void fieldsStartIdle();
    void checkingControlsOutOfReach();
    void padByPlace_data();
    void padByPlace();
    void everyPadButtonEntersItsNumber();
    void padPictures_data();
    void padPictures();
    void resizeStretchesOnlyTheAnchoredControls();
    void closeButtonClosesTheWindow();
    void testReadout();
};

void TstForm::window()
{
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Quendrilo"));
    // The window is checked before it is shown, so the exact geometry in pixels is the one the
    // form sets for itself, before any window manager has moved it.
    QCOMPARE(form.geometry(), QRect(441, 140, 524, 263));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form.windowIcon().isNull());
    QVERIFY(!form.windowIcon().pixmap(32, 32).isNull());

    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    // Six tabs are expected: the three named design tabs followed by the three views of the run.
    QCOMPARE(tabs->count(), 6);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Table"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Carnet"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("options"));
    // The views of the run come after the design's three tabs.
    QCOMPARE(tabs->tabText(3), QStringLiteral("Stats"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("Chart"));
    QCOMPARE(tabs->tabText(5), QStringLiteral("Analysis"));
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("TabSheet1"));
    QCOMPARE(tabs->widget(2)->objectName(), QStringLiteral("TabSheet3"));
}

void TstForm::startState()
{
    TForm1 form;
    form.show();
    // Showing the form comes first, so the current tab is checked as it is once the window
    // appears.
    QCOMPARE(control<QTabWidget>(form, QStringLiteral("PageControl1"))->currentIndex(), 0);

    QVERIFY(control<QCheckBox>(form, QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox2"))->isChecked());
    QVERIFY(!control<QCheckBox>(form, QStringLiteral("CheckBox3"))->isChecked());
    QVERIFY(control<QRadioButton>(form, QStringLiteral("RadioButton1"))->isChecked());
    QVERIFY(!control<QRadioButton>(form, QStringLiteral("RadioButton2"))->isChecked());
    QVERIFY(!control<QRadioButton>(form, QStringLiteral("RadioButton3"))->isChecked());

    auto* batch = control<QSpinBox>(form, QStringLiteral("SpinEdit1"));
    // SpinEdit1 runs from 0 to 100 and starts at 1. SpinEdit2 to SpinEdit4 are the three limits
    // that followAll sets, one for each pair.
    QCOMPARE(batch->value(), 1);
    QCOMPARE(batch->minimum(), 0);
    QCOMPARE(batch->maximum(), 100);
    for (int n = 2; n <= 4; ++n) {
        auto* limit = control<QSpinBox>(form, QStringLiteral("SpinEdit%1").arg(n));
        QCOMPARE(limit->value(), 0);
        QCOMPARE(limit->minimum(), 0);
        QCOMPARE(limit->maximum(), 999);
    }
    QVERIFY(lines(memo(form, 1)).isEmpty());
    QCOMPARE(control<QPushButton>(form, QStringLiteral("Button2"))->text(), QStringLiteral("RND"));
    QCOMPARE(control<QPushButton>(form, QStringLiteral("Button3"))->text(),
             QStringLiteral("Close"));
    QCOMPARE(control<QPushButton>(form, QStringLiteral("Button4"))->text(),
             QStringLiteral("SiteWeb"));
}

void TstForm::fieldsStartIdle_data()
{
    QTest::addColumn<int>("field");
    // There is one row per field, named Edit1 to Edit12, so a failing row names its field.
    for (int n = 1; n <= 12; ++n)
        QTest::addRow("Edit%d", n) << n;
}

void TstForm::fieldsStartIdle()
{
    QFETCH(int, field);
    TForm1 form;
    // In formtest.h, idle means the text "0" on the green base colour.
    QVERIFY(idle(edit(form, field)));
}

void TstForm::checkingControlsOutOfReach()
{
    TForm1 form;
    form.show();
    auto* readout = memo(form, 2);
    auto* button = control<QPushButton>(form, QStringLiteral("Button1"));
    // Both controls are checked after `show()`, so they stay hidden while the window is up.
    QVERIFY(!readout->isVisible());
    QVERIFY(!button->isVisible());
    // Even shown, they would lie below the tab's visible part.
    const QWidget* tab = control<QWidget>(form, QStringLiteral("TabSheet1"));
    // These geometries are in the parent's coordinates. A top at or below the tab's height means
    // the control starts where the tab no longer shows anything.
    QVERIFY(readout->geometry().top() >= tab->height());
    QVERIFY(button->geometry().top() >= tab->height());
}

void TstForm::padByPlace_data()
{
    QTest::addColumn<int>("row"); // 0 top, 1 middle, 2 bottom
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("entered");
    QTest::newRow("middle row, far left") << 1 << false << QStringLiteral("0");
    QTest::newRow("top row, far right") << 0 << true << QStringLiteral("36");
    QTest::newRow("bottom row, far left") << 2 << false << QStringLiteral("1");
}

void TstForm::padByPlace()
{
    QFETCH(int, row);
    QFETCH(bool, right);
    QFETCH(QString, entered);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The pad's buttons by their rows, each row ordered from left to right.
    std::map<int, std::vector<QToolButton*>> rows;
    for (QToolButton* b : control<QWidget>(form, QStringLiteral("Panel1"))
                              ->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        rows[b->y()].push_back(b);
    QCOMPARE(rows.size(), std::size_t{3});
    // The count of three rows is checked first, so advancing by `row` (0 to 2) stays inside the
    // map.
    auto it = std::next(rows.begin(), row);
    std::vector<QToolButton*>& buttons = it->second;
    std::sort(buttons.begin(), buttons.end(),
              [](const QToolButton* a, const QToolButton* b) { return a->x() < b->x(); });
    // The middle row holds 13 buttons and the other two hold 12 each, 37 in all. This matches
    // SpeedButton1 to SpeedButton37.
    QCOMPARE(buttons.size(), static_cast<std::size_t>(row == 1 ? 13 : 12));

    // After the sort by `x`, `front()` is the leftmost button and `back()` the rightmost.
    click(right ? buttons.back() : buttons.front());
    QCOMPARE(lines(memo(form, 1)), QStringList{entered});
}

void TstForm::everyPadButtonEntersItsNumber()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList expected;
    // Each click adds one line to Memo1. SpeedButton37 enters 0, so the expected list ends with
    // "36" and then "0".
    for (int N = 1; N <= 37; ++N) {
        auto* b = control<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(N));
        QCOMPARE(b->size(), QSize(23, 22));
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        click(b);
        expected << QString::number(N == 37 ? 0 : N);
    }
    QCOMPARE(lines(memo(form, 1)), expected);
}

void TstForm::padPictures_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    // The first pixel of each picture has the colour of the number's cell.
    const QColor red(237, 28, 36), black(0, 0, 0), green(34, 177, 76);
    QTest::newRow("1 red") << 1 << QSize(19, 19) << red;
    QTest::newRow("2 black") << 2 << QSize(19, 19) << black;
    QTest::newRow("10 black") << 10 << QSize(19, 19) << black;
    QTest::newRow("18 red") << 18 << QSize(19, 19) << red;
    QTest::newRow("19 red, one pixel taller") << 19 << QSize(19, 20) << red;
    QTest::newRow("29 black") << 29 << QSize(19, 19) << black;
    QTest::newRow("36 red") << 36 << QSize(19, 19) << red;
    // Row 37 is the zero button, whose background is green.
    QTest::newRow("zero green") << 37 << QSize(19, 19) << green;
}

void TstForm::padPictures()
{
    QFETCH(int, button);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);

    TForm1 form;
    auto* b = control<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(button));
    // The button shows only its picture: either it has no text, or it is set to draw the icon
    // alone.
    QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
    QCOMPARE(b->iconSize(), size);
    // The pixmap is asked for at the icon size. Comparing its size afterwards checks that the icon
    // really offers an image that large.
    const QImage picture = b->icon().pixmap(size).toImage();
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.pixelColor(0, 0), colour);
    // The number is drawn in yellow.
    bool yellow = false;
    // Both loop conditions test `!yellow`, so the search stops at the first yellow pixel found.
    for (int y = 0; y < picture.height() && !yellow; ++y) {
        for (int x = 0; x < picture.width() && !yellow; ++x)
            yellow = picture.pixelColor(x, y) == QColor(255, 255, 0);
    }
    QVERIFY(yellow);
}

void TstForm::resizeStretchesOnlyTheAnchoredControls()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    auto* page1 = control<QWidget>(form, QStringLiteral("TabSheet1"));
    auto* page2 = control<QWidget>(form, QStringLiteral("TabSheet2"));
    auto* panel = control<QWidget>(form, QStringLiteral("Panel1"));
    auto* grid = control<QWidget>(form, QStringLiteral("StringGrid1"));
    const QList<QWidget*> fixed = {control<QWidget>(form, QStringLiteral("SpeedButton36")),
                                   edit(form, 7),
                                   edit(form, 1),
                                   control<QWidget>(form, QStringLiteral("Panel2")),
                                   memo(form, 1),
                                   control<QWidget>(form, QStringLiteral("Button3")),
                                   control<QWidget>(form, QStringLiteral("CheckBox3"))};

    // Tab 1 is made current and the events are processed before measuring, so the grid and page 2
    // are measured as laid out and not before their first layout.
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QSize page2Before = page2->size();
    const QRect gridBefore = grid->geometry();
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const QSize page1Before = page1->size();
    const QRect panelBefore = panel->geometry();
    QList<QRect> fixedBefore;
    for (const QWidget* w : fixed)
        fixedBefore << w->geometry();

    // 700 by 420 is larger than the starting 524 by 263 in both directions, so each page must grow
    // in width and in height.
    form.resize(700, 420);
    QCoreApplication::processEvents();
    QCOMPARE(tabs->geometry(), QRect(0, 0, 700, 420));
    const QSize grow1 = page1->size() - page1Before;
    QVERIFY(grow1.width() > 0 && grow1.height() > 0);
    // The panel keeps its top-left corner and grows exactly as much as the page. For example, a
    // page 10 wider and 5 taller gives a panel 10 wider and 5 taller.
    QCOMPARE(panel->geometry(), panelBefore.adjusted(0, 0, grow1.width(), grow1.height()));
    // Every control in `fixed` must keep its geometry unchanged, position and size both.
    for (qsizetype i = 0; i < fixed.size(); ++i)
        QCOMPARE(fixed[i]->geometry(), fixedBefore[i]);

    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QSize grow2 = page2->size() - page2Before;
    // The grid on tab 1 follows its page's growth in the same way, measured against its own page.
    QCOMPARE(grid->geometry(), gridBefore.adjusted(0, 0, grow2.width(), grow2.height()));
}

void TstForm::closeButtonClosesTheWindow()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Clicking Close hides the window rather than leaving it shown. The test only checks that it
    // is no longer visible.
    click(control<QPushButton>(form, QStringLiteral("Button3")));
    QVERIFY(!form.isVisible());
}

void TstForm::testReadout()
{
    TForm1 form;
    // SETTEXT enters spins directly, without going through the pad.
    enter(form, {22});
    // The button stays hidden; its click still does its work.
    control<QPushButton>(form, QStringLiteral("Button1"))->click();
    // The last line of Memo2 is compared as an exact string, including the double space. It
    // changes between the two clicks because 0 and 36 were entered in between.
    QCOMPARE(lines(memo(form, 2)).last(), QStringLiteral("C1 test  D2"));
    enter(form, {0, 36});
    control<QPushButton>(form, QStringLiteral("Button1"))->click();
    QCOMPARE(lines(memo(form, 2)).last(), QStringLiteral("C3 test  D3"));
}

QTEST_MAIN(TstForm)
#include "tst_form.moc"
