#include "ui/unit1.h"

#include "ui/carnetmodel.h"
#include "ui/messages.h"
#include "ui_unit1.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

namespace quendrilo::ui {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

const QColor kWheelRed(237, 28, 36);
const QColor kWheelGreen(34, 177, 76);

const QColor kGridCell(0xFB, 0xF7, 0xF8);
const QColor kGridAlternate(0xFF, 0xE8, 0xEF);
const QColor kGridFixed(0xC1, 0xE3, 0xFD);

// The tab pages were laid out for a client area of this size; the
// controls that stretch with the window keep their distance to its right
// and bottom edges as they were at this size.
constexpr int kPageWidth = 516;
constexpr int kPageHeight = 235;
const QRect kPanel1Rect(-4, 0, 518, 241);
const QRect kGridRect(-4, 0, 523, 236);

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

// A control's font: `windowsFamily` on Windows, where it is at home; on
// other desktops the window's own face, whose first choice, Liberation
// Sans, is drawn to Arial's measures. Asking for a family the desktop does
// not have would only cost a search through every installed font for a
// stand-in, and every new face costs its loading when the window opens.
QFont pixelFont(const QFont& face, [[maybe_unused]] const QString& windowsFamily, int pixels,
                bool boldItalic = false)
{
    QFont f = face;
#ifdef Q_OS_WIN
    f.setFamilies(QStringList{windowsFamily} + face.families());
#endif
    f.setPixelSize(pixels);
    f.setBold(boldItalic);
    f.setItalic(boldItalic);
    if (boldItalic) {
        // A caption in plain letters: no other font is ever needed for a
        // missing character, so none is looked for.
        f.setStyleStrategy(QFont::NoFontMerging);
    }
    return f;
}

// The colour of the desktop's background, for the black box: the darkest
// colour of the palette, black on a light desktop.
QColor desktopColour(const QPalette& pal)
{
    QColor darkest = pal.color(QPalette::Shadow);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::Dark, QPalette::Window, QPalette::Base}) {
        const QColor c = pal.color(role);
        if (c.lightness() < darkest.lightness())
            darkest = c;
    }
    return darkest;
}

// A field's look: black text on the field's colour.
QPalette fieldPalette(const QPalette& base, const QColor& colour)
{
    QPalette pal = base;
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Text, Qt::black);
    return pal;
}

// The outlines of the ten digits in a font, each taken once, from which
// the pad's numbers are put together.
class DigitOutlines {
public:
    explicit DigitOutlines(const QFont& font) : advance_(QFontMetricsF(font).horizontalAdvance('0'))
    {
        for (int d = 0; d < 10; ++d)
            digits_[static_cast<std::size_t>(d)].addText(0, 0, font, QString::number(d));
    }

    QPainterPath number(int n) const
    {
        QPainterPath path;
        const QString text = QString::number(n);
        for (qsizetype i = 0; i < text.size(); ++i)
            path.addPath(digits_[static_cast<std::size_t>(text[i].digitValue())].translated(
                advance_ * static_cast<double>(i), 0));
        return path;
    }

private:
    qreal advance_;
    std::array<QPainterPath, 10> digits_;
};

// The picture of a number button: the number in yellow on its colour on
// the wheel, in the window's own font (one face fewer to load when the
// window opens), filled crisp: a picture this small reads better without
// soft edges.
QPixmap numberPicture(int n, const QColor& colour, const DigitOutlines& digits)
{
    QPixmap pm(19, n == 19 ? 20 : 19);
    pm.fill(colour);
    QPainterPath number = digits.number(n);
    const QRectF box = number.boundingRect();
    number.translate(std::round(pm.width() / 2.0 - box.center().x()),
                     std::round(pm.height() / 2.0 - box.center().y()));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Filled twice, half a pixel apart, for a heavier stroke.
    p.fillPath(number, kYellow);
    p.fillPath(number.translated(0.5, 0), kYellow);
    return pm;
}

