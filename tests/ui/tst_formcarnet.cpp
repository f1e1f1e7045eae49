// The notebook: the model over the run's grid, and the grid view on the
// "Carnet" tab as spins are entered.

#include "formtest.h"

#include "ui/notebook/carnetmodel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Checks the notebook two ways: the CarnetModel alone, fed spins straight through a Run with a
// silent front, and the grid view inside the main form, fed by typed entries, batches, undo, redo
// and file loading. The grid coordinates used by gridText count the header row and column, so grid
// row r and column c show model row r-1 and column c-1. kHeader holds the labels of the first 34
// model columns. Each view test checks, through showsLatestRow, that the latest row written ends
// up fully on screen.
const QStringList kHeader = {"perm", "cn",   "S-NR", "T",   "S",    "cn",   "A-NR", "T",   "S",
                             "cn",   "S-PM", "T",    "S",   "cn",   "A-PM", "T",    "S",   "cn",
                             "S-EO", "T",    "S",    "cn",  "A-EO", "T",    "S",    "nrP", "nrT",
                             "nrS",  "pmP",  "pmT",  "pmS", "eoP",  "eoT",  "eoS"};

// Reads grid row `row` from column `from` to `to`, both included; the defaults give the row-number
// column plus the 34 labelled columns, 35 cells.
QStringList gridRow(const CarnetModel& model, int row, int from = 0, int to = 34)
{
    QStringList out;
    for (int col = from; col <= to; ++col)
        out << model.gridText(col, row);
    return out;
}

// A front with no window, for the model on its own.
struct Quiet : Front {
    void message(const std::string&) override {}
    // Answers fixed values so the run needs no window: a limit of 0 and true for follows.
    std::int32_t stopLossLimit(std::int32_t) const override { return 0; }
    bool follows(std::int32_t) const override { return true; }
};

// Whether the grid shows, whole, the latest row the notebook was written
// (its first row when none was).
bool showsLatestRow(const TForm1& form)
{
    // The row checked is model row GETCN() - 1, clamped to 0. It sits in the column at the
    // viewport's left edge, so horizontal scrolling does not affect the check. The cell must lie
    // between the top and bottom of the viewport; if it does not, its bounds are logged before
    // returning false.
    const auto* grid = control<QTableView>(form, QStringLiteral("StringGrid1"));
    const int latest = std::max(form.run().carnet().YT().GETCN() - 1, 0);
    const QRect cell = grid->visualRect(grid->model()->index(latest, grid->columnAt(0)));
    if (cell.top() < 0 || cell.bottom() >= grid->viewport()->height()) {
        qWarning("row %d at %d..%d of %d", latest, cell.top(), cell.bottom(),
                 grid->viewport()->height());
        return false;
    }
    return true;
}

} // namespace

// Each slot builds its own run or form, so no state carries from one test to the next.
class TstFormCarnet : public QObject {
    Q_OBJECT

private slots:
    void modelPassesTheModelTester();
    void headersAreTheFixedRowAndColumn();
    void cellsAreNotEditable();
    void rows_data();
    void rows();
    void zeroRowRepeatsThePreviousRow();
    void gridLook();
    void oneChangePerActionForTheRowsWritten();
    void writingRowsKeepsTheSelectionAndShowsTheLatestRow();
    void latestRowShowsAfterEveryChange_data();
    void latestRowShowsAfterEveryChange();
    void ctrlEndGoesToTheLatestRow();
};

void TstFormCarnet::modelPassesTheModelTester()
{
    Run run;
    Quiet front;
    // The model is built over the run's notebook with no form, so the tester sees only the change
    // signals sent here.
    CarnetModel model(run.carnet());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int written = 0;
    // The zeros and the first spin may add no row, so rowsWritten is reported only when the row
    // count grew. It covers grid rows written + 1 through the new count.
    for (int n : {4, 0, 17, 22, 0, 36, 1, 2, 3, 0, 0, 30}) {
        run.SETTEXT(n, front);
        const int rows = run.carnet().YT().GETCN();
        if (rows > written)
            model.rowsWritten(written + 1, rows);
        written = rows;
    }
    // The size is fixed whatever was written: 9998 rows by 54 columns.
    QCOMPARE(model.rowCount(), 9998);
    QCOMPARE(model.columnCount(), 54);
}

