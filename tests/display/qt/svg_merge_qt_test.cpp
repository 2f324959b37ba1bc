// The SVG writer leaves out and merges shapes: what it keeps must paint the same pixels as the
// whole recording, checked with the screen's own painter on random scenes and on the passes of
// a 1-D view of many bars.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QImage>

#include "display/scene.h"
#include "display/svg.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The last of the first count shapes that changes pixel (x, y), or -1.
int lastPainter(const scene& s, std::size_t count, int x, int y)
{
    int last = -1;
    QRgb before = platform::sceneImage(s, 0).pixel(x, y);
    for (std::size_t i = 1; i <= count; ++i) {
        const QRgb now = platform::sceneImage(s, i).pixel(x, y);
        if (now != before) last = static_cast<int>(i) - 1;
        before = now;
    }
    return last;
}

// The first pixel where the picture of a scene and of its reduction differ, with the shape of
// each that painted it last, for the failure message.
std::string firstDifference(const scene& s, std::size_t count, const scene& reduced)
{
    const QImage a = platform::sceneImage(s, count), b = platform::sceneImage(reduced);
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y))
                       + " became " + std::to_string(b.pixel(x, y)) + ", painted by shape "
                       + std::to_string(lastPainter(s, count, x, y)) + ", then by kept shape "
                       + std::to_string(lastPainter(reduced, reduced.shapes.size(), x, y)) + " (from 0)";
    return "";
}

// A scene of random shapes in few colours, so that many touch, repeat or cover each other:
// rectangles of one colour or outlined, thin ones, clipped ones, lines, ellipses, a few texts.
// Corners stay within a pixel of the picture: further out, Qt's painter leaves out the last
// corner pixel of an outline, which the SVG document draws.
scene randomScene(std::mt19937& random)
{
    const colour palette[] = {colours::black, colours::blue, colours::yellow, colours::aqua};
    std::uniform_int_distribution<int> pick(0, 3), x(-1, 61), y(-1, 41), thin(0, 3), kind(0, 19), count(1, 60);
    scene s;
    s.width = 60;
    s.height = 40;
    const pixelArea clips[] = {{10, 5, 30, 35}, {30, 0, 60, 20}};
    recordingCanvas whole(s, 0, 0, 60, 40);
    recordingCanvas left(s, 10, 5, 20, 30, nullptr, true);
    recordingCanvas right(s, 30, 0, 30, 20, nullptr, true);
    canvas* canvases[] = {&whole, &left, &right};
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
        canvas& c = *canvases[pick(random) % 3];
        const pixelArea& clip = &c == &left ? clips[0] : clips[1];
        const int dx = &c == &whole ? 0 : clip.left, dy = &c == &whole ? 0 : clip.top;
        const colour pen = palette[pick(random)];
        c.setPenColour(pen);
        c.setBrushColour(pick(random) < 2 ? pen : palette[pick(random)]);
        const int k = kind(random);
        const int x1 = x(random) - dx, y1 = y(random) - dy;
        if (k < 8) {
            c.rectangle(x1, y1, x(random) - dx, y(random) - dy);
        } else if (k < 14) {
            // The bars' pieces: a few rows across a column range, often next to the last one.
            const int x2 = x1 + 1 + thin(random) * 5;
            c.rectangle(x1, y1, x2, y1 + thin(random));
            c.rectangle(x1, y1 + 1, x2, y1 + 2 + thin(random));
        } else if (k < 17) {
            const bool straight = thin(random) < 3;
            c.line(x1, y1, straight ? x1 : x(random) - dx, y(random) - dy);
        } else if (k < 19) {
            c.ellipse(x1, y1, x1 + thin(random) * 4, y1 + thin(random) * 3);
        } else {
            c.text(x1, y1, "ab", 9, textAnchor::start, thin(random) == 0);
        }
        if (thin(random) == 0) {
            // The same shape again, as a pass that moved nothing draws it.
            const shape again = s.shapes.back();
            s.shapes.push_back(again);
        }
    }
    return s;
}

}  // namespace

