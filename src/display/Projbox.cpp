// The 1-D bars: vertical mapping in single precision, removed pieces, image lifecycle and hints.
#include "display/Projbox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/axes.h"
#include "display/pixels.h"

namespace quarvane {

namespace {

struct pieceRows {
    int top, bottom;
};

// The rows of a piece on a bar `height` pixels high that spans `reference` (of positive width):
// the value v lands on row a v + b, a and b in single precision, the top one row up.
pieceRows rowsOf(int height, const interval& reference, const interval& piece) {
    const float a = toSingle(-static_cast<double>(height) / (reference.hi - reference.lo));
    const float b = toSingle(-static_cast<double>(a) * reference.hi);
    return {truncPixel(a * piece.hi + static_cast<double>(b) - 1), truncPixel(a * piece.lo + static_cast<double>(b))};
}

}  // namespace

void DrawProjections(const box& pieces, const box& r, projectionImageList& images, colour pen, colour brush)
{
    int k = 0;
    for (auto& image : images) {
        ++k;
        image->setBrushColour(brush);
        image->setPenColour(pen);
        if (k > r.size() || k > pieces.size()) continue;
        const interval& reference = r.item(k);
        if (!(width(reference) > 0)) continue;
        const pieceRows rows = rowsOf(image->clientHeight(), reference, pieces.item(k));
        image->rectangle(0, rows.top, image->clientWidth(), rows.bottom);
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
    ClearProjections(view.ProjectionImages, view.ReferenceBox);
    view.ReferenceBox = view.DisplayedBox;
    const barLayout& at = view.Layout;
    for (std::size_t k = 1; k < view.VariableNames.size(); ++k) {
        const int left = at.barLeft(static_cast<int>(k));
        if (auto image = make(left, at.top, at.width, at.height)) view.ProjectionImages.push_back(std::move(image));
    }
    view.Picture = scene();
    LabelProjections(view);
    PaintProjections(view, view.DisplayedBox, colours::yellow, colours::yellow);
}

namespace {

// DrawProjections with the two exceptions of PaintProjections, one image at a time.
void paintReadably(const box& pieces, const box& r, projectionImageList& images, colour pen, colour brush,
                   bool readable)
{
    if (!readable) {
        DrawProjections(pieces, r, images, pen, brush);
        return;
    }
    const bool remainder = pen == colours::yellow && brush == colours::yellow;
    int k = 0;
    for (auto& image : images) {
        ++k;
        image->setBrushColour(brush);
        image->setPenColour(pen);
        if (k > r.size() || k > pieces.size()) continue;
        const interval& reference = r.item(k);
        if (!(width(reference) > 0)) continue;
        const interval& piece = pieces.item(k);
        const pieceRows mapped = rowsOf(image->clientHeight(), reference, piece);
        int top = mapped.top;
        int bottom = mapped.bottom;
        const int rows = bottom > top ? bottom - top : top - bottom;
        if (remainder && rows < REMAINDER_MIN_ROWS && !piece.empty) {
            const int middle = std::min(top, bottom) + rows / 2;
            top = std::clamp(middle - REMAINDER_MIN_ROWS / 2, 0, std::max(0, image->clientHeight() - REMAINDER_MIN_ROWS));
            bottom = top + REMAINDER_MIN_ROWS;
        } else if (!remainder && rows < THIN_PIECE_ROWS) {
            image->setPenColour(brush);
        }
        image->rectangle(0, top, image->clientWidth(), bottom);
    }
}

}  // namespace

barLayout barLayoutFor(int n, int areaWidth, int areaHeight, std::size_t longestName)
{
    barLayout at;
    if (n < 1 || areaWidth <= 0 || areaHeight <= 0) return at;
    const int gap = BAR_PITCH - BAR_WIDTH;
    at.pitch = std::clamp((areaWidth - 2 * BAR_LEFT) / n, BAR_PITCH, 120);
    at.width = at.pitch - gap;
    const int names = textWidth(std::min<std::size_t>(longestName, 40), BAR_TEXT_SIZE) + 12;
    at.height = std::max(BAR_HEIGHT, areaHeight - at.top - names);
    return at;
}

void PaintProjections(projectionView& view, const box& pieces, colour pen, colour brush)
{
    // The narrow default bars are drawn exactly as DrawProjections draws them.
    const bool readable = !(view.Layout == barLayout());
    paintReadably(pieces, view.ReferenceBox, view.ProjectionImages, pen, brush, readable);
    // The same drawing once more on recorders placed where the bars are.
    projectionImageList recorders;
    int k = 0;
    for (const auto& image : view.ProjectionImages) {
        ++k;
        recorders.push_back(std::make_unique<recordingCanvas>(view.Picture, view.Layout.barLeft(k), view.Layout.top,
                                                              image->clientWidth(), image->clientHeight(), nullptr,
                                                              true));
    }
    paintReadably(pieces, view.ReferenceBox, recorders, pen, brush, readable);
}

void RecordProjections(scene& picture, const box& pieces, const box& reference, const projectionImageList& images,
                       colour pen, colour brush, const barLayout& layout)
{
    // The same drawing once more on recorders placed where the bars are.
    projectionImageList recorders;
    int k = 0;
    for (const auto& image : images) {
        ++k;
        recorders.push_back(std::make_unique<recordingCanvas>(picture, layout.barLeft(k), layout.top,
                                                              image->clientWidth(), image->clientHeight(), nullptr,
                                                              true));
    }
    DrawProjections(pieces, reference, recorders, pen, brush);
}

void LabelProjections(projectionView& view)
{
    const int n = static_cast<int>(view.VariableNames.size()) - 1;
    std::size_t longest = 0;
    for (int k = 1; k <= n; ++k) longest = std::max(longest, view.VariableNames[static_cast<std::size_t>(k)].size());
    scene& picture = view.Picture;
    const barLayout& at = view.Layout;
    picture.width = std::max(picture.width, at.barLeft(n + 1) + at.left);
    picture.height = std::max(picture.height, at.top + at.height + 8 + textWidth(longest, BAR_TEXT_SIZE));
    recordingCanvas whole(picture, 0, 0, picture.width, picture.height);
    whole.setPenColour(colours::black);
    // Upright texts stand left of their baseline: the name under the bar, the bounds in the gap
    // after it. A wide bar has its name under its middle.
    const int nameColumn = at.width > BAR_WIDTH ? at.width / 2 + BAR_TEXT_SIZE / 2 : BAR_WIDTH - 1;
    for (int k = 1; k <= n; ++k) {
        const int left = at.barLeft(k);
        whole.text(left + nameColumn, at.top + at.height + 4, view.VariableNames[static_cast<std::size_t>(k)],
                   BAR_TEXT_SIZE, textAnchor::end, true);
        if (k > view.ReferenceBox.size() || view.ReferenceBox.item(k).empty) continue;
        const interval& r = view.ReferenceBox.item(k);
        whole.text(left + at.pitch - 1, at.top, boundText(r.hi), BAR_TEXT_SIZE, textAnchor::end, true);
        if (r.hi > r.lo)
            whole.text(left + at.pitch - 1, at.top + at.height, boundText(r.lo), BAR_TEXT_SIZE, textAnchor::start,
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