// The window's icon: a small wheel, red and black pockets round a green
// zero, with the yellow ball in one of them. It is drawn at whatever size
// the desktop asks for, when it asks.
class WheelIcon : public QIconEngine {
public:
    void paint(QPainter* p, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        const double size = std::min(rect.width(), rect.height());
        const QRectF outer(rect.x() + 0.5, rect.y() + 0.5, size - 1.0, size - 1.0);
        p->setBrush(QColor(92, 51, 23));
        p->drawEllipse(outer);

        const double m = size * 0.08;
        const QRectF ring = outer.adjusted(m, m, -m, -m);
        constexpr int pockets = 37;
        constexpr double span = 360.0 / pockets;
        for (int i = 0; i < pockets; ++i) {
            p->setBrush(i == 0 ? kWheelGreen : (i % 2 == 1 ? kWheelRed : QColor(20, 20, 20)));
            p->drawPie(ring, static_cast<int>(std::lround((90.0 - span / 2 + i * span) * 16)),
                       static_cast<int>(std::lround(span * 16)) + 1);
        }
        p->setBrush(kGreen);
        p->drawEllipse(ring.center(), size * 0.27, size * 0.27);
        p->setBrush(QColor(212, 175, 55));
        p->drawEllipse(ring.center(), size * 0.09, size * 0.09);
        const double a = std::numbers::pi / 4;
        const double r = ring.width() / 2 * 0.8;
        p->setBrush(kYellow);
        p->drawEllipse(
            QPointF(ring.center().x() + r * std::cos(a), ring.center().y() - r * std::sin(a)),
            size * 0.07, size * 0.07);
        p->restore();
    }

    QIconEngine* clone() const override { return new WheelIcon; }
};

QString defaultBrowserProgram(int radio)
{
#ifdef Q_OS_WIN
    switch (radio) {
    case 1: return QStringLiteral(R"(C:\Program Files (x86)\Internet Explorer\iexplore.exe)");
    case 2: return QStringLiteral(R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)");
    default: return QStringLiteral(R"(C:\Program Files (x86)\Mozilla Firefox\firefox.exe)");
    }
#else
    // Elsewhere a browser is found on the PATH; "IExplorer" stands for the
    // desktop's own choice of browser.
    QStringList names;
    switch (radio) {
    case 1:
#ifdef Q_OS_MACOS
        names = {QStringLiteral("open")};
#else
        names = {QStringLiteral("xdg-open")};
#endif
        break;
    case 2:
        names = {QStringLiteral("google-chrome"), QStringLiteral("chromium"),
                 QStringLiteral("chromium-browser")};
        break;
    default: names = {QStringLiteral("firefox")}; break;
    }
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return names.first(); // not installed: starting it will say so
#endif
}

// The product page, installed beside the program in share/quendrilo.
QString findProductPage()
{
    const QString name = QStringLiteral("quendrilo/quendrilo.html");
    const QDir app(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        app.filePath(QStringLiteral("../share/") + name),
        // In the build tree the programs sit one folder further down.
        app.filePath(QStringLiteral("../../share/") + name),
        app.filePath(QStringLiteral("share/") + name),
        app.filePath(QStringLiteral("quendrilo.html")),
    };
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c))
            return QFileInfo(c).canonicalFilePath();
    }
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
    if (!located.isEmpty())
        return located;
    return QDir::cleanPath(candidates[0]);
}

// The notebook's fixed row (the column titles) or fixed column (the row
// numbers). Its depth is known from the start: the row is one line of
// text high, the column as wide as a column or as the highest row number.
// So it never measures its titles or its 9998 rows when the view lays
// itself out, and does not widen while rows are written.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        depth_ = orientation == Qt::Horizontal
                     ? fontMetrics().height() + 2 * margin
                     : std::max(35, fontMetrics().horizontalAdvance(QStringLiteral("9999")) +
                                        2 * margin);
    }

    QSize sizeHint() const override
    {
        return orientation() == Qt::Horizontal ? QSize(defaultSectionSize(), depth_)
                                               : QSize(depth_, defaultSectionSize());
    }

