// Design fonts and the point/pixel conversions of font sizes.
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace platform {

// Builds fonts by pixel height and converts between pixels and points at the fixed design
// resolution, not the screen's. Sizes are set in pixels throughout, so fontPoints() reads back
// what setFontPoints() stored by converting it.
QString designFontFamily() {
    const QString wanted = QStringLiteral("MS Sans Serif");
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (family.isEmpty())
        family = QStringLiteral("Sans Serif");
    return family;
}

QFont designFont(int pixelHeight, bool bold) {
    QFont f(designFontFamily());
    f.setStyleHint(QFont::SansSerif);
    // Qt refuses a pixel size of 0 or less, so 1 is the floor.
    f.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    f.setBold(bold);
    return f;
}

void setDesignFont(QWidget* w, int pixelHeight, bool bold, QColor color) {
    w->setFont(designFont(pixelHeight, bold));
    if (color.isValid()) {
        // Labels, buttons and text fields take their text colour from different palette roles, so
        // all three are set.
        QPalette p = w->palette();
        p.setColor(QPalette::ButtonText, color);
        p.setColor(QPalette::WindowText, color);
        p.setColor(QPalette::Text, color);
        w->setPalette(p);
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        label->adjustSize();
}

// a * b / c rounded half away from zero, for small non-negative sizes.
static int mulDivRounded(int a, int b, int c) {
    const long long num = static_cast<long long>(a) * b;
    // Adds half the divisor before the truncating division: 13 pixels give (2 * 936 + 96) / 192 =
    // 10 points, and 10 points give (2 * 960 + 72) / 144 = 13 pixels.
    const long long q = (2 * num + (num >= 0 ? c : -c)) / (2LL * c);
    return static_cast<int>(q);
}

int pointsFromPixels(int pixels) { return mulDivRounded(pixels, 72, kPixelsPerInch); }
int pixelsFromPoints(int points) { return mulDivRounded(points, kPixelsPerInch, 72); }

int fontPoints(const QWidget* w) {
    const QFont& f = w->font();
    // pixelSize() is -1 for a font whose size was set in points.
    if (f.pixelSize() > 0)
        return pointsFromPixels(f.pixelSize());
    return f.pointSize();
}

void setFontPoints(QWidget* w, int points) {
    QFont f = w->font();
    f.setPixelSize(pixelsFromPoints(points > 0 ? points : 1));
    w->setFont(f);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->adjustSize();
}

} // namespace platform
