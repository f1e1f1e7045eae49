#include "ui/window/unit1.h"

#include "backtest/commands.h"
#include "ui/alarm/alarmbanner.h"
#include "ui/alarm/alarmchoice.h"
#include "ui/alarm/stoplossalarms.h"
#include "ui/analysis/analysisview.h"
#include "ui/chart/balancechart.h"
#include "ui/common/captions.h"
#include "ui/common/look.h"
#include "ui/common/messages.h"
#include "ui/common/placement.h"
#include "ui/files/capacitynotice.h"
#include "ui/files/filecommands.h"
#include "ui/files/journalkeeper.h"
#include "ui/notebook/carnetmodel.h"
#include "ui/notebook/fixedheader.h"
#include "ui/notebook/latestrow.h"
#include "ui/stats/statsview.h"
#include "ui/table/keyboardentry.h"
#include "ui/table/padbutton.h"
#include "ui/table/pictures.h"
#include "ui/web/siteweb.h"
#include "ui/window/cornerbalances.h"
#include "ui/window/display.h"
#include "ui/window/pairsettings.h"
#include "ui_unit1.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace quendrilo::ui {

namespace {

// The tab pages were laid out for a client area of this size; the
// controls that stretch with the window keep their distance to its right
// and bottom edges as they were at this size.
constexpr int kPageWidth = 516;
constexpr int kPageHeight = 235;
// The room the "Analysis" tab's form, summary and charts read well in.
constexpr QSize kAnalysisSize(960, 600);
const QRect kPanel1Rect(-4, 0, 518, 241);
const QRect kGridRect(-4, 0, 523, 236);
// The banner, right of the table's controls; the alarm's choice, under the
// file commands.
const QRect kBannerRect(440, 8, 74, 0);
const QRect kAlarmChoiceRect(220, 207, 294, 23);

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<::Ui::TForm1>()), random_(backtest::seedFromClock(), 0)
{
    setUpFace();
    ui_->setupUi(this);
    setUpPlace();
    setUpLook();
    setUpPad();
    setUpGrid();
    setUpSettings();
    setUpDisplay();
    setUpFiles();
    setUpViews();
    setUpAlarms();
    setUpButtons();
    setUpKeyboard();
    setUpCommands();
    ui_->PageControl1->setCurrentIndex(0);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setUpFace()
{
    // Every place and size of the layout was made for a 12-pixel sans-serif
    // face; the desktop's own face is often wider and would cut the captions.
    // It is set before the controls exist, so they are made with it.
    QFont face = font();
#ifdef Q_OS_WIN
    face.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Arial")});
#else
    face.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica")});
#endif
    face.setPixelSize(12);
    setFont(face);
}

void TForm1::setUpPlace()
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The design's place, unless the screen's free area cannot hold the
    // window there (a scale factor makes the window larger); never smaller
    // than the design, which would cut controls off.
    setGeometry(441, 140, 524, 263);
    setMinimumSize(524, 263);
    if (const QScreen* s = screen())
        setGeometry(QRect(placeInside(geometry(), s->availableGeometry()), size()));
    setWindowIcon(wheelIcon());
    ui_->TabSheet1->installEventFilter(this);
    ui_->TabSheet2->installEventFilter(this);
}

void TForm1::setUpLook()
{
    setColour(ui_->Panel1, QPalette::Window, kTeal);
    setColour(ui_->Panel2, QPalette::Window, kGreen);
    setColour(ui_->Panel3, QPalette::Window, kGreen);
    setColour(ui_->Panel4, QPalette::Window, kRed);
    setColour(ui_->Panel5, QPalette::Window, desktopColour(palette()));

    QPalette memo = ui_->Memo1->palette();
    memo.setColor(QPalette::Base, kYellow);
    memo.setColor(QPalette::Text, Qt::black);
    ui_->Memo1->setPalette(memo);
    ui_->Memo1->setFont(pixelFont(font(), QStringLiteral("@Microsoft YaHei"), 13));

    // The program writes the lists; its lines are not the player's edits to undo.
    for (QPlainTextEdit* m : {ui_->Memo1, ui_->Memo3, ui_->Memo4, ui_->Memo5})
        m->setUndoRedoEnabled(false);

    // The typed number, and the hint when it is not a number of the wheel.
    ui_->NumberEntry->setPalette(fieldPalette(ui_->NumberEntry->palette(), Qt::white));
    QPalette hint = ui_->NumberHint->palette();
    hint.setColor(QPalette::WindowText, kYellow);
    ui_->NumberHint->setPalette(hint);

    const QFont letters = pixelFont(font(), QStringLiteral("Arial"), 12);
    ui_->Memo3->setFont(letters);
    ui_->Memo4->setFont(letters);
    ui_->Memo5->setFont(letters);

    ui_->Button3->setFont(pixelFont(font(), QStringLiteral("Arial"), 19, true));
    ui_->Button4->setFont(pixelFont(font(), QStringLiteral("Arial"), 16, true));

    // Check boxes grow to their caption when the face needs more room than
    // their place gives, as far as the next control; labels size themselves
    // to their text.
    for (QCheckBox* follow : {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3})
        fitToRow(follow);
    for (QLabel* l : {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5, ui_->Label6,
                      ui_->Label7})
        l->adjustSize();
}

