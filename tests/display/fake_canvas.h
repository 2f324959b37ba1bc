// A canvas that records what is drawn on it, for the display and run tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "display/canvas.h"

// One recorded drawing call. Equality compares the kind, the corners and both colours, and the
// corners stay as passed, so swapped corners make a different shape.
struct drawnShape {
    enum kind { rectangle, ellipse } shape = rectangle;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    quarvane::colour brush;
    quarvane::colour pen;
    friend bool operator==(const drawnShape&, const drawnShape&) = default;
};

class fakeCanvas : public quarvane::canvas {
public:
    int width = 0;
    int height = 0;
    // An unlikely starting colour, so a test can tell whether a colour was ever set.
    quarvane::colour brush{1, 2, 3};
    quarvane::colour pen{1, 2, 3};
    // Holds the latest style only; it is not stored with each shape.
    bool solidBrush = false;
    int repaints = 0;
    std::vector<drawnShape> shapes;        // rectangles and ellipses
    std::vector<drawnShape> lines;         // lines, with the pen they were drawn with
    std::vector<std::string> texts;

    fakeCanvas(int w, int h) : width(w), height(h) {}
    void setBrushColour(quarvane::colour c) override { brush = c; }
    void setBrushStyle(quarvane::brushStyle s) override { solidBrush = s == quarvane::brushStyle::solid; }
    void setPenColour(quarvane::colour c) override { pen = c; }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        // The current colours are copied into the shape, so later colour changes leave earlier
        // records alone.
        shapes.push_back({drawnShape::rectangle, x1, y1, x2, y2, brush, pen});
    }
    void ellipse(int x1, int y1, int x2, int y2) override
    {
        shapes.push_back({drawnShape::ellipse, x1, y1, x2, y2, brush, pen});
    }
    void line(int x1, int y1, int x2, int y2) override
    {
        // There is no kind for lines, so the rectangle tag means nothing here; the separate list
        // tells them apart.
        lines.push_back({drawnShape::rectangle, x1, y1, x2, y2, brush, pen});
    }
    // Only the string is kept; position, size, anchor and direction are dropped.
    void text(int, int, const std::string& s, int, quarvane::textAnchor, bool) override { texts.push_back(s); }
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    void repaint() override { ++repaints; }
};

// Lets a failed comparison print readable shapes. The int casts make colour components print as
// numbers even if their type is a character type.
inline std::ostream& operator<<(std::ostream& out, const drawnShape& s)
{
    auto rgb = [&](const quarvane::colour& c) { out << '(' << int(c.red) << ',' << int(c.green) << ',' << int(c.blue) << ')'; };
    out << (s.shape == drawnShape::rectangle ? "rectangle " : "ellipse ") << s.x1 << ',' << s.y1 << " - " << s.x2
        << ',' << s.y2 << " brush ";
    rgb(s.brush);
    out << " pen ";
    rgb(s.pen);
    return out;
}

// Expected rectangle for comparisons; the brush comes before the pen, and the corners are not
// reordered.
inline drawnShape rect(int x1, int y1, int x2, int y2, quarvane::colour brush, quarvane::colour pen)
{
    return {drawnShape::rectangle, x1, y1, x2, y2, brush, pen};
}
