#pragma once

#include "backtest/draw.h"
#include "run/undoablerun.h"
#include "ui/window/pairsettings.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class QAction;

namespace Ui {
class TForm1;
}

namespace quendrilo::ui {

class AlarmBanner;
class AnalysisView;
class BalanceChart;
class CarnetModel;
class CornerBalances;
class Display;
class FileCommands;
class JournalKeeper;
class KeyboardEntry;
class SiteWeb;
class StatsView;
class StopLossAlarms;

// The main window: number pad, random batch, bet fields, spin list, letter
// memos, stop-loss limits, browser choice and the notebook, with undo and
// redo, keyboard entry, the journal and the file commands, the stop-loss
// alarm's mode and the balances in the tab bar's corner; two views of the
// run, its statistics ("Stats") and its balances ("Chart"); and the
// backtests and simulations of the player's settings ("Analysis"). It owns
// the run with its entries (UndoableRun) and wires the parts that do the
// rest: every entry goes through Run::SETTEXT with the window's Display as
// the run's front; the pairs followed and the limits are held by
// PairSettings, the journal is kept by a JournalKeeper, the files by
// FileCommands, "SiteWeb" by SiteWeb, the typed numbers by KeyboardEntry.
//
// Every view of the run follows one notification, runChanged(), sent once
// per click, random batch, typed number, undo, redo and load, when the run,
// its entries and its journal are up to date.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // One entered spin, 0 to 36, through the whole pipeline, then shown:
    // what a click on its pad button does.
    void SETTEXT(std::int32_t NUM);
    // Entries made as one action, as a random batch makes them.
    void enterSpins(std::span<const std::int32_t> numbers);

    // Takes back the last entry (Ctrl+Z), puts back the last one taken back
    // (Ctrl+Shift+Z, Ctrl+Y); false when there is none. No alarm is raised.
    bool undo();
    bool redo();

    const UndoableRun& undoableRun() const { return undoable_; }
    const Run& run() const { return undoable_.run(); }
    const CarnetModel& carnetModel() const { return *carnetModel_; }
    // The journal of this run; empty until its first entry.
    QString journalPath() const;

    // The "Analysis" tab: backtests and simulations of the player's settings.
    AnalysisView& analysis() { return *analysis_; }

    // Open spins, resume the last session, save spins, export the notebook.
    FileCommands& fileCommands() { return *fileCommands_; }
    // "SiteWeb" and its browsers.
    SiteWeb& siteWeb() { return *siteWeb_; }

    // Says, once, that the last run of an earlier start met the capacity
    // stop, which closed its window, and how to go on from it; nothing if
    // it did not. The program calls it once its window shows.
    void tellOfTheLastRun();

signals:
    // The run changed. A view of the run (the lists, the bet fields, the
    // notebook, the journal, any tab added later) connects here and reads
    // undoableRun().entries() and run() again; it keeps no reference
    // into the run, which a rebuild replaces. `change` says which entries
    // stayed as they were, for views that update only what is new.
    void runChanged(const quendrilo::RunChange& change);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Click handlers. SpeedButtonNClick(N) serves SpeedButton1Click to
    // SpeedButton37Click: button N enters N, button 37 enters the zero.
    void SpeedButtonNClick(int N);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    void FormCreate();
    void CLTEXTDC();

    // What the window is made of, in the order it is put together.
    void setUpFace();
    void setUpPlace();
    void setUpLook();
    void setUpPad();
    void setUpGrid();
    void setUpSettings();
    void setUpDisplay();
    void setUpFiles();
    void setUpViews();
    void setUpAlarms();
    void setUpButtons();
    void setUpKeyboard();
    void setUpCommands();

    void fitAnalysis();
    void keepInsideScreen();
    // The banner and the balances in the corner, as the run stands.
    void showAtAGlance();

    // Announces a change of the run, then closes the window if the change
    // met the capacity stop.
    void changed(const RunChange& change);
    // The pairs followed or a limit changed.
    void settingsChanged(PairSettings::Cause cause);
    // Makes the journal hold the run's entries and settings as they stand.
    void journalRun();

    std::unique_ptr<::Ui::TForm1> ui_;
    UndoableRun undoable_;
    PairSettings* settings_ = nullptr;
    CarnetModel* carnetModel_ = nullptr;
    std::unique_ptr<StopLossAlarms> alarms_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<JournalKeeper> journal_;
    std::unique_ptr<KeyboardEntry> keyboard_;
    std::unique_ptr<FileCommands> fileCommands_;
    std::unique_ptr<SiteWeb> siteWeb_;
    AlarmBanner* banner_ = nullptr;
    CornerBalances* corner_ = nullptr;
    StatsView* statsView_ = nullptr;
    BalanceChart* balanceChart_ = nullptr;
    AnalysisView* analysis_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    bool placed_ = false;
    // While the "Analysis" tab shows in the room it grew the window to:
    // the window's place and size before, and where it was grown to. The
    // tab grows the window no more once the player has sized it there.
    struct AnalysisRoom {
        QRect before;
        QPoint grownAt;
        QSize grownTo;
    };
    std::optional<AnalysisRoom> analysisRoom_;
    bool analysisSizedByPlayer_ = false;
    // The spins of "RND": drawn as a simulation draws them, from one
    // generator seeded from the clock when the window opens.
    backtest::SessionDraw random_;
};

} // namespace quendrilo::ui