void TForm1::setUpPad()
{
    const PadPictures pictures(font());
    for (int N = 1; N <= 37; ++N) {
        auto* b = ui_->Panel1->findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(N),
                                                       Qt::FindDirectChildrenOnly);
        const int n = N == 37 ? 0 : N;
        b->setIcon(pictures.icon(n));
        b->setIconSize(PadPictures::size(n));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, N] { SpeedButtonNClick(N); });
    }

    // The keyboard goes from the zero through the numbers in order, then the
    // batch size, "RND", the follow check boxes and "Close"; the lists and
    // fields are displays and take no keyboard.
    std::vector<QWidget*> chain = {
        ui_->SpeedButton37, ui_->SpeedButton1,  ui_->SpeedButton2,  ui_->SpeedButton3,
        ui_->SpeedButton4,  ui_->SpeedButton5,  ui_->SpeedButton6,  ui_->SpeedButton7,
        ui_->SpeedButton8,  ui_->SpeedButton9,  ui_->SpeedButton10, ui_->SpeedButton11,
        ui_->SpeedButton12, ui_->SpeedButton13, ui_->SpeedButton14, ui_->SpeedButton15,
        ui_->SpeedButton16, ui_->SpeedButton17, ui_->SpeedButton18, ui_->SpeedButton19,
        ui_->SpeedButton20, ui_->SpeedButton21, ui_->SpeedButton22, ui_->SpeedButton23,
        ui_->SpeedButton24, ui_->SpeedButton25, ui_->SpeedButton26, ui_->SpeedButton27,
        ui_->SpeedButton28, ui_->SpeedButton29, ui_->SpeedButton30, ui_->SpeedButton31,
        ui_->SpeedButton32, ui_->SpeedButton33, ui_->SpeedButton34, ui_->SpeedButton35,
        ui_->SpeedButton36, ui_->SpinEdit1,     ui_->Button2,       ui_->CheckBox1,
        ui_->CheckBox2,     ui_->CheckBox3,     ui_->Button3};
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::setUpGrid()
{
    QTableView* grid = ui_->StringGrid1;

    QPalette cells = grid->palette();
    cells.setColor(QPalette::Base, kGridCell);
    cells.setColor(QPalette::AlternateBase, kGridAlternate);
    grid->setPalette(cells);

    // The headers are the fixed row and column; they are sized before the
    // model comes, so that its 9998 rows get their sizes once.
    QPalette fixed = grid->palette();
    fixed.setColor(QPalette::Button, kGridFixed);
    fixed.setColor(QPalette::Window, kGridFixed);
    auto* rows = new FixedHeader(Qt::Vertical, grid);
    grid->setVerticalHeader(rows);
    auto* columns = new FixedHeader(Qt::Horizontal, grid);
    grid->setHorizontalHeader(columns);
    for (QWidget* w : {static_cast<QWidget*>(rows), static_cast<QWidget*>(columns)})
        w->setPalette(fixed);
    if (auto* corner = grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setPalette(fixed);

    columns->setMinimumSectionSize(8);
    columns->setDefaultSectionSize(35);
    rows->setDefaultSectionSize(rows->fontMetrics().height() + 6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    grid->setWordWrap(false);
    // Tab leaves the grid instead of walking its cells.
    grid->setTabKeyNavigation(false);

    carnetModel_ = new CarnetModel(undoable_.run().carnet(), this);
    grid->setModel(carnetModel_);
    // The row cursor counts the rows written; the first is model row 0.
    auto* latest =
        new LatestRow(grid, [this] { return undoable_.run().carnet().YT().GETCN() - 1; });
    connect(this, &TForm1::runChanged, latest, &LatestRow::follow);
}

void TForm1::setUpSettings()
{
    settings_ = new PairSettings({ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3},
                                 {ui_->SpinEdit2, ui_->SpinEdit3, ui_->SpinEdit4}, this);
    connect(settings_, &PairSettings::changed, this, &TForm1::settingsChanged);
}

void TForm1::setUpDisplay()
{
    DisplayControls controls;
    controls.spinList = ui_->Memo1;
    controls.letterMemos = {ui_->Memo3, ui_->Memo4, ui_->Memo5};
    controls.betFields = {ui_->Edit7,  ui_->Edit8,  ui_->Edit9,
                          ui_->Edit10, ui_->Edit11, ui_->Edit12};
    controls.settings = settings_;
    controls.carnet = carnetModel_;
    alarms_ = std::make_unique<StopLossAlarms>();
    controls.alarms = alarms_.get();
    controls.shown = [this] { showAtAGlance(); };
    // What a box shows behind it is in the journal while it is open.
    display_ = std::make_unique<Display>(this, controls, [this] { journalRun(); });

    // The window's own views of the run follow its changes first: the
    // lists, the fields and the notebook, then the journal.
    connect(this, &TForm1::runChanged, this, [this](const RunChange& change) {
        display_->show(change, undoable_.entries());
        journalRun();
        undoAction_->setEnabled(undoable_.canUndo());
        redoAction_->setEnabled(undoable_.canRedo());
    });
}

void TForm1::setUpFiles()
{
    journal_ = std::make_unique<JournalKeeper>(this);
    fileCommands_ = std::make_unique<FileCommands>(
        this, undoable_, *journal_,
        [this](std::vector<std::int32_t> entries) {
            changed(undoable_.load(std::move(entries), *display_));
        },
        [this](const Settings& settings) { settings_->show(settings); });
}

void TForm1::setUpButtons()
{
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    siteWeb_ = std::make_unique<SiteWeb>(
        this, std::array<const QRadioButton*, 3>{ui_->RadioButton1, ui_->RadioButton2,
                                                 ui_->RadioButton3});
    connect(ui_->Button4, &QPushButton::clicked, this, [this] { siteWeb_->Button4Click(); });
}

void TForm1::setUpKeyboard()
{
    keyboard_ = std::make_unique<KeyboardEntry>(
        ui_->NumberEntry, ui_->NumberHint, [this](int n) { SETTEXT(n); },
        [this] {
            if (auto* pad = qobject_cast<PadButton*>(focusWidget()))
                pad->click();
        });
}

void TForm1::setUpCommands()
{
    auto command = [this](const QList<QKeySequence>& keys, auto slot) {
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    undoAction_ = command({QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { undo(); });
    redoAction_ = command(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        [this] { redo(); });
    undoAction_->setEnabled(false);
    redoAction_->setEnabled(false);
    command({QKeySequence(Qt::CTRL | Qt::Key_R)}, [this] { Button2Click(); });
    command({QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { fileCommands_->openSpins(); });
    command({QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { fileCommands_->saveSpins(); });
    command({QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { fileCommands_->exportNotebookAs(); });

    connect(undoAction_, &QAction::enabledChanged, ui_->UndoButton, &QWidget::setEnabled);
    connect(redoAction_, &QAction::enabledChanged, ui_->RedoButton, &QWidget::setEnabled);
    ui_->UndoButton->setEnabled(false);
    ui_->RedoButton->setEnabled(false);
    connect(ui_->UndoButton, &QPushButton::clicked, this, [this] { undo(); });
    connect(ui_->RedoButton, &QPushButton::clicked, this, [this] { redo(); });
    ui_->Button2->setToolTip(QStringLiteral("Draws as many random spins as the box above says "
                                            "(Ctrl+R)"));

    FileCommands* files = fileCommands_.get();
    connect(ui_->ResumeButton, &QPushButton::clicked, this,
            [files] { files->resumeLastSession(); });
    connect(ui_->SessionsButton, &QPushButton::clicked, this, [files] { files->showSessions(); });
    connect(ui_->OpenButton, &QPushButton::clicked, this, [files] { files->openSpins(); });
    connect(ui_->SaveButton, &QPushButton::clicked, this, [files] { files->saveSpins(); });
    connect(ui_->ExportButton, &QPushButton::clicked, this, [files] { files->exportNotebookAs(); });
}

void TForm1::setUpViews()
{
    // Each tab makes its widgets the first time it is shown; until then it
    // only keeps up with the run.
    statsView_ = new StatsView(ui_->TabSheet4);
    balanceChart_ = new BalanceChart(ui_->TabSheet5);
    analysis_ = new AnalysisView([this] { return settings_->settings(); }, ui_->TabSheet6);
    for (QWidget* tab : {ui_->TabSheet4, ui_->TabSheet5, ui_->TabSheet6})
        tab->installEventFilter(this);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this] { fitAnalysis(); });
    connect(this, &TForm1::runChanged, this, [this](const RunChange& change) {
        statsView_->follow(change, undoable_.entries());
        balanceChart_->follow(change, undoable_.run().carnet());
    });
    balanceChart_->setSettings(settings_->settings());
}

void TForm1::setUpAlarms()
{
    // In room the design leaves free: the banner beside the table, the
    // balances in the tab bar's corner, the choice of the alarm under the
    // file commands of the options tab.
    banner_ = new AlarmBanner(ui_->Panel1, kBannerRect);
    corner_ = new CornerBalances(ui_->PageControl1);
    ui_->PageControl1->setCornerWidget(corner_, Qt::TopRightCorner);
    QComboBox* choice = makeAlarmChoice(ui_->TabSheet3, kAlarmChoiceRect);
    alarms_->setMode(AlarmMode(choice->currentIndex()));
    connect(choice, &QComboBox::currentIndexChanged, this, [this](int mode) {
        alarms_->setMode(AlarmMode(mode));
        showAtAGlance();
    });
}

void TForm1::showAtAGlance()
{
    const Settings& settings = settings_->settings();
    PerPair<bool> due{false, false, false};
    if (alarms_->mode() == AlarmMode::Banner) {
        for (int p = 1; p <= kPairCount; ++p)
            due[p] = run().alarmDue(p, settings.stopLoss[p]);
    }
    banner_->showDue(due);
    corner_->showBalances(run().engine(), settings.follow);
}

void TForm1::FormCreate()
{
    display_->clearBets();
    CLTEXTDC();
    display_->flush();
    ui_->Memo2->hide();
    ui_->Button1->hide();
}

void TForm1::CLTEXTDC()
{
    const QPalette idle = fieldPalette(ui_->Edit1->palette(), kGreen);
    for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) {
        e->setText(QStringLiteral("0"));
        e->setPalette(idle);
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The corner takes what the tabs leave of the bar, down to the top of
    // the pages, which the tabs overlap. It is sized before the pages, whose
    // layout then places it at the bar's new end.
    if (corner_) {
        const QTabBar* bar = ui_->PageControl1->tabBar();
        const QSize tabs = bar->sizeHint();
        const int overlap = bar->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, bar);
        corner_->setRoom(QSize(width() - tabs.width(), tabs.height() - overlap));
    }
    ui_->PageControl1->setGeometry(rect());
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    // The frame is known now: it goes inside the free area as well.
    keepInsideScreen();
}

void TForm1::keepInsideScreen()
{
    if (const QScreen* s = screen()) {
        const QRect frame = frameGeometry();
        const QPoint inside = placeInside(frame, s->availableGeometry());
        if (inside != frame.topLeft())
            setGeometry(geometry().translated(inside - frame.topLeft()));
    }
}

// The "Analysis" tab's form, summary and charts want more room than the
// design's window gives: showing the tab grows a smaller window to fit
// them, as far as the screen's free area allows (moving it, if it must, to
// keep it on the screen), and leaving the tab puts the window back where
// it was, at the size it had, unless the player sized it meanwhile (the tab
// then leaves the window's size to the player). Moved by the player on the
// tab, the window goes back by as much as the tab moved it.
void TForm1::fitAnalysis()
{
    const bool shown = ui_->PageControl1->currentWidget() == ui_->TabSheet6;
    if (shown && !analysisRoom_ && !analysisSizedByPlayer_) {
        QSize wanted = size().expandedTo(kAnalysisSize);
        if (const QScreen* s = screen())
            wanted =
                wanted.boundedTo(s->availableGeometry().size() - (frameGeometry().size() - size()));
        wanted = wanted.expandedTo(size());
        if (wanted == size())
            return;
        const QRect before(pos(), size());
        resize(wanted);
        keepInsideScreen();
        analysisRoom_ = AnalysisRoom{before, pos(), wanted};
    } else if (!shown && analysisRoom_) {
        const AnalysisRoom room = *analysisRoom_;
        analysisRoom_.reset();
        if (size() != room.grownTo) {
            analysisSizedByPlayer_ = true;
            return;
        }
        resize(room.before.size());
        move(pos() + (room.before.topLeft() - room.grownAt));
    }
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Keys no control took: on the "Table" tab, they type a number. A
    // spin box keeps its own digits, and its Return.
    const QWidget* f = focusWidget();
    const bool inSpinBox = f && (qobject_cast<const QAbstractSpinBox*>(f) ||
                                 qobject_cast<const QAbstractSpinBox*>(f->parentWidget()));
    if (ui_->PageControl1->currentWidget() == ui_->TabSheet1 && !inSpinBox &&
        keyboard_->key(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QSize page = static_cast<QResizeEvent*>(event)->size();
        const QSize grow(page.width() - kPageWidth, page.height() - kPageHeight);
        if (watched == ui_->TabSheet1)
            ui_->Panel1->setGeometry(kPanel1Rect.adjusted(0, 0, grow.width(), grow.height()));
        else if (watched == ui_->TabSheet2)
            ui_->StringGrid1->setGeometry(kGridRect.adjusted(0, 0, grow.width(), grow.height()));
        else if (watched == ui_->TabSheet4)
            statsView_->setGeometry(QRect(QPoint(0, 0), page));
        else if (watched == ui_->TabSheet5)
            balanceChart_->setGeometry(QRect(QPoint(0, 0), page));
        else if (watched == ui_->TabSheet6)
            analysis_->setGeometry(QRect(QPoint(0, 0), page));
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- entries

void TForm1::SETTEXT(std::int32_t NUM)
{
    enterSpins(std::span(&NUM, 1));
}

void TForm1::enterSpins(std::span<const std::int32_t> numbers)
{
    changed(undoable_.enter(numbers, *display_));
}

bool TForm1::undo()
{
    const std::optional<RunChange> change = undoable_.undo(*display_);
    if (change)
        changed(*change);
    return change.has_value();
}

bool TForm1::redo()
{
    const std::optional<RunChange> change = undoable_.redo(*display_);
    if (change)
        changed(*change);
    return change.has_value();
}

void TForm1::changed(const RunChange& change)
{
    // An undo, a redo or a load raised no alarm: the next entry's alarms
    // are told from what its last entry would have raised.
    if (change.cause == ChangeCause::Entry)
        alarms_->changeEnds();
    else
        alarms_->changeEndsQuietly(undoable_.alarmsDueAtLastEntry(*display_));
    emit runChanged(change);
    // The entry that met the capacity stop is on screen and in the journal:
    // the window closes, as the run asked, and the next start says so.
    if (undoable_.run().closeRequested()) {
        noteCapacityStop(journal_->path());
        close();
    }
}

void TForm1::settingsChanged(PairSettings::Cause cause)
{
    // A change the player made is in the journal at once; a run's settings
    // put on screen are the journal's already, or go in with its run.
    if (cause == PairSettings::Cause::Player)
        journal_->settingsChanged(undoable_.entries(), settings_->settings());
    // A tick shows or clears its pair's bet at once. (The original design
    // changed nothing until the next non-zero spin, so that the fields
    // showed an earlier choice of pairs until then, and an undo the one of
    // now.) The fields always show what the last entry would show with the
    // ticks of now.
    undoable_.showBets(*display_);
    display_->flush();
    balanceChart_->setSettings(settings_->settings());
}

void TForm1::journalRun()
{
    // The entries made so far: in a click under way, those whose lines the
    // spin list shows.
    journal_->follow(undoable_.entries(), settings_->settings());
}

QString TForm1::journalPath() const
{
    return journal_->path();
}

void TForm1::tellOfTheLastRun()
{
    tellOfCapacityStop(this);
}

void TForm1::SpeedButtonNClick(int N)
{
    SETTEXT(N == 37 ? 0 : N);
}

void TForm1::Button2Click()
{
    // Each drawn spin goes through the whole pipeline, message boxes
    // included, before the next; the spin that meets the capacity stop is
    // the last one taken.
    std::vector<std::int32_t> batch(static_cast<std::size_t>(ui_->SpinEdit1->value()));
    for (std::int32_t& n : batch)
        n = random_.next();
    enterSpins(batch);
}

void TForm1::Button3Click()
{
    close();
}

void TForm1::Button1Click()
{
    const Rout& rout = undoable_.run().rout();
    const std::int32_t cn = rout.GETCN();
    const QString line = QString::fromStdString(rout.GETCOL(cn)) + QStringLiteral(" test  ") +
                         QString::fromStdString(rout.GETDOZZ(cn));
    // Memo2 starts with one empty line; each readout is a line after it.
    QTextCursor end(ui_->Memo2->document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(line);
}

} // namespace quendrilo::ui