void TstFormCarnet::headersAreTheFixedRowAndColumn()
{
    TForm1 form;
    const CarnetModel& model = form.carnetModel();
    QStringList header;
    for (int s = 0; s < 34; ++s)
        header << model.headerData(s, Qt::Horizontal).toString();
    QCOMPARE(header, kHeader);
    // Grid row 0 repeats the horizontal headers one column to the right, after the empty corner
    // cell.
    QCOMPARE(gridRow(model, 0, 1, 34), kHeader);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("perm"));
    QCOMPARE(model.headerData(33, Qt::Horizontal).toString(), QStringLiteral("eoS"));
    // Model columns 34 to 53 carry no label.
    QCOMPARE(model.headerData(34, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.headerData(53, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.gridText(0, 0), QString());
    // Row numbers appear as the rows are written.
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString());
    // Two spins write one row. Model column 0, under "perm", holds the second spin, 6.
    enter(form, {5, 6});
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("6"));
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString());
}

void TstFormCarnet::cellsAreNotEditable()
{
    TForm1 form;
    enter(form, {5, 6});
    const CarnetModel& model = form.carnetModel();
    // Non-editable flags and NoEditTriggers are both checked: either one alone would keep the user
    // from typing into a cell.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    auto* grid = control<QTableView>(form, QStringLiteral("StringGrid1"));
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TstFormCarnet::rows_data()
{
    // Each case enters `spins`, then compares grid row `row` from column `from` with `cells`, one
    // cell per grid column.
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("cells");

    // The engine's first spin: every sub-system at step 1 with stake 1 and
    // balance 0, no net bet.
    QTest::newRow("first row") << QList<int>{17, 22} << 1 << 0
                               << QStringList{"1", "22", "1", "N", "1", "0", "1", "N", "1",
                                              "0", "1",  "P", "1", "0", "1", "M", "1", "0",
                                              "1", "E",  "1", "0", "1", "O", "1", "0", "",
                                              "0", "0",  "",  "0", "0", "",  "0", "0"};
    // 5 repeats the red that S-NR bet on: its cycle ends in profit and
    // starts again at step 1, stake 1, balance 0.
    QTest::newRow("restarted sub-system")
        << QList<int>{1, 3, 5} << 2 << 0 << QStringList{"2", "5", "1", "R", "1", "0"};
    // This case starts at grid column 2 and covers the "cn" column and the S-NR group, whose
    // balance column reads -5 on row 6.
    QTest::newRow("negative balance")
        << QList<int>{2, 19, 11, 30, 11, 19, 11} << 6 << 2 << QStringList{"6", "N", "1", "-5"};
    QTest::newRow("spins 1, 2, 3: row 1") << QList<int>{1, 2, 3} << 1 << 0 << QStringList{"1", "2"};
    QTest::newRow("spins 1, 2, 3: row 2") << QList<int>{1, 2, 3} << 2 << 0 << QStringList{"2", "3"};
    // Three spins write only two rows, so row 3 is still blank.
    QTest::newRow("spins 1, 2, 3: no row 3")
        << QList<int>{1, 2, 3} << 3 << 0 << QStringList{"", ""};
    // Grid columns 35 to 54 are the 20 unlabelled model columns.
    QTest::newRow("columns 35 on stay empty")
        << QList<int>{1, 2, 3} << 2 << 35 << QStringList(20, QString());
}

void TstFormCarnet::rows()
{
    QFETCH(QList<int>, spins);
    QFETCH(int, row);
    QFETCH(int, from);
    QFETCH(QStringList, cells);

    TForm1 form;
    enter(form, spins);
    // The last column compared is from + cells.size() - 1. For "negative balance" that is 2 + 4 -
    // 1 = 5.
    QCOMPARE(gridRow(form.carnetModel(), row, from, from + static_cast<int>(cells.size()) - 1),
             cells);
}

void TstFormCarnet::zeroRowRepeatsThePreviousRow()
{
    TForm1 form;
    // Six spins write five rows. The zero writes row 5 instead of adding nothing.
    enter(form, {2, 19, 11, 30, 11, 0});
    const CarnetModel& model = form.carnetModel();
    QCOMPARE(form.run().carnet().YT().GETCN(), 5);
    QCOMPARE(model.gridText(0, 5), QStringLiteral("5"));
    // Grid row 5 shows 11 in the spin column, not 0, because the whole row from column 1 on copies
    // row 4.
    QCOMPARE(model.gridText(1, 5), QStringLiteral("11"));
    QCOMPARE(gridRow(model, 5, 1), gridRow(model, 4, 1));
}

void TstFormCarnet::gridLook()
{
    TForm1 form;
    auto* grid = control<QTableView>(form, QStringLiteral("StringGrid1"));
    QCOMPARE(grid->horizontalHeader()->defaultSectionSize(), 35);
    QCOMPARE(grid->columnWidth(20), 35);
    QVERIFY(grid->alternatingRowColors());
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(0xFB, 0xF7, 0xF8));
    QCOMPARE(grid->palette().color(QPalette::AlternateBase), QColor(0xFF, 0xE8, 0xEF));
    QCOMPARE(grid->horizontalHeader()->palette().color(QPalette::Button), QColor(0xC1, 0xE3, 0xFD));
    QCOMPARE(grid->verticalHeader()->palette().color(QPalette::Button), QColor(0xC1, 0xE3, 0xFD));
    // The whole grid, header row and column included: 55 by 9999.
    QCOMPARE(grid->model()->columnCount() + 1, 55);
    QCOMPARE(grid->model()->rowCount() + 1, 9999);
}

