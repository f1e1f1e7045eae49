#pragma once

#include "run/run.h"

#include <QObject>

class QCheckBox;
class QSpinBox;

namespace quendrilo::ui {

// The window's settings of the run: the pairs followed and their stop-loss
// limits. It holds them, binds the six controls that show and change them
// (CheckBox1 to CheckBox3, SpinEdit2 to SpinEdit4), and says when they
// change. The pipeline, the journal and the views read them here, never
// from the controls.
class PairSettings : public QObject {
    Q_OBJECT

public:
    // Who changed the settings.
    enum class Cause {
        Player, // a tick or a limit changed on its control
        Run,    // a run's settings put on screen (a resumed or opened run)
    };
    Q_ENUM(Cause)

    PairSettings(const PerPair<QCheckBox*>& follow, const PerPair<QSpinBox*>& stopLoss,
                 QObject* parent);

    const Settings& settings() const { return settings_; }
    // Pair p: 1 black/red, 2 high/low, 3 even/odd.
    bool follows(std::int32_t p) const { return settings_.follow[p]; }
    std::int32_t stopLoss(std::int32_t p) const { return settings_.stopLoss[p]; }

    // Puts a run's settings on the controls; changed() comes once.
    void show(const Settings& settings);

signals:
    void changed(quendrilo::ui::PairSettings::Cause cause);

private:
    PerPair<QCheckBox*> follow_;
    PerPair<QSpinBox*> stopLoss_;
    Settings settings_;
};

} // namespace quendrilo::ui
