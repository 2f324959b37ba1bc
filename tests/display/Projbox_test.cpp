/*
 * Checks how the intervals of a box are painted as bars, one image per component, on canvases that
 * record what is drawn. A reference box sets the scale: its upper bound falls on row 0 and its
 * lower bound on the image's height, 300 here. RemovedPieces turns a previous and a narrowed box
 * into a left and a right box, which DrawProjections can paint on the same reference to mark what
 * was lost. The other tests build, clear and repaint the image list, which owns its canvases.
 */
#include "display/Projbox.h"

#include <gtest/gtest.h>

#include <limits>

#include "display/fake_canvas.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

box boxOf(std::initializer_list<interval> items)
{
    box b(static_cast<int>(items.size()));
    int k = 1;
    for (const interval& x : items) b.item(k++) = x;
    return b;
}

// Counts the images freed and keeps what each had drawn when it went.
struct trackedCanvas : fakeCanvas {
    int* freed;
    // Filled by the destructor, the last moment at which a canvas freed by the code under test can
    // still be read. Both pointers refer to locals of the test, which must outlive the canvas.
    std::vector<std::vector<drawnShape>>* last = nullptr;
    trackedCanvas(int w, int h, int* counter) : fakeCanvas(w, h), freed(counter) {}
    ~trackedCanvas() override
    {
        ++*freed;
        if (last != nullptr) last->push_back(shapes);
    }
};

// The list takes ownership; the returned pointers hold only while it keeps the canvases. Each is
// taken before the move, which leaves image null.
std::vector<fakeCanvas*> fill(projectionImageList& images, int count, int w = 10, int h = 300)
{
    std::vector<fakeCanvas*> raw;
    for (int i = 0; i < count; ++i) {
        auto image = std::make_unique<fakeCanvas>(w, h);
        raw.push_back(image.get());
        images.push_back(std::move(image));
    }
    return raw;
}

}  // namespace

TEST(DrawProjections, PiecesSpanTheirRowsAcrossTheWholeWidth)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* name; interval reference, piece; int top, bottom; };
    // With [0, 10] on 300 rows the row of v is 300 - 30v: the piece [2, 4] spans rows 180 to 240,
    // and the top moves up one to 179. With [-1, 1] it is 150 - 150v, so 0.25 falls on 112.5 and
    // ends at 111. The raised top gives a single value a strip one row high, and infinite ends
    // stop at the limits of int.
    const Case cases[] = {
        {"a piece of [0, 10]", {0, 10}, {2, 4}, 179, 240},
        {"the whole range", {0, 10}, {0, 10}, -1, 300},
        {"fractions truncate", {-1, 1}, {-0.5, 0.25}, 111, 225},
        {"crossed bounds, as removed pieces may have", {0, 10}, {0, 0}, 299, 300},
        {"an infinite piece clamps", {0, 10}, {-inf, inf}, std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        projectionImageList images;
        auto raw = fill(images, 1);
        DrawProjections(boxOf({c.piece}), boxOf({c.reference}), images, colours::black, colours::blue);
        ASSERT_EQ(raw[0]->shapes.size(), 1u) << c.name;
        EXPECT_EQ(raw[0]->shapes[0], rect(0, c.top, 10, c.bottom, colours::blue, colours::black)) << c.name;
    }
}

TEST(DrawProjections, ReferenceWithoutWidthGetsOnlyItsColours)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    projectionImageList images;
    auto raw = fill(images, 4);
    // The width is 0 for [2, 2] and NaN for [inf, inf], so neither gives a scale, and the second
    // component is empty. Only the third can be drawn.
    const box reference = boxOf({{2, 2}, interval(), {0, 1}, {inf, inf}});
    DrawProjections(reference, reference, images, colours::yellow, colours::blue);
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(raw[static_cast<std::size_t>(i)]->shapes.empty()) << i;
        EXPECT_EQ(raw[static_cast<std::size_t>(i)]->brush, colours::blue);
        EXPECT_EQ(raw[static_cast<std::size_t>(i)]->pen, colours::yellow);
    }
    EXPECT_EQ(raw[2]->shapes.size(), 1u);
}

