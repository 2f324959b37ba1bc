// Fonts as the window designs them: character heights in pixels, sizes in points at 96 ppi.
#pragma once
#include <QColor>
#include <QFont>

class QWidget;

namespace platform {

// Pixels per inch the design figures assume; point sizes convert through it.
inline constexpr int kPixelsPerInch = 96;

// "MS Sans Serif" where it is installed, otherwise the system's sans-serif family.
QString designFontFamily();

// The design font at a character height in pixels.
QFont designFont(int pixelHeight, bool bold = false);

// Gives a widget the design font at a pixel height, bold or not, with an optional text colour.
void setDesignFont(QWidget* w, int pixelHeight, bool bold = false, QColor color = QColor());

// Points from pixels and back, rounded half away from zero as the form library does.
int pointsFromPixels(int pixels);
int pixelsFromPoints(int points);

// Font size of a widget in points; changing it keeps the family, weight and colour.
int fontPoints(const QWidget* w);
void setFontPoints(QWidget* w, int points);

} // namespace platform
