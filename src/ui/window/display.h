#pragma once

#include "run/undoablerun.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quendrilo::ui {

class CarnetModel;
class LatestLine;
class PairSettings;
class StopLossAlarms;

// The controls the pipeline writes and reads.
struct DisplayControls {
    QPlainTextEdit* spinList = nullptr;           // Memo1
    std::array<QPlainTextEdit*, 3> letterMemos{}; // Memo3 to Memo5, pair by pair
    std::array<QLineEdit*, 6> betFields{};        // Edit7 to Edit12, in that order
    // The pairs followed and the limits, read as each spin is taken.
    const PairSettings* settings = nullptr;
    CarnetModel* carnet = nullptr;
    // Which stop-loss alarms are boxes, and whether a batch goes on.
    StopLossAlarms* alarms = nullptr;
    // Called whenever the window has been brought up to date, for what
    // shows the run beside the fields (once per change, and before a box).
    std::function<void()> shown;
};

// The window as the run's front. What the pipeline reports is gathered
// here and put on screen once per change of the run (show()): one append
// per list, the bet fields as the run left them, and one change for the
// notebook rows written. Before a message box everything gathered is
// shown, so that the player reads the alarm against the window as it
// stands, and the window is told (`beforeBox`), so that it records what is
// on screen: the box may be the last thing the program does.
//
// The capacity stop's close is not done here: the window closes once the
// entry that met the limit is recorded (see TForm1).
class Display final : public RebuildFront {
public:
    Display(QWidget* window, const DisplayControls& controls, std::function<void()> beforeBox);

    // Puts a change of the run on screen: the lines of entries taken back
    // go, those of new entries come, and the bet fields and the notebook
    // show the run as it stands. `entries` are the run's entries after the
    // change.
    void show(const RunChange& change, std::span<const std::int32_t> entries);

    // Puts what the pipeline reported since the last time on screen.
    void flush();

    // Front: what the pipeline reports and reads.
    void message(const std::string& text) override;
    void stopLossAlarms(const PerPair<bool>& due) override;
    bool batchGoesOn() const override;
    void appendSpin(std::int32_t number) override;
    void appendLetters(std::string_view blackRed, std::string_view highLow,
                       std::string_view evenOdd) override;
    void clearBets() override;
    void showStake(std::int32_t p, int which, std::int32_t stake) override;
    void rowWritten(std::int32_t row) override;
    std::int32_t stopLossLimit(std::int32_t p) const override;
    bool follows(std::int32_t p) const override;
    void rebuildStarts(const Run& fresh) override;

private:
    // An even-chance field as the pipeline left it.
    struct BetField {
        std::string text = "0";
        bool bet = false;
    };
    static constexpr std::size_t FIELDS = 6;

    QWidget* window_;
    DisplayControls controls_;
    std::function<void()> beforeBox_;

    std::vector<LatestLine*> lists_; // the lists kept on their latest line
    std::array<BetField, FIELDS> fields_{};
    QString spinLines_;
    std::array<QString, 3> letterLines_;
    int spinLinesShown_ = 0;  // one per entry
    int firstRowWritten_ = 0; // 0: none since the last flush
    int lastRowWritten_ = 0;
};

} // namespace quendrilo::ui
