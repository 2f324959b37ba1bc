/*
 * Checks how boxes and markers given in a frame's own coordinates become pixel shapes on a canvas.
 * InitRepere has to run first, since it ties the frame to its canvas and stores the ordered
 * ranges. The drawing calls then go through the frame, and the shapes recorded by fakeCanvas are
 * compared exactly. Rows count downwards while y grows upwards, so the lower y bound of a box
 * gives the larger row.
 */
#include "display/Repere.h"

#include <gtest/gtest.h>

#include <limits>

#include "display/fake_canvas.h"

using namespace quarvane;

namespace {

// Components are numbered from 1; DrawRepereRect takes item 1 as the horizontal range and item 2
// as the vertical one.
box box2(interval x, interval y)
{
    box b(2);
    b.item(1) = x;
    b.item(2) = y;
    return b;
}

}  // namespace

TEST(Repere, InitOrdersTheRanges)
{
    fakeCanvas image(200, 100);
    RepereFrame frame;
    // Both pairs are passed with the larger bound first, so the frame has to swap them.
    InitRepere(frame, image, 10, 0, 5, 0);
    EXPECT_EQ(frame.image, &image);
    EXPECT_EQ(frame.horizontal.lo, 0);
    EXPECT_EQ(frame.horizontal.hi, 10);
    EXPECT_EQ(frame.vertical.lo, 0);
    EXPECT_EQ(frame.vertical.hi, 5);
}

TEST(Repere, RectangleCornersTruncateWithOnePixelAdjustments)
{
    // Frame x in [0, 10], y in [0, 5] on 200 by 100 pixels.
    struct Case { const char* name; interval x, y; drawnShape want; };
    // The scale is 20 pixels per unit both ways. For the inner box, x gives 2 * 20 = 40 and 4 * 20
    // + 1 = 81, and y gives 100 - 1 * 20 = 80 and 100 - 3 * 20 - 1 = 39. The extra pixel is
    // applied before truncation: 0.99 * 20 + 1 = 20.8 becomes 20, and 100 - 4.99 * 20 - 1 = -0.8
    // becomes 0.
    const Case cases[] = {
        {"inner box", {2, 4}, {1, 3}, rect(40, 80, 81, 39, colours::blue, colours::aqua)},
        {"whole frame", {0, 10}, {0, 5}, rect(0, 100, 201, -1, colours::blue, colours::aqua)},
        {"fractions truncate", {0.01, 0.99}, {0.01, 4.99}, rect(0, 99, 20, 0, colours::blue, colours::aqua)},
        {"left of the frame", {-1, -0.01}, {1, 3}, rect(-20, 80, 0, 39, colours::blue, colours::aqua)},
        {"a point", {5, 5}, {2.5, 2.5}, rect(100, 50, 101, 49, colours::blue, colours::aqua)},
    };
    for (const Case& c : cases) {
        fakeCanvas image(200, 100);
        RepereFrame frame;
        InitRepere(frame, image, 0, 10, 0, 5);
        DrawRepereRect(frame, box2(c.x, c.y), colours::blue, colours::aqua, brushStyle::solid);
        ASSERT_EQ(image.shapes.size(), 1u) << c.name;
        EXPECT_EQ(image.shapes[0], c.want) << c.name;
        EXPECT_TRUE(image.solidBrush) << c.name;
    }
}

TEST(Repere, FactorsAreSinglePrecision)
{
    // 100 / 3 in single precision is 33.33333206..., so the value 3 maps to column 99 and the
    // upper corner to 99.99999619 + 1, truncated to 100; in double it would reach 101.
    fakeCanvas image(100, 100);
    RepereFrame frame;
    InitRepere(frame, image, 0, 3, 0, 3);
    const repereMapping m = mappingOf(frame);
    EXPECT_EQ(m.ax, static_cast<float>(100.0 / 3.0));
    EXPECT_EQ(m.ay, static_cast<float>(-100.0 / 3.0));
    DrawRepereRect(frame, box2({3, 3}, {0, 0}), colours::yellow, colours::yellow, brushStyle::solid);
    ASSERT_EQ(image.shapes.size(), 1u);
    EXPECT_EQ(image.shapes[0].x1, 99);
    EXPECT_EQ(image.shapes[0].x2, 100);
}

