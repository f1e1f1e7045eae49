// The window on a screen of 1280 by 800 pixels at the scale factor the test
// is run with (QT_SCALE_FACTOR): at 1, at its design place; at 2, moved so
// that all of it, Close and every number included, is on the screen. At
// either scale every caption shows whole, the pad's numbers are drawn for
// the screen's pixels, and every figure of the "Stats" tab fits its cell.

#include "viewtest.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

double scale()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

// Where a check box draws its caption, in its parent.
QRect captionOf(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QRect text = box->style()->itemTextRect(
        box->fontMetrics(), contents, Qt::AlignLeft | Qt::AlignVCenter, true, box->text());
    return text.translated(box->pos());
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TstFormScreen : public QObject {
    Q_OBJECT

private slots:
    void wholeWindowOnTheScreen();
    void captionsShowWhole();
    void tableControlsShowWhole();
    void padNumbersAreDrawnForTheScreen();
    void statsFiguresFitTheirCells_data();
    void statsFiguresFitTheirCells();
};

void TstFormScreen::wholeWindowOnTheScreen()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    QCOMPARE(form.screen()->geometry().size() * scale(), QSize(1280, 800));

    QCOMPARE(form.size(), QSize(524, 263));
    if (scale() == 1.0)
        QCOMPARE(form.geometry().topLeft(), QPoint(441, 140));
    else
        QVERIFY(form.geometry().topLeft() != QPoint(441, 140));
    QVERIFY2(available.contains(form.frameGeometry()), qPrintable(describe(form.frameGeometry())));
    for (const QString& name : {QStringLiteral("Button3"), QStringLiteral("SpeedButton15"),
                                QStringLiteral("SpeedButton36")}) {
        const QWidget* w = control<QWidget>(form, name);
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        QVERIFY2(available.contains(global), qPrintable(name));
    }
}

// Each follow check box's caption lies inside the box, and no other control
// of the table covers it, or touches it: a few pixels part them.
void TstFormScreen::captionsShowWhole()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int p = 1; p <= 3; ++p) {
        const auto* box = control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(p));
        const QRect caption = captionOf(box);
        QVERIFY2(box->geometry().contains(caption),
                 qPrintable(box->objectName() + ": " + describe(caption) + " in " +
                            describe(box->geometry())));
        for (const QObject* o : box->parentWidget()->children()) {
            const auto* other = qobject_cast<const QWidget*>(o);
            if (!other || other == box || !other->isVisible())
                continue;
            QVERIFY2(!caption.adjusted(-3, 0, 3, 0).intersects(other->geometry()),
                     qPrintable(box->objectName() + " under or against " + other->objectName() +
                                ": " + describe(caption) + " beside " +
                                describe(other->geometry())));
        }
    }
}

// At the design's size, every control of the "Table" tab lies whole on the
// tab, and none covers another: the fields, the pad, the lists, the
// buttons, the check boxes and the captions (the panels are the table's
// cloth, under them).
void TstFormScreen::tableControlsShowWhole()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QWidget* tab = control<QWidget>(form, QStringLiteral("TabSheet1"));
    // The controls on the tab and on its panels; not the panels, nor the
    // parts of a control (a list's scroll bar, a spin box's field).
    const QStringList panels{QStringLiteral("Panel1"), QStringLiteral("Panel2"),
                             QStringLiteral("Panel3"), QStringLiteral("Panel4"),
                             QStringLiteral("Panel5")};
    QList<const QWidget*> controls;
    for (const QWidget* w : tab->findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        if (w->isVisible() && !panels.contains(w->objectName()) &&
            (parent == tab || panels.contains(parent->objectName())))
            controls << w;
    }
    QVERIFY(controls.size() > 50);
    const QRect page = tab->rect();
    const auto onTab = [tab](const QWidget* w) {
        return QRect(w->mapTo(tab, QPoint(0, 0)), w->size());
    };
    for (const QWidget* w : controls) {
        QVERIFY2(page.contains(onTab(w)), qPrintable(w->objectName() + ": " + describe(onTab(w)) +
                                                     " on a tab " + describe(page)));
        for (const QWidget* other : controls) {
            if (other != w && !w->isAncestorOf(other) && !other->isAncestorOf(w))
                QVERIFY2(!onTab(w).intersects(onTab(other)),
                         qPrintable(w->objectName() + " " + describe(onTab(w)) + " and " +
                                    other->objectName() + " " + describe(onTab(other))));
        }
    }
}

// The pictures of the pad hold a pixel for each pixel of the screen.
void TstFormScreen::padNumbersAreDrawnForTheScreen()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal ratio = form.devicePixelRatio();
    QCOMPARE(ratio, scale());
    for (int N : {1, 19, 36, 37}) {
        const auto* b = control<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(N));
        const QPixmap picture = b->icon().pixmap(b->iconSize(), ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), b->iconSize() * ratio);
    }
}

void TstFormScreen::statsFiguresFitTheirCells_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("the window's face") << QString();
    // A desktop without the window's first faces.
    QTest::newRow("a wider face") << QStringLiteral("DejaVu Sans");
}

// After a run where one chance came every time (a share of 100.0 %), every
// figure and every row's name of the statistics table shows whole.
void TstFormScreen::statsFiguresFitTheirCells()
{
    QFETCH(QString, face);
    if (!face.isEmpty() && !QFontDatabase::families().contains(face))
        QSKIP("the face is not installed");
    TForm1 form;
    if (!face.isEmpty()) {
        QFont f = form.font();
        f.setFamilies({face});
        form.setFont(f);
    }
    form.show();
    // Black numbers only, low and high, even and odd.
    const QList<int> black{2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35};
    for (int round = 0; round < 40; ++round)
        enter(form, black);
    QVERIFY(showTab(form, kStatsTab));
    const auto* table = control<QTableView>(form, QStringLiteral("StatsTable"));
    const QAbstractItemModel* model = table->model();
    QCOMPARE(tableText(form, 1, 6), QStringLiteral("100.0"));
    const QFontMetrics metrics(table->font());
    // The room a cell's text has: the column less the item's margins.
    const int margins =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int c = 0; c < model->columnCount(); ++c) {
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->data(model->index(r, c)).toString();
            QVERIFY2(metrics.horizontalAdvance(text) + margins <= table->columnWidth(c),
                     qPrintable(QStringLiteral("'%1' in a column %2 wide")
                                    .arg(text)
                                    .arg(table->columnWidth(c))));
        }
    }
    // A row's name, inside the header's margins, and as high as the header
    // needs it.
    const QHeaderView* rows = table->verticalHeader();
    const QFontMetrics names(rows->font());
    const int margin = rows->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->headerData(r, Qt::Vertical).toString();
        QVERIFY2(
            names.horizontalAdvance(name) + 2 * margin <= rows->width(),
            qPrintable(QStringLiteral("'%1' in a header %2 wide").arg(name).arg(rows->width())));
        QVERIFY2(rows->sectionSizeHint(r) <= rows->sectionSize(r),
                 qPrintable(QStringLiteral("'%1' in a row %2 high, not %3")
                                .arg(name)
                                .arg(rows->sectionSize(r))
                                .arg(rows->sectionSizeHint(r))));
    }
    // And the pad keeps room for its numbers.
    QVERIFY(statsPad(form)->height() >= 3 * 2 * metrics.height());
}

QTEST_MAIN(TstFormScreen)
#include "tst_formscreen.moc"