void TstFormCarnet::oneChangePerActionForTheRowsWritten()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The spies start only after the first row is written, so they see the batch alone.
    enter(form, {9, 10});
    QSignalSpy changes(&form.carnetModel(), &CarnetModel::dataChanged);
    QSignalSpy headers(&form.carnetModel(), &CarnetModel::headerDataChanged);

    // A batch of 40 through SpinEdit1 and Button2 takes the notebook from 1 row to 41.
    control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(40);
    click(control<QPushButton>(form, QStringLiteral("Button2")));
    QCOMPARE(form.run().carnet().YT().GETCN(), 41);
    // The 40 new rows arrive as one dataChanged covering all 54 columns, and one vertical
    // headerDataChanged for sections 1 to 40, not one signal per row.
    QCOMPARE(changes.size(), 1);
    const auto topLeft = changes[0][0].value<QModelIndex>();
    const auto bottomRight = changes[0][1].value<QModelIndex>();
    QCOMPARE(topLeft.row(), 1); // grid row 2
    QCOMPARE(topLeft.column(), 0);
    QCOMPARE(bottomRight.row(), 40); // grid row 41
    QCOMPARE(bottomRight.column(), 53);
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers[0][0].value<Qt::Orientation>(), Qt::Vertical);
    QCOMPARE(headers[0][1].toInt(), 1);
    QCOMPARE(headers[0][2].toInt(), 40);
}

void TstFormCarnet::writingRowsKeepsTheSelectionAndShowsTheLatestRow()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Twenty spins write 19 rows.
    enter(form, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});

    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto* grid = control<QTableView>(form, QStringLiteral("StringGrid1"));
    // The tab switch lays out the grid, so the window is awaited again before the grid is
    // scrolled.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    grid->setCurrentIndex(grid->model()->index(4, 3));
    grid->verticalScrollBar()->setValue(3);
    grid->horizontalScrollBar()->setValue(2);
    QCoreApplication::processEvents();
    const QModelIndex current = grid->currentIndex();
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    const int v = grid->verticalScrollBar()->value();
    const int h = grid->horizontalScrollBar()->value();

    // These four spins, the zero included, take the notebook to 23 rows.
    enter(form, {21, 0, 22, 23});
    QCoreApplication::processEvents();
    QCOMPARE(grid->currentIndex(), current);
    QCOMPARE(grid->selectionModel()->selectedIndexes(), selected);
    QCOMPARE(grid->horizontalScrollBar()->value(), h);
    // The latest grid row, 23, holds 23 in the spin column, the spin entered last.
    QCOMPARE(form.carnetModel().gridText(1, 23), QStringLiteral("23"));
    // The rows scroll only as far as the latest row needs.
    QVERIFY(grid->verticalScrollBar()->value() >= v);
    QVERIFY(showsLatestRow(form));
}

