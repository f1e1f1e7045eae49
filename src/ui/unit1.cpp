/*
 * Builds the main window and sends the player's actions into the run. The constructor sets the
 * face, builds the designed controls, colours them, fills the number pad and the notebook grid,
 * and only then makes the Display, because its controls include the notebook model that setUpGrid
 * creates. Each action, a pad click or a whole random batch, passes its spins through Run::SETTEXT
 * with the Display, then calls flush once to put the changes on screen. Resize events of the two
 * tab pages reach an event filter that stretches the pad panel and the grid by the page's growth.
 */
#include "ui/unit1.h"

#include "ui/browser.h"
#include "ui/carnetmodel.h"
#include "ui/display.h"
#include "ui/fixedheader.h"
#include "ui/look.h"
#include "ui/messages.h"
#include "ui/pictures.h"
#include "ui_unit1.h"

#include <QAbstractButton>
#include <QProcess>
#include <QResizeEvent>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <random>

namespace quendrilo::ui {

namespace {

// The tab pages were laid out for a client area of this size; the
// controls that stretch with the window keep their distance to its right
// and bottom edges as they were at this size.
constexpr int kPageWidth = 516;
constexpr int kPageHeight = 235;
// The filter moves only the right and bottom edges of these rectangles; their top-left corners
// stay where they are.
const QRect kPanel1Rect(-4, 0, 518, 241);
const QRect kGridRect(-4, 0, 523, 236);

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<::Ui::TForm1>())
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
    ui_->setupUi(this);
    // The window stays above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setGeometry(441, 140, 524, 263);
    setWindowIcon(wheelIcon());

    setUpLook();
    setUpPad();
    // setUpGrid must run before the Display is made: it creates carnetModel_, which the controls
    // below hand on.
    setUpGrid();

    DisplayControls controls;
    controls.spinList = ui_->Memo1;
    controls.letterMemos = {ui_->Memo3, ui_->Memo4, ui_->Memo5};
    controls.betFields = {ui_->Edit7,  ui_->Edit8,  ui_->Edit9,
                          ui_->Edit10, ui_->Edit11, ui_->Edit12};
    controls.follow = {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3};
    controls.stopLoss = {ui_->SpinEdit2, ui_->SpinEdit3, ui_->SpinEdit4};
    controls.carnet = carnetModel_;
    display_ = std::make_unique<Display>(this, controls);

    // The window filters the two tab pages' events so that their resizes reach eventFilter.
    ui_->TabSheet1->installEventFilter(this);
    ui_->TabSheet2->installEventFilter(this);

    connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);

    ui_->PageControl1->setCurrentIndex(0);
    // FormCreate uses display_, so it runs last, after the Display exists.
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setUpLook()
{
    setColour(ui_->Panel1, QPalette::Window, kTeal);
    setColour(ui_->Panel2, QPalette::Window, kGreen);
    setColour(ui_->Panel3, QPalette::Window, kGreen);
    setColour(ui_->Panel4, QPalette::Window, kRed);
    // Panel5 takes its colour from the desktop palette, not from a fixed value.
    setColour(ui_->Panel5, QPalette::Window, desktopColour(palette()));

    QPalette memo = ui_->Memo1->palette();
    memo.setColor(QPalette::Base, kYellow);
    memo.setColor(QPalette::Text, Qt::black);
    ui_->Memo1->setPalette(memo);
    ui_->Memo1->setFont(pixelFont(font(), QStringLiteral("@Microsoft YaHei"), 13));

    // The program writes the lists; its lines are not the player's edits to undo.
    for (QPlainTextEdit* m : {ui_->Memo1, ui_->Memo3, ui_->Memo4, ui_->Memo5})
        m->setUndoRedoEnabled(false);

    const QFont letters = pixelFont(font(), QStringLiteral("Arial"), 12);
    ui_->Memo3->setFont(letters);
    ui_->Memo4->setFont(letters);
    ui_->Memo5->setFont(letters);

    ui_->Button3->setFont(pixelFont(font(), QStringLiteral("Arial"), 19, true));
    ui_->Button4->setFont(pixelFont(font(), QStringLiteral("Arial"), 16, true));

    // Check boxes grow to their caption when the face needs more room than
    // their place gives; labels size themselves to their text.
    for (QCheckBox* c : {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3})
        c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
    for (QLabel* l : {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5, ui_->Label6,
                      ui_->Label7})
        l->adjustSize();
}

