// Rectangles and ellipses on a TImage's picture with QPainter.
#include "platform/QtCanvas.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>

#include "platform/Controls.h"

namespace platform {

namespace {

// QPainter works on ints internally; coordinates far outside the picture are brought to just
// outside it, which leaves what shows unchanged.
int clampTo(int v, int size) { return std::clamp(v, -16, size + 16); }

} // namespace

QtCanvas::QtCanvas(TImage& image, bool ownsImage) : image_(&image), owns_(ownsImage) {}

QtCanvas::~QtCanvas()
{
    if (owns_) delete image_;
}

TImage* QtCanvas::release()
{
    owns_ = false;
    return image_;
}

QColor QtCanvas::toQColor(colour c) const
{
    if (c == colours::buttonFace) return image_->palette().color(QPalette::Button);
    return QColor(c.red, c.green, c.blue);
}

void QtCanvas::setBrushColour(colour c) { brush_ = toQColor(c); }

void QtCanvas::setBrushStyle(brushStyle) {}   // every fill is solid

void QtCanvas::setPenColour(colour c) { pen_ = toQColor(c); }

void QtCanvas::fitPicture()
{
    const QSize size = QSize(image_->ClientWidth(), image_->ClientHeight()).expandedTo(QSize(1, 1));
    QImage& picture = image_->Picture();
    if (picture.size() == size) return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, picture);
    p.end();
    picture = grown;
}

QRect QtCanvas::clippedArea(int x1, int y1, int x2, int y2)
{
    fitPicture();
    const QImage& picture = image_->Picture();
    const int left = clampTo(std::min(x1, x2), picture.width());
    const int right = clampTo(std::max(x1, x2), picture.width());
    const int top = clampTo(std::min(y1, y2), picture.height());
    const int bottom = clampTo(std::max(y1, y2), picture.height());
    if (right <= left || bottom <= top) return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    const QRect area = clippedArea(x1, y1, x2, y2);
    if (area.isEmpty()) return;
    QPainter p(&image_->Picture());
    // The pen draws the outermost columns and rows of the area.
    p.fillRect(area, brush_);
    p.setPen(QPen(pen_, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.left(), area.top(), area.width() - 1, area.height() - 1);
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    const QRect area = clippedArea(x1, y1, x2, y2);
    if (area.isEmpty()) return;
    QPainter p(&image_->Picture());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(pen_, 1));
    p.setBrush(brush_);
    p.drawEllipse(area);
}

int QtCanvas::clientWidth() const { return image_->ClientWidth(); }

int QtCanvas::clientHeight() const { return image_->ClientHeight(); }

void QtCanvas::repaint() { image_->repaintNow(); }

} // namespace platform
