/*
 * Copies the follow ticks and stop-loss limits, pair 1 to kPairCount, between the window's
 * controls and a Settings value, in either direction.
 */
#include "ui/window/paircontrols.h"

#include <QCheckBox>
#include <QSpinBox>

namespace quendrilo::ui {

Settings settingsOf(const AllPairControls& pairs)
{
    Settings settings;
    for (int p = 1; p <= kPairCount; ++p) {
        settings.follow[p] = pairs[p].follow->isChecked();
        settings.stopLoss[p] = pairs[p].stopLoss->value();
    }
    return settings;
}

void showSettings(const AllPairControls& pairs, const Settings& settings)
{
    for (int p = 1; p <= kPairCount; ++p) {
        pairs[p].follow->setChecked(settings.follow[p]);
        pairs[p].stopLoss->setValue(settings.stopLoss[p]);
    }
}

} // namespace quendrilo::ui