TEST(DrawProjections, ImagesBeyondTheBoxesAreLeftBlank)
{
    projectionImageList images;
    auto raw = fill(images, 2);
    DrawProjections(boxOf({{0, 1}}), boxOf({{0, 1}}), images, colours::yellow, colours::yellow);
    EXPECT_EQ(raw[0]->shapes.size(), 1u);
    EXPECT_TRUE(raw[1]->shapes.empty());
}

TEST(RemovedPieces, LeftAndRightOfEachNewComponent)
{
    const box previous = boxOf({{0, 10}, {1, 2}, interval(), {2, 5}});
    box now = boxOf({{2, 4}, {1, 2}, interval(), interval()});
    box left;
    box right;
    RemovedPieces(now, previous, left, right);
    ASSERT_EQ(left.size(), 4);
    ASSERT_EQ(right.size(), 4);
    struct Want { double leftLo, leftHi, rightLo, rightHi; };
    // Left runs from the previous lower bound to the new one, right from the new upper bound to
    // the previous one: [0, 10] cut to [2, 4] gives [0, 2] and [4, 10]. The unchanged [1, 2]
    // leaves the points [1, 1] and [2, 2].
    const Want want[] = {{0, 2, 4, 10}, {1, 1, 2, 2}};
    for (int k = 1; k <= 2; ++k) {
        const Want& w = want[k - 1];
        EXPECT_EQ(left.item(k).lo, w.leftLo) << k;
        EXPECT_EQ(left.item(k).hi, w.leftHi) << k;
        EXPECT_EQ(right.item(k).lo, w.rightLo) << k;
        EXPECT_EQ(right.item(k).hi, w.rightHi) << k;
    }
    EXPECT_TRUE(left.item(3).empty);    // previously empty: a copy of the previous component
    EXPECT_TRUE(right.item(3).empty);
    // An emptied component carries the bounds 0 and 0, stored without reordering.
    EXPECT_FALSE(left.item(4).empty);
    EXPECT_EQ(left.item(4).lo, 2);
    EXPECT_EQ(left.item(4).hi, 0);
    EXPECT_EQ(right.item(4).lo, 0);
    EXPECT_EQ(right.item(4).hi, 5);
}

TEST(RemovedPieces, PiecesPaintedOnTheReferenceCoverExactlyWhatWasRemoved)
{
    // Sampled property: every row strictly between the new bounds stays unpainted by the pieces,
    // and every row of the previous range outside them is painted by one of the two.
    const box reference = boxOf({{-3, 7}});
    // Each row holds the previous bounds, then the new ones; the second row removes nothing.
    const double cuts[][4] = {{-3, 7, 0, 5}, {-3, 7, -3, 7}, {0, 5, 1, 4.5}, {-2.9, 6.9, 2, 2.5}};
    for (const auto& cut : cuts) {
        projectionImageList images;
        auto raw = fill(images, 1);
        box left;
        box right;
        RemovedPieces(boxOf({{cut[2], cut[3]}}), boxOf({{cut[0], cut[1]}}), left, right);
        DrawProjections(left, reference, images, colours::black, colours::blue);
        DrawProjections(right, reference, images, colours::black, colours::blue);
        ASSERT_EQ(raw[0]->shapes.size(), 2u);
        // For the reference [-3, 7] a is -30 and b is 210, so 7 falls on row 0 and -3 on row 300.
        const float a = static_cast<float>(-300.0 / 10.0);
        const float b = static_cast<float>(-static_cast<double>(a) * 7);
        auto row = [&](double v) { return a * v + static_cast<double>(b); };
        auto painted = [&](double r) {
            for (const drawnShape& s : raw[0]->shapes)
                if (r >= std::min(s.y1, s.y2) && r < std::max(s.y1, s.y2)) return true;
            return false;
        };
        for (int i = 1; i < 100; ++i) {
            const double v = cut[0] + (cut[1] - cut[0]) * i / 100.0;
            const double r = row(v);
            // Nothing is checked within 0.2 of a new bound, which is six rows, since truncation
            // and the raised top shift the edges there. For the cut {0, 5, 1, 4.5}, v = 0.5 lies
            // on row 195, inside the left piece's rows 179 to 210.
            if (v > cut[2] + 0.2 && v < cut[3] - 0.2) {
                EXPECT_FALSE(painted(r)) << v;
            }
            if (v < cut[2] - 0.2 || v > cut[3] + 0.2) {
                EXPECT_TRUE(painted(r)) << v;
            }
        }
    }
}

