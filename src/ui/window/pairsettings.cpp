/*
 * Keeps a Settings copy in step with six controls. The constructor reads the controls, then
 * updates the copy on each toggle or value change and emits changed(Player). show writes a run's
 * settings with the controls' signals blocked, reads back what they took, and emits changed(Run)
 * once.
 */
#include "ui/window/pairsettings.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace quendrilo::ui {

PairSettings::PairSettings(const PerPair<QCheckBox*>& follow, const PerPair<QSpinBox*>& stopLoss,
                           QObject* parent)
    : QObject(parent), follow_(follow), stopLoss_(stopLoss)
{
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        settings_.follow[p] = follow_[p]->isChecked();
        settings_.stopLoss[p] = stopLoss_[p]->value();
        // p is captured by value, so each lambda updates its own pair.
        connect(follow_[p], &QCheckBox::toggled, this, [this, p](bool on) {
            settings_.follow[p] = on;
            emit changed(Cause::Player);
        });
        connect(stopLoss_[p], &QSpinBox::valueChanged, this, [this, p](int limit) {
            settings_.stopLoss[p] = limit;
            emit changed(Cause::Player);
        });
    }
}

void PairSettings::show(const Settings& settings)
{
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        // Blocking keeps these lambdas silent, so a run's settings bring one changed(Run) rather
        // than up to six changed(Player).
        const QSignalBlocker quietFollow(follow_[p]);
        const QSignalBlocker quietLimit(stopLoss_[p]);
        follow_[p]->setChecked(settings.follow[p]);
        stopLoss_[p]->setValue(settings.stopLoss[p]);
    }
    // What the controls took: a limit outside their range is brought into it.
    for (std::int32_t p = 1; p <= kPairCount; ++p) {
        settings_.follow[p] = follow_[p]->isChecked();
        settings_.stopLoss[p] = stopLoss_[p]->value();
    }
    emit changed(Cause::Run);
}

} // namespace quendrilo::ui
