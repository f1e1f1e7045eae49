// The window on a screen of 1280 by 800 pixels at the scale factor the test
// is run with (QT_SCALE_FACTOR): at 1, at its design place; at 2, moved so
// that all of it, Close and every number included, is on the screen.

#include "formtest.h"

#include <QScreen>
#include <QToolButton>
#include <QtTest>

using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

class TstFormScreen : public QObject {
    Q_OBJECT

private slots:
    void wholeWindowOnTheScreen();
};

void TstFormScreen::wholeWindowOnTheScreen()
{
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    QCOMPARE(form.screen()->geometry().size() * scale, QSize(1280, 800));

    QCOMPARE(form.size(), QSize(524, 263));
    if (scale == 1.0)
        QCOMPARE(form.geometry().topLeft(), QPoint(441, 140));
    else
        QVERIFY(form.geometry().topLeft() != QPoint(441, 140));
    QVERIFY2(available.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(form.frameGeometry().x())
                            .arg(form.frameGeometry().y())
                            .arg(form.frameGeometry().width())
                            .arg(form.frameGeometry().height())));
    for (const QString& name : {QStringLiteral("Button3"), QStringLiteral("SpeedButton15"),
                                QStringLiteral("SpeedButton36")}) {
        const QWidget* w = control<QWidget>(form, name);
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        QVERIFY2(available.contains(global), qPrintable(name));
    }
}

QTEST_MAIN(TstFormScreen)
#include "tst_formscreen.moc"