TEST(SvgMerge, KeptShapesPaintTheSamePixelsOnRandomScenes)
{
    std::mt19937 random(2027);
    std::size_t recorded = 0, kept = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        SCOPED_TRACE(trial);
        const scene s = randomScene(random);
        // The whole picture, and a prefix reduced as the picture of that prefix.
        for (std::size_t count : {s.shapes.size(), s.shapes.size() / 2}) {
            const scene reduced = visibleShapes(s, count);
            ASSERT_LE(reduced.shapes.size(), count);
            const QImage before = platform::sceneImage(s, count);
            const QImage after = platform::sceneImage(reduced);
            ASSERT_EQ(before, after) << firstDifference(s, count, reduced) << " with " << count << " shapes of\n"
                                     << sceneText(s) << "---\n" << sceneText(reduced);
            if (count == s.shapes.size()) kept += reduced.shapes.size();
        }
        recorded += s.shapes.size();
    }
    // The scenes are made to overlap: a good part of them goes.
    EXPECT_LT(kept * 10, recorded * 8) << kept << " of " << recorded;
}

// Forty bars of 10 x 300 pixels, each clipped to itself, over 300 passes that remove thinner
// and thinner pieces from both ends (blue, outlined in black), then the remainder in yellow:
// the recording of a 1-D view of a slowly converging problem.
TEST(SvgMerge, TheManyPassesOfABarViewBecomeAFewElements)
{
    scene s;
    s.width = 820;
    s.height = 400;
    std::vector<recordingCanvas> bars;
    bars.reserve(40);
    for (int k = 0; k < 40; ++k) bars.emplace_back(s, 10 + 20 * k, 25, 10, 300, nullptr, true);
    for (recordingCanvas& bar : bars) {
        bar.setPenColour(colours::yellow);
        bar.setBrushColour(colours::yellow);
        bar.rectangle(0, -1, 10, 300);
    }
    std::vector<double> lo(40, 0.0), hi(40, 300.0);
    // What must stay: each piece more than two rows high (its outline shows), and each run of
    // thinner pieces one pass after the other on one side of a bar (all black, they touch).
    std::size_t tall = 0, thinRuns = 0;
    std::vector<char> thinBefore(80, 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> share(0.0, 0.06);
    for (int pass = 0; pass < 300; ++pass)
        for (int k = 0; k < 40; ++k) {
            recordingCanvas& bar = bars[static_cast<std::size_t>(k)];
            bar.setPenColour(colours::black);
            bar.setBrushColour(colours::blue);
            const double width = hi[k] - lo[k];
            const double newLo = lo[k] + width * share(random), newHi = hi[k] - width * share(random);
            // Rows grow downwards: the top of the bar is the upper bound.
            const int rows[] = {static_cast<int>(300 - hi[k]) - 1, static_cast<int>(300 - newHi),
                                static_cast<int>(300 - newLo) - 1, static_cast<int>(300 - lo[k])};
            bar.rectangle(0, rows[0], 10, rows[1]);
            bar.rectangle(0, rows[2], 10, rows[3]);
            for (int side = 0; side < 2; ++side) {
                const bool thin = rows[2 * side + 1] - std::max(rows[2 * side], 0) <= 2;
                char& before = thinBefore[static_cast<std::size_t>(2 * k + side)];
                tall += thin ? 0 : 1;
                thinRuns += thin && !before ? 1 : 0;
                before = thin ? 1 : 0;
            }
            lo[k] = newLo;
            hi[k] = newHi;
        }
    for (int k = 0; k < 40; ++k) {
        recordingCanvas& bar = bars[static_cast<std::size_t>(k)];
        bar.setPenColour(colours::yellow);
        bar.setBrushColour(colours::yellow);
        bar.rectangle(0, static_cast<int>(300 - hi[k]) - 1, 10, static_cast<int>(300 - lo[k]));
    }
    const scene reduced = visibleShapes(s, s.shapes.size());
    const QImage before = platform::sceneImage(s);
    const QImage after = platform::sceneImage(reduced);
    ASSERT_EQ(before, after) << firstDifference(s, s.shapes.size(), reduced);
    const std::string svg = svgOf(s);
    EXPECT_EQ(occurrences(svg, "<rect") - 1 - occurrences(svg, "<clipPath"), reduced.shapes.size());
    // The tall pieces, a run of thin ones as one element, the remainder of each bar.
    EXPECT_LE(reduced.shapes.size(), tall + thinRuns + 40) << reduced.shapes.size() << " of " << s.shapes.size();
    EXPECT_LT(reduced.shapes.size() * 8, s.shapes.size()) << reduced.shapes.size() << " of " << s.shapes.size();
}
