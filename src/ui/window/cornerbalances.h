#pragma once

#include "intake/pairs.h"

#include <QLabel>

namespace quendrilo {
class Engine;
}

namespace quendrilo::ui {

// The money at a glance, in the free corner of the tab bar: the running
// balance of each pair followed (zeros included), by its letters, and
// their total: "N/R −3   E/O 12   Total 9". It fits the room it is given,
// in a smaller face if it must.
class CornerBalances : public QLabel {
    Q_OBJECT

public:
    explicit CornerBalances(QWidget* parent = nullptr);

    // Shows the balances of `engine` for the pairs `followed`.
    void showBalances(const Engine& engine, const PerPair<bool>& followed);
    // The room the tabs leave in their bar.
    void setRoom(const QSize& room);
    // The room, once given: the tab widget lays its corner out by it.
    QSize sizeHint() const override;

    // A pair's name in the corner: its two letters, "N/R".
    static QString pairName(int p);

private:
    void fit();

    int room_ = 0;
};

} // namespace quendrilo::ui
