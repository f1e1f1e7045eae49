/*
 * Draws the pad's number pictures and the window's wheel icon. PadPictures takes each digit's
 * outline from the font once and builds a number by placing its digits side by side, one advance
 * of '0' apart; number() fills that outline, centred, over the number's wheel colour. icon() hands
 * a copy of the pictures to a PadNumberIcon engine, which redraws the picture for each pixel size
 * asked and keeps only the latest. WheelIcon paints the wheel with painter calls at whatever
 * square fits the rectangle it is given.
 */
#include "ui/table/pictures.h"

#include "intake/wheel.h"
#include "ui/common/look.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace quendrilo::ui {

namespace {

class WheelIcon : public QIconEngine {
public:
    // Every measure scales with size, the shorter side of rect, so a rect that is not square gets
    // the wheel in its top-left square.
    void paint(QPainter* p, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        const double size = std::min(rect.width(), rect.height());
        // Half a pixel in and one pixel smaller, so the antialiased edge of the disc stays inside
        // the rectangle.
        const QRectF outer(rect.x() + 0.5, rect.y() + 0.5, size - 1.0, size - 1.0);
        p->setBrush(QColor(92, 51, 23));
        p->drawEllipse(outer);

        const double m = size * 0.08;
        const QRectF ring = outer.adjusted(m, m, -m, -m);
        constexpr int pockets = kNumberCount;
        // drawPie counts sixteenths of a degree, anticlockwise from three o'clock, so pocket i
        // starts at 90 − span/2 + i·span degrees: pocket 0 is centred at the top and the others
        // follow anticlockwise. The extra sixteenth on each extent overlaps the next pocket, so
        // rounding leaves no seam.
        constexpr double span = 360.0 / pockets;
        for (int i = 0; i < pockets; ++i) {
            // Pocket 0 is green; after it, odd pockets are red and even ones black.
            p->setBrush(i == 0 ? kWheelGreen : (i % 2 == 1 ? kWheelRed : kWheelBlack));
            p->drawPie(ring, static_cast<int>(std::lround((90.0 - span / 2 + i * span) * 16)),
                       static_cast<int>(std::lround(span * 16)) + 1);
        }
        // The green disc is drawn over the pockets' inner ends, and the smaller disc over its
        // middle.
        p->setBrush(kGreen);
        p->drawEllipse(ring.center(), size * 0.27, size * 0.27);
        p->setBrush(QColor(212, 175, 55));
        p->drawEllipse(ring.center(), size * 0.09, size * 0.09);
        // The ball sits at 45 degrees, 0.8 of the ring's radius from its centre; its y is
        // subtracted because screen y grows downward.
        const double a = std::numbers::pi / 4;
        const double r = ring.width() / 2 * 0.8;
        p->setBrush(kYellow);
        p->drawEllipse(
            QPointF(ring.center().x() + r * std::cos(a), ring.center().y() - r * std::sin(a)),
            size * 0.07, size * 0.07);
        p->restore();
    }

    QIconEngine* clone() const override { return new WheelIcon; }
};

// A pad number's icon: its picture drawn for the size asked, which is the
// picture's size times the screen's pixel ratio; the last one is kept.
class PadNumberIcon : public QIconEngine {
public:
    PadNumberIcon(std::shared_ptr<const PadPictures> pictures, int n)
        : pictures_(std::move(pictures)), n_(n)
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Only the size decides whether the kept pixmap is reused; mode and state are ignored, so
        // each mode shows the same picture.
        if (last_.size() != size) {
            // Example: number 5 is 19 high, so a request 38 high gives a ratio of 2; the 19 is 20
            // high, so 40 gives 2 as well.
            const qreal ratio = qreal(size.height()) / PadPictures::size(n_).height();
            last_ = pictures_->number(n_, ratio);
            // The icon gives the ratio of the size it was asked for.
            last_.setDevicePixelRatio(1.0);
        }
        return last_;
    }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A painter without a device draws at ratio 1.
        const qreal ratio = p->device() ? p->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        // With the ratio set, drawPixmap covers rect in logical pixels, not in the pixmap's device
        // pixels.
        pm.setDevicePixelRatio(ratio);
        p->drawPixmap(rect.topLeft(), pm);
    }

    // The clone shares the same pictures but starts with nothing kept.
    QIconEngine* clone() const override { return new PadNumberIcon(pictures_, n_); }

private:
    std::shared_ptr<const PadPictures> pictures_;
    int n_;
    QPixmap last_;
};

} // namespace

// The advance of '0' is the step between any two digits of a number.
PadPictures::PadPictures(const QFont& font) : advance_(QFontMetricsF(font).horizontalAdvance('0'))
{
    // Each digit's path has its baseline at y 0; number() centres by the bounding box, so the
    // baseline never needs placing.
    for (int d = 0; d < 10; ++d)
        digits_[static_cast<std::size_t>(d)].addText(0, 0, font, QString::number(d));
}

QPainterPath PadPictures::outline(int n) const
{
    QPainterPath path;
    const QString text = QString::number(n);
    // Example: 27 is the 2's path at x 0 plus the 7's path moved right by advance_.
    for (qsizetype i = 0; i < text.size(); ++i)
        path.addPath(digits_[static_cast<std::size_t>(text[i].digitValue())].translated(
            advance_ * static_cast<double>(i), 0));
    return path;
}

QSize PadPictures::size(int n)
{
    return {19, n == 19 ? 20 : 19};
}

QPixmap PadPictures::number(int n, qreal ratio) const
{
    const QSize logical = size(n);
    // The pixmap holds logical × ratio device pixels; setting the ratio lets the painter below
    // work in logical pixels.
    QPixmap pm(logical * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(wheelColour(n));
    QPainterPath number = outline(n);
    const QRectF box = number.boundingRect();
    // The centring shift is rounded to whole pixels, so the unsmoothed fill lands on the pixel
    // grid.
    number.translate(std::round(logical.width() / 2.0 - box.center().x()),
                     std::round(logical.height() / 2.0 - box.center().y()));
    QPainter p(&pm);
    // Filled crisp: a picture this small reads better without soft edges;
    // filled twice, half a pixel apart, for a heavier stroke.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(number, kYellow);
    p.fillPath(number.translated(0.5, 0), kYellow);
    return pm;
}

QIcon PadPictures::icon(int n) const
{
    // make_shared copies *this, so each icon keeps its own pictures alive after this PadPictures
    // is gone.
    return QIcon(new PadNumberIcon(std::make_shared<const PadPictures>(*this), n));
}

QIcon wheelIcon()
{
    return QIcon(new WheelIcon);
}

} // namespace quendrilo::ui
