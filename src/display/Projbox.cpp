// The 1-D bars: vertical mapping in single precision, removed pieces, image lifecycle and hints.
#include "display/Projbox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/axes.h"
#include "display/pixels.h"

namespace quarvane {

void DrawProjections(const box& pieces, const box& r, projectionImageList& images, colour pen, colour brush)
{
    int k = 0;
    for (auto& image : images) {
        // Counted before any skip below, because the position in the list is what ties an image to
        // its component.
        ++k;
        image->setBrushColour(brush);
        image->setPenColour(pen);
        if (k > r.size() || k > pieces.size()) continue;
        const interval& reference = r.item(k);
        // Keeps the division below away from a zero width; written as a negation so that a NaN
        // width is skipped too.
        if (!(width(reference) > 0)) continue;
        // The upper bound maps to row 0 and the lower bound to the bottom edge; the factor is
        // negative because rows grow downwards. For height 300 and reference [0, 10], a = -30 and
        // b = 300.
        const float a = toSingle(-static_cast<double>(image->clientHeight()) / (reference.hi - reference.lo));
        // Derived from the already rounded a, so that the upper bound still lands on row 0 within
        // rounding.
        const float b = toSingle(-static_cast<double>(a) * reference.hi);
        const interval& piece = pieces.item(k);
        // With a = -30 and b = 300, the piece [2, 5] gives the rows 149 and 240. The extra -1
        // moves the top edge up by one row, so a piece of zero width still has some height.
        image->rectangle(0, truncPixel(a * piece.hi + static_cast<double>(b) - 1),
                         image->clientWidth(), truncPixel(a * piece.lo + static_cast<double>(b)));
    }
}

void RemovedPieces(const box& now, const box& previous, box& left, box& right)
{
    // Starting from copies gives both results the size of previous and leaves the components that
    // the loop skips as they were. left and right must be different objects from now and previous,
    // which are still read while the results are written.
    left = previous;
    right = previous;
    const int n = now.size() < previous.size() ? now.size() : previous.size();
    for (int k = 1; k <= n; ++k) {
        const interval& old = previous.item(k);
        if (old.empty) continue;
        // Stored as given: a piece whose bounds cross still spans the rows between them.
        left.item(k).lo = old.lo;
        // With previous [0, 10] and now [3, 7], left becomes [0, 3] and right becomes [7, 10].
        left.item(k).hi = now.item(k).lo;
        right.item(k).lo = now.item(k).hi;
        right.item(k).hi = old.hi;
    }
}

void ClearProjections(projectionImageList& images, const box& b)
{
    // Using b as both pieces and reference makes each piece fill its bar's full height. This comes
    // before the list is emptied because the drawing needs the canvases alive.
    DrawProjections(b, b, images, colours::buttonFace, colours::buttonFace);
    images.clear();
}

void RefreshProjections(projectionImageList& images)
{
    for (auto& image : images) image->repaint();
}

void BuildProjectionImages(projectionView& view, const projectionImageMaker& make)
{
    // Must run before ReferenceBox is replaced, since the old images were drawn on the old scale.
    ClearProjections(view.ProjectionImages, view.ReferenceBox);
    view.ReferenceBox = view.DisplayedBox;
    // Starts at 1 to pass over the placeholder name; an empty name list creates no image.
    for (std::size_t k = 1; k < view.VariableNames.size(); ++k) {
        const int left = barLeft(static_cast<int>(k));
        if (auto image = make(left, BAR_TOP, BAR_WIDTH, BAR_HEIGHT)) view.ProjectionImages.push_back(std::move(image));
    }
    // The recording is reset before the two calls below, which both add to it. They also rely on
    // the ReferenceBox set above, and the labels go first because they size the picture.
    view.Picture = scene();
    LabelProjections(view);
    PaintProjections(view, view.DisplayedBox, colours::yellow, colours::yellow);
}

void PaintProjections(projectionView& view, const box& pieces, colour pen, colour brush)
{
    // Both calls take the same ReferenceBox, so the window and the recorded picture show the
    // pieces on one scale.
    DrawProjections(pieces, view.ReferenceBox, view.ProjectionImages, pen, brush);
    RecordProjections(view.Picture, pieces, view.ReferenceBox, view.ProjectionImages, pen, brush);
}

void RecordProjections(scene& picture, const box& pieces, const box& reference, const projectionImageList& images,
                       colour pen, colour brush)
{
    // The same drawing once more on recorders placed where the bars are.
    projectionImageList recorders;
    int k = 0;
    for (const auto& image : images) {
        ++k;
        // The recorder copies the image's client size, so DrawProjections computes the same rows
        // as on the real bar. It gets no screen canvas, so this pass only records.
        recorders.push_back(std::make_unique<recordingCanvas>(picture, barLeft(k), BAR_TOP, image->clientWidth(),
                                                              image->clientHeight(), nullptr, true));
    }
    DrawProjections(pieces, reference, recorders, pen, brush);
}

void LabelProjections(projectionView& view)
{
    // Without even the placeholder n is -1: the loops do not run and the width is left as it was.
    const int n = static_cast<int>(view.VariableNames.size()) - 1;
    std::size_t longest = 0;
    for (int k = 1; k <= n; ++k) longest = std::max(longest, view.VariableNames[static_cast<std::size_t>(k)].size());
    scene& picture = view.Picture;
    // The size only grows. Three bars need barLeft(4) + 10 = 80 columns, which leaves room for the
    // bounds beside the last bar. Both sizes must be settled before the recorder below is built
    // from them.
    picture.width = std::max(picture.width, barLeft(n + 1) + BAR_LEFT);
    picture.height = std::max(picture.height, BAR_TOP + BAR_HEIGHT + 8 + textWidth(longest, BAR_TEXT_SIZE));
    recordingCanvas whole(picture, 0, 0, picture.width, picture.height);
    whole.setPenColour(colours::black);
    for (int k = 1; k <= n; ++k) {
        const int left = barLeft(k);
        // Upright texts stand left of their baseline: the name under the bar, the bounds in the
        // gap after it.
        whole.text(left + BAR_WIDTH - 1, BAR_TOP + BAR_HEIGHT + 4, view.VariableNames[static_cast<std::size_t>(k)],
                   BAR_TEXT_SIZE, textAnchor::end, true);
        // The name is already drawn at this point, so a bar without a usable reference still gets
        // its label.
        if (k > view.ReferenceBox.size() || view.ReferenceBox.item(k).empty) continue;
        const interval& r = view.ReferenceBox.item(k);
        whole.text(left + BAR_PITCH - 1, BAR_TOP, boundText(r.hi), BAR_TEXT_SIZE, textAnchor::end, true);
        // When both bounds are equal, the upper text alone says everything.
        if (r.hi > r.lo)
            whole.text(left + BAR_PITCH - 1, BAR_TOP + BAR_HEIGHT, boundText(r.lo), BAR_TEXT_SIZE, textAnchor::start,
                       true);
    }
}

int barAt(int x, int n)
{
    // Tested before dividing because integer division rounds towards zero: x = 5 would otherwise
    // count as bar 1. Columns 10 to 29 belong to bar 1, and 30 starts bar 2.
    if (x < BAR_LEFT || n < 1) return 0;
    const int k = (x - BAR_LEFT) / BAR_PITCH + 1;
    return k <= n ? k : 0;
}

double projectionValueAt(const projectionView& view, int k, int y, int height)
{
    if (k < 1 || k > view.ReferenceBox.size() || height <= 0) return std::numeric_limits<double>::quiet_NaN();
    const interval& r = view.ReferenceBox.item(k);
    // Infinite bounds are refused as well, since a row of such a bar has no finite value. Past
    // this test lo is below hi, as the clamp at the end requires.
    if (r.empty || !(width(r) > 0) || !std::isfinite(width(r))) return std::numeric_limits<double>::quiet_NaN();
    // The middle of row y: row a * v + b with a = -height / (r1 - r0), b = -a * r1.
    const double v = r.hi - (y + 0.5) * (r.hi - r.lo) / height;
    // For reference [0, 10] and height 300, row 0 gives about 9.983. Rows above or below the bar
    // yield the nearest bound.
    return std::clamp(v, r.lo, r.hi);
}

}  // namespace quarvane
