// Recording shapes, cutting them to a picture, and playing them back.
#include "display/scene.h"

#include <algorithm>
#include <limits>

namespace {

// Pixel coordinates far outside a picture are brought to just outside it, which leaves what
// shows unchanged and keeps later arithmetic on them from overflowing.
int clampTo(int v, int size) { return std::clamp(v, -16, size + 16); }

// Shifts a coordinate, saturating at the int range instead of overflowing.
int shifted(int v, int by)
{
    const long long w = static_cast<long long>(v) + by;
    return static_cast<int>(std::clamp<long long>(w, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

std::size_t scene::shapesAt(std::size_t i) const
{
    if (i >= lastStep()) return shapes.size();
    return std::min(steps[i], shapes.size());
}

pixelArea areaOf(const shape& s, int width, int height)
{
    pixelArea a;
    a.left = clampTo(std::min(s.x1, s.x2), width);
    a.right = clampTo(std::max(s.x1, s.x2), width);
    a.top = clampTo(std::min(s.y1, s.y2), height);
    a.bottom = clampTo(std::max(s.y1, s.y2), height);
    return a;
}

recordingCanvas::recordingCanvas(scene& target, int left, int top, int width, int height, canvas* screen)
    : scene_(&target), left_(left), top_(top), width_(width), height_(height), screen_(screen)
{
}

void recordingCanvas::setBrushColour(colour c)
{
    brush_ = c;
    if (screen_ != nullptr) screen_->setBrushColour(c);
}

void recordingCanvas::setBrushStyle(brushStyle s)
{
    if (screen_ != nullptr) screen_->setBrushStyle(s);
}

void recordingCanvas::setPenColour(colour c)
{
    pen_ = c;
    if (screen_ != nullptr) screen_->setPenColour(c);
}

void recordingCanvas::record(shape s)
{
    s.x1 = shifted(s.x1, left_);
    s.x2 = shifted(s.x2, left_);
    s.y1 = shifted(s.y1, top_);
    s.y2 = shifted(s.y2, top_);
    s.brush = brush_;
    s.pen = pen_;
    scene_->shapes.push_back(s);
    if (screen_ == nullptr) return;
    const shape& r = scene_->shapes.back();
    switch (r.kind) {
    case shapeKind::rectangle: screen_->rectangle(r.x1, r.y1, r.x2, r.y2); break;
    case shapeKind::ellipse: screen_->ellipse(r.x1, r.y1, r.x2, r.y2); break;
    case shapeKind::line: screen_->line(r.x1, r.y1, r.x2, r.y2); break;
    case shapeKind::text: screen_->text(r.x1, r.y1, r.text, r.size, r.anchor, r.upright); break;
    }
}

void recordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    record({shapeKind::rectangle, x1, y1, x2, y2, {}, {}, {}, 0, textAnchor::start, false});
}

void recordingCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    record({shapeKind::ellipse, x1, y1, x2, y2, {}, {}, {}, 0, textAnchor::start, false});
}

void recordingCanvas::line(int x1, int y1, int x2, int y2)
{
    record({shapeKind::line, x1, y1, x2, y2, {}, {}, {}, 0, textAnchor::start, false});
}

void recordingCanvas::text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright)
{
    record({shapeKind::text, x, y, x, y, {}, {}, s, size, anchor, upright});
}

void recordingCanvas::repaint()
{
    if (screen_ != nullptr) screen_->repaint();
}

void replay(const scene& s, std::size_t count, canvas& target)
{
    const std::size_t n = std::min(count, s.shapes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const shape& d = s.shapes[i];
        target.setBrushColour(d.brush);
        target.setBrushStyle(brushStyle::solid);
        target.setPenColour(d.pen);
        switch (d.kind) {
        case shapeKind::rectangle: target.rectangle(d.x1, d.y1, d.x2, d.y2); break;
        case shapeKind::ellipse: target.ellipse(d.x1, d.y1, d.x2, d.y2); break;
        case shapeKind::line: target.line(d.x1, d.y1, d.x2, d.y2); break;
        case shapeKind::text: target.text(d.x1, d.y1, d.text, d.size, d.anchor, d.upright); break;
        }
    }
}
