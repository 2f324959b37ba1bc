// The 1-D view: one vertical bar per input variable, and the pieces each pass removes from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "interval/box.h"

// Image k of the list (counted from 1) shows input variable k. Dropping an image frees it.
using projectionImageList = std::vector<std::unique_ptr<canvas>>;

// What the main window keeps of the last 1-D run: the names and boxes outlive the run and
// feed the hints of the images.
struct projectionView {
    std::vector<std::string> VariableNames;   // entry 0 "notaparameter", entry k names image k
    box DisplayedBox;                         // bounds shown by the hints
    box ReferenceBox;                         // fixes the scale of every image
    projectionImageList ProjectionImages;
};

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
// ReferenceBox, creates one image per entry of VariableNames after the placeholder (Left 10, 30,
// ..., Top 25, 10 by 300) and paints DisplayedBox on all of them in yellow.
void BuildProjectionImages(projectionView& view, const projectionImageMaker& make);
