// Recording shapes, cutting them to a picture, and playing them back.
#include "display/scene.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace quarvane {

namespace {

// Pixel coordinates far outside a picture are brought to just outside it, which leaves what
// shows unchanged and keeps later arithmetic on them from overflowing.
int clampTo(int v, int size) { return std::clamp(v, -16, size + 16); }

// Shifts a coordinate, saturating at the int range instead of overflowing.
int shifted(int v, int by)
{
    // The sum is taken in 64 bits, where two ints cannot overflow, and only then cut back:
    // 2147483647 shifted by 10 stays 2147483647.
    const long long w = static_cast<long long>(v) + by;
    return static_cast<int>(std::clamp<long long>(w, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

std::size_t scene::shapesAt(std::size_t i) const
{
    // Without steps lastStep() is 0, so every i ends here and the empty vector is never indexed.
    // With steps {2, 5} and 7 shapes, step 0 gives 2 and step 1 gives 7, not 5.
    if (i >= lastStep()) return shapes.size();
    // A mark may exceed the list if shapes were removed after it was set; the result stays a valid
    // prefix length.
    return std::min(steps[i], shapes.size());
}

// Ordering comes before clamping, so left <= right and top <= bottom hold in the result. At width
// 40, corners 500 and -100 give [-16, 56), while 100 and 200 both become 56 and leave an empty
// area.
pixelArea areaOf(const shape& s, int width, int height)
{
    pixelArea a;
    a.left = clampTo(std::min(s.x1, s.x2), width);
    a.right = clampTo(std::max(s.x1, s.x2), width);
    a.top = clampTo(std::min(s.y1, s.y2), height);
    a.bottom = clampTo(std::max(s.y1, s.y2), height);
    return a;
}

// Only the addresses of the scene and the screen are kept, so both must outlive the recorder.
recordingCanvas::recordingCanvas(scene& target, int left, int top, int width, int height, canvas* screen, bool clip)
    : scene_(&target), left_(left), top_(top), width_(width), height_(height), screen_(screen), clip_(clip)
{
}

// The target keeps the shape's brush and pen afterwards. Neither the clip nor the plot place is
// passed on, so a recorder used as target stamps its own clip on what it records.
void canvas::draw(const shape& d)
{
    setBrushColour(d.brush);
    setBrushStyle(brushStyle::solid);
    setPenColour(d.pen);
    switch (d.kind) {
    case shapeKind::rectangle: rectangle(d.x1, d.y1, d.x2, d.y2); break;
    case shapeKind::ellipse: ellipse(d.x1, d.y1, d.x2, d.y2); break;
    case shapeKind::line: line(d.x1, d.y1, d.x2, d.y2); break;
    case shapeKind::text: text(d.x1, d.y1, d.text, d.size, d.anchor, d.upright); break;
    }
}

void recordingCanvas::setBrushColour(colour c)
{
    brush_ = c;
    if (screen_ != nullptr) screen_->setBrushColour(c);
}

void recordingCanvas::setBrushStyle(brushStyle s)
{
    // The style is not kept with the shape, since draw() sets a solid brush each time.
    if (screen_ != nullptr) screen_->setBrushStyle(s);
}

void recordingCanvas::setPenColour(colour c)
{
    pen_ = c;
    if (screen_ != nullptr) screen_->setPenColour(c);
}

// Every drawing operation ends here: the shape is moved to scene pixels, stamped with the current
// colours, stored, and then shown.
void recordingCanvas::record(shape s)
{
    s.x1 = shifted(s.x1, left_);
    s.x2 = shifted(s.x2, left_);
    s.y1 = shifted(s.y1, top_);
    s.y2 = shifted(s.y2, top_);
    s.brush = brush_;
    s.pen = pen_;
    if (placed_ && (s.kind == shapeKind::rectangle || s.kind == shapeKind::ellipse)) {
        s.inPlot = true;
        s.px0 = place_[0];
        s.px1 = place_[1];
        s.py0 = place_[2];
        s.py1 = place_[3];
    }
    // Any shape uses up the place, even a line or a text that does not take it, so plotPlace must
    // come right before its rectangle or ellipse.
    placed_ = false;
    if (clip_) {
        s.clipped = true;
        // The clip is in scene pixels like the shifted corners: left 10 and width 100 give columns
        // [10, 110).
        s.clip = {left_, top_, shifted(left_, width_), shifted(top_, height_)};
    }
    scene_->shapes.push_back(s);
    // The screen gets the stored shape through draw() and not through rectangle() or its like, so
    // that a canvas overriding draw() also sees the clip.
    if (screen_ != nullptr) screen_->draw(scene_->shapes.back());
}

namespace {

shape shapeOf(shapeKind kind, int x1, int y1, int x2, int y2)
{
    shape s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

}  // namespace

void recordingCanvas::rectangle(int x1, int y1, int x2, int y2) { record(shapeOf(shapeKind::rectangle, x1, y1, x2, y2)); }

void recordingCanvas::ellipse(int x1, int y1, int x2, int y2) { record(shapeOf(shapeKind::ellipse, x1, y1, x2, y2)); }

void recordingCanvas::line(int x1, int y1, int x2, int y2) { record(shapeOf(shapeKind::line, x1, y1, x2, y2)); }

void recordingCanvas::text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright)
{
    // The anchor fills both corners, so the second pair holds a defined value and shifts along
    // with the first.
    shape t = shapeOf(shapeKind::text, x, y, x, y);
    t.text = s;
    t.size = size;
    t.anchor = anchor;
    t.upright = upright;
    record(t);
}

void canvas::plotPlace(double, double, double, double) {}

void recordingCanvas::plotPlace(double x0, double x1, double y0, double y1)
{
    placed_ = true;
    place_[0] = x0;
    place_[1] = x1;
    place_[2] = y0;
    place_[3] = y1;
}

void recordingCanvas::repaint()
{
    if (screen_ != nullptr) screen_->repaint();
}

void replay(const scene& s, std::size_t count, canvas& target)
{
    // A count beyond the list simply draws every shape.
    const std::size_t n = std::min(count, s.shapes.size());
    for (std::size_t i = 0; i < n; ++i) target.draw(s.shapes[i]);
}

namespace {

std::string hexOf(colour c)
{
    // Exactly enough for '#', six hex digits and the terminating zero, as each channel is one
    // byte.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

}  // namespace

std::string sceneText(const scene& s)
{
    std::string out = "scene " + std::to_string(s.width) + " " + std::to_string(s.height) + " " + hexOf(s.background)
                      + "\n";
    std::size_t step = 0;
    // Writes the steps that end at this number of shapes; the counts must not decrease, or the
    // marks after a smaller one are never reached. Steps {0, 2, 2} give step 0 before the first
    // shape and steps 1 and 2 after the second.
    auto marks = [&](std::size_t shapesSoFar) {
        while (step < s.steps.size() && s.steps[step] == shapesSoFar) out += "step " + std::to_string(step++) + "\n";
    };
    // Steps that ended before anything was drawn come ahead of the first shape.
    marks(0);
    for (std::size_t i = 0; i < s.shapes.size(); ++i) {
        const shape& d = s.shapes[i];
        const std::string corners = std::to_string(d.x1) + " " + std::to_string(d.y1) + " " + std::to_string(d.x2)
                                    + " " + std::to_string(d.y2);
        switch (d.kind) {
        case shapeKind::rectangle: out += "rect " + corners + " " + hexOf(d.brush) + " " + hexOf(d.pen); break;
        case shapeKind::ellipse: out += "ellipse " + corners + " " + hexOf(d.brush) + " " + hexOf(d.pen); break;
        case shapeKind::line: out += "line " + corners + " " + hexOf(d.pen); break;
        case shapeKind::text: {
            const char* anchor = d.anchor == textAnchor::start ? "start" : (d.anchor == textAnchor::middle ? "middle" : "end");
            out += "text " + std::to_string(d.x1) + " " + std::to_string(d.y1) + " " + std::to_string(d.size) + " "
                   + anchor + (d.upright ? " upright " : " flat ") + hexOf(d.pen) + " " + d.text;
            break;
        }
        }
        if (d.clipped)
            out += " clip " + std::to_string(d.clip.left) + " " + std::to_string(d.clip.top) + " "
                   + std::to_string(d.clip.right) + " " + std::to_string(d.clip.bottom);
        out += "\n";
        marks(i + 1);
    }
    return out;
}

}  // namespace quarvane
