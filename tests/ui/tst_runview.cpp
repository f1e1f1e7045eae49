// The base of the views of the run: widgets made on the first show, nothing
// drawn while hidden, what changed meanwhile drawn once on the next show,
// and every change drawn while it shows.

#include "ui/common/runview.h"

#include <QtTest>

using namespace quendrilo::ui;

namespace {

// A view that counts what it is asked to do, and draws the last value it
// was told.
class CountingView final : public RunView {
public:
    using RunView::RunView;

    void tell(int value)
    {
        told = value;
        changed();
    }
    void upToDateNow() { bringUpToDate(); }

    int builds = 0;
    int refreshes = 0;
    int told = 0;
    int drawn = -1;

private:
    void build() override { ++builds; }
    void refresh() override
    {
        QVERIFY(builds == 1);
        ++refreshes;
        drawn = told;
    }
};

} // namespace

class TstRunView : public QObject {
    Q_OBJECT

private slots:
    void drawsOnlyWhatShows();
    void followsWhileShown();
    void upToDateWhileHidden();
};

void TstRunView::drawsOnlyWhatShows()
{
    QWidget page;
    auto* view = new CountingView(&page);
    view->tell(1);
    view->tell(2);
    QCOMPARE(view->builds, 0);
    QCOMPARE(view->refreshes, 0);
    QVERIFY(!view->current());

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(view->builds, 1);
    QCOMPARE(view->refreshes, 1);
    QCOMPARE(view->drawn, 2);
    QVERIFY(view->current());

    // Hidden, a change waits for the next show; a show with nothing new
    // draws nothing.
    view->hide();
    view->tell(3);
    view->tell(4);
    QTest::qWait(120);
    QCOMPARE(view->refreshes, 1);
    QVERIFY(!view->current());
    view->show();
    QCOMPARE(view->refreshes, 2);
    QCOMPARE(view->drawn, 4);
    view->hide();
    view->show();
    QCOMPARE(view->refreshes, 2);
    QCOMPARE(view->builds, 1);
}

void TstRunView::followsWhileShown()
{
    QWidget page;
    auto* view = new CountingView(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A flood of changes is drawn less often than it comes, and the last
    // one is drawn.
    for (int i = 1; i <= 200; ++i)
        view->tell(i);
    QTRY_VERIFY(view->current());
    QCOMPARE(view->drawn, 200);
    QVERIFY2(view->refreshes < 20, qPrintable(QString::number(view->refreshes)));

    // A change that waits for its turn is dropped when the view is hidden,
    // and drawn on the next show.
    view->tell(201);
    view->tell(202);
    view->hide();
    const int refreshes = view->refreshes;
    QTest::qWait(120);
    QCOMPARE(view->refreshes, refreshes);
    view->show();
    QCOMPARE(view->drawn, 202);
}

void TstRunView::upToDateWhileHidden()
{
    // A view that must show what it has been told without being shown (to
    // save a picture of it) is made and drawn there and then.
    CountingView view;
    view.tell(7);
    view.upToDateNow();
    QCOMPARE(view.builds, 1);
    QCOMPARE(view.drawn, 7);
    QVERIFY(view.current());
    view.upToDateNow();
    QCOMPARE(view.refreshes, 1);
}

QTEST_MAIN(TstRunView)
#include "tst_runview.moc"