private:
    int depth_ = 0;
};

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
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setGeometry(441, 140, 524, 263);
    setWindowIcon(QIcon(new WheelIcon));

    betEdits_ = {ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10, ui_->Edit11, ui_->Edit12};
    stopLoss_ = {ui_->SpinEdit2, ui_->SpinEdit3, ui_->SpinEdit4};
    follow_ = {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3};
    // Nothing is shown yet: the first flush pushes every field.
    shownFields_.fill(BetField{{}, true});

    setUpLook();
    setUpPad();
    setUpGrid();

    ui_->TabSheet1->installEventFilter(this);
    ui_->TabSheet2->installEventFilter(this);

    connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);

    ui_->PageControl1->setCurrentIndex(0);
    FormCreate();
}

TForm1::~TForm1() = default;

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

    const QFont letters = pixelFont(font(), QStringLiteral("Arial"), 12);
    ui_->Memo3->setFont(letters);
    ui_->Memo4->setFont(letters);
    ui_->Memo5->setFont(letters);

    ui_->Button3->setFont(pixelFont(font(), QStringLiteral("Arial"), 19, true));
    ui_->Button4->setFont(pixelFont(font(), QStringLiteral("Arial"), 16, true));

    // Check boxes grow to their caption when the face needs more room than
    // their place gives; labels size themselves to their text.
    for (QCheckBox* c : follow_)
        c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
    for (QLabel* l : {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5, ui_->Label6,
                      ui_->Label7})
        l->adjustSize();
}

