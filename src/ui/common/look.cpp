/*
 * Small helpers for the window's look: the pocket colour of a wheel number, a one-role palette
 * change, a control's pixel-sized font, the darkest colour of a palette and a field's palette.
 */
#include "ui/common/look.h"

#include "intake/wheel.h"

#include <QWidget>

namespace quendrilo::ui {

QColor wheelColour(int n)
{
    // Zero is the one green pocket; any other number is red or black as isRed tells.
    if (n == 0)
        return kWheelGreen;
    return isRed(n) ? kWheelRed : kWheelBlack;
}

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

QFont pixelFont(const QFont& face, [[maybe_unused]] const QString& windowsFamily, int pixels,
                bool boldItalic)
{
    QFont f = face;
#ifdef Q_OS_WIN
    // The Windows family is tried first, with the face's own families after it as fallbacks.
    f.setFamilies(QStringList{windowsFamily} + face.families());
#endif
    f.setPixelSize(pixels);
    f.setBold(boldItalic);
    f.setItalic(boldItalic);
    if (boldItalic) {
        // A caption in plain letters: no other font is ever needed for a
        // missing character, so none is looked for.
        f.setStyleStrategy(QFont::NoFontMerging);
    }
    return f;
}

QColor desktopColour(const QPalette& pal)
{
    // Starts from the shadow colour and keeps whichever of the five roles is darker by lightness;
    // a tie keeps the earlier colour.
    QColor darkest = pal.color(QPalette::Shadow);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::Dark, QPalette::Window, QPalette::Base}) {
        const QColor c = pal.color(role);
        if (c.lightness() < darkest.lightness())
            darkest = c;
    }
    return darkest;
}

QPalette fieldPalette(const QPalette& base, const QColor& colour)
{
    QPalette pal = base;
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Text, Qt::black);
    return pal;
}

} // namespace quendrilo::ui
