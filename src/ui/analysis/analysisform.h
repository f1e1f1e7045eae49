#pragma once

#include "run/run.h"
#include "ui/analysis/analysisrun.h"

#include <QString>
#include <QWidget>

#include <array>
#include <variant>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace quendrilo::ui {

// The settings of the "Analysis" tab, as the command line takes them: what
// to play (a simulation of sessions, entries per session and a seed, or
// recorded spin files cut into sessions), the followed pairs and their
// stop-loss limits, the bankroll, the table's maximum, the target, quitting
// on an alarm, flat betting beside the method (--compare flat), and the
// money value of a unit. A limit of a pair not
// followed is greyed and not passed on. The settings are remembered
// between starts but the seed, fresh at each start, and the pairs, which
// start from the window's.
class AnalysisForm : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisForm(QWidget* parent = nullptr);

    // The pairs and limits the form shows, such as the window's.
    void setPairs(const Settings& settings);
    Settings pairs() const;

    // The options of a run, or what is wrong with the settings.
    std::variant<AnalysisOptions, QString> options() const;

    // Puts a fresh seed in the seed field.
    void newSeed();

    // Reads the remembered settings; writes them.
    void restore();
    void remember() const;

    // The controls, for the tab and its tests.
    QComboBox* mode() const { return mode_; }
    QDoubleSpinBox* sessions() const { return sessions_; }
    QSpinBox* entries() const { return entries_; }
    QLineEdit* seed() const { return seed_; }
    QListWidget* files() const { return files_; }
    QCheckBox* follow(int p) const { return follow_[static_cast<std::size_t>(p - 1)]; }
    QSpinBox* stopLoss(int p) const { return stopLoss_[static_cast<std::size_t>(p - 1)]; }
    QDoubleSpinBox* bankroll() const { return bankroll_; }
    QDoubleSpinBox* tableMax() const { return tableMax_; }
    QDoubleSpinBox* target() const { return target_; }
    QCheckBox* quitOnAlarm() const { return quitOnAlarm_; }
    QCheckBox* compareFlat() const { return compareFlat_; }
    QLineEdit* unit() const { return unit_; }

private:
    void chooseFile();
    void showMode();

    QComboBox* mode_ = nullptr;
    std::array<QWidget*, 2> pages_{}; // what to play: a simulation's, the files'
    QDoubleSpinBox* sessions_ = nullptr;
    QSpinBox* entries_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QListWidget* files_ = nullptr;
    QPushButton* addFile_ = nullptr;
    std::array<QCheckBox*, 3> follow_{};
    std::array<QSpinBox*, 3> stopLoss_{};
    QDoubleSpinBox* bankroll_ = nullptr;
    QDoubleSpinBox* tableMax_ = nullptr;
    QDoubleSpinBox* target_ = nullptr;
    QCheckBox* quitOnAlarm_ = nullptr;
    QCheckBox* compareFlat_ = nullptr;
    QLineEdit* unit_ = nullptr;
};

} // namespace quendrilo::ui
