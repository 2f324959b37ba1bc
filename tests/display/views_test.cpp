// The views drawn again from their recording: equal scales, zoom, pan and fit, the result's
// marker and the legend of the 2-D view; the layout and readable bars of the 1-D view.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "display/Projbox.h"
#include "display/Repere.h"
#include "display/axes.h"
#include "display/fake_canvas.h"

using namespace quarvane;

namespace {

constexpr int W = 626;
constexpr int H = 311;

box box2(interval x, interval y)
{
    box b(2);
    b.item(1) = x;
    b.item(2) = y;
    return b;
}

// A 2-D run in miniature: the frame in blue, one pass, the result in yellow and its marker.
scene recordedRun(interval x, interval y, interval resultX, interval resultY, scaleChoice scales = scaleChoice::free)
{
    repereView view(W, H, x.lo, x.hi, y.lo, y.hi, "x", "y", nullptr, scales);
    DrawRepereRect(view.frame, box2(x, y), colours::blue, colours::blue, brushStyle::solid);
    view.picture.endStep();
    DrawRepereRect(view.frame, box2(x, y), colours::blue, colours::aqua, brushStyle::solid);
    DrawRepereRect(view.frame, box2(resultX, resultY), colours::yellow, colours::yellow, brushStyle::solid);
    view.picture.endStep();
    DrawRepereMarker(view.frame, midpoint(resultX), midpoint(resultY), colours::red, 2);
    return view.picture;
}

std::vector<shape> plotted(const scene& s, colour brush)
{
    std::vector<shape> found;
    for (const shape& d : s.shapes)
        if (d.inPlot && d.kind == shapeKind::rectangle && d.brush == brush) found.push_back(d);
    return found;
}

int redLines(const scene& s)
{
    int n = 0;
    for (const shape& d : s.shapes) n += d.kind == shapeKind::line && d.pen == colours::red;
    return n;
}

repereRendering over(interval x, interval y)
{
    repereRendering how;
    how.horizontal = x;
    how.vertical = y;
    return how;
}

}  // namespace

TEST(EqualScales, OnePixelIsTheSameLengthOnBothAxes)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> centre(-1e3, 1e3), logWidth(-3, 3);
    std::uniform_int_distribution<int> size(240, 1400);
    for (int i = 0; i < 300; ++i) {
        const double cx = centre(random), cy = centre(random);
        const double wx = std::pow(10.0, logWidth(random)), wy = std::pow(10.0, logWidth(random));
        const int w = size(random), h = size(random);
        repereView view(w, h, cx, cx + wx, cy, cy + wy, "x", "y", nullptr, scaleChoice::equal);
        const RepereFrame& f = view.frame;
        SCOPED_TRACE(i);
        // The ranges asked for lie inside the frame, and one of them is the frame's.
        EXPECT_LE(f.horizontal.lo, cx);
        EXPECT_GE(f.horizontal.hi, cx + wx);
        EXPECT_LE(f.vertical.lo, cy);
        EXPECT_GE(f.vertical.hi, cy + wy);
        EXPECT_TRUE((f.horizontal.lo == cx && f.horizontal.hi == cx + wx) || (f.vertical.lo == cy && f.vertical.hi == cy + wy));
        const double perPixelX = width(f.horizontal) / view.area.width;
        const double perPixelY = width(f.vertical) / view.area.height;
        EXPECT_NEAR(perPixelX / perPixelY, 1.0, 1e-9);
        EXPECT_TRUE(view.picture.plot.present);
        EXPECT_EQ(view.picture.plot.x1, cx + wx);   // the frame keeps the ranges asked for
    }
}

