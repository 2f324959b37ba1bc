/*
 * Checks that calls on a recordingCanvas become shapes in its scene, in picture coordinates, and
 * that the scene can be replayed, split into steps or written as SVG. A call is shifted by the
 * recorder's origin, appended to scene.shapes with the pen and brush then in force, and passed on
 * to a second canvas if one was given. Several recorders may write to one scene, whose order of
 * shapes is the order of drawing. The SVG tests set the scene's width and height themselves.
 * Expected values are exact pixels, with the right and bottom edges just past the last pixel
 * drawn.
 */
#include "display/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "display/fake_canvas.h"
#include "display/svg.h"

using namespace quarvane;

namespace {

// Draws one of each shape through a canvas.
void drawEach(canvas& c)
{
    c.setBrushColour(colours::blue);
    c.setPenColour(colours::aqua);
    // The larger y comes first, so the tests also see whether the corners keep the order they were
    // given in.
    c.rectangle(1, 20, 11, 2);
    c.setPenColour(colours::red);
    c.ellipse(3, 3, 7, 7);
    c.setPenColour(colours::black);
    c.line(0, 0, 5, 0);
    // The < and & have to stay as they are in a scene but be escaped in SVG, and the final true
    // makes the text upright.
    c.text(4, 9, "x < 2 & y", 11, textAnchor::middle, true);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(Scene, RecorderShiftsShapesAndPassesTheSameCallsOn)
{
    scene picture;
    fakeCanvas screen(200, 100);
    recordingCanvas part(picture, 30, 40, 50, 60, &screen);
    EXPECT_EQ(part.clientWidth(), 50);
    EXPECT_EQ(part.clientHeight(), 60);
    drawEach(part);
    ASSERT_EQ(picture.shapes.size(), 4u);
    const shape& r = picture.shapes[0];
    EXPECT_EQ(r.kind, shapeKind::rectangle);
    // With the origin at 30, 40 the corners 1, 20 and 11, 2 become 31, 60 and 41, 42; y1 stays the
    // larger one.
    EXPECT_EQ((std::array{r.x1, r.y1, r.x2, r.y2}), (std::array{31, 60, 41, 42}));
    EXPECT_EQ(r.brush, colours::blue);
    EXPECT_EQ(r.pen, colours::aqua);
    EXPECT_EQ(picture.shapes[1].pen, colours::red);
    EXPECT_EQ(picture.shapes[1].brush, colours::blue);   // the brush stays as it was
    const shape& t = picture.shapes[3];
    EXPECT_EQ(t.text, "x < 2 & y");
    EXPECT_EQ((std::array{t.x1, t.y1}), (std::array{34, 49}));
    EXPECT_TRUE(t.upright);
    // The screen got the same shapes at the same places.
    ASSERT_EQ(screen.shapes.size(), 2u);
    EXPECT_EQ(screen.shapes[0], rect(31, 60, 41, 42, colours::blue, colours::aqua));
    ASSERT_EQ(screen.lines.size(), 1u);
    EXPECT_EQ(screen.lines[0].x1, 30);
    EXPECT_EQ(screen.texts, std::vector<std::string>{"x < 2 & y"});
}

TEST(Scene, ReplayRedrawsTheSameShapes)
{
    scene first;
    recordingCanvas a(first, 5, 5, 50, 50);
    drawEach(a);
    scene second;
    recordingCanvas b(second, 0, 0, 100, 100);
    // The shapes of first already carry the shift by 5, 5. Since b starts at 0, 0 nothing is added
    // again, which is why the two lists can be compared directly.
    replay(first, first.shapes.size(), b);
    EXPECT_EQ(second.shapes, first.shapes);
    scene prefix;
    recordingCanvas c(prefix, 0, 0, 100, 100);
    replay(first, 2, c);
    ASSERT_EQ(prefix.shapes.size(), 2u);
    EXPECT_EQ(prefix.shapes[1], first.shapes[1]);
}

TEST(Scene, ShiftsSaturateInsteadOfOverflowing)
{
    scene picture;
    recordingCanvas part(picture, 100, -100, 10, 10);
    // Adding 100 to the largest int or -100 to the smallest would overflow, so x1 and y1 must stay
    // at the limits. The zeros shift normally, to x2 = 100 and y2 = -100.
    part.rectangle(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, 0);
    const shape& r = picture.shapes[0];
    EXPECT_EQ(r.x1, std::numeric_limits<int>::max());
    EXPECT_EQ(r.y1, std::numeric_limits<int>::min());
    // The cut leaves a margin of 16 pixels around the 200 x 100 picture: the right edge becomes
    // 200 + 16 = 216, while both row bounds lie above -16 and end there together, so the area has
    // no rows.
    const pixelArea a = areaOf(r, 200, 100);
    // Columns from 100 to far right, rows from far above to -100: cut to just outside the picture.
    EXPECT_EQ((std::array{a.left, a.top, a.right, a.bottom}), (std::array{100, -16, 216, -16}));
    EXPECT_TRUE(a.isEmpty());
}

TEST(Scene, StepsGiveThePictureOfEachPass)
{
    scene s;
    recordingCanvas c(s, 0, 0, 10, 10);
    c.rectangle(0, 0, 10, 10);
    s.endStep();                          // step 0: the start
    c.rectangle(1, 1, 9, 9);
    c.rectangle(2, 2, 8, 8);
    s.endStep();                          // step 1
    c.rectangle(3, 3, 7, 7);
    s.endStep();                          // step 2, the last
    // The marks stand after 1, 3 and 4 shapes. This fifth shape has no mark of its own, so it
    // counts towards step 2, and a step number past the end gives the same picture as the last.
    c.ellipse(4, 4, 6, 6);                // drawn after the last mark
    EXPECT_EQ(s.lastStep(), 2u);
    EXPECT_EQ(s.shapesAt(0), 1u);
    EXPECT_EQ(s.shapesAt(1), 3u);
    EXPECT_EQ(s.shapesAt(2), 5u);         // the last step shows everything
    EXPECT_EQ(s.shapesAt(99), 5u);
    scene none;
    EXPECT_EQ(none.lastStep(), 0u);
    EXPECT_EQ(none.shapesAt(0), 0u);
}

TEST(Svg, OneElementPerShownShapeOnTheScreensPixels)
{
    scene s;
    s.width = 40;
    s.height = 30;
    recordingCanvas c(s, 0, 0, 40, 30);
    drawEach(c);
    c.rectangle(5, 5, 6, 9);     // one column wide: drawn in the pen colour
    c.rectangle(9, 9, 9, 20);    // no column at all: left out, it shows nothing
    const std::string svg = svgOf(s);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"40\" height=\"30\" viewBox=\"0 0 40 30\""), std::string::npos);
    EXPECT_EQ(occurrences(svg, "<rect") - 1, 2u);   // less the background
    EXPECT_EQ(occurrences(svg, "<ellipse"), 1u);
    EXPECT_EQ(occurrences(svg, "<line"), 1u);
    EXPECT_EQ(occurrences(svg, "<text"), 1u);
    // Rows 2 to 19 and columns 1 to 10: the outline runs through the centres of the outer pixels.
    EXPECT_NE(svg.find("<rect x=\"1.5\" y=\"2.5\" width=\"9\" height=\"17\" fill=\"#0000ff\" stroke=\"#00ffff\""),
              std::string::npos);
    // The pen is still black and the brush blue from drawEach. A rectangle one column wide is all
    // outline, so it is written as a plain fill in the pen colour, 6 - 5 = 1 wide and 9 - 5 = 4
    // high, without a stroke.
    EXPECT_NE(svg.find("<rect x=\"5\" y=\"5\" width=\"1\" height=\"4\" fill=\"#000000\"/>"), std::string::npos);
    EXPECT_NE(svg.find(">x &lt; 2 &amp; y</text>"), std::string::npos);
    // Upright text is turned about its own anchor point, 4, 9.
    EXPECT_NE(svg.find("transform=\"rotate(-90 4 9)\""), std::string::npos);
    // A prefix writes only its shapes.
    EXPECT_EQ(occurrences(svgOf(s, 1), "<rect"), 2u);
    // The text is the fourth shape drawn, so a prefix of one shape ends before it; the two rects
    // above are the background and the first rectangle.
    EXPECT_EQ(occurrences(svgOf(s, 1), "<text"), 0u);
}

