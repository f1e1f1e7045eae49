/*
 * Shows the Analysis tab. It builds its controls lazily on the first show or first access, takes
 * options from the form, hands them to an AnalysisRun, and reflects that run's signals in the
 * progress bar, status line and buttons. A run clears the results on screen before it starts. On
 * finished(), the shared results fill the summary table and the three charts and enable saving the
 * records; on a failure or a cancel, only the status and buttons change. Every end passes through
 * showEnd(), which enables Run again and emits runEnded().
 */
#include "ui/analysis/analysisview.h"

#include "ui/analysis/analysischarts.h"
#include "ui/analysis/analysisform.h"
#include "ui/analysis/resultchart.h"
#include "ui/analysis/summarytable.h"
#include "ui/common/filedialogs.h"
#include "ui/common/messages.h"

#include <QChart>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quendrilo::ui {

namespace {

// Gives the number and the noun, singular only for exactly one: counted(1, "session", "sessions")
// is "1 session", and counted(3, ...) is "3 sessions".
QString counted(std::uint64_t n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

// What a run plays, as the command line's heading says it.
QString headingOf(const AnalysisOptions& options)
{
    if (const auto* s = std::get_if<backtest::SimulateOptions>(&options))
        return QStringLiteral("Simulation of %1 of %2 drawn at random, seed %3")
            .arg(counted(s->sessions, "session", "sessions"),
                 counted(static_cast<std::uint64_t>(s->spins), "entry", "entries"))
            .arg(*s->seed);
    // When the options are not a simulation, the variant holds backtest options.
    const auto& b = std::get<backtest::BacktestOptions>(options);
    QStringList names;
    for (const std::string& f : b.files)
        names << QDir::toNativeSeparators(QString::fromStdString(f)).section(QDir::separator(), -1);
    return QStringLiteral("Backtest of %1 in sessions of %2")
        .arg(names.join(QStringLiteral(", ")),
             counted(static_cast<std::uint64_t>(b.session), "entry", "entries"));
}

QString durationText(double seconds)
{
    // Seconds are rounded up, so 59.2 s reads "1 min 00 s" and 0.3 s reads "1 s". The seconds pad
    // to two digits, so 125 s gives "2 min 05 s".
    const auto s = static_cast<long long>(std::ceil(seconds));
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

AnalysisView::AnalysisView(std::function<Settings()> windowPairs, QWidget* parent)
    : QWidget(parent), windowPairs_(std::move(windowPairs)), run_(new AnalysisRun(this))
{
    connect(run_, &AnalysisRun::progress, this, &AnalysisView::showProgress);
    connect(run_, &AnalysisRun::finished, this, &AnalysisView::showResults);
    // The end is shown first, then the warning with the library's message.
    connect(run_, &AnalysisRun::failed, this, [this](const QString& message) {
        showEnd(QStringLiteral("The run failed."));
        showWarning(this, message);
    });
    connect(run_, &AnalysisRun::cancelled, this,
            [this] { showEnd(QStringLiteral("Cancelled: nothing to show.")); });
}

// Keeps the settings for the next start, but only if the tab was ever built. The run, a child
// object, is destroyed afterwards by QObject, and it cancels and joins itself.
AnalysisView::~AnalysisView()
{
    if (form_)
        form_->remember();
}

void AnalysisView::showEvent(QShowEvent* event)
{
    // Only the first show builds anything; after that, build() returns at once.
    build();
    QWidget::showEvent(event);
}

void AnalysisView::build()
{
    // form_ marks that the widgets exist. run() and every accessor go through here.
    if (form_)
        return;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter);

    auto* left = new QWidget(splitter);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    form_ = new AnalysisForm(left);
    // The remembered settings are read first and the window's pairs are set over them, so the
    // pairs always start from the window's.
    form_->restore();
    if (windowPairs_)
        form_->setPairs(windowPairs_());
    auto* scroll = new QScrollArea(left);
    scroll->setWidget(form_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area is wide enough for the form plus a vertical scroll bar, since horizontal
    // scrolling is switched off.
    scroll->setMinimumWidth(form_->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    column->addWidget(scroll, 1);

    // The progress and what was played, then the buttons at the bottom:
    // the buttons stay where they are when a run starts and the bar
    // shows, and however many lines the status takes.
    progress_ = new QProgressBar(left);
    progress_->setMaximumHeight(16);
    progress_->setTextVisible(true);
    QSizePolicy keepsRoom = progress_->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepsRoom);
    progress_->hide();
    column->addWidget(progress_);
    status_ = new QLabel(left);
    status_->setWordWrap(true);
    column->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    runButton_ = new QPushButton(QStringLiteral("&Run"), left);
    runButton_->setToolTip(QStringLiteral("Plays the sessions (Alt+R)"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), left);
    cancel_->setEnabled(false);
    saveRecords_ = new QPushButton(QStringLiteral("Save records..."), left);
    saveRecords_->setToolTip(QStringLiteral("Writes a record per session as CSV"));
    saveRecords_->setEnabled(false);
    buttons->addWidget(runButton_);
    buttons->addWidget(cancel_);
    buttons->addWidget(saveRecords_);
    column->addLayout(buttons);
    connect(runButton_, &QPushButton::clicked, this, &AnalysisView::run);
    connect(cancel_, &QPushButton::clicked, this, &AnalysisView::cancel);
    connect(saveRecords_, &QPushButton::clicked, this, &AnalysisView::chooseFileAndSaveRecords);

    pages_ = new QTabWidget(splitter);
    pages_->setDocumentMode(true);
    // The summary: its figures, a row each under their names, which stay in
    // view however far it scrolls; its sentences under them.
    auto* summaryPage = new QWidget(pages_);
    auto* summaryColumn = new QVBoxLayout(summaryPage);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summary_ = new QTableWidget(summaryPage);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed rows of 18 pixels keep the summary's many rows compact.
    summary_->verticalHeader()->setDefaultSectionSize(18);
    summary_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    summary_->setWordWrap(false);
    summary_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    summaryColumn->addWidget(summary_, 1);
    summaryNotes_ = new QLabel(summaryPage);
    summaryNotes_->setWordWrap(true);
    summaryNotes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryNotes_->setContentsMargins(4, 2, 4, 2);
    summaryColumn->addWidget(summaryNotes_);
    histogram_ = new ResultChart(QStringLiteral("histogram"), pages_);
    stillPlaying_ = new ResultChart(QStringLiteral("still-playing"), pages_);
    fan_ = new ResultChart(QStringLiteral("fan"), pages_);
    pages_->addTab(summaryPage, QStringLiteral("Summary"));
    pages_->addTab(histogram_, QStringLiteral("Histogram"));
    pages_->addTab(stillPlaying_, QStringLiteral("Still playing"));
    pages_->addTab(fan_, QStringLiteral("Fan"));
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The left pane starts at the scroll area's minimum width and the right pane takes the rest.
    // The stretch factors give any later growth to the results alone.
    splitter->setSizes({scroll->minimumWidth(), width()});
    // The tab starts with empty charts and table, and with Save records disabled.
    clearResults();
}

AnalysisForm& AnalysisView::form()
{
    // Each accessor builds first, so tests can reach the widgets before the tab is ever shown.
    build();
    return *form_;
}
QTableWidget& AnalysisView::summary()
{
    build();
    return *summary_;
}
QLabel& AnalysisView::summaryNotes()
{
    build();
    return *summaryNotes_;
}
ResultChart& AnalysisView::histogram()
{
    build();
    return *histogram_;
}
ResultChart& AnalysisView::stillPlaying()
{
    build();
    return *stillPlaying_;
}
ResultChart& AnalysisView::fan()
{
    build();
    return *fan_;
}
QProgressBar& AnalysisView::progressBar()
{
    build();
    return *progress_;
}
QPushButton& AnalysisView::runButton()
{
    build();
    return *runButton_;
}
QPushButton& AnalysisView::cancelButton()
{
    build();
    return *cancel_;
}

bool AnalysisView::run()
{
    build();
    if (run_->running())
        return false;
    // Holds either the options or the message saying what is wrong.
    const auto options = form_->options();
    if (const auto* wrong = std::get_if<QString>(&options)) {
        showWarning(this, *wrong);
        return false;
    }
    // The settings are remembered only once they are valid, so a wrong entry is not kept.
    form_->remember();
    const AnalysisOptions& o = std::get<AnalysisOptions>(options);
    // No result shows while the run goes on, so a cancel leaves the tab empty.
    clearResults();
    heading_ = headingOf(o);
    runButton_->setEnabled(false);
    cancel_->setEnabled(true);
    // A range of 0 to 0 makes the bar a busy indicator until progress brings a total.
    progress_->setRange(0, 0);
    progress_->setFormat(QStringLiteral("starting"));
    progress_->show();
    status_->setText(heading_);
    // running() was checked above, so start() returns true here.
    return run_->start(o);
}

void AnalysisView::cancel()
{
    run_->cancel();
}

void AnalysisView::showProgress(quint64 done, std::optional<quint64> total,
                                std::optional<double> secondsLeft)
{
    QString text = QString::number(done);
    if (total) {
        text += QStringLiteral(" of %1 sessions").arg(*total);
        // The bar counts tenths of a percent: 250 of 1000 sessions sets 250 of 1000. A total of 0
        // sets 0 instead of dividing by zero.
        progress_->setRange(0, 1000);
        progress_->setValue(*total == 0 ? 0
                                        : static_cast<int>(1000.0 * static_cast<double>(done) /
                                                           static_cast<double>(*total)));
    } else {
        // Without a total, the bar stays busy and only the count shows.
        text += QStringLiteral(" sessions");
    }
    if (secondsLeft)
        text += QStringLiteral(", %1 left").arg(durationText(*secondsLeft));
    progress_->setFormat(text);
}

void AnalysisView::showEnd(const QString& status)
{
    progress_->hide();
    runButton_->setEnabled(true);
    cancel_->setEnabled(false);
    status_->setText(status);
    emit runEnded();
}

void AnalysisView::clearResults()
{
    results_.reset();
    saveRecords_->setEnabled(false);
    // clear() drops the items and header labels, and the counts go to zero as well, so no empty
    // cells remain.
    summary_->clear();
    summary_->setRowCount(0);
    summary_->setColumnCount(0);
    summaryNotes_->clear();
    // Each chart gets an empty QChart, with its old one deleted by show(), and no readout, so
    // hovering says nothing.
    for (ResultChart* chart : {histogram_, stillPlaying_, fan_})
        chart->show(new QChart, nullptr);
}

void AnalysisView::showResults(std::shared_ptr<const AnalysisResults> results)
{
    // The chart drawers are given this same shared pointer.
    results_ = std::move(results);
    showSummary(*summary_, *summaryNotes_, results_->results.summary, results_->unit);
    drawHistogram(*histogram_, results_);
    drawStillPlaying(*stillPlaying_, results_);
    drawFan(*fan_, results_);
    saveRecords_->setEnabled(true);
    // The status goes back to the heading of what was played.
    showEnd(heading_);
}

void AnalysisView::chooseFileAndSaveRecords()
{
    const QString path = chooseFile(this, FileChoice::SaveRecords,
                                    QDir::home().filePath(QStringLiteral("sessions.csv")));
    if (!path.isEmpty())
        saveRecords(path);
}

bool AnalysisView::saveRecords(const QString& path)
{
    // There is nothing to save while a run goes on or after a cancel, so this returns false
    // without a warning.
    if (!results_)
        return false;
    // QSaveFile writes to a temporary file and replaces `path` only on commit(). A short write or
    // any failure leaves an existing file as it was, and the destructor discards the temporary
    // file.
    QSaveFile file(path);
    const std::string& bytes = results_->records;
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
            static_cast<qint64>(bytes.size()) &&
        file.commit())
        return true;
    // errorString() tells whether opening, writing or committing failed.
    showWarning(
        this,
        QStringLiteral("Could not write the records to '%1': %2").arg(path, file.errorString()));
    return false;
}

} // namespace quendrilo::ui
