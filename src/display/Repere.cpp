// The 2-D frame: single-precision pixel mapping and the rectangles and marker drawn through it.
#include "display/Repere.h"

#include <algorithm>
#include <cmath>

#include "display/pixels.h"

namespace quarvane {

// Maps plot values to pixels, draws boxes, markers and axes through that mapping, and replays a
// recorded drawing over other ranges. A repereView fixes the layout and records what is drawn
// through its frame; renderRepere later reads that scene and redraws its shapes from their plot
// coordinates, not their old pixels. The range functions supply what renderRepere shows:
// homeRanges and fitRanges give starting ranges, zoomRanges and panRanges change them. All of
// these depend on repereLayout, whose left margin follows the vertical values, so a change of y
// can also move the plot's columns.
repereMapping mappingOf(const RepereFrame& frame)
{
    repereMapping m;
    // Without an image all four factors stay 0, so every value would map to pixel 0; the drawing
    // functions test for the image themselves.
    if (frame.image == nullptr) return m;
    const double w = frame.image->clientWidth();
    const double h = frame.image->clientHeight();
    const double x0 = frame.horizontal.lo, x1 = frame.horizontal.hi;
    const double y0 = frame.vertical.lo, y1 = frame.vertical.hi;
    m.ax = toSingle(w / (x1 - x0));
    // The offset comes from the already rounded factor, so that x0 still lands at column 0 and y1
    // at row 0. With x in [0, 10] on 200 columns, ax is 20 and bx 0; with y in [0, 5] on 100 rows,
    // ay is -20 and by 100, which puts 5 at row 0 and 0 at row 100.
    m.bx = toSingle(-static_cast<double>(m.ax) * x0);
    m.ay = toSingle(-h / (y1 - y0));
    m.by = toSingle(-static_cast<double>(m.ay) * y1);
    return m;
}

void InitRepere(RepereFrame& frame, canvas& image, double x0, double x1, double y0, double y1)
{
    frame.image = &image;
    frame.horizontal = interval(x0, x1);
    frame.vertical = interval(y0, y1);
}

void DrawRepereRect(const RepereFrame& frame, const box& xy, colour brush, colour pen, brushStyle style)
{
    if (xy.isEmpty() || xy.size() < 2 || frame.image == nullptr) return;
    const repereMapping m = mappingOf(frame);
    const interval& x = xy.item(1);
    const interval& y = xy.item(2);
    canvas& c = *frame.image;
    c.setBrushStyle(style);
    c.setBrushColour(brush);
    c.setPenColour(pen);
    // The unrounded plot bounds go to the canvas before the shape itself. With ax 20, bx 0, ay -20
    // and by 100, the box [2, 3] x [1, 2] then gives the corners (40, 80) and (61, 59); a point
    // box still spans one pixel each way.
    c.plotPlace(x.lo, x.hi, y.lo, y.hi);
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
    // Indices count from 1, so 0 is rejected and b.size() is accepted. The same index may be given
    // twice.
    if (indexX < 1 || indexX > b.size() || indexY < 1 || indexY > b.size()) return;
    box xy(2);
    xy.item(1) = b.item(indexX);
    xy.item(2) = b.item(indexY);
    DrawRepereRect(frame, xy, brush, pen, style);
}

void DrawRepereMarker(const RepereFrame& frame, double x, double y, colour pen, int r)
{
    if (frame.image == nullptr) return;
    const repereMapping m = mappingOf(frame);
    const double cx = m.ax * x + static_cast<double>(m.bx);
    const double cy = m.ay * y + static_cast<double>(m.by);
    canvas& c = *frame.image;
    c.setPenColour(pen);
    // A marker has one plot point, passed as a range with equal bounds; its radius is in pixels
    // and does not scale with the frame.
    c.plotPlace(x, x, y, y);
    c.ellipse(truncPixel(cx - r), truncPixel(cy - r), truncPixel(cx + r), truncPixel(cy + r));
}

namespace {

// The axes of a frame whose ranges are the plot's less (offsetX, offsetY): the ticks are the
// plot's values, placed at those values less the offsets.
void drawAxes(canvas& whole, const plotArea& area, const RepereFrame& frame, const std::string& nameX,
              const std::string& nameY, double offsetX, double offsetY)
{
    if (!area.hasAxes || frame.image == nullptr) return;
    const repereMapping m = mappingOf(frame);
    // The axis lines lie one column left of the plot and on the first row below it, so they take
    // no pixels from the plot.
    const int left = area.left - 1;
    const int bottom = area.top + area.height;
    whole.setPenColour(colours::black);
    whole.line(left, area.top, left, bottom);
    whole.line(left, bottom, area.left + area.width, bottom);

    // Adding the offset back gives niceTicks the plot's own values, so the steps and texts are
    // right even when the frame is centred on 0. One tick is allowed per 80 columns, at least 2: a
    // plot 560 wide asks for up to 7.
    const tickSet xs = niceTicks(frame.horizontal.lo + offsetX, frame.horizontal.hi + offsetX,
                                 std::max(2, area.width / 80));
    for (double v : xs.values) {
        // The mapping counts from the plot's corner, but whole counts from the image's corner,
        // hence area.left here and area.top for the rows.
        const int column = area.left + truncPixel(m.ax * (v - offsetX) + static_cast<double>(m.bx));
        whole.line(column, bottom, column, bottom + 4);
        whole.text(column, bottom + 6 + VIEW_TEXT_SIZE, tickText(v, xs.step), VIEW_TEXT_SIZE, textAnchor::middle,
                   false);
    }
    const tickSet ys = niceTicks(frame.vertical.lo + offsetY, frame.vertical.hi + offsetY,
                                 std::max(2, area.height / 40));
    for (double v : ys.values) {
        const int row = area.top + truncPixel(m.ay * (v - offsetY) + static_cast<double>(m.by));
        whole.line(left - 4, row, left, row);
        whole.text(left - 6, row + VIEW_TEXT_SIZE / 2 - 1, tickText(v, ys.step), VIEW_TEXT_SIZE, textAnchor::end,
                   false);
    }
    whole.text(area.left + area.width / 2, bottom + 2 * VIEW_TEXT_SIZE + 12, nameX, VIEW_TEXT_SIZE,
               textAnchor::middle, false);
    // The name is centred over the axis line unless that would push it off the left of the image;
    // then it starts at column 2.
    whole.text(std::max(2, left - textWidth(nameY.size(), VIEW_TEXT_SIZE) / 2), VIEW_TEXT_SIZE + 4, nameY,
               VIEW_TEXT_SIZE, textAnchor::start, false);
}

// The layout of a view and the ranges its frame shows: those asked for, widened to equal
// scales when the choice asks for them.
plotArea framedRanges(int width, int height, scaleChoice scales, interval& x, interval& y)
{
    plotArea area = repereLayout(width, height, y, interval());
    if (scales == scaleChoice::free || (scales == scaleChoice::automatic && !comparableRanges(x, y))) return area;
    // The left margin follows the vertical values, which the widening changes: lay out twice.
    interval wideX = x, wideY = y;
    equalScaleRanges(wideX, wideY, area.width, area.height);
    area = repereLayout(width, height, wideY, interval());
    // The caller's ranges are widened once, from their original bounds, for the final plot size.
    // Going on from wideX and wideY would add the second widening to the first.
    equalScaleRanges(x, y, area.width, area.height);
    return area;
}

interval ordered(double a, double b) { return a <= b ? interval(a, b) : interval(b, a); }

}  // namespace

void DrawRepereAxes(canvas& whole, const plotArea& area, const RepereFrame& frame, const std::string& nameX,
                    const std::string& nameY)
{
    drawAxes(whole, area, frame, nameX, nameY, 0, 0);
}

bool comparableRanges(const interval& x, const interval& y)
{
    if (x.empty || y.empty) return false;
    const double wx = x.hi - x.lo, wy = y.hi - y.lo;
    // The negated comparisons also turn away NaN, and the finiteness test catches a width that
    // overflows although both bounds are finite.
    if (!std::isfinite(wx) || !std::isfinite(wy) || !(wx > 0) || !(wy > 0)) return false;
    return wx <= 10 * wy && wy <= 10 * wx;
}

void equalScaleRanges(interval& x, interval& y, int width, int height)
{
    if (width <= 0 || height <= 0 || x.empty || y.empty) return;
    const double wx = x.hi - x.lo, wy = y.hi - y.lo;
    if (!std::isfinite(wx) || !std::isfinite(wy) || !(wx > 0) || !(wy > 0)) return;
    // The coarser scale wins, so nothing asked for is cut off. For x = [0, 10] and y = [0, 2] on
    // 200 x 100 pixels the scales are 0.05 and 0.02; unit is 0.05, x stays, and y becomes [-1.5,
    // 3.5], 5 long about its centre 1.
    const double unit = std::max(wx / width, wy / height);   // plot length per pixel
    const double cx = x.lo + wx / 2, cy = y.lo + wy / 2;
    // The wider range keeps its exact bounds; only the other one is widened.
    if (wx / width < unit) x = interval(cx - unit * width / 2, cx + unit * width / 2);
    if (wy / height < unit) y = interval(cy - unit * height / 2, cy + unit * height / 2);
}

// Members are built in the order the class declares them: picture and area must precede the two
// canvases, which take them as arguments. The lambda widens only its own copies of the ranges, so
// the body calls framedRanges again with the same input to get the widened ranges that match area.
repereView::repereView(int width, int height, double x0, double x1, double y0, double y1, const std::string& nameX,
                       const std::string& nameY, canvas* screen, scaleChoice scales)
    : area([&] {
          interval x = ordered(x0, x1), y = ordered(y0, y1);
          return framedRanges(width, height, scales, x, y);
      }()),
      whole_(picture, 0, 0, width, height, screen),
      plot_(picture, area.left, area.top, area.width, area.height, screen, true)
{
    picture.width = width;
    picture.height = height;
    interval x = ordered(x0, x1), y = ordered(y0, y1);
    // Stored before the widening below, so the scene keeps the ranges asked for and homeRanges can
    // widen them afresh for another image size.
    picture.plot = {true, x.lo, x.hi, y.lo, y.hi, nameX, nameY};
    framedRanges(width, height, scales, x, y);
    // The frame points at this object's own plot_, so it is valid only as long as the view; a
    // memberwise copy would still draw on the original's canvas.
    InitRepere(frame, plot_, x.lo, x.hi, y.lo, y.hi);
    if (!area.hasAxes) return;
    // The margins may still hold an earlier drawing on the screen.
    whole_.setBrushStyle(brushStyle::solid);
    whole_.setBrushColour(picture.background);
    whole_.setPenColour(picture.background);
    whole_.rectangle(0, 0, width, height);
    DrawRepereAxes(whole_, area, frame, nameX, nameY);
}

namespace {

// A point range fails too. The width of an accepted range can still overflow, which zoomRanges
// limits separately.
bool finiteRange(const interval& r) { return !r.empty && std::isfinite(r.lo) && std::isfinite(r.hi) && r.hi > r.lo; }

double centreOf(const interval& r)
{
    // Adding half the width avoids the overflow that lo + hi could give. An infinite bound yields
    // an infinity or NaN here, and the centre falls back to 0.
    const double c = r.lo + (r.hi - r.lo) / 2;
    return std::isfinite(c) ? c : 0.0;
}

// A fixed-size ring with a cross through it, around the centre of a box too small to see.
void drawResultMarker(const RepereFrame& frame, const interval& x, const interval& y, colour pen)
{
    const repereMapping m = mappingOf(frame);
    const double cx = m.ax * centreOf(x) + static_cast<double>(m.bx);
    const double cy = m.ay * centreOf(y) + static_cast<double>(m.by);
    const int r = RESULT_MARKER_RADIUS;
    canvas& c = *frame.image;
    c.setPenColour(pen);
    c.setBrushColour(pen);
    // The centre is cut to a pixel once, so that the arms and the ring stay symmetric around it.
    // With a radius of 8 the arms run from 16 to 4 pixels from the centre.
    const int px = truncPixel(cx), py = truncPixel(cy);
    c.line(px - 2 * r, py, px - r / 2, py);
    c.line(px + r / 2, py, px + 2 * r, py);
    c.line(px, py - 2 * r, px, py - r / 2);
    c.line(px, py + r / 2, px, py + 2 * r);
    // An outline only: the brush takes the colour of the picture's background.
    c.setBrushColour(colours::white);
    c.ellipse(px - r, py - r, px + r + 1, py + r + 1);
}

// The legend in a white box at the top right corner of the plot: a swatch per colour, then its text.
void drawLegend(canvas& whole, const plotArea& area, const std::vector<legendEntry>& legend)
{
    if (legend.empty()) return;
    std::size_t longest = 0;
    for (const legendEntry& e : legend) longest = std::max(longest, e.text.size());
    const int rowHeight = VIEW_TEXT_SIZE + 5;
    // Room for a 12-pixel swatch, the gaps and the longest text. Ten characters are estimated at
    // 66 pixels, which makes the box 100 wide.
    const int boxWidth = 10 + 12 + 6 + textWidth(longest, VIEW_TEXT_SIZE) + 6;
    const int boxHeight = static_cast<int>(legend.size()) * rowHeight + 6;
    const int right = area.left + area.width - 4;
    // A long text cannot push the box over the left axis: its left edge stops 4 pixels inside the
    // plot.
    const int left = std::max(area.left + 4, right - boxWidth);
    const int top = area.top + 4;
    whole.setBrushColour(colours::white);
    whole.setPenColour(colours::black);
    whole.rectangle(left, top, right, top + boxHeight);
    int row = top + 4;
    for (const legendEntry& e : legend) {
        whole.setBrushColour(e.fill);
        whole.setPenColour(colours::black);
        whole.rectangle(left + 5, row + 1, left + 17, row + VIEW_TEXT_SIZE);
        whole.setPenColour(colours::black);
        whole.text(left + 22, row + VIEW_TEXT_SIZE - 1, e.text, VIEW_TEXT_SIZE, textAnchor::start, false);
        row += rowHeight;
    }
}

}  // namespace

scene renderRepere(const scene& recorded, std::size_t count, int width, int height, const repereRendering& how)
{
    scene picture;
    picture.width = width;
    picture.height = height;
    picture.background = recorded.background;
    picture.plot = recorded.plot;
    const interval shownX = how.horizontal, shownY = how.vertical;
    // The layout takes the ranges before centring, because the margin must fit the tick texts of
    // the real values.
    const plotArea area = repereLayout(width, height, shownY, interval());
    recordingCanvas whole(picture, 0, 0, width, height);
    recordingCanvas plot(picture, area.left, area.top, area.width, area.height, nullptr, true);
    // Every coordinate is taken less the centre of the ranges shown: the single-precision
    // factors then keep whole pixels however far the view is zoomed in.
    const double offX = centreOf(shownX), offY = centreOf(shownY);
    RepereFrame frame;
    InitRepere(frame, plot, shownX.lo - offX, shownX.hi - offX, shownY.lo - offY, shownY.hi - offY);
    // Painting order matters from here on: background, axes, shapes, marker, then legend, with
    // later drawing on top.
    whole.setBrushStyle(brushStyle::solid);
    whole.setBrushColour(picture.background);
    whole.setPenColour(picture.background);
    whole.rectangle(0, 0, width, height);
    drawAxes(whole, area, frame, recorded.plot.nameX, recorded.plot.nameY, offX, offY);

    const std::size_t n = std::min(count, recorded.shapes.size());
    std::size_t step = 0;
    // Copies the step marks that fall after the given number of recorded shapes. The loop handles
    // several steps ending at one count: marks 3, 3, 5 give two ends after the third shape and one
    // after the fifth. The marks must not decrease, since one that is passed over would hold back
    // the rest.
    auto marks = [&](std::size_t drawn) {
        while (step < recorded.steps.size() && recorded.steps[step] == drawn) {
            picture.endStep();
            ++step;
        }
    };
    marks(0);
    for (std::size_t i = 0; i < n; ++i) {
        const shape& s = recorded.shapes[i];
        if (s.inPlot && s.kind == shapeKind::rectangle) {
            box xy(2);
            xy.item(1) = interval(s.px0 - offX, s.px1 - offX);
            xy.item(2) = interval(s.py0 - offY, s.py1 - offY);
            DrawRepereRect(frame, xy, s.brush, s.pen, brushStyle::solid);
        } else if (s.inPlot && s.kind == shapeKind::ellipse) {
            // DrawRepereMarker leaves the brush alone, so the recorded one is set first.
            plot.setBrushColour(s.brush);
            // The radius is recovered from the recorded pixel width, so a marker keeps its size at
            // any zoom. The added 1 absorbs a pixel lost in rounding: widths of 9 and 10 both give
            // 5.
            const int r = (std::abs(s.x2 - s.x1) + 1) / 2;
            DrawRepereMarker(frame, s.px0 - offX, s.py0 - offY, s.pen, r);
        }
        // Called for skipped shapes as well, because the marks count every recorded shape and not
        // just those redrawn.
        marks(i + 1);
    }
    interval rx, ry;
    if (how.markResult && lastResult(recorded, n, rx, ry)) {
        const repereMapping m = mappingOf(frame);
        // A width does not change with the offset, so the recorded bounds serve as they are. One
        // thin side is enough for the marker: a box 40 pixels wide and 2 high gets it.
        const double wide = std::fabs(static_cast<double>(m.ax) * (rx.hi - rx.lo));
        const double high = std::fabs(static_cast<double>(m.ay) * (ry.hi - ry.lo));
        if (!(wide >= RESULT_VISIBLE_PIXELS) || !(high >= RESULT_VISIBLE_PIXELS))
            drawResultMarker(frame, interval(rx.lo - offX, rx.hi - offX), interval(ry.lo - offY, ry.hi - offY),
                             colours::red);
    }
    if (area.hasAxes) {
        drawLegend(whole, area, how.legend);
        if (!how.caption.empty()) {
            whole.setPenColour(colours::black);
            whole.text(area.left + area.width, area.top - 6, how.caption, VIEW_TEXT_SIZE, textAnchor::end, false);
        }
    }
    return picture;
}

bool homeRanges(const scene& recorded, int width, int height, bool equal, interval& x, interval& y)
{
    if (!recorded.plot.present) return false;
    // The recording is left as it is; x and y are written only when it has a frame.
    x = ordered(recorded.plot.x0, recorded.plot.x1);
    y = ordered(recorded.plot.y0, recorded.plot.y1);
    if (equal) framedRanges(width, height, scaleChoice::equal, x, y);
    return true;
}

bool lastResult(const scene& recorded, std::size_t count, interval& x, interval& y)
{
    const std::size_t n = std::min(count, recorded.shapes.size());
    // Runs backwards so that the latest match wins; i stays one above the index, which keeps the
    // unsigned counter from wrapping below 0.
    for (std::size_t i = n; i > 0; --i) {
        const shape& s = recorded.shapes[i - 1];
        // The yellow brush is the only sign of a result, so a yellow rectangle drawn in the plot
        // for another purpose would be taken for one.
        if (!s.inPlot || s.kind != shapeKind::rectangle || !(s.brush == colours::yellow)) continue;
        x = ordered(s.px0, s.px1);
        y = ordered(s.py0, s.py1);
        return true;
    }
    return false;
}

void fitRanges(const interval& x, const interval& y, int width, int height, bool equal, interval& shownX,
               interval& shownY)
{
    auto around = [](const interval& r) {
        const double c = centreOf(r);
        // Half of 1.5 widths leaves a quarter on either side: [2, 6] has centre 4 and half 3,
        // giving [1, 7]. A point at 1000 gets a half of 4e-6, and one at 0 gets 1e-12.
        const double w = r.hi - r.lo;
        // A point gets a range of a few billionths of its magnitude, as deep as a zoom goes.
        const double half = std::max({w * 0.75, std::fabs(c) * 4e-9, 1e-12});
        return interval(c - half, c + half);
    };
    shownX = around(x);
    shownY = around(y);
    if (equal) framedRanges(width, height, scaleChoice::equal, shownX, shownY);
}

bool plotPointAt(int width, int height, const interval& x, const interval& y, int px, int py, double& atX,
                 double& atY)
{
    const plotArea area = repereLayout(width, height, y, interval());
    if (area.width <= 0 || area.height <= 0) return false;
    if (px < area.left || px >= area.left + area.width || py < area.top || py >= area.top + area.height) return false;
    // The added 0.5 takes the middle of the pixel: on 200 columns showing [0, 10], the first one
    // gives 0.025. Rows count down from y.hi.
    atX = x.lo + (px - area.left + 0.5) * (x.hi - x.lo) / area.width;
    atY = y.hi - (py - area.top + 0.5) * (y.hi - y.lo) / area.height;
    return std::isfinite(atX) && std::isfinite(atY);
}

namespace {

// x for a plot whose vertical range has become y: the same length per column as before, and the
// plot value atX at column `column` of the image.
interval anchoredX(const interval& y, int width, int height, double perColumn, double atX, int column)
{
    const plotArea area = repereLayout(width, height, y, interval());
    // Solves the formula of plotPointAt for the lower bound, using the left margin and plot width
    // that belong to the new y.
    const double lo = atX - (column - area.left + 0.5) * perColumn;
    return interval(lo, lo + perColumn * area.width);
}

}  // namespace

void zoomRanges(interval& x, interval& y, int width, int height, int px, int py, double factor)
{
    if (!finiteRange(x) || !finiteRange(y) || !(factor > 0) || !std::isfinite(factor)) return;
    const plotArea area = repereLayout(width, height, y, interval());
    if (area.width <= 0 || area.height <= 0) return;
    double atX = 0, atY = 0;
    if (!plotPointAt(width, height, x, y, px, py, atX, atY)) {
        px = area.left + area.width / 2;
        py = area.top + area.height / 2;
        if (!plotPointAt(width, height, x, y, px, py, atX, atY)) return;
    }
    // Both bounds move towards or away from atY in proportion, so it keeps its row: [0, 10] about
    // 4 with factor 0.5 becomes [2, 7], with 4 still two fifths of the way up. The plot's height
    // does not depend on y.
    const interval zy(atY + (y.lo - atY) * factor, atY + (y.hi - atY) * factor);
    // Needs zy first, since its tick texts set the margin that column px is counted from.
    const interval zx = anchoredX(zy, width, height, (x.hi - x.lo) * factor / area.width, atX, px);
    auto tooNarrow = [](const interval& r) {
        return !finiteRange(r) || r.hi - r.lo < 1e-9 * std::max(std::fabs(r.lo), std::fabs(r.hi))
               || r.hi - r.lo < 1e-250;
    };
    // Tested only when zooming in, so a range that is already very narrow can still be widened. A
    // refusal leaves both ranges as they were, which keeps their scales in step.
    if (factor < 1 && (tooNarrow(zx) || tooNarrow(zy))) return;
    if (!finiteRange(zx) || !finiteRange(zy) || zx.hi - zx.lo > 1e300 || zy.hi - zy.lo > 1e300) return;
    x = zx;
    y = zy;
}

void panRanges(interval& x, interval& y, int width, int height, int dx, int dy)
{
    const plotArea area = repereLayout(width, height, y, interval());
    if (area.width <= 0 || area.height <= 0 || !finiteRange(x) || !finiteRange(y)) return;
    const double perColumn = (x.hi - x.lo) / area.width;
    // Rows grow downwards, so a drag down raises both bounds: 10 pixels on a plot 100 high showing
    // [0, 5] give [0.5, 5.5].
    const double sy = static_cast<double>(dy) * (y.hi - y.lo) / area.height;
    const interval py(y.lo + sy, y.hi + sy);
    // The value at the plot's first column goes dx columns to the right.
    const double atX = x.lo + 0.5 * perColumn;
    // With 0.05 per column, an unchanged margin and dx = 20, a lower bound of 0 becomes -1. If the
    // margin does change, the dragged value still ends at its column of the image.
    const interval px = anchoredX(py, width, height, perColumn, atX, area.left + dx);
    if (!finiteRange(px) || !finiteRange(py)) return;
    x = px;
    y = py;
}

}  // namespace quarvane