TEST(ClearProjections, PaintsButtonFaceThenFreesEveryImage)
{
    // Declared before the list so that they outlive it: a canvas still in the list at the end of
    // the test writes to both as it goes.
    int freed = 0;
    std::vector<std::vector<drawnShape>> last;
    projectionImageList images;
    for (int i = 0; i < 2; ++i) {
        auto image = std::make_unique<trackedCanvas>(10, 300, &freed);
        image->last = &last;
        images.push_back(std::move(image));
    }
    ClearProjections(images, boxOf({{0, 10}, {5, 5}}));
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(freed, 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0], std::vector<drawnShape>{rect(0, -1, 10, 300, colours::buttonFace, colours::buttonFace)});
    EXPECT_TRUE(last[1].empty());   // a single value has no rows
}

TEST(BuildProjectionImages, ReplacesTheImagesAndPaintsTheInitialBoxYellow)
{
    int freed = 0;
    projectionView view;
    struct placed { int left, top, width, height; };
    std::vector<placed> places;
    std::vector<fakeCanvas*> made;
    auto maker = [&](int left, int top, int w, int h) -> std::unique_ptr<canvas> {
        places.push_back({left, top, w, h});
        auto image = std::make_unique<trackedCanvas>(w, h, &freed);
        made.push_back(image.get());
        return image;
    };

    // The first name stands for no component; a, b and c go with items 1 to 3.
    view.VariableNames = {"notaparameter", "a", "b", "c"};
    view.DisplayedBox = boxOf({{0, 10}, {3, 3}, {-1, 1}});
    BuildProjectionImages(view, maker);
    ASSERT_EQ(view.ProjectionImages.size(), 3u);
    ASSERT_EQ(places.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(places[static_cast<std::size_t>(i)].left, 10 + 20 * i);
        EXPECT_EQ(places[static_cast<std::size_t>(i)].top, 25);
        EXPECT_EQ(places[static_cast<std::size_t>(i)].width, 10);
        EXPECT_EQ(places[static_cast<std::size_t>(i)].height, 300);
    }
    EXPECT_EQ(view.ReferenceBox.size(), 3);
    EXPECT_EQ(made[0]->shapes, std::vector<drawnShape>{rect(0, -1, 10, 300, colours::yellow, colours::yellow)});
    EXPECT_TRUE(made[1]->shapes.empty());   // a single value: nothing painted
    EXPECT_EQ(made[2]->shapes.size(), 1u);

    // The next run frees the old images and rescales on its own initial box.
    view.VariableNames = {"notaparameter", "z"};
    view.DisplayedBox = boxOf({{5, 6}});
    BuildProjectionImages(view, maker);
    // Three, not four: the canvas of the second run is still in the view. The first three pointers
    // in made no longer hold, so their shapes are checked before the rebuild.
    EXPECT_EQ(freed, 3);
    ASSERT_EQ(view.ProjectionImages.size(), 1u);
    EXPECT_TRUE(sameInterval(view.ReferenceBox.item(1), interval(5, 6)));
    EXPECT_EQ(places.back().left, 10);
}

TEST(RefreshProjections, RepaintsEveryImage)
{
    projectionImageList images;
    auto raw = fill(images, 3);
    RefreshProjections(images);
    for (fakeCanvas* image : raw) EXPECT_EQ(image->repaints, 1);
}
