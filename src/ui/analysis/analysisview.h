#pragma once

#include "run/run.h"
#include "ui/analysis/analysisrun.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace quendrilo::ui {

class AnalysisForm;
class ResultChart;

// The "Analysis" tab: backtests and simulations of the player's own
// settings, played by the library the command line uses, with pictures.
// The settings on the left (AnalysisForm), "Run" (Alt+R) and "Cancel"
// under them with the progress; the results on the right, when a run is
// done: the summary as a table, the histogram of the final totals, the
// sessions still playing and the fan of the total balance (see
// analysischarts.h). "Save records..." writes the records of the run on
// screen, the bytes --csv writes for the same settings.
//
// A run goes on threads below the window's priority (AnalysisRun): the
// window stays responsive. While it runs, and once it was cancelled, no
// result shows; closing the window cancels it.
class AnalysisView : public QWidget {
    Q_OBJECT

public:
    // `windowPairs` gives the pairs and limits the window's controls show,
    // which the tab's start from.
    AnalysisView(std::function<Settings()> windowPairs, QWidget* parent = nullptr);
    ~AnalysisView() override;

    // Starts a run with the settings shown; false, after a warning, if
    // they are wrong, or if a run goes on.
    bool run();
    void cancel();
    bool running() const { return run_->running(); }

    // The run on screen; none while a run goes on, or after a cancel.
    std::shared_ptr<const AnalysisResults> results() const { return results_; }
    // Writes its records to `path`, whole or not at all; false, after a
    // warning, if they could not be written.
    bool saveRecords(const QString& path);

    // The widgets, made the first time the tab shows or is asked for them.
    AnalysisForm& form();
    QTableWidget& summary();
    QLabel& summaryNotes();
    ResultChart& histogram();
    ResultChart& stillPlaying();
    ResultChart& fan();
    QProgressBar& progressBar();
    QPushButton& runButton();
    QPushButton& cancelButton();

signals:
    // A run ended, done, failed or cancelled, and the tab shows its end.
    void runEnded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void chooseFileAndSaveRecords();
    void showProgress(quint64 done, std::optional<quint64> total,
                      std::optional<double> secondsLeft);
    void showResults(std::shared_ptr<const AnalysisResults> results);
    void showEnd(const QString& status);
    // Shows no result: the charts and the table are emptied.
    void clearResults();

    std::function<Settings()> windowPairs_;
    AnalysisRun* run_ = nullptr;
    std::shared_ptr<const AnalysisResults> results_;
    QString heading_; // what the run on screen played

    AnalysisForm* form_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* saveRecords_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QTableWidget* summary_ = nullptr;
    QLabel* summaryNotes_ = nullptr;
    ResultChart* histogram_ = nullptr;
    ResultChart* stillPlaying_ = nullptr;
    ResultChart* fan_ = nullptr;
};

} // namespace quendrilo::ui
