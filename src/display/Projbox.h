// The 1-D view: one vertical bar per input variable, and the pieces each pass removes from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "display/scene.h"
#include "interval/box.h"

namespace quarvane {

// Image k of the list (counted from 1) shows input variable k. Dropping an image frees it.
using projectionImageList = std::vector<std::unique_ptr<canvas>>;

// Place of bar k (counted from 1) in the main window and in the recorded view.
inline constexpr int BAR_LEFT = 10;
inline constexpr int BAR_PITCH = 20;
inline constexpr int BAR_TOP = 25;
inline constexpr int BAR_WIDTH = 10;
inline constexpr int BAR_HEIGHT = 300;
[[nodiscard]] inline int barLeft(int k) { return BAR_LEFT + BAR_PITCH * (k - 1); }

// Where the bars of a 1-D view go: bar k's left column is left + pitch * (k - 1); the gap of
// pitch - width columns after it holds its scale. The defaults are the narrow bars above.
struct barLayout {
    int left = BAR_LEFT;
    int pitch = BAR_PITCH;
    int top = BAR_TOP;
    int width = BAR_WIDTH;
    int height = BAR_HEIGHT;
    [[nodiscard]] int barLeft(int k) const { return left + pitch * (k - 1); }
    friend bool operator==(const barLayout&, const barLayout&) = default;
};

// The bars of n variables spread over an area of areaWidth x areaHeight pixels: as wide as the
// area allows (a gap of BAR_PITCH - BAR_WIDTH kept for the scale, at most 120 columns a bar), as
// high as the area leaves above the names (the longest has longestName characters), never
// smaller than the default bars. An area without width or height gives the default layout.
[[nodiscard]] barLayout barLayoutFor(int n, int areaWidth, int areaHeight, std::size_t longestName);

// What the main window keeps of the last 1-D run: the names and boxes outlive the run and
// feed the hints of the images.
struct projectionView {
    std::vector<std::string> VariableNames;   // entry 0 "notaparameter", entry k names image k
    box DisplayedBox;                         // bounds shown by the hints
    box ReferenceBox;                         // fixes the scale of every image
    projectionImageList ProjectionImages;
    scene Picture;                            // the whole view as recorded: bars, names, scales
    barLayout Layout;                         // where the bars go
};

// Rows under which a piece removed by a pass is outlined in its own fill colour, so that many
// thin pieces do not turn a bar black; and the fewest rows the remaining domain is drawn with.
inline constexpr int THIN_PIECE_ROWS = 4;
inline constexpr int REMAINDER_MIN_ROWS = 3;
// The bar whose column, or the gap after it, holds x; 0 when none of the n bars does.
[[nodiscard]] int barAt(int x, int n);
// The value at row y of bar k on the scale of ReferenceBox[k]: the inverse of the bar's
// mapping. NaN when k names no component or its reference has no width.
[[nodiscard]] double projectionValueAt(const projectionView& view, int k, int y, int height = BAR_HEIGHT);

// For every image k: sets its brush and pen, then, when component k of r has a width above 0,
// paints the rows of component k of pieces across the whole width, on the scale of r[k].
// Images without a component in both boxes get only their colours set.
void DrawProjections(const box& pieces, const box& r, projectionImageList& images, colour pen, colour brush);

// left and right become copies of previous; then for every component k of now whose previous
// component is not empty, left[k] gets the bounds (previous[k].lo, now[k].lo) and right[k] the
// bounds (now[k].hi, previous[k].hi), stored as they are, not reordered: these boxes only feed
// DrawProjections. An emptied component of now carries the bounds it has.
void RemovedPieces(const box& now, const box& previous, box& left, box& right);

// Paints every image's whole range of b in the button face colour, then frees every image and
// empties the list.
void ClearProjections(projectionImageList& images, const box& b);

// Repaints every image at once.
void RefreshProjections(projectionImageList& images);

// Creates one image of the 1-D view at the given place in the main window.
using projectionImageMaker = std::function<std::unique_ptr<canvas>(int left, int top, int width, int height)>;

// Clears the images of the previous run on its ReferenceBox, takes DisplayedBox as the new
// ReferenceBox, creates one image per entry of VariableNames after the placeholder at the places
// of Layout (by default Left 10, 30, ..., Top 25, 10 by 300) and paints DisplayedBox on all of
// them in yellow. Picture starts again: the names and scales of the bars, then the yellow bars.
void BuildProjectionImages(projectionView& view, const projectionImageMaker& make);

// DrawProjections on the view's images and ReferenceBox, recorded in Picture as well, each
// bar's shapes at the bar's place. Bars of a layout other than the default are drawn to stay
// readable: a piece thinner than THIN_PIECE_ROWS is outlined in its brush colour, and a yellow
// domain (what remains) is drawn at least REMAINDER_MIN_ROWS high about its centre.
void PaintProjections(projectionView& view, const box& pieces, colour pen, colour brush);

// Records in picture what DrawProjections(pieces, reference, images, pen, brush) draws, each
// image's shapes at the place of its bar in layout, cut to the bar.
void RecordProjections(scene& picture, const box& pieces, const box& reference, const projectionImageList& images,
                       colour pen, colour brush, const barLayout& layout = barLayout());

// Records in Picture, for every bar, its variable's name upright under the bar and the bounds
// of its reference upright beside it, the upper one at the top, the lower one at the bottom.
// The picture is then wide and high enough for every bar and text.
void LabelProjections(projectionView& view);

}  // namespace quarvane
