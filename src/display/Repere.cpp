// The 2-D frame: single-precision pixel mapping and the rectangles and marker drawn through it.
#include "display/Repere.h"

#include <algorithm>

#include "display/pixels.h"

namespace quarvane {

// Computed anew for each drawing call, so a changed image size takes effect at the next one.
// Without an image all factors stay 0. The ranges need distinct bounds, because their widths are
// divisors.
repereMapping mappingOf(const RepereFrame& frame)
{
    repereMapping m;
    if (frame.image == nullptr) return m;
    const double w = frame.image->clientWidth();
    const double h = frame.image->clientHeight();
    const double x0 = frame.horizontal.lo, x1 = frame.horizontal.hi;
    const double y0 = frame.vertical.lo, y1 = frame.vertical.hi;
    m.ax = toSingle(w / (x1 - x0));
    m.bx = toSingle(-static_cast<double>(m.ax) * x0);
    // Negative because rows grow downwards while values grow upwards. For height 300 and range
    // [-5, 5], ay = -30 and by = 150, so 5 lies at row 0 and -5 at row 300.
    m.ay = toSingle(-h / (y1 - y0));
    m.by = toSingle(-static_cast<double>(m.ay) * y1);
    return m;
}

void InitRepere(RepereFrame& frame, canvas& image, double x0, double x1, double y0, double y1)
{
    // Only the address is kept, so the image must outlive every use of the frame.
    frame.image = &image;
    frame.horizontal = interval(x0, x1);
    frame.vertical = interval(y0, y1);
}

void DrawRepereRect(const RepereFrame& frame, const box& xy, colour brush, colour pen, brushStyle style)
{
    // Must precede the item calls below, which need two components. Components after the second
    // are ignored.
    if (xy.isEmpty() || xy.size() < 2 || frame.image == nullptr) return;
    const repereMapping m = mappingOf(frame);
    const interval& x = xy.item(1);
    const interval& y = xy.item(2);
    canvas& c = *frame.image;
    c.setBrushStyle(style);
    c.setBrushColour(brush);
    c.setPenColour(pen);
    // The second corner is exclusive, hence one more column to the right and one more row up.
    c.rectangle(truncPixel(m.ax * x.lo + static_cast<double>(m.bx)),
                truncPixel(m.ay * y.lo + static_cast<double>(m.by)),
                truncPixel(m.ax * x.hi + static_cast<double>(m.bx) + 1),
                truncPixel(m.ay * y.hi + static_cast<double>(m.by) - 1));
}

void DrawRepereBox(const RepereFrame& frame, const box& b, colour brush, colour pen, brushStyle style,
                   int indexX, int indexY)
{
    if (b.isEmpty()) return;
    if (indexX < 1 || indexX > b.size() || indexY < 1 || indexY > b.size()) return;
    // The chosen components are copied into the fixed order x, y that DrawRepereRect expects, so
    // indexX may be larger than indexY or equal to it.
    box xy(2);
    xy.item(1) = b.item(indexX);
    xy.item(2) = b.item(indexY);
    DrawRepereRect(frame, xy, brush, pen, style);
}

void DrawRepereMarker(const RepereFrame& frame, double x, double y, colour pen, int r)
{
    if (frame.image == nullptr) return;
    const repereMapping m = mappingOf(frame);
    // The centre is mapped from frame values, but r is added in pixels afterwards, so the marker
    // keeps its size at every scale.
    const double cx = m.ax * x + static_cast<double>(m.bx);
    const double cy = m.ay * y + static_cast<double>(m.by);
    canvas& c = *frame.image;
    c.setPenColour(pen);
    c.ellipse(truncPixel(cx - r), truncPixel(cy - r), truncPixel(cx + r), truncPixel(cy + r));
}

void DrawRepereAxes(canvas& whole, const plotArea& area, const RepereFrame& frame, const std::string& nameX,
                    const std::string& nameY)
{
    if (!area.hasAxes || frame.image == nullptr) return;
    const repereMapping m = mappingOf(frame);
    // The axis lines lie just outside the plot, one column to its left and on the first row below
    // it, so they take no pixel from the plot area.
    const int left = area.left - 1;
    const int bottom = area.top + area.height;
    whole.setPenColour(colours::black);
    whole.line(left, area.top, left, bottom);
    whole.line(left, bottom, area.left + area.width, bottom);

    // Asks for about one tick per 80 columns, and for at least two: a plot 400 wide showing [0,
    // 10] gets the step 2 and ticks from 0 to 10. A range without a usable scale returns no
    // values, and the loop is skipped.
    const tickSet xs = niceTicks(frame.horizontal.lo, frame.horizontal.hi, std::max(2, area.width / 80));
    for (double v : xs.values) {
        // The mapping counts columns from the plot's edge while whole covers the full image, hence
        // the added area.left; the rows below need area.top likewise.
        const int column = area.left + truncPixel(m.ax * v + static_cast<double>(m.bx));
        whole.line(column, bottom, column, bottom + 4);
        whole.text(column, bottom + 6 + VIEW_TEXT_SIZE, tickText(v, xs.step), VIEW_TEXT_SIZE, textAnchor::middle,
                   false);
    }
    const tickSet ys = niceTicks(frame.vertical.lo, frame.vertical.hi, std::max(2, area.height / 40));
    for (double v : ys.values) {
        const int row = area.top + truncPixel(m.ay * v + static_cast<double>(m.by));
        whole.line(left - 4, row, left, row);
        // The baseline is lowered by about half the text size, so that the value stands level with
        // its tick.
        whole.text(left - 6, row + VIEW_TEXT_SIZE / 2 - 1, tickText(v, ys.step), VIEW_TEXT_SIZE, textAnchor::end,
                   false);
    }
    whole.text(area.left + area.width / 2, bottom + 2 * VIEW_TEXT_SIZE + 12, nameX, VIEW_TEXT_SIZE,
               textAnchor::middle, false);
    // Centred over the left axis, but a long name is held at column 2 so that it does not start
    // outside the image.
    whole.text(std::max(2, left - textWidth(nameY.size(), VIEW_TEXT_SIZE) / 2), VIEW_TEXT_SIZE + 4, nameY,
               VIEW_TEXT_SIZE, textAnchor::start, false);
}

// The initializers depend on the order in which the class declares its members: plot_ needs
// picture and area to exist first. The vertical bounds are sorted for the layout, whose left
// margin depends on the tick texts; its horizontal range plays no part there.
repereView::repereView(int width, int height, double x0, double x1, double y0, double y1, const std::string& nameX,
                       const std::string& nameY, canvas* screen)
    : area(repereLayout(width, height, interval(y0 < y1 ? y0 : y1, y0 < y1 ? y1 : y0), interval())),
      whole_(picture, 0, 0, width, height, screen),
      plot_(picture, area.left, area.top, area.width, area.height, screen, true)
{
    picture.width = width;
    picture.height = height;
    // The frame now points at this object's own plot_, which is why the class forbids copying.
    InitRepere(frame, plot_, x0, x1, y0, y1);
    // Images under 240 by 160 have no margins: the plot covers them entirely, and neither
    // background nor axes are drawn.
    if (!area.hasAxes) return;
    // The margins may still hold an earlier drawing on the screen.
    whole_.setBrushStyle(brushStyle::solid);
    whole_.setBrushColour(picture.background);
    whole_.setPenColour(picture.background);
    // Covers the plot as well as the margins, so it has to come before the axes and before any
    // shape drawn through the frame.
    whole_.rectangle(0, 0, width, height);
    DrawRepereAxes(whole_, area, frame, nameX, nameY);
}

}  // namespace quarvane
