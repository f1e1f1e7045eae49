/*
 * The statistics tab keeps its own RunStats in step with the run's entries. It shows them in a
 * pad, two labels, a table and a fair-wheel sentence. follow counts only the entries not yet
 * counted, and recounts from the kept prefix when the change took some back; it then calls
 * changed(). build makes the widgets inside body_, which resizeEvent keeps over the whole view.
 * refresh uses the widgets build made, so build must have run first. fitTable shrinks the table's
 * face until the twelve columns fit its width.
 */
#include "ui/stats/statsview.h"

#include "stats/fairwheel.h"
#include "ui/stats/statstablemodel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableView>

#include <algorithm>

namespace quendrilo::ui {

StatsView::StatsView(QWidget* parent) : RunView(parent) {}

StatsView::~StatsView() = default;

void StatsView::follow(const RunChange& change, std::span<const std::int32_t> entries)
{
    // Entries before `kept` are as they were; those counted after them
    // were taken back or replaced.
    if (change.kept < counted_) {
        // The statistics are rebuilt from the kept prefix rather than undone. With 10 counted and
        // 7 kept, the first 7 are counted afresh, then entries 7 on are added below.
        stats_ = stats::RunStats::of(entries.first(change.kept));
        counted_ = change.kept;
    }
    // counted_ is the index of the next entry to add, so each entry is added once; a change that
    // kept everything only adds the tail.
    for (; counted_ < entries.size(); ++counted_)
        stats_.add(entries[counted_]);

    changed();
}

void StatsView::resizeEvent(QResizeEvent* event)
{
    RunView::resizeEvent(event);
    // body_ is null until build has run. Only a change of width refits, because the face depends
    // on the width alone.
    if (body_) {
        body_->setGeometry(rect());
        if (event->size().width() != event->oldSize().width())
            fitTable();
    }
}

void StatsView::build()
{
    // Made hidden, laid out, then shown whole.
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(4, 4, 4, 2);
    column->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    pad_ = new StatsPad(body_);
    pad_->setObjectName(QStringLiteral("StatsPad"));
    top->addWidget(pad_, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(0);
    auto* shadeBy = new QLabel(QStringLiteral("Colour by"), body_);
    byHits_ = new QRadioButton(QStringLiteral("Hits"), body_);
    byHits_->setObjectName(QStringLiteral("ShadeByHits"));
    byHits_->setToolTip(QStringLiteral("The more hits, the stronger the colour"));
    byHits_->setChecked(true);
    bySleeper_ = new QRadioButton(QStringLiteral("Sleeper"), body_);
    bySleeper_->setObjectName(QStringLiteral("ShadeBySleeper"));
    bySleeper_->setToolTip(
        QStringLiteral("The longer since a number last came, the stronger its colour"));
    auto* group = new QButtonGroup(body_);
    group->addButton(byHits_);
    group->addButton(bySleeper_);
    // Only the hits button is connected: checking Sleeper unchecks Hits in the exclusive group,
    // and toggled(false) selects Sleeper.
    connect(byHits_, &QRadioButton::toggled, this,
            [this](bool on) { setShade(on ? StatsPad::Shade::Hits : StatsPad::Shade::Sleeper); });
    entries_ = new QLabel(body_);
    entries_->setObjectName(QStringLiteral("StatsEntries"));
    zeros_ = new QLabel(body_);
    zeros_->setObjectName(QStringLiteral("StatsZeros"));
    zeros_->setToolTip(QStringLiteral("Hits of the zero, and entries since it last came"));
    // The casts give one initializer list of QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(shadeBy), static_cast<QWidget*>(byHits_),
                       static_cast<QWidget*>(bySleeper_), static_cast<QWidget*>(entries_),
                       static_cast<QWidget*>(zeros_)})
        side->addWidget(w);
    side->addStretch(1);
    top->addLayout(side);
    column->addLayout(top, 1);

