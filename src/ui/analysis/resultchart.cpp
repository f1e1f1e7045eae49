/*
 * Shows one chart, which the view owns and replaces and deletes on each show(). It keeps a readout
 * function that mouse moves inside the plot area turn into a tooltip. Its context menu offers a
 * single action, saving the view as it looks on screen to a PNG file suggested under the chart's
 * name.
 */
#include "ui/analysis/resultchart.h"

#include "ui/common/filedialogs.h"
#include "ui/common/picturefile.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

namespace quendrilo::ui {

ResultChart::ResultChart(const QString& name, QWidget* parent) : QChartView(parent), name_(name)
{
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ResultChart::show(QChart* chart, Readout readout)
{
    // The old chart is taken before setChart(), which gives up ownership of it without deleting
    // it.
    QChart* old = this->chart();
    setChart(chart);
    delete old;
    readout_ = std::move(readout);
}

QString ResultChart::readoutAt(QPointF value) const
{
    return readout_ ? readout_(value) : QString();
}

void ResultChart::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    // The point goes from the widget to the scene, then into the chart's own coordinates, and
    // finally into data values.
    const QPointF scene = mapToScene(event->position().toPoint());
    if (!chart()->plotArea().contains(scene) || !readout_) {
        QToolTip::hideText();
        return;
    }
    const QPointF value = chart()->mapToValue(chart()->mapFromScene(scene));
    QToolTip::showText(event->globalPosition().toPoint(), readoutAt(value), this);
}

void ResultChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Save as PNG..."));
    // exec() returns null when the menu is dismissed, so nothing is saved.
    if (menu.exec(event->globalPos()) != save)
        return;
    const QString path = chooseFile(this, FileChoice::SaveChart,
                                    QDir::home().filePath(name_ + QStringLiteral(".png")));
    if (!path.isEmpty())
        savePng(path);
}

bool ResultChart::savePng(const QString& path)
{
    // grab() renders the widget at its size on screen.
    const QImage picture = grab().toImage();
    return writePng(this, picture, path);
}

} // namespace quendrilo::ui