// What the SVG writer keeps of a recording: each case draws a few shapes on a 40 x 30 picture
// and names the shapes that must stay, as sceneText lines after the first.
TEST(Svg, VisibleShapesLeaveOutWhatIsPaintedOverAndJoinWhatTouches)
{
    struct Case {
        const char* name;
        void (*draw)(canvas& whole, canvas& bar);   // bar: columns 10 to 19, rows 5 to 24, clipped
        const char* kept;
    };
    // Static, so that the lambdas in the table can call it without a capture; a lambda with a
    // capture would not convert to the function pointer in Case.
    static const auto black = [](canvas& c) {
        c.setBrushColour(colours::blue);
        c.setPenColour(colours::black);
    };
    const Case cases[] = {
        {"a pass line drawn again over the same row",
         [](canvas&, canvas& bar) {
             black(bar);
             bar.rectangle(0, 4, 10, 5);
             bar.rectangle(0, 12, 10, 15);
             // Same pixels as the first call, rows 9 to 10 after the shift by 5. The earlier copy
             // goes and this one stays, hence its place after the other rectangle. Being one row
             // high it shows only the pen, so its brush is reported as black too.
             bar.rectangle(0, 4, 10, 5);
         },
         "rect 10 17 20 20 #0000ff #000000\nrect 10 9 20 10 #000000 #000000\n"},
        {"thin pieces one after the other become one",
         [](canvas&, canvas& bar) {
             black(bar);
             // Each piece is two rows high, so it is all outline and looks solid black. Row -1
             // becomes 4 and is clipped to 5, the last piece ends at 5 + 3 = 8, and the joined box
             // is 5 to 8.
             bar.rectangle(0, -1, 10, 1);
             bar.rectangle(0, 0, 10, 2);
             bar.rectangle(0, 1, 10, 3);
         },
         "rect 10 5 20 8 #000000 #000000\n"},
        {"a box that a later box covers goes",
         [](canvas& whole, canvas&) {
             black(whole);
             whole.rectangle(3, 3, 8, 8);
             whole.setBrushColour(colours::yellow);
             whole.rectangle(2, 2, 9, 9);
         },
         "rect 2 2 9 9 #ffff00 #000000\n"},
        {"a shape drawn between them over the second keeps two",
         [](canvas&, canvas& bar) {
             black(bar);
             bar.rectangle(0, 0, 10, 2);
             bar.setPenColour(colours::aqua);
             // This box covers picture rows 6 to 10, so it meets both black pieces. Joined at the
             // first one's place, the black would lose rows 7 and 8 to it; joined at the second's,
             // the black would hide its row 6.
             bar.rectangle(2, 1, 6, 6);
             black(bar);
             bar.rectangle(0, 2, 10, 4);
         },
         "rect 10 5 20 7 #000000 #000000\nrect 12 6 16 11 #0000ff #00ffff\nrect 10 7 20 9 #000000 #000000\n"},
        {"a text drawn between them keeps two",
         [](canvas& whole, canvas& bar) {
             black(bar);
             bar.rectangle(0, 0, 10, 2);
             // The text starts at column 30, well away from the bar, yet it still keeps the two
             // touching pieces apart.
             whole.text(30, 20, "x", 9, textAnchor::start, false);
             bar.rectangle(0, 2, 10, 4);
         },
         "rect 10 5 20 7 #000000 #000000\ntext 30 20 9 start flat #000000 x\nrect 10 7 20 9 #000000 #000000\n"},
        {"texts stay, twice over",
         [](canvas& whole, canvas&) {
             whole.setPenColour(colours::black);
             whole.text(5, 5, "y", 9, textAnchor::end, true);
             // An exact repeat of a text is kept, unlike the repeated lines and ellipses in a
             // later case.
             whole.text(5, 5, "y", 9, textAnchor::end, true);
         },
         "text 5 5 9 end upright #000000 y\ntext 5 5 9 end upright #000000 y\n"},
        {"what falls outside the picture or the clip, or has no area, goes",
         [](canvas& whole, canvas& bar) {
             black(whole);
             whole.rectangle(50, 5, 60, 10);
             // The columns cross the picture, but row 40 is below its last row, 29.
             whole.line(-9, 40, 50, 40);
             whole.ellipse(4, 4, 4, 9);
             black(bar);
             bar.rectangle(0, 30, 10, 40);
             bar.rectangle(3, 3, 3, 9);
         },
         ""},
        {"lines and ellipses drawn again once",
         [](canvas& whole, canvas&) {
             black(whole);
             whole.line(0, 0, 30, 20);
             whole.ellipse(2, 2, 9, 9);
             whole.line(0, 0, 30, 20);
             whole.ellipse(2, 2, 9, 9);
         },
         "line 0 0 30 20 #000000\nellipse 2 2 9 9 #0000ff #000000\n"},
        {"side by side in one colour, a single pixel in its brush",
         [](canvas& whole, canvas&) {
             whole.setBrushColour(colours::yellow);
             whole.setPenColour(colours::yellow);
             whole.rectangle(0, 20, 5, 25);
             // The first box ends at column 5 where this one begins. Pen and brush are the same
             // colour, so no outline shows between them and they join into 0 to 9.
             whole.rectangle(5, 20, 9, 25);
             whole.setPenColour(colours::black);
             // A single pixel takes the brush colour although the pen is black, whereas a longer
             // rectangle one pixel thick takes the pen's.
             whole.rectangle(30, 3, 31, 4);
         },
         "rect 0 20 9 25 #ffff00 #ffff00\nrect 30 3 31 4 #ffff00 #ffff00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene s;
        s.width = 40;
        s.height = 30;
        recordingCanvas whole(s, 0, 0, 40, 30);
        // Both recorders write to the same scene, so their shapes interleave in the order drawn.
        // This one has no second canvas, and its last argument turns clipping on.
        recordingCanvas bar(s, 10, 5, 10, 20, nullptr, true);
        c.draw(whole, bar);
        const std::string text = sceneText(visibleShapes(s, s.shapes.size()));
        // Drops the first line of the text, so a case that keeps nothing compares with an empty
        // string.
        EXPECT_EQ(text.substr(text.find('\n') + 1), c.kept);
        // Each kept shape is one element of the document.
        const std::string svg = svgOf(s);
        // The subtraction takes off one rect for each clipPath and one for the background, leaving
        // the elements that stand for shapes. It holds only if svgOf drops the same shapes as
        // visibleShapes.
        EXPECT_EQ(occurrences(svg, "<rect") + occurrences(svg, "<line") + occurrences(svg, "<ellipse")
                      + occurrences(svg, "<text") - occurrences(svg, "<clipPath") - 1,
                  visibleShapes(s, s.shapes.size()).shapes.size());
    }
}