    // The table and the sentence in a smaller face, so that a run's figures
    // fit the tab at the window's design size.
    QFont small = font();
    small.setPixelSize(11);

    model_ = new StatsTableModel(body_);
    table_ = new QTableView(body_);
    table_->setFont(small);
    table_->setObjectName(QStringLiteral("StatsTable"));
    table_->setModel(model_);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The columns stretch and there is no horizontal scroll bar, so the figures must fit the
    // width; fitTable makes them fit.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setMinimumSectionSize(24);
    column->addWidget(table_);

    fairWheel_ = new QLabel(body_);
    fairWheel_->setObjectName(QStringLiteral("FairWheel"));
    fairWheel_->setFont(small);
    fairWheel_->setWordWrap(true);
    fairWheel_->setToolTip(
        QStringLiteral("Pearson's chi-square of the 37 numbers' counts against equal shares, "
                       "36 degrees of freedom; the counts fit a fair wheel at the 1% level below "
                       "58.62"));
    column->addWidget(fairWheel_);

    // fitTable measures the table, so the body needs its geometry first.
    body_->setGeometry(rect());
    fitTable();
    body_->show();
}

void StatsView::fitTable()
{
    // The widest figure a cell holds (a share of 100.0, a count of
    // thousands) with the room an item view leaves around a cell's text.
    const QStyle* style = table_->style();
    // Room for the focus frame's margin plus one pixel on each side of the text.
    const int textRoom =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1);
    QHeaderView* rows = table_->verticalHeader();
    // The table's width as the tab gives it.
    body_->layout()->activate();
    QFont face = table_->font();
    // From kTableFace down to kLeastTableFace: it stops at the first size where the row names,
    // twelve cells and the frame fit. At the least size it stops even if they still do not fit.
    // With a width of 400, names 90 wide and a 1-pixel frame, each cell may take (400 - 92) / 12,
    // so 25 pixels.
    for (int pixels = kTableFace;; --pixels) {
        face.setPixelSize(pixels);
        table_->setFont(face);
        const QFontMetrics m(face);
        const int cell = std::max(m.horizontalAdvance(QStringLiteral("100.0")),
                                  m.horizontalAdvance(QStringLiteral("9999"))) +
                         textRoom;
        const int needed =
            rows->sizeHint().width() + StatsTableModel::kTargets * cell + 2 * table_->frameWidth();
        if (needed <= table_->width() || pixels <= kLeastTableFace)
            break;
    }
    // Each row as high as its name needs; every row in sight, the pad
    // taking the height the window gains.
    int line = QFontMetrics(face).height() + 1;
    for (int r = 0; r < StatsTableModel::RowCount; ++r)
        line = std::max(line, rows->sectionSizeHint(r));
    rows->setMinimumSectionSize(line);
    rows->setDefaultSectionSize(line);
    const int titles = QFontMetrics(face).height() + 3;
    table_->horizontalHeader()->setFixedHeight(titles);
    // A fixed height of the titles, six rows and the frame, so every row shows without scrolling
    // and the pad, with stretch 1, takes any extra height.
    table_->setFixedHeight(titles + StatsTableModel::RowCount * line + 2 * table_->frameWidth());
}

void StatsView::setShade(StatsPad::Shade shade)
{
    pad_->setShade(shade);
}

void StatsView::refresh()
{
    pad_->setStats(stats_);
    model_->setStats(stats_);
    entries_->setText(QStringLiteral("Entries: %1").arg(stats_.entries()));
    const stats::Figures zero = stats_.zeros();
    zeros_->setText(QStringLiteral("Zeros: %1, sleeper %2").arg(zero.hits).arg(zero.sleeper));
    // The sentence from the chi-square of the counts as the statistics give it.
    fairWheel_->setText(QString::fromStdString(stats::fairWheelSentence(stats_.fairWheel())));
}

} // namespace quendrilo::ui
