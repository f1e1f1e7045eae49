#pragma once

#include <QObject>

#include <functional>

class QTableView;

namespace quendrilo::ui {

// Keeps the notebook's grid on the latest row written: after each change
// of the run the grid scrolls, up or down and never sideways, until that
// row shows (once the grid shows, if it is hidden then), and Ctrl+End goes
// to that row rather than to the grid's last, empty one.
class LatestRow : public QObject {
public:
    // `lastRow` gives the model row last written, or -1 when none is.
    LatestRow(QTableView* grid, std::function<int()> lastRow);

    // The run changed.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scroll();

    QTableView* grid_;
    std::function<int()> lastRow_;
    bool pending_ = false;
};

} // namespace quendrilo::ui