TEST(EqualScales, AutomaticOnlyForComparableRangesAndASquareStaysSquare)
{
    struct Case { const char* name; interval x, y; bool equal; };
    const Case cases[] = {
        {"same ranges", {-3, 3}, {-3, 3}, true},
        {"factor 10", {0, 10}, {0, 1}, true},
        {"factor 20", {0, 20}, {0, 1}, false},
        {"infinite", {0, INFINITY}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(comparableRanges(c.x, c.y), c.equal);
        repereView view(W, H, c.x.lo, c.x.hi, c.y.lo, c.y.hi, "x", "y", nullptr, scaleChoice::automatic);
        const bool widened = view.frame.horizontal.lo != c.x.lo || view.frame.horizontal.hi != c.x.hi
                             || view.frame.vertical.lo != c.y.lo || view.frame.vertical.hi != c.y.hi;
        EXPECT_EQ(widened, c.equal);
    }
    // A ring's box, [-3, 3] on both axes, is drawn square: as many columns as rows.
    const scene run = recordedRun({-3, 3}, {-3, 3}, {-1, 1}, {-1, 1}, scaleChoice::automatic);
    const shape frame = plotted(run, colours::blue).front();
    EXPECT_NEAR(std::abs(frame.x2 - frame.x1), std::abs(frame.y2 - frame.y1), 1);
    // The default stays each axis on its own scale: the frame fills the plot.
    repereView free(W, H, -3, 3, -3, 3, "x", "y");
    EXPECT_EQ(free.frame.horizontal.lo, -3);
    EXPECT_EQ(free.frame.vertical.hi, 3);
}

TEST(RenderRepere, TheRecordingAtItsOwnRangesGivesItsOwnShapesAndSteps)
{
    const scene run = recordedRun({0, 10}, {0, 5}, {2, 4}, {1, 3});
    const scene again = renderRepere(run, run.shapes.size(), W, H, over({0, 10}, {0, 5}));
    EXPECT_EQ(again.steps.size(), run.steps.size());
    const std::vector<shape> before = plotted(run, colours::yellow), after = plotted(again, colours::yellow);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].x1, before[i].x1, 1);
        EXPECT_NEAR(after[i].y1, before[i].y1, 1);
        EXPECT_NEAR(after[i].x2, before[i].x2, 1);
        EXPECT_NEAR(after[i].y2, before[i].y2, 1);
    }
    // A prefix draws only the passes up to it: the start has no yellow.
    EXPECT_TRUE(plotted(renderRepere(run, run.shapesAt(0), W, H, over({0, 10}, {0, 5})), colours::yellow).empty());
    // The result is large enough to see: no marker of its own.
    EXPECT_EQ(redLines(again), 0);
}

TEST(ZoomAndPan, ThePointUnderThePointerStaysAndADragMovesThePicture)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> column(40, 600), row(25, 270), notches(-5, 5), shift(-80, 80);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        interval x(1.17, 1.19), y(0.4, 0.5);
        const int px = column(random), py = row(random);
        double ax = 0, ay = 0;
        ASSERT_TRUE(plotPointAt(W, H, x, y, px, py, ax, ay));
        zoomRanges(x, y, W, H, px, py, std::pow(0.8, notches(random)));
        double bx = 0, by = 0;
        ASSERT_TRUE(plotPointAt(W, H, x, y, px, py, bx, by));
        // Within the pixel: the middle of a pixel moves by less than one pixel's length.
        EXPECT_NEAR(bx, ax, width(x) * 1e-9);
        EXPECT_NEAR(by, ay, width(y) * 1e-9);

        const int dx = shift(random), dy = shift(random);
        panRanges(x, y, W, H, dx, dy);
        double cx = 0, cy = 0;
        if (plotPointAt(W, H, x, y, px + dx, py + dy, cx, cy)) {
            EXPECT_NEAR(cx, bx, width(x) * 1e-9);
            EXPECT_NEAR(cy, by, width(y) * 1e-9);
        }
    }
    // A zoom in beyond a billionth of the values is refused; out of the plot there is no point.
    interval x(1e6, 1e6 + 1e-2), y(0, 1);
    zoomRanges(x, y, W, H, 300, 150, 1e-6);
    EXPECT_EQ(x.hi, 1e6 + 1e-2);
    double ax = 0, ay = 0;
    EXPECT_FALSE(plotPointAt(W, H, x, y, 2, 2, ax, ay));
}