void TstFormCarnet::latestRowShowsAfterEveryChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("whileShown");
    // Six kinds of change, each with the tab shown and hidden, give 12 cases.
    for (bool shown : {true, false}) {
        const char* when = shown ? "shown" : "hidden";
        QTest::addRow("entries, %s", when) << QStringLiteral("entries") << shown;
        QTest::addRow("a random batch, %s", when) << QStringLiteral("batch") << shown;
        QTest::addRow("150 back, %s", when) << QStringLiteral("undo") << shown;
        QTest::addRow("all back, %s", when) << QStringLiteral("undo all") << shown;
        QTest::addRow("put back, %s", when) << QStringLiteral("redo") << shown;
        QTest::addRow("a file loaded, %s", when) << QStringLiteral("load") << shown;
    }
}

// Whatever changed the run, and whether the "Carnet" tab showed then or is
// shown afterwards, its grid shows the latest row written, the player
// having scrolled elsewhere before.
void TstFormCarnet::latestRowShowsAfterEveryChange()
{
    QFETCH(QString, change);
    QFETCH(bool, whileShown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("spins.txt"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The 120 random spins go into the file separated by spaces, for the "load" case.
        for (int n : randomSpins(120, 4))
            f.write(QByteArray::number(n) + ' ');
    }
    // Opening a file over the run on screen asks first: yes.
    MessageRecorder boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    auto* grid = control<QTableView>(form, QStringLiteral("StringGrid1"));
    // Undoing 30 of the 300 spins leaves exactly 30 steps for "redo" and 270 for the 150 undone by
    // "undo".
    enter(form, randomSpins(300, 2));
    for (int i = 0; i < 30; ++i)
        QVERIFY(form.undo());
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // Scrolled away from the latest row, on the other side of it from where
    // the change takes it.
    const bool back = change.startsWith(QStringLiteral("undo"));
    // An undo moves the latest row up, so the grid starts at the bottom. Every other change moves
    // it down, so the grid starts at the top. Either way the grid must scroll to show it.
    grid->verticalScrollBar()->setValue(back ? grid->verticalScrollBar()->maximum() : 0);
    // When hidden, the tab is left before the change and shown again only afterwards, so the
    // scrolling must wait until the tab is shown.
    if (!whileShown)
        tabs->setCurrentIndex(0);

    if (change == u"entries") {
        enter(form, randomSpins(40, 3));
    } else if (change == u"batch") {
        control<QSpinBox>(form, QStringLiteral("SpinEdit1"))->setValue(200);
        click(control<QPushButton>(form, QStringLiteral("Button2")));
    } else if (change == u"undo") {
        for (int i = 0; i < 150; ++i)
            QVERIFY(form.undo());
    } else if (change == u"undo all") {
        // Undo returns false once nothing is left to undo, which ends the loop.
        while (form.undo()) {
        }
    } else if (change == u"redo") {
        for (int i = 0; i < 30; ++i)
            QVERIFY(form.redo());
    } else {
        // The file replaces the run on screen. The recorder answers the question asked first.
        QVERIFY(form.fileCommands().openSpinFile(file));
    }
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(showsLatestRow(form));
}

// Ctrl+End goes to the latest row written, not to the grid's last row.
void TstFormCarnet::ctrlEndGoesToTheLatestRow()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    enter(form, randomSpins(80, 6));
    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto* grid = control<QTableView>(form, QStringLiteral("StringGrid1"));
    // The grid needs focus so that the key click reaches it.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(2, 2));
    grid->verticalScrollBar()->setValue(0);
    // Ctrl+End is sent from row 2 with the grid scrolled to the top, so reaching the latest row
    // means both moving and scrolling.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    const int latest = form.run().carnet().YT().GETCN() - 1;
    QCOMPARE(grid->currentIndex().row(), latest);
    // Grid row latest + 1 is written and the row after it is blank, which proves the row reached
    // is the last one written and not the grid's 9998th.
    QVERIFY(!form.carnetModel().gridText(1, latest + 1).isEmpty());
    QVERIFY(form.carnetModel().gridText(1, latest + 2).isEmpty());
    QVERIFY(showsLatestRow(form));
    // The other keys move as before.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().row(), 0);
}

// QTEST_MAIN creates the application the widget tests need and runs every private slot in turn.
QTEST_MAIN(TstFormCarnet)
#include "tst_formcarnet.moc"
