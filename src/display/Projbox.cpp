// The 1-D bars: vertical mapping in single precision, removed pieces, image lifecycle and hints.
#include "display/Projbox.h"

#include "display/pixels.h"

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
        const float a = toSingle(-static_cast<double>(image->clientHeight()) / (reference.hi - reference.lo));
        const float b = toSingle(-static_cast<double>(a) * reference.hi);
        const interval& piece = pieces.item(k);
        image->rectangle(0, truncPixel(a * piece.hi + static_cast<double>(b) - 1),
                         image->clientWidth(), truncPixel(a * piece.lo + static_cast<double>(b)));
    }
}

void RemovedPieces(const box& now, const box& previous, box& left, box& right)
{
    left = previous;
    right = previous;
    const int n = now.size() < previous.size() ? now.size() : previous.size();
    for (int k = 1; k <= n; ++k) {
        const interval& old = previous.item(k);
        if (old.empty) continue;
        // Stored as given: a piece whose bounds cross still spans the rows between them.
        left.item(k).lo = old.lo;
        left.item(k).hi = now.item(k).lo;
        right.item(k).lo = now.item(k).hi;
        right.item(k).hi = old.hi;
    }
}

void ClearProjections(projectionImageList& images, const box& b)
{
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
    int left = 10;
    for (std::size_t k = 1; k < view.VariableNames.size(); ++k) {
        if (auto image = make(left, 25, 10, 300)) view.ProjectionImages.push_back(std::move(image));
        left += 20;
    }
    DrawProjections(view.DisplayedBox, view.ReferenceBox, view.ProjectionImages, colours::yellow, colours::yellow);
}
