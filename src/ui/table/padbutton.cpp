/*
 * Paints an ordinary tool button, then, only while it has keyboard focus, a white frame
 * kFocusFrame pixels wide inside its edges, drawn as four filled strips.
 */
#include "ui/table/padbutton.h"

#include <QPainter>

namespace quendrilo::ui {

PadButton::PadButton(QWidget* parent) : QToolButton(parent)
{
    // Tab focus only, so a mouse click does not move the frame.
    setFocusPolicy(Qt::TabFocus);
}

void PadButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QRect r = rect();
    const int f = kFocusFrame;
    p.drawRect(0, 0, r.width(), f);
    p.drawRect(0, r.height() - f, r.width(), f);
    p.drawRect(0, f, f, r.height() - 2 * f);
    p.drawRect(r.width() - f, f, f, r.height() - 2 * f);
}

} // namespace quendrilo::ui
