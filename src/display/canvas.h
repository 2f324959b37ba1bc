// The drawing surface of one image control, as the 2-D frame and the 1-D bars see it.
#pragma once

#include <string>

namespace quarvane {

struct colour {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    friend bool operator==(const colour&, const colour&) = default;
};

namespace colours {
inline constexpr colour blue{0, 0, 255};
inline constexpr colour aqua{0, 255, 255};
inline constexpr colour yellow{255, 255, 0};
inline constexpr colour black{0, 0, 0};
inline constexpr colour red{255, 0, 0};
inline constexpr colour white{255, 255, 255};
inline constexpr colour buttonFace{240, 240, 240};   // the usual face colour of push buttons
}

// Where a text lies against its anchor point, along its reading direction.
enum class textAnchor { start, middle, end };

// Only solid fills are used; the style is still passed so that a canvas sets it explicitly.
enum class brushStyle { solid };

struct shape;

// A canvas in the manner of the window library: a brush fills, a pen outlines, coordinates are
// client pixels. A rectangle's corners may come in any order; the canvas normalises them.
class canvas {
public:
    virtual ~canvas() = default;
    virtual void setBrushColour(colour c) = 0;
    virtual void setBrushStyle(brushStyle s) = 0;
    virtual void setPenColour(colour c) = 0;
    // Filled and outlined rectangle between two corners (the second corner exclusive).
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    // Outlined ellipse inscribed in the rectangle between two corners, filled with the brush.
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    // One-pixel line in the pen colour between two points, both drawn.
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // Text in the pen colour, its baseline through (x, y), placed by its anchor along the
    // baseline; an upright text reads from bottom to top. size is the character height in pixels.
    virtual void text(int x, int y, const std::string& s, int size, textAnchor anchor, bool upright) = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    // Shows what was drawn at once, without waiting for the event loop.
    virtual void repaint() = 0;
    // The plot coordinates of the next rectangle or ellipse, [x0, x1] x [y0, y1] (a point for a
    // marker): a recording canvas keeps them with the shape, so that a view can be drawn again at
    // another size or zoom. Other canvases have no use for them.
    virtual void plotPlace(double x0, double x1, double y0, double y1);
    // Draws one recorded shape with its own colours. This default sets the colours and calls
    // the drawing operation of its kind, which draws it whole: a canvas that can clip draws a
    // clipped shape only inside its clip.
    virtual void draw(const shape& s);
};

}  // namespace quarvane
