/*
 * Runs an update callback at once, or from a single-shot timer when the pause since the last
 * update is not over yet.
 */
#include "ui/common/updatepacer.h"

#include <algorithm>
#include <utility>

namespace quendrilo::ui {

UpdatePacer::UpdatePacer(std::function<void()> update, QObject* parent)
    : QObject(parent), update_(std::move(update))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &UpdatePacer::run);
}

void UpdatePacer::request()
{
    if (timer_.isActive())
        return;
    const qint64 waited = sinceLast_.isValid() ? sinceLast_.nsecsElapsed() : pauseNs();
    if (waited >= pauseNs()) {
        run();
        return;
    }
    // Whole milliseconds, plus one so the timer never fires before the pause ends: a pause of 80
    // ms after 30 ms waited gives 51 ms.
    timer_.start(static_cast<int>((pauseNs() - waited) / 1000000 + 1));
}

void UpdatePacer::cancel()
{
    timer_.stop();
}

void UpdatePacer::run()
{
    timer_.stop();
    QElapsedTimer cost;
    cost.start();
    update_();
    lastCostNs_ = cost.nsecsElapsed();
    sinceLast_.start();
}

qint64 UpdatePacer::pauseNs() const
{
    return std::max<qint64>(qint64(kLeastPauseMs) * 1000000, kCostFactor * lastCostNs_);
}

} // namespace quendrilo::ui
