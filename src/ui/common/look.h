#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace quendrilo::ui {

// The window's colours: the named colours of the table, and the grid's.
inline const QColor kTeal(0, 128, 128);
inline const QColor kGreen(0, 128, 0);
inline const QColor kYellow(255, 255, 0);
inline const QColor kRed(255, 0, 0);

// The pockets of the wheel: the red numbers, the black ones, the zero.
inline const QColor kWheelRed(237, 28, 36);
inline const QColor kWheelBlack(0, 0, 0);
inline const QColor kWheelGreen(34, 177, 76);

// The colour of number n's pocket on the wheel, n from 0 to 36.
QColor wheelColour(int n);

inline const QColor kGridCell(0xFB, 0xF7, 0xF8);
inline const QColor kGridAlternate(0xFF, 0xE8, 0xEF);
inline const QColor kGridFixed(0xC1, 0xE3, 0xFD);

// Sets one colour of a widget's palette.
void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c);

// A control's font: `windowsFamily` on Windows, where it is at home; on
// other desktops the window's own face, whose first choice, Liberation
// Sans, is drawn to Arial's measures. Asking for a family the desktop does
// not have would only cost a search through every installed font for a
// stand-in, and every new face costs its loading when the window opens.
QFont pixelFont(const QFont& face, const QString& windowsFamily, int pixels,
                bool boldItalic = false);

// The colour of the desktop's background, for the black box: the darkest
// colour of the palette, black on a light desktop.
QColor desktopColour(const QPalette& pal);

// A field's look: black text on the field's colour.
QPalette fieldPalette(const QPalette& base, const QColor& colour);

} // namespace quendrilo::ui
