// The 2-D view: a coordinate frame over one image and the drawing of two box components in it.
#pragma once

#include <string>

#include "display/axes.h"
#include "display/canvas.h"
#include "display/scene.h"
#include "interval/box.h"
#include "interval/interval.h"

namespace quarvane {

// The frame of the 2-D view. The image is not owned.
struct RepereFrame {
    interval vertical;            // [y0, y1]: y1 maps to the top row, y0 to the bottom row
    interval horizontal;          // [x0, x1]: x0 maps to the left column, x1 to the right one
    canvas* image = nullptr;
};

// Pixel mapping of a frame for the image's current client size, factors in single precision:
// a value v lies at column ax * v + bx and at row ay * v + by.
struct repereMapping {
    float ax = 0, bx = 0, ay = 0, by = 0;
};
[[nodiscard]] repereMapping mappingOf(const RepereFrame& frame);

// Stores the image and the two ranges, each with its bounds put in increasing order.
// Callers pass ranges with distinct bounds.
void InitRepere(RepereFrame& frame, canvas& image, double x0, double x1, double y0, double y1);

// Draws the two-component box (x first, y second) as one rectangle; an empty box draws nothing.
void DrawRepereRect(const RepereFrame& frame, const box& xy, colour brush, colour pen, brushStyle style);

// Draws components indexX and indexY (numbered from 1) of b with DrawRepereRect; an empty box,
// or an index outside the box, draws nothing.
void DrawRepereBox(const RepereFrame& frame, const box& b, colour brush, colour pen, brushStyle style,
                   int indexX, int indexY);

// Draws a circle of radius r around the point (x, y) with the given pen; the brush is left as is.
void DrawRepereMarker(const RepereFrame& frame, double x, double y, colour pen, int r);

// Draws on whole the axes of a frame whose plot lies at area of it: a line along the left and
// the bottom edge of the plot, ticks with their values, the horizontal name centred below and
// the vertical name above the left axis, all in black. Draws nothing without area.hasAxes.
void DrawRepereAxes(canvas& whole, const plotArea& area, const RepereFrame& frame, const std::string& nameX,
                    const std::string& nameY);

// The 2-D view of one run as a recorded scene over the whole image: the frame maps the ranges
// onto the plot area, the axes are drawn around it at once, and every shape drawn through the
// frame is recorded and passed on to the screen canvas when there is one.
class repereView {
public:
    repereView(int width, int height, double x0, double x1, double y0, double y1, const std::string& nameX,
               const std::string& nameY, canvas* screen = nullptr);
    repereView(const repereView&) = delete;
    repereView& operator=(const repereView&) = delete;

    scene picture;        // the whole image
    plotArea area;
    RepereFrame frame;    // draws on the plot area of picture

private:
    recordingCanvas whole_;
    recordingCanvas plot_;
};

}  // namespace quarvane
