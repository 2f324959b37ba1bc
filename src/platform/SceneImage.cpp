// Painting shapes with QPainter, without antialiasing, on whole pixels.
#include "platform/SceneImage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

using namespace quarvane;

namespace platform {

namespace {

QColor toQColor(colour c) { return QColor(c.red, c.green, c.blue); }

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void paintText(QPainter& painter, const shape& s)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // QFont accepts only a positive pixel size, so zero or a negative size falls back to 11.
    font.setPixelSize(s.size > 0 ? s.size : 11);
    painter.setFont(font);
    painter.setPen(QPen(toQColor(s.pen), 1));
    const QString text = fromUtf8(s.text);
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    // Offset along the baseline from the anchor point: a text 40 pixels wide starts at 0, -20 or
    // -40 for start, middle or end.
    const int shift = s.anchor == textAnchor::start ? 0 : (s.anchor == textAnchor::middle ? -advance / 2 : -advance);
    painter.save();
    // With the origin moved to the anchor, the rotation turns the text about that point and shift
    // still runs along its baseline, upwards when upright. The restore keeps both from reaching
    // the next shape.
    painter.translate(s.x1, s.y1);
    if (s.upright) painter.rotate(-90);
    painter.drawText(shift, 0, text);
    painter.restore();
}

} // namespace

void paintUnclipped(QPainter& painter, const shape& s, int width, int height);

void paintShape(QPainter& painter, const shape& s, int width, int height)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (s.clipped) {
        if (s.clip.isEmpty()) return;
        // A QRect built from two points includes both, while the clip excludes its right and
        // bottom: 10 to 20 covers pixels 10 to 19.
        painter.setClipRect(QRect(QPoint(s.clip.left, s.clip.top), QPoint(s.clip.right - 1, s.clip.bottom - 1)));
    }
    paintUnclipped(painter, s, width, height);
    // The same painter goes on to the next shape, which must not inherit this clip.
    if (s.clipped) painter.setClipping(false);
}

void paintUnclipped(QPainter& painter, const shape& s, int width, int height)
{
    switch (s.kind) {
    case shapeKind::rectangle: {
        const pixelArea a = areaOf(s, width, height);
        if (a.isEmpty()) return;
        const QRect area(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1));
        painter.fillRect(area, toQColor(s.brush));
        // The pen draws the outermost columns and rows of the area.
        painter.setPen(QPen(toQColor(s.pen), 1));
        // Without this, drawRect would fill again with the brush an earlier ellipse left in the
        // painter.
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one column and row more than the size given: for pixels 10 to
        // 19 the width passed is 9.
        painter.drawRect(area.left(), area.top(), area.width() - 1, area.height() - 1);
        return;
    }
    case shapeKind::ellipse: {
        const pixelArea a = areaOf(s, width, height);
        if (a.isEmpty()) return;
        painter.setPen(QPen(toQColor(s.pen), 1));
        painter.setBrush(toQColor(s.brush));
        painter.drawEllipse(QRect(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1)));
        return;
    }
    case shapeKind::line: {
        const pixelArea a = areaOf(s, width, height);
        painter.setPen(QPen(toQColor(s.pen), 1));
        // The area has its sides sorted, so the line's direction is put back here: (30,5) to
        // (10,25) runs from right, top to left, bottom. Taking left, top to right, bottom would
        // mirror such a diagonal.
        const int x1 = s.x1 <= s.x2 ? a.left : a.right, x2 = s.x1 <= s.x2 ? a.right : a.left;
        const int y1 = s.y1 <= s.y2 ? a.top : a.bottom, y2 = s.y1 <= s.y2 ? a.bottom : a.top;
        painter.drawLine(x1, y1, x2, y2);
        return;
    }
    case shapeKind::text:
        paintText(painter, s);
        return;
    }
}

QImage sceneImage(const scene& s, std::size_t count)
{
    // A QImage without width or height is null and cannot be painted on, hence the minimum of one
    // pixel.
    QImage picture(QSize(s.width, s.height).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(toQColor(s.background));
    QPainter painter(&picture);
    const std::size_t n = count < s.shapes.size() ? count : s.shapes.size();
    for (std::size_t i = 0; i < n; ++i) paintShape(painter, s.shapes[i], picture.width(), picture.height());
    // The painter must let go of the picture before it is returned.
    painter.end();
    return picture;
}

bool writePng(const scene& s, const std::string& path)
{
    return sceneImage(s).save(QString::fromStdString(path), "PNG");
}

} // namespace platform
