// Rectangles and ellipses on a TImage's picture with QPainter.
#include "platform/QtCanvas.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>

#include "platform/Controls.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace platform {


// Draws shapes into the off-screen picture of a TImage. The shape calls bundle their coordinates
// with the current brush and pen colours and go through draw(), which changes only the picture;
// repaint() brings it to the screen. showScene() instead clears the picture, paints a whole list
// and repaints at once. The canvas deletes the image only while it owns it.
QtCanvas::QtCanvas(TImage& image, bool ownsImage) : image_(&image), owns_(ownsImage) {}

QtCanvas::~QtCanvas()
{
    if (owns_) delete image_;
}

TImage* QtCanvas::release()
{
    // From here on the caller must free the image if the canvas owned it; the canvas still points
    // to it and can go on drawing while it lives.
    owns_ = false;
    return image_;
}

colour QtCanvas::shownColour(colour c) const
{
    // buttonFace stands for the widget's own button colour, looked up in its palette at each call;
    // other colours pass unchanged.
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
    // A hidden widget gets its resize event only when shown, so the picture can lag behind the
    // widget's size here. At least 1 by 1 is kept because a painter cannot open on an empty image.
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

shape QtCanvas::current(shapeKind kind, int x1, int y1, int x2, int y2) const
{
    shape s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.brush = brushColour_;
    s.pen = penColour_;
    return s;
}

void QtCanvas::draw(const shape& s)
{
    fitPicture();
    QImage& picture = image_->Picture();
    QPainter p(&picture);
    shape shown = s;
    shown.brush = shownColour(s.brush);
    shown.pen = shownColour(s.pen);
    paintShape(p, shown, picture.width(), picture.height());
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    draw(current(shapeKind::rectangle, x1, y1, x2, y2));
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    draw(current(shapeKind::ellipse, x1, y1, x2, y2));
}

void QtCanvas::line(int x1, int y1, int x2, int y2)
{
    draw(current(shapeKind::line, x1, y1, x2, y2));
}

void QtCanvas::text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright)
{
    // Text has an anchor point and no extent, so both corners are the same.
    shape t = current(shapeKind::text, x, y, x, y);
    t.text = s;
    t.size = size;
    t.anchor = anchor;
    t.upright = upright;
    draw(t);
}

void QtCanvas::showScene(const scene& s, std::size_t count)
{
    fitPicture();
    QImage& picture = image_->Picture();
    picture.fill(toQColor(s.background));
    QPainter p(&picture);
    // A count below the number of shapes paints only the first ones, in list order, so later
    // shapes cover earlier ones; a larger count paints them all.
    const std::size_t n = count < s.shapes.size() ? count : s.shapes.size();
    for (std::size_t i = 0; i < n; ++i) paintShape(p, s.shapes[i], picture.width(), picture.height());
    // The painter has to let go of the picture before the repaint reads it.
    p.end();
    image_->repaintNow();
}

int QtCanvas::clientWidth() const { return image_->ClientWidth(); }

int QtCanvas::clientHeight() const { return image_->ClientHeight(); }

void QtCanvas::repaint() { image_->repaintNow(); }

} // namespace platform