void TForm1::setUpPad()
{
    const PadPictures pictures(font());
    // Buttons SpeedButton1 to SpeedButton37 are looked up by name, as direct children of Panel1
    // only; button 37 shows and enters the zero.
    for (int N = 1; N <= 37; ++N) {
        auto* b = ui_->Panel1->findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(N),
                                                       Qt::FindDirectChildrenOnly);
        const QPixmap picture = pictures.number(N == 37 ? 0 : N);
        b->setIcon(QIcon(picture));
        // The icon size is the picture's own size, so the 19's button gets its taller picture
        // whole.
        b->setIconSize(picture.size());
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        // N is captured by value, so each button keeps its own number.
        connect(b, &QToolButton::clicked, this, [this, N] { SpeedButtonNClick(N); });
    }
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
    // The table's corner button is taken as its first direct button child; a table without one is
    // left as it is.
    if (auto* corner = grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setPalette(fixed);

    columns->setMinimumSectionSize(8);
    columns->setDefaultSectionSize(35);
    // Rows are the font's height plus 6 pixels and fixed, so the player cannot drag them.
    rows->setDefaultSectionSize(rows->fontMetrics().height() + 6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    grid->setWordWrap(false);

    // The model is a child of the window, which deletes it; it reads the run's notebook.
    carnetModel_ = new CarnetModel(run_.carnet(), this);
    grid->setModel(carnetModel_);
}

void TForm1::FormCreate()
{
    // At start-up the Display and the six fields Edit1 to Edit6 are reset, shown in one flush, and
    // Memo2 and Button1 are hidden.
    display_->CLTEXTSE();
    CLTEXTDC();
    display_->flush();
    ui_->Memo2->hide();
    ui_->Button1->hide();
}

void TForm1::CLTEXTDC()
{
    // The green idle palette is built from Edit1's palette and given to all six fields.
    const QPalette idle = fieldPalette(ui_->Edit1->palette(), kGreen);
    for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) {
        e->setText(QStringLiteral("0"));
        e->setPalette(idle);
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page control fills the whole client area; resizing it resizes its tab pages, and their
    // resize events drive eventFilter.
    ui_->PageControl1->setGeometry(rect());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QSize page = static_cast<QResizeEvent*>(event)->size();
        // Example: a page of 616 by 335 gives a growth of 100 by 100, so the panel becomes (-4, 0,
        // 618, 341). A smaller page gives a negative growth and shrinks it.
        const QSize grow(page.width() - kPageWidth, page.height() - kPageHeight);
        if (watched == ui_->TabSheet1)
            ui_->Panel1->setGeometry(kPanel1Rect.adjusted(0, 0, grow.width(), grow.height()));
        else if (watched == ui_->TabSheet2)
            ui_->StringGrid1->setGeometry(kGridRect.adjusted(0, 0, grow.width(), grow.height()));
    }
    // The event is passed on, not consumed, so the pages still handle their own resizes.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- entries

void TForm1::SETTEXT(std::int32_t NUM)
{
    run_.SETTEXT(NUM, *display_);
    // One flush per entered number puts its changes on screen at once.
    display_->flush();
}

void TForm1::SpeedButtonNClick(int N)
{
    SETTEXT(N == 37 ? 0 : N);
}

void TForm1::Button2Click()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const auto clock = static_cast<std::uint64_t>(now);
    // The clock's high 32 bits are XORed into its low ones, so both halves affect the 32-bit seed.
    std::mt19937 random(static_cast<std::mt19937::result_type>(clock ^ (clock >> 32)));
    std::uniform_int_distribution<std::int32_t> wheel(0, 36);

    // A batch of zero runs no spin but still flushes; every spin of the batch shares that one
    // flush.
    const int batch = ui_->SpinEdit1->value();
    for (int i = 0; i < batch; ++i) {
        run_.SETTEXT(wheel(random), *display_);
        // The spin that met the capacity limit is the last one taken.
        if (run_.closeRequested())
            break;
    }
    display_->flush();
}

void TForm1::Button3Click()
{
    close();
}

void TForm1::Button1Click()
{
    const Rout& rout = run_.rout();
    const std::int32_t cn = rout.GETCN();
    const QString line = QString::fromStdString(rout.GETCOL(cn)) + QStringLiteral(" test  ") +
                         QString::fromStdString(rout.GETDOZZ(cn));
    // Memo2 starts with one empty line; each readout is a line after it.
    QTextCursor end(ui_->Memo2->document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(line);
}

// ---------------------------------------------------------------- SiteWeb

QString TForm1::browserName(int radio)
{
    return ui::browserName(radio);
}

// A radio outside 1 to 3 gives an empty program; a radio whose program was never set, or was set
// empty, gets the platform default.
QString TForm1::browserProgram(int radio) const
{
    if (radio < 1 || radio > 3)
        return {};
    const QString& chosen = browserPrograms_[static_cast<std::size_t>(radio - 1)];
    return chosen.isEmpty() ? defaultBrowserProgram(radio) : chosen;
}

void TForm1::setBrowserProgram(int radio, const QString& program)
{
    // Numbers outside 1 to 3 are ignored; setting an empty program brings the default back.
    if (radio >= 1 && radio <= 3)
        browserPrograms_[static_cast<std::size_t>(radio - 1)] = program;
}

QString TForm1::WEBSIT() const
{
    // The URL is made even when the page was not found; the browser then reports the missing file.
    return QUrl::fromLocalFile(findProductPage()).toString();
}

void TForm1::Button4Click()
{
    const QRadioButton* radios[] = {ui_->RadioButton1, ui_->RadioButton2, ui_->RadioButton3};
    // Each checked radio starts its own browser, and a failure to start one does not stop the
    // rest.
    for (int radio = 1; radio <= 3; ++radio) {
        if (!radios[radio - 1]->isChecked())
            continue;
        QProcess RUNPROGRAM;
        RUNPROGRAM.setProgram(browserProgram(radio));
        // The browser gets the page's file URL as its only argument.
        RUNPROGRAM.setArguments({WEBSIT()});
        if (!RUNPROGRAM.startDetached()) {
            showMessage(
                this, QStringLiteral("Could not start the browser %1 (%2): %3")
                          .arg(browserName(radio), RUNPROGRAM.program(), RUNPROGRAM.errorString()));
        }
    }
}

} // namespace quendrilo::ui