TEST(FitToResult, ATinyResultIsMarkedThenFillsTheViewEvenFarFromZero)
{
    struct Case { const char* name; interval x, y, resultX, resultY; };
    const Case cases[] = {
        {"robot arm", {0, 1.5707963}, {0, 3.1415926}, {1.1796171973407, 1.17967532472239}, {0.4, 0.40005}},
        {"far from zero", {1e6, 1e6 + 10}, {-5, 5}, {1e6 + 3, 1e6 + 3 + 1e-2}, {1, 1 + 1e-2}},
        {"a point", {0, 10}, {0, 10}, {4, 4}, {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const scene run = recordedRun(c.x, c.y, c.resultX, c.resultY);
        // On the whole frame the result is a few pixels at most: a fixed-size ring and cross.
        const scene whole = renderRepere(run, run.shapes.size(), W, H, over(c.x, c.y));
        EXPECT_EQ(redLines(whole), 4);
        bool ring = false;
        for (const shape& d : whole.shapes)
            ring = ring || (d.kind == shapeKind::ellipse && d.pen == colours::red
                            && d.x2 - d.x1 == 2 * RESULT_MARKER_RADIUS + 1);
        EXPECT_TRUE(ring);

        interval lastX, lastY;
        ASSERT_TRUE(lastResult(run, run.shapes.size(), lastX, lastY));
        EXPECT_EQ(lastX.lo, c.resultX.lo);
        interval fitX, fitY;
        fitRanges(lastX, lastY, W, H, false, fitX, fitY);
        const scene fitted = renderRepere(run, run.shapes.size(), W, H, over(fitX, fitY));
        const plotArea area = repereLayout(W, H, fitY, interval());
        const std::vector<shape> yellow = plotted(fitted, colours::yellow);
        ASSERT_EQ(yellow.size(), 1u);
        if (width(c.resultX) > 0) {
            // A quarter of the box's size on each side: the box takes 2/3 of the plot each way.
            EXPECT_NEAR(std::abs(yellow[0].x2 - yellow[0].x1), area.width / 1.5, 3);
            EXPECT_NEAR(std::abs(yellow[0].y2 - yellow[0].y1), area.height / 1.5, 3);
            EXPECT_EQ(redLines(fitted), 0);
        }
        // The fitted box is in the middle of the plot.
        EXPECT_NEAR((yellow[0].x1 + yellow[0].x2) / 2.0, area.left + area.width / 2.0, 3);
    }
}

TEST(RenderRepere, TheLegendNamesEachColourInsideThePlot)
{
    const scene run = recordedRun({0, 10}, {0, 5}, {2, 4}, {1, 3});
    repereRendering how = over({0, 10}, {0, 5});
    how.legend = {{colours::blue, "removed by the passes"}, {colours::yellow, "box reached"}};
    const scene s = renderRepere(run, run.shapes.size(), W, H, how);
    const plotArea area = repereLayout(W, H, how.vertical, interval());
    // After the drawing: a white box, then per entry its swatch and its text beside it.
    std::vector<const shape*> tail;
    for (std::size_t i = s.shapes.size() - 5; i < s.shapes.size(); ++i) tail.push_back(&s.shapes[i]);
    EXPECT_EQ(tail[0]->brush, colours::white);
    EXPECT_EQ(tail[1]->brush, colours::blue);
    EXPECT_EQ(tail[2]->text, "removed by the passes");
    EXPECT_EQ(tail[3]->brush, colours::yellow);
    EXPECT_EQ(tail[4]->text, "box reached");
    for (const shape* d : tail) {
        EXPECT_FALSE(d->clipped);
        EXPECT_FALSE(d->inPlot);
        EXPECT_GE(std::min(d->x1, d->x2), area.left);
        EXPECT_LE(std::max(d->x1, d->x2), area.left + area.width);
        EXPECT_GE(std::min(d->y1, d->y2), area.top);
    }
    EXPECT_GT(tail[2]->x1, tail[1]->x2);   // the text right of its swatch
    EXPECT_GT(tail[4]->y1, tail[2]->y1);   // one row under the other
}

TEST(BarLayout, BarsSpreadOverTheRoomAndKeepTheirScale)
{
    struct Case { const char* name; int n, roomWidth, roomHeight; };
    const Case cases[] = {
        {"two bars", 2, 690, 360},
        {"forty bars", 40, 690, 360},
        {"forty bars, wide window", 40, 1600, 900},
        {"too many for the room", 60, 690, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const barLayout at = barLayoutFor(c.n, c.roomWidth, c.roomHeight, 3);
        EXPECT_EQ(at.pitch - at.width, BAR_PITCH - BAR_WIDTH);   // room for the scale
        EXPECT_GE(at.width, BAR_WIDTH);
        EXPECT_GE(at.height, BAR_HEIGHT);
        if (c.n * BAR_PITCH + 2 * BAR_LEFT <= c.roomWidth) {
            // Every bar fits, and together they take most of the width.
            EXPECT_LE(at.barLeft(c.n) + at.pitch, c.roomWidth);
            if (at.pitch < 120) {
                EXPECT_GT(at.barLeft(c.n) + at.pitch, c.roomWidth - c.n - 2 * BAR_LEFT);
            }
        } else {
            EXPECT_EQ(at.pitch, BAR_PITCH);   // the strip scrolls
        }
        if (c.roomHeight - at.top > BAR_HEIGHT + 40) {
            EXPECT_GT(at.height, BAR_HEIGHT);
        }
    }
    EXPECT_EQ(barLayoutFor(3, 0, 0, 1), barLayout());
}

TEST(PaintProjections, FortyWideBarsKeepThinPiecesOutOfBlackAndTheRemainderVisible)
{
    projectionView view;
    view.VariableNames = {"notaparameter"};
    std::vector<interval> domains;
    for (int k = 1; k <= 40; ++k) {
        view.VariableNames.push_back("v" + std::to_string(k));
        domains.push_back(interval(0, 100));
    }
    view.DisplayedBox = box(40);
    view.DisplayedBox.items = domains;
    view.Layout = barLayoutFor(40, 900, 500, 3);
    BuildProjectionImages(view, [](int, int, int w, int h) { return std::make_unique<fakeCanvas>(w, h); });
    // Many passes that each remove a hundredth of a unit, then a remainder of a millionth.
    box previous = view.DisplayedBox;
    for (int pass = 1; pass <= 30; ++pass) {
        box now = previous;
        for (interval& d : now.items) d = interval(d.lo + 0.01, d.hi);
        box left, right;
        RemovedPieces(now, previous, left, right);
        PaintProjections(view, left, colours::black, colours::blue);
        previous = now;
    }
    box final(40);
    for (interval& d : final.items) d = interval(50, 50 + 1e-6);
    PaintProjections(view, final, colours::yellow, colours::yellow);

    std::size_t black = 0, yellow = 0;
    for (const shape& d : view.Picture.shapes) {
        if (d.kind != shapeKind::rectangle) continue;
        black += d.pen == colours::black;
        if (d.brush == colours::yellow && d.y1 > view.Layout.top + 10) {
            ++yellow;
            EXPECT_GE(std::abs(d.y2 - d.y1), REMAINDER_MIN_ROWS);
        }
    }
    EXPECT_EQ(black, 0u);
    EXPECT_EQ(yellow, 40u);
    // Every bar and its texts lie inside the picture, which is as wide as the room asked.
    EXPECT_LE(view.Picture.width, 900);
    for (const shape& d : view.Picture.shapes) EXPECT_LE(std::max(d.x1, d.x2), view.Picture.width);

    // The default narrow bars are drawn as DrawProjections draws them: black outlines.
    projectionView narrow;
    narrow.VariableNames = {"notaparameter", "a"};
    narrow.DisplayedBox = box(1);
    narrow.DisplayedBox.item(1) = interval(0, 100);
    BuildProjectionImages(narrow, [](int, int, int w, int h) { return std::make_unique<fakeCanvas>(w, h); });
    box thin(1);
    thin.item(1) = interval(0, 0.01);
    PaintProjections(narrow, thin, colours::black, colours::blue);
    EXPECT_EQ(narrow.Picture.shapes.back().pen, colours::black);
}
