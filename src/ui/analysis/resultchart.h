#pragma once

#include <QChartView>
#include <QPointF>
#include <QString>

#include <functional>

namespace quendrilo::ui {

// A chart of the "Analysis" tab's results: hovering over the plot tells
// the values under the pointer (what `readout` says of the point in the
// chart's values), and the context menu saves the chart as a PNG picture.
class ResultChart : public QChartView {
    Q_OBJECT

public:
    using Readout = std::function<QString(QPointF value)>;

    ResultChart(const QString& name, QWidget* parent = nullptr);

    // Takes a new chart (the old one goes), and what hovering tells.
    void show(QChart* chart, Readout readout);
    // What hovering at `value` tells; empty with nothing drawn.
    QString readoutAt(QPointF value) const;
    // The name the saved picture is suggested with, such as "histogram".
    const QString& name() const { return name_; }

    // Writes the chart to `path` as a PNG picture; false, after a warning
    // that says why, if it could not be written.
    bool savePng(const QString& path);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString name_;
    Readout readout_;
};

} // namespace quendrilo::ui
