/*
 * Plays one run at a time on a std::thread this object owns, so the window's thread only starts
 * it, polls it and receives its end. start() makes a fresh RunControl that the thread and poll()
 * share, and a timer firing every 100 ms turns that control's counters into progress(). The thread
 * posts its outcome back as a queued call to ended(), which joins the thread, stops the timer and
 * emits finished(), failed() or cancelled(). The destructor cancels through the same control and
 * joins, so no thread outlives the object.
 */
#include "ui/analysis/analysisrun.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <type_traits>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quendrilo::ui {

// The run's thread calls this first, and the library calls it on each of its workers through
// Watch::workerStarted. A nice value of 10 is above the usual 0, so the thread gets less of the
// processor than the window's.
void lowerThisThread()
{
#ifdef Q_OS_LINUX
    // On Linux a thread's nice value is its own: QThread's priorities mean
    // nothing to the ordinary scheduler.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

AnalysisRun::AnalysisRun(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &AnalysisRun::poll);
}

AnalysisRun::~AnalysisRun()
{
    // Without the cancel, the join below would wait for the whole run to play out.
    if (control_)
        control_->cancel();
    join();
}

void AnalysisRun::join()
{
    if (thread_.joinable())
        thread_.join();
}

bool AnalysisRun::start(const AnalysisOptions& options)
{
    if (running_)
        return false;
    join(); // the thread of the last run has posted its end already
    running_ = true;
    control_ = std::make_unique<backtest::RunControl>();
    clock_.start();
    timer_->start();
    backtest::RunControl* control = control_.get();
    // The raw control pointer stays valid for the thread's whole life, because control_ is
    // replaced only by the next start(), and only after join().
    thread_ = std::thread([this, options, control] {
        lowerThisThread();
        // Kept and the outcome sit behind shared pointers, so the posted lambda copies pointers
        // rather than the records, and ended() can move them out.
        auto kept = std::make_shared<Kept>();
        const files::Sink records = [&kept](std::string_view piece) {
            kept->records.append(piece);
            return true;
        };
        backtest::Watch watch;
        watch.records = &records;
        watch.perEntry = true;
        watch.control = control;
        watch.workerStarted = lowerThisThread;
        auto outcome = std::make_shared<backtest::Outcome>(std::visit(
            [&](const auto& o) -> backtest::Outcome {
                kept->unit = o.common.unit;
                using O = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<O, backtest::SimulateOptions>)
                    return backtest::playSimulation(o, o.seed.value_or(0), watch);
                else
                    return backtest::playBacktest(
                        o, [](char*, std::size_t) -> std::ptrdiff_t { return 0; }, watch);
            },
            options));
        // Posted to the window's thread; dropped if this object is gone.
        QMetaObject::invokeMethod(
            this, [this, outcome, kept] { ended(std::move(*outcome), std::move(*kept)); },
            Qt::QueuedConnection);
    });
    return true;
}

void AnalysisRun::cancel()
{
    if (running_ && control_)
        control_->cancel();
}

void AnalysisRun::poll()
{
    if (!running_ || !control_)
        return;
    const quint64 done = control_->sessionsDone();
    const std::optional<std::uint64_t> total = control_->sessionsTotal();
    // The library's own share wins. Otherwise the share is sessions done over total, so 250 of
    // 1000 gives 0.25.
    std::optional<double> share = control_->shareDone();
    if (!share && total && *total > 0)
        share = static_cast<double>(done) / static_cast<double>(*total);
    std::optional<double> left;
    // No estimate is made below a thousandth done, where dividing by the share would blow up. For
    // example, 20 s elapsed at a share of 0.25 gives 20 × 0.75 / 0.25 = 60 s left.
    if (share && *share > 0.001)
        left = static_cast<double>(clock_.elapsed()) / 1000.0 * (1 - *share) / *share;
    emit progress(done, total ? std::optional<quint64>(*total) : std::nullopt, left);
}

void AnalysisRun::ended(backtest::Outcome outcome, Kept kept)
{
    // The thread posted this call as its last step, so the join returns promptly.
    join();
    timer_->stop();
    running_ = false;
    if (auto* r = std::get_if<backtest::Results>(&outcome)) {
        emit finished(std::make_shared<const AnalysisResults>(
            AnalysisResults{std::move(*r), std::move(kept.records), kept.unit}));
    } else if (auto* f = std::get_if<backtest::Failure>(&outcome)) {
        emit failed(QString::fromStdString(f->message));
    } else {
        // Any outcome that is neither results nor a failure is reported as a cancel.
        emit cancelled();
    }
}

} // namespace quendrilo::ui
