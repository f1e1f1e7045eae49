/*
 * Scrolls a list to its last line when follow is called while the list is visible, and on each
 * Show or Resize event, which it sees through an event filter on the list. It is the list's child
 * object.
 */
#include "ui/window/latestline.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace quendrilo::ui {

LatestLine::LatestLine(QPlainTextEdit* list) : QObject(list), list_(list)
{
    list_->installEventFilter(this);
}

void LatestLine::follow()
{
    if (list_->isVisible())
        scroll();
}

void LatestLine::scroll()
{
    QScrollBar* down = list_->verticalScrollBar();
    down->setValue(down->maximum());
}

bool LatestLine::eventFilter(QObject* watched, QEvent* event)
{
    // The event still reaches the list, because the base filter's result is passed on.
    if (watched == list_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        scroll();
    return QObject::eventFilter(watched, event);
}

} // namespace quendrilo::ui
