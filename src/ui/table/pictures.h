#pragma once

#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace quendrilo::ui {

// The pictures of the number pad: each number in yellow on its colour on
// the wheel (red, black, or green for the zero), 19 by 19 pixels, 19 by 20
// for the 19. They are drawn in the window's own font (one face fewer to
// load when the window opens), put together from the outlines of the ten
// digits, each taken once.
class PadPictures {
public:
    explicit PadPictures(const QFont& font);

    // The size of number n's picture, in the window's pixels.
    static QSize size(int n);
    // The picture of number n, 0 to 36, drawn for a screen of `ratio`
    // device pixels to the window's pixel.
    QPixmap number(int n, qreal ratio = 1.0) const;
    // Number n's picture as an icon, drawn anew for the pixels of every
    // screen it shows on, so that it stays sharp at any scale.
    QIcon icon(int n) const;

private:
    QPainterPath outline(int n) const;

    qreal advance_;
    std::array<QPainterPath, 10> digits_;
};

// The window's icon: a small wheel, red and black pockets round a green
// zero, with the yellow ball in one of them, drawn at whatever size the
// desktop asks for, when it asks.
QIcon wheelIcon();

} // namespace quendrilo::ui
