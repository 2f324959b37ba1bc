// The 2-D view: a coordinate frame over one image and the drawing of two box components in it.
#pragma once

#include <string>
#include <vector>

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

// Whether one pixel stands for the same length on both axes: automatic chooses equal scales when
// the two ranges are comparable (comparableRanges).
enum class scaleChoice { automatic, equal, free };

// Two finite ranges with widths above 0 that differ by a factor of at most 10.
[[nodiscard]] bool comparableRanges(const interval& x, const interval& y);

// Widens x or y about its centre so that a plot of width x height pixels shows both on the same
// scale, the larger of the two scales. Leaves both as they are when either is not finite, has
// no width, or the plot has no pixels.
void equalScaleRanges(interval& x, interval& y, int width, int height);

// The 2-D view of one run as a recorded scene over the whole image: the frame maps the ranges
// onto the plot area, the axes are drawn around it at once, and every shape drawn through the
// frame is recorded and passed on to the screen canvas when there is one. With equal scales the
// frame is wider or higher than the ranges asked for; picture.plot keeps those ranges. By
// default each axis fills the plot, each on its own scale.
class repereView {
public:
    repereView(int width, int height, double x0, double x1, double y0, double y1, const std::string& nameX,
               const std::string& nameY, canvas* screen = nullptr, scaleChoice scales = scaleChoice::free);
    repereView(const repereView&) = delete;
    repereView& operator=(const repereView&) = delete;

    scene picture;        // the whole image
    plotArea area;
    RepereFrame frame;    // draws on the plot area of picture

private:
    recordingCanvas whole_;
    recordingCanvas plot_;
};

// One colour of a view's legend and what it stands for.
struct legendEntry {
    colour fill;
    std::string text;
};

// How a recorded 2-D view is drawn again: the ranges to show (zoomed or panned as the user
// chose), the legend, and a caption above the plot's right end (which pass is shown).
struct repereRendering {
    interval horizontal;
    interval vertical;
    std::vector<legendEntry> legend;
    std::string caption;
    bool markResult = true;   // a last yellow box thinner than a few pixels gets a fixed-size marker
};

// Pixel size under which a result box is marked, and the half size of its marker.
inline constexpr int RESULT_VISIBLE_PIXELS = 5;
inline constexpr int RESULT_MARKER_RADIUS = 8;

// The first count shapes of a recorded 2-D view drawn again on an image of width x height
// pixels, over the ranges of how: the axes for those ranges, every shape that was drawn through
// the frame at its plot coordinates (the rest of the recording, its axes, is left out), the step
// marks of the recording, then the result's marker, the legend and the caption. The mapping is
// taken about the centre of the ranges, so that a deep zoom keeps whole pixels.
[[nodiscard]] scene renderRepere(const scene& recorded, std::size_t count, int width, int height,
                                 const repereRendering& how);

// The ranges a recorded 2-D view starts from: its frame's ranges, widened to equal scales for a
// plot of that image size when equal is set. False when the recording has no frame.
bool homeRanges(const scene& recorded, int width, int height, bool equal, interval& x, interval& y);

// The last yellow box drawn through the frame among the first count shapes (the result of a
// contraction); false when there is none.
[[nodiscard]] bool lastResult(const scene& recorded, std::size_t count, interval& x, interval& y);

// The ranges that show the box x, y with a margin of a quarter of its size on each side (of a
// tiny size where the box is a point), widened to equal scales when equal is set.
void fitRanges(const interval& x, const interval& y, int width, int height, bool equal, interval& shownX,
               interval& shownY);

// The plot point under pixel (px, py) of an image of width x height that shows the ranges x, y;
// false outside the plot.
[[nodiscard]] bool plotPointAt(int width, int height, const interval& x, const interval& y, int px, int py,
                               double& atX, double& atY);

// Zooms the ranges shown on an image of width x height by factor (below 1 zooms in) about pixel
// (px, py), whose plot point stays under it (the plot's middle when the pixel is outside it), even
// where the new vertical values change the left margin. A zoom in that would leave less than about
// 1e-9 of a range's magnitude is refused.
void zoomRanges(interval& x, interval& y, int width, int height, int px, int py, double factor);

// Pans the ranges by (dx, dy) pixels of an image of width x height: the picture follows the
// pointer, so a drag to the right shows what lay left; the scale stays.
void panRanges(interval& x, interval& y, int width, int height, int dx, int dy);

}  // namespace quarvane