void TForm1::setUpPad()
{
    const Rout& rout = run_.rout();
    auto isRed = [&rout](int n) {
        for (int i = 1; i <= 18; ++i) {
            if (rout.TBRR()[i] == n)
                return true;
        }
        return false;
    };
    const DigitOutlines digits(font());
    for (int N = 1; N <= 37; ++N) {
        auto* b = ui_->Panel1->findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(N),
                                                       Qt::FindDirectChildrenOnly);
        const int n = N == 37 ? 0 : N;
        const QColor colour = n == 0 ? kWheelGreen : (isRed(n) ? kWheelRed : QColor(Qt::black));
        const QPixmap picture = numberPicture(n, colour, digits);
        b->setIcon(QIcon(picture));
        b->setIconSize(picture.size());
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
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
    if (auto* corner = grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setPalette(fixed);

    columns->setMinimumSectionSize(8);
    columns->setDefaultSectionSize(35);
    rows->setDefaultSectionSize(rows->fontMetrics().height() + 6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    grid->setWordWrap(false);

    carnetModel_ = new CarnetModel(run_.carnet(), this);
    grid->setModel(carnetModel_);
}

void TForm1::FormCreate()
{
    CLTEXTSE();
    CLTEXTDC();
    flush();
    ui_->Memo2->hide();
    ui_->Button1->hide();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui_->PageControl1->setGeometry(rect());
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
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- entries

void TForm1::SETTEXT(std::int32_t NUM)
{
    run_.SETTEXT(NUM, *this);
    flush();
}

void TForm1::SpeedButtonNClick(int N)
{
    SETTEXT(N == 37 ? 0 : N);
}

void TForm1::Button2Click()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const auto clock = static_cast<std::uint64_t>(now);
    std::mt19937 random(static_cast<std::mt19937::result_type>(clock ^ (clock >> 32)));
    std::uniform_int_distribution<std::int32_t> wheel(0, 36);

    const int batch = ui_->SpinEdit1->value();
    for (int i = 0; i < batch; ++i) {
        run_.SETTEXT(wheel(random), *this);
        // The spin that met the capacity limit is the last one taken.
        if (run_.closeRequested())
            break;
    }
    flush();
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

QString TForm1::browserName(int radio)
{
    switch (radio) {
    case 1: return QStringLiteral("IExplorer");
    case 2: return QStringLiteral("Chrome");
    default: return QStringLiteral("Firefox");
    }
}

QString TForm1::browserProgram(int radio) const
{
    if (radio < 1 || radio > 3)
        return {};
    const QString& chosen = browserPrograms_[static_cast<std::size_t>(radio - 1)];
    return chosen.isEmpty() ? defaultBrowserProgram(radio) : chosen;
}

void TForm1::setBrowserProgram(int radio, const QString& program)
{
    if (radio >= 1 && radio <= 3)
        browserPrograms_[static_cast<std::size_t>(radio - 1)] = program;
}

QString TForm1::WEBSIT() const
{
    return QUrl::fromLocalFile(findProductPage()).toString();
}

void TForm1::Button4Click()
{
    const QRadioButton* radios[] = {ui_->RadioButton1, ui_->RadioButton2, ui_->RadioButton3};
    for (int radio = 1; radio <= 3; ++radio) {
        if (!radios[radio - 1]->isChecked())
            continue;
        QProcess RUNPROGRAM;
        RUNPROGRAM.setProgram(browserProgram(radio));
        RUNPROGRAM.setArguments({WEBSIT()});
        if (!RUNPROGRAM.startDetached()) {
            showMessage(
                this, QStringLiteral("Could not start the browser %1 (%2): %3")
                          .arg(browserName(radio), RUNPROGRAM.program(), RUNPROGRAM.errorString()));
        }
    }
}

// ------------------------------------------------------------------ front

void TForm1::message(const std::string& text)
{
    // The player reads the alarm against what the window shows now.
    flush();
    showMessage(this, QString::fromStdString(text));
}

void TForm1::closeWindow()
{
    close();
}

void TForm1::appendSpin(std::int32_t NUM)
{
    if (!spinLines_.isEmpty())
        spinLines_ += QLatin1Char('\n');
    spinLines_ += QString::number(NUM);
}

void TForm1::appendLetters(std::string_view rn, std::string_view pm, std::string_view oe)
{
    const std::string_view lines[] = {rn, pm, oe};
    for (std::size_t i = 0; i < letterLines_.size(); ++i) {
        if (lines[i].empty())
            continue;
        QString& memo = letterLines_[i];
        if (!memo.isEmpty())
            memo += QLatin1Char('\n');
        memo += QLatin1StringView(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
}

void TForm1::CLTEXTSE()
{
    fields_.fill(BetField{});
}

void TForm1::CLTEXTDC()
{
    const QPalette idle = fieldPalette(ui_->Edit1->palette(), kGreen);
    for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) {
        e->setText(QStringLiteral("0"));
        e->setPalette(idle);
    }
}

void TForm1::MISECHS(std::int32_t N, std::int32_t PUNTA)
{
    if (N < XR || N > XP)
        return;
    fields_[static_cast<std::size_t>(N - XR)] = BetField{std::to_string(PUNTA), true};
}

void TForm1::rowWritten(std::int32_t row)
{
    if (firstRowWritten_ == 0 || row < firstRowWritten_)
        firstRowWritten_ = row;
    lastRowWritten_ = std::max(lastRowWritten_, row);
}

std::int32_t TForm1::stopLossLimit(std::int32_t p) const
{
    return p >= 1 && p <= 3 ? stopLoss_[static_cast<std::size_t>(p - 1)]->value() : 0;
}

bool TForm1::follows(std::int32_t p) const
{
    return p >= 1 && p <= 3 && follow_[static_cast<std::size_t>(p - 1)]->isChecked();
}

void TForm1::flush()
{
    if (!spinLines_.isEmpty()) {
        ui_->Memo1->appendPlainText(spinLines_);
        spinLines_.resize(0);
    }
    QPlainTextEdit* memos[] = {ui_->Memo3, ui_->Memo4, ui_->Memo5};
    for (std::size_t i = 0; i < letterLines_.size(); ++i) {
        if (letterLines_[i].isEmpty())
            continue;
        memos[i]->appendPlainText(letterLines_[i]);
        letterLines_[i].resize(0);
    }

    for (std::size_t i = 0; i < FIELDS; ++i) {
        if (fields_[i] == shownFields_[i])
            continue;
        QLineEdit* e = betEdits_[i];
        e->setText(QString::fromStdString(fields_[i].text));
        e->setPalette(fieldPalette(e->palette(), fields_[i].bet ? kYellow : kGreen));
        shownFields_[i] = fields_[i];
    }

    if (firstRowWritten_ != 0) {
        carnetModel_->rowsWritten(firstRowWritten_, lastRowWritten_);
        firstRowWritten_ = lastRowWritten_ = 0;
    }
}

} // namespace quendrilo::ui
