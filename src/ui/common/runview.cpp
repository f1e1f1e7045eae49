/*
 * Builds a tab's widgets lazily and paces its redraws: changed marks the view stale and asks the
 * pacer while the view shows; showing the view builds and draws it at once.
 */
#include "ui/common/runview.h"

#include "ui/common/updatepacer.h"

namespace quendrilo::ui {

RunView::RunView(QWidget* parent)
    : QWidget(parent), pacer_(new UpdatePacer([this] { redraw(); }, this))
{
}

RunView::~RunView() = default;

void RunView::changed()
{
    stale_ = true;
    if (built_ && isVisible())
        pacer_->request();
}

void RunView::bringUpToDate()
{
    if (!built_) {
        build();
        built_ = true;
    }
    if (stale_) {
        // A pending paced update would only redraw a second time, so it is dropped.
        pacer_->cancel();
        redraw();
    }
}

void RunView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    bringUpToDate();
}

void RunView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // What waits is done when the view shows again.
    pacer_->cancel();
}

void RunView::redraw()
{
    stale_ = false;
    refresh();
}

} // namespace quendrilo::ui
