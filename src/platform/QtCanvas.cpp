// Rectangles and ellipses on a TImage's picture with QPainter.
#include "platform/QtCanvas.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>

#include "platform/Controls.h"
#include "platform/SceneImage.h"

namespace platform {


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

colour QtCanvas::shownColour(colour c) const
{
    if (!(c == colours::buttonFace)) return c;
    const QColor face = image_->palette().color(QPalette::Button);
    return colour{static_cast<unsigned char>(face.red()), static_cast<unsigned char>(face.green()),
                  static_cast<unsigned char>(face.blue())};
}

QColor QtCanvas::toQColor(colour c) { return QColor(c.red, c.green, c.blue); }

void QtCanvas::setBrushColour(colour c) { brushColour_ = shownColour(c); }

void QtCanvas::setBrushStyle(brushStyle) {}   // every fill is solid

void QtCanvas::setPenColour(colour c) { penColour_ = shownColour(c); }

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

void QtCanvas::draw(const shape& s)
{
    fitPicture();
    QImage& picture = image_->Picture();
    QPainter p(&picture);
    paintShape(p, s, picture.width(), picture.height());
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    draw({shapeKind::rectangle, x1, y1, x2, y2, brushColour_, penColour_, {}, 0, textAnchor::start, false});
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    draw({shapeKind::ellipse, x1, y1, x2, y2, brushColour_, penColour_, {}, 0, textAnchor::start, false});
}

void QtCanvas::line(int x1, int y1, int x2, int y2)
{
    draw({shapeKind::line, x1, y1, x2, y2, brushColour_, penColour_, {}, 0, textAnchor::start, false});
}

void QtCanvas::text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright)
{
    draw({shapeKind::text, x, y, x, y, brushColour_, penColour_, s, size, anchor, upright});
}

void QtCanvas::showScene(const scene& s, std::size_t count)
{
    fitPicture();
    QImage& picture = image_->Picture();
    picture.fill(toQColor(s.background));
    QPainter p(&picture);
    const std::size_t n = count < s.shapes.size() ? count : s.shapes.size();
    for (std::size_t i = 0; i < n; ++i) paintShape(p, s.shapes[i], picture.width(), picture.height());
    p.end();
    image_->repaintNow();
}

int QtCanvas::clientWidth() const { return image_->ClientWidth(); }

int QtCanvas::clientHeight() const { return image_->ClientHeight(); }

void QtCanvas::repaint() { image_->repaintNow(); }

} // namespace platform
