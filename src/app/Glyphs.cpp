// Drawn glyphs: simple, legible at 16 by 16 pixels and the same on every platform.
#include "app/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <QPixmap>

namespace {

// Paints each button picture with QPainter when it is asked for and returns it as a QIcon.
// glyphIcon chooses by glyph value: the two flags have their own 24 by 16 functions, while the
// other pictures pass a lambda to drawn, which prepares a 16 by 16 canvas and calls the lambda
// with its painter. page serves the copy and paste pictures. Nothing is kept between calls, and
// QPixmap needs the GUI application object to exist first.
QPixmap flagFrance() {
    QPixmap pm(24, 16);
    QPainter p(&pm);
    p.fillRect(0, 0, 8, 16, QColor(0, 85, 164));
    p.fillRect(8, 0, 8, 16, Qt::white);
    p.fillRect(16, 0, 8, 16, QColor(239, 65, 53));
    p.setPen(Qt::darkGray);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 23 by 15 puts
    // the frame on the last column, 23, and the last row, 15.
    p.drawRect(0, 0, 23, 15);
    return pm;
}

QPixmap flagEngland() {
    QPixmap pm(24, 16);
    pm.fill(QColor(1, 33, 105));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Later layers cover earlier ones: the red lines, 1 wide, leave about one pixel of white on
    // each side of these strokes, 3 wide.
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 0, 24, 16);
    p.drawLine(0, 16, 24, 0);
    p.setPen(QPen(QColor(200, 16, 46), 1));
    p.drawLine(0, 0, 24, 16);
    p.drawLine(0, 16, 24, 0);
    // The frame below lies on whole coordinates, where a smoothed one-pixel line would blur over
    // two pixel rows.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(9, 0, 6, 16, Qt::white);
    p.fillRect(0, 5, 24, 6, Qt::white);
    p.fillRect(10, 0, 4, 16, QColor(200, 16, 46));
    p.fillRect(0, 6, 24, 4, QColor(200, 16, 46));
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 23, 15);
    return pm;
}

QPixmap drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(16, 16);
    // A new pixmap's content is undefined; without this fill the pixels that draw leaves alone
    // would not be transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pm;
}

void page(QPainter& p, QRectF r, QColor fill) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRect(r);
}

} // namespace

// The switch has no default, so a new glyph value needs its own case here; a value without one
// ends at the empty icon below.
QIcon glyphIcon(glyph g) {
    switch (g) {
    case glyph::flagFrance: return QIcon(flagFrance());
    case glyph::flagEngland: return QIcon(flagEngland());
    case glyph::open:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(QColor(120, 90, 0), 1));
            p.setBrush(QColor(240, 200, 80));
            // With smoothing on, a one-pixel line at x = 1.5 covers exactly the pixel column from
            // 1 to 2; at a whole coordinate it would be spread over two columns.
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
            p.setBrush(QColor(255, 225, 120));
            QPolygonF lid{{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}};
            p.drawPolygon(lid);
        }));
    case glyph::save:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(40, 60, 160));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
        }));
    case glyph::help:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 90, 200));
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            p.setPen(Qt::white);
            QFont f;
            f.setPixelSize(12);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        }));
    case glyph::remove:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
        }));
    case glyph::cut:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1.3));
            p.drawLine(QPointF(5, 1), QPointF(10, 10));
            p.drawLine(QPointF(11, 1), QPointF(6, 10));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
            p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
        }));
    case glyph::copy:
        return QIcon(drawn([](QPainter& p) {
            page(p, QRectF(1.5, 1.5, 8, 10), Qt::white);
            page(p, QRectF(6.5, 4.5, 8, 10), Qt::white);
        }));
    case glyph::paste:
        return QIcon(drawn([](QPainter& p) {
            page(p, QRectF(2.5, 2.5, 10, 12), QColor(190, 140, 70));
            page(p, QRectF(5.5, 1.5, 4, 3), QColor(160, 160, 160));
            page(p, QRectF(7.5, 6.5, 7, 8), Qt::white);
        }));
    case glyph::fontDown:
    case glyph::fontUp:
        // Both font glyphs share this drawing, so g is captured to choose the letter size, 13 or 9
        // pixels, and the sign.
        return QIcon(drawn([g](QPainter& p) {
            p.setPen(Qt::black);
            QFont f;
            f.setPixelSize(g == glyph::fontUp ? 13 : 9);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 11, 16), Qt::AlignCenter, QStringLiteral("A"));
            p.drawText(QRectF(9, 0, 7, 14), Qt::AlignCenter, g == glyph::fontUp ? QStringLiteral("+") : QStringLiteral("-"));
        }));
    case glyph::run:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(QColor(0, 128, 0), 2));
            // Arc angles count sixteenths of a degree, counter-clockwise from three o'clock: from
            // 60 degrees over 280 to 340, which leaves a gap of 80 degrees. The arrowhead sits at
            // the 60 degree end.
            p.drawArc(QRectF(2, 2, 12, 12), 60 * 16, 280 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 128, 0));
            p.drawPolygon(QPolygonF{{9, 0}, {15, 3}, {10, 7}});
        }));
    case glyph::back:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 128, 0));
            p.drawPolygon(QPolygonF{{1, 8}, {8, 2}, {8, 6}, {15, 6}, {15, 10}, {8, 10}, {8, 14}});
        }));
    case glyph::ok:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
        }));
    case glyph::add:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
            p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        }));
    case glyph::stop:
        return QIcon(drawn([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 0, 0));
            p.drawRect(QRectF(3, 3, 10, 10));
        }));
    }
    return QIcon();
}