TEST(Repere, EmptyBoxesDrawNothing)
{
    fakeCanvas image(200, 100);
    RepereFrame frame;
    InitRepere(frame, image, 0, 10, 0, 5);
    DrawRepereRect(frame, box2({2, 4}, interval()), colours::blue, colours::blue, brushStyle::solid);
    DrawRepereRect(frame, box(), colours::blue, colours::blue, brushStyle::solid);
    box three(3);
    three.item(1) = {0, 1};
    three.item(2) = {0, 1};
    // Components 1 and 2, the ones to draw, are both filled, so the box is skipped because of a
    // component on neither axis.
    DrawRepereBox(frame, three, colours::blue, colours::blue, brushStyle::solid, 1, 2);   // item 3 empty
    EXPECT_TRUE(image.shapes.empty());
    EXPECT_EQ(image.brush, (colour{1, 2, 3}));   // nothing was even set
}

TEST(Repere, BoxPicksItsAxisComponents)
{
    fakeCanvas image(200, 100);
    RepereFrame frame;
    InitRepere(frame, image, 0, 10, 0, 5);
    box b(3);
    b.item(1) = {1, 3};     // y
    b.item(2) = {7, 7.5};   // unused
    b.item(3) = {2, 4};     // x
    // The last two arguments choose the components, horizontal first: item 3 gives columns 40 to
    // 81 and item 1 gives rows 80 to 39.
    DrawRepereBox(frame, b, colours::yellow, colours::yellow, brushStyle::solid, 3, 1);
    DrawRepereBox(frame, b, colours::yellow, colours::yellow, brushStyle::solid, 4, 1);   // no such index
    ASSERT_EQ(image.shapes.size(), 1u);
    EXPECT_EQ(image.shapes[0], rect(40, 80, 81, 39, colours::yellow, colours::yellow));
}

TEST(Repere, MarkerIsASquareAroundTheCentreWithTheBrushLeftAsIs)
{
    fakeCanvas image(200, 100);
    RepereFrame frame;
    InitRepere(frame, image, 0, 10, 0, 5);
    image.setBrushColour(colours::blue);
    DrawRepereMarker(frame, 3, 2, colours::yellow, 2);
    ASSERT_EQ(image.shapes.size(), 1u);
    // The centre lands on column 3 * 20 = 60 and row 100 - 2 * 20 = 60, and size 2 reaches two
    // pixels each way. The marker's colour goes to the pen, while the blue brush set beforehand
    // stays.
    EXPECT_EQ(image.shapes[0], (drawnShape{drawnShape::ellipse, 58, 58, 62, 62, colours::blue, colours::yellow}));
}

TEST(Repere, HugeAndInfiniteBoundsClampInsteadOfOverflowing)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int big = std::numeric_limits<int>::max();
    constexpr int small = std::numeric_limits<int>::min();
    {
        fakeCanvas image(200, 100);
        RepereFrame frame;
        InitRepere(frame, image, 0, 10, 0, 5);
        DrawRepereRect(frame, box2({-1e300, 1e300}, {-inf, inf}), colours::blue, colours::blue, brushStyle::solid);
        ASSERT_EQ(image.shapes.size(), 1u);
        // The vertical scale is negative, so the bound -inf ends at the largest row and +inf at
        // the smallest.
        EXPECT_EQ(image.shapes[0], rect(small, big, big, small, colours::blue, colours::blue));
    }
    {
        // A frame with infinite or huge ranges: the factors come out 0, infinite or NaN, and
        // every pixel is still a defined int.
        fakeCanvas image(200, 100);
        RepereFrame frame;
        // The vertical bounds are finite, but their difference of 2e308 is past the largest
        // double.
        InitRepere(frame, image, -inf, inf, -1e308, 1e308);
        DrawRepereRect(frame, box2({-inf, 3}, {0, 1e308}), colours::blue, colours::blue, brushStyle::solid);
        DrawRepereMarker(frame, 0, 0, colours::yellow, 2);
        // Only the number of shapes is checked, because no particular pixel is promised for such a
        // frame.
        EXPECT_EQ(image.shapes.size(), 2u);
    }
}
