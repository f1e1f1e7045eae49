#pragma once

#include "run/run.h"

class QCheckBox;
class QSpinBox;

namespace quendrilo::ui {

// The window's controls of one even-chance pair: whether it is followed
// (CheckBox1 to CheckBox3) and its stop-loss limit (SpinEdit2 to
// SpinEdit4).
struct PairControls {
    QCheckBox* follow = nullptr;
    QSpinBox* stopLoss = nullptr;
};

// The three pairs' controls, by the pair's number.
using AllPairControls = PerPair<PairControls>;

// The settings the controls show.
Settings settingsOf(const AllPairControls& pairs);
// Makes the controls show `settings`.
void showSettings(const AllPairControls& pairs, const Settings& settings);

} // namespace quendrilo::ui
