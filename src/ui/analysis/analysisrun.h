#pragma once

#include "backtest/job.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

class QTimer;

namespace quendrilo::ui {

// What the "Analysis" tab plays: a simulation or a backtest of spin files.
using AnalysisOptions = std::variant<backtest::SimulateOptions, backtest::BacktestOptions>;

// What a finished run leaves: the library's results, with the figures per
// entry, and its records, the bytes --csv writes for the same options.
struct AnalysisResults {
    backtest::Results results;
    std::string records;
    std::optional<backtest::MoneyUnit> unit;
};

// One backtest or simulation at a time, played by the library on a thread
// this object owns and the library's workers, at a priority below the
// window's; the window's thread never waits for it. Its progress is read
// every 100 ms while it runs; its end comes to the window's thread as
// finished() or failed(); a cancelled run says cancelled() and leaves
// nothing. Destroying it cancels the run and waits for its threads.
class AnalysisRun : public QObject {
    Q_OBJECT

public:
    explicit AnalysisRun(QObject* parent = nullptr);
    ~AnalysisRun() override;

    // Starts a run; false if one runs already.
    bool start(const AnalysisOptions& options);
    // Asks the run to stop; cancelled() follows once its threads are done.
    void cancel();
    // A run was started and has not said how it ended.
    bool running() const { return running_; }

signals:
    // Sessions done, of `total` when it is known; seconds left, when they
    // can be told.
    void progress(quint64 done, std::optional<quint64> total, std::optional<double> secondsLeft);
    void finished(std::shared_ptr<const quendrilo::ui::AnalysisResults> results);
    void failed(const QString& message);
    void cancelled();

private:
    // What the run's thread keeps besides the outcome.
    struct Kept {
        std::string records;
        std::optional<backtest::MoneyUnit> unit;
    };

    void poll();
    void ended(backtest::Outcome outcome, Kept kept);
    void join();

    std::unique_ptr<backtest::RunControl> control_;
    std::thread thread_;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    bool running_ = false;
};

// Lowers the calling thread's priority below the window's.
void lowerThisThread();

} // namespace quendrilo::ui
