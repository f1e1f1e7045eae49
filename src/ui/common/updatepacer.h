#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace quendrilo::ui {

// Puts a view of the run on screen once per change, at once, unless changes
// come faster than that: then the next update waits until a pause of a few
// times the last update's cost, and at least 50 ms, has passed since the
// last one, and shows the run as it stands by then. A click shows at once;
// a flood of changes (a script, a held key, a benchmark) is shown at most
// 20 times a second, costs the view a bounded share of the time, and the
// view is never more than that pause behind.
class UpdatePacer : public QObject {
    Q_OBJECT

public:
    // `update` draws the view; it runs on the window's thread.
    explicit UpdatePacer(std::function<void()> update, QObject* parent = nullptr);

    // The view is out of date: draws it now, or once the pause is over.
    void request();
    // Drops an update that waits (the view was hidden, or drawn otherwise).
    void cancel();
    // Time the view spent putting the last update on screen after it ran
    // (its painting, which comes later): it counts in the update's cost.
    void spent(qint64 ns) { lastCostNs_ += ns; }

    // The pause is this many times the last update's cost.
    static constexpr int kCostFactor = 4;
    static constexpr int kLeastPauseMs = 50;

private:
    void run();
    qint64 pauseNs() const;

    std::function<void()> update_;
    QTimer timer_;
    QElapsedTimer sinceLast_; // since the last update ended; invalid before the first
    qint64 lastCostNs_ = 0;
};

} // namespace quendrilo::ui
