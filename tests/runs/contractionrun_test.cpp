/*
 * Runs interval contractions on small problem files and checks the result lines, the files left in
 * the working directory and the shapes drawn. For a run, runSetup writes the problem and fills the
 * request, fakeView stands in for the window, and runContraction takes both and returns a
 * runResult. The view records what the run asks of it, feeds it fixed clock readings and can tell
 * it to stop, so a new view goes with every run. Runs without a view are compared with golden
 * files, and the drawing modes are then compared with such a run. The text helpers for result
 * lines, times and error lines are also called directly.
 */
#include "runs/contractionrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/fake_canvas.h"
#include "runs_testing.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// A main window reduced to what a run sees: its progress and its drawing. Every call is logged,
// so a test can check the order of a run's effects.
class fakeView : public runView {
public:
    std::vector<std::string> events;
    // The size matches the last two numbers of image2D in runSetup; the pixel values expected of
    // the 2-D run depend on it.
    fakeCanvas image{200, 100};
    std::vector<fakeCanvas*> bars;         // the 1-D images, owned by the run's list
    std::vector<runProgress> progress;
    int stopAfter = -1;                    // passDone answers false from this pass on
    // The time shown runs from the second reading to the third: 2016 - 2000 = 16 ms, printed as
    // 0.0160000007599592. The 1000 ms spent compiling are left out.
    std::vector<long> ticks{1000, 2000, 2016};
    std::size_t tick = 0;

    bool passDone(const runProgress& p) override
    {
        // Recorded before the answer, so the pass that stops the run is in the list too.
        progress.push_back(p);
        // With stopAfter = 5, passes 1 to 4 answer true and pass 5 answers false; a negative value
        // lets the run go to its natural end.
        return stopAfter < 0 || p.passes < stopAfter;
    }
    canvas& begin2D(const std::string& captionY, const std::string& captionX) override
    {
        events.push_back("2-D " + captionY + " / " + captionX);
        return image;
    }
    void begin1D(const scene&) override { events.push_back("1-D"); }
    std::unique_ptr<canvas> projectionImage(int k, int, int, int w, int h) override
    {
        events.push_back("image " + std::to_string(k));
        // Two objects per image: the fake that records the shapes stays with the view, and the run
        // is given a thin canvas that forwards to it and may be destroyed at any time.
        auto made = std::make_unique<fakeCanvas>(w, h);
        // The raw pointer has to be taken before the move below empties made.
        bars.push_back(made.get());
        keptBars.push_back(std::move(made));
        return std::make_unique<forwardingCanvas>(*bars.back());
    }
    long clockMilliseconds() override
    {
        // The three clock readings of the old run: before and after compiling, at the end; the
        // progress of the passes reads the clock too, at the last tick.
        return tick < ticks.size() ? ticks[tick++] : ticks.back();
    }

private:
    // The run frees its images; the test keeps looking at them.
    struct forwardingCanvas : canvas {
        // A plain reference, so the fake must outlive this canvas; keptBars sees to that as long
        // as the view outlives the run.
        fakeCanvas& to;
        explicit forwardingCanvas(fakeCanvas& c) : to(c) {}
        void setBrushColour(colour c) override { to.setBrushColour(c); }
        void setBrushStyle(brushStyle s) override { to.setBrushStyle(s); }
        void setPenColour(colour c) override { to.setPenColour(c); }
        void rectangle(int x1, int y1, int x2, int y2) override { to.rectangle(x1, y1, x2, y2); }
        void ellipse(int x1, int y1, int x2, int y2) override { to.ellipse(x1, y1, x2, y2); }
        void line(int x1, int y1, int x2, int y2) override { to.line(x1, y1, x2, y2); }
        void text(int x, int y, const std::string& t, int size, textAnchor a, bool u) override { to.text(x, y, t, size, a, u); }
        int clientWidth() const override { return to.clientWidth(); }
        int clientHeight() const override { return to.clientHeight(); }
        void repaint() override { to.repaint(); }
    };
    // Owns the fakes that bars points to. They are held by pointer, so their addresses stay put
    // when the vector grows and the forwarding canvases keep working.
    std::vector<std::unique_ptr<fakeCanvas>> keptBars;
};

// A working directory with the window's problem written in it, and the request of a run on it.
struct runSetup {
    TempDir folder;
    runRequest request;
    // Mode 0 runs without a view, 1 draws the box in two dimensions and 2 draws one bar per input
    // variable.
    explicit runSetup(const std::string& problem, int mode = 0)
    {
        request.workDirectory = folder.file("W_D");
        std::filesystem::create_directory(request.workDirectory);
        request.viewMode = mode;
        // The axes are used in mode 1; a problem without inputs named x and y needs other names
        // set before the run.
        request.axisVariableY = "y";
        request.axisVariableX = "x";
        request.image2D = {16, 32, 200, 100};
        writeFile(file("work_file.csp"), problem);
    }
    std::string file(const std::string& name) const { return workFilePath(request.workDirectory, name); }
};

// The circle and the line meet at x = y = 0.7071 and x = y = -0.7071, both inside the starting
// box, so a correct contraction can never empty it. The lines end in CR LF.
const char* const CIRCLE_LINE =
    "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
    "x^2 + y^2 = 1\r\ny = x\r\nEnd\r\n";

}  // namespace

TEST(ContractionRun, WithoutViewMatchesTheGoldenRuns)
{
    // g07 and g08 are left out because they do not compile;
    // CompileFailureGivesTheMessageAndItsLine covers them.
    for (const char* name : {"g01_two_circles", "g02_output_defined", "g03_trig_angle", "g04_piecewise",
                             "g05_integer_boolean", "g06_infeasible", "g09_minmax_exp_log", "g10_no_outputs"}) {
        runSetup setup(golden(std::string(name) + ".csp"));
        fakeView view;
        const runResult result = runContraction(setup.request, view);
        EXPECT_EQ(result.status, runStatus::contracted) << name;
        ASSERT_GE(result.lines.size(), 2u) << name;
        // The count stays 0 without a view, even though passDone was called for the passes made.
        EXPECT_EQ(result.lines[0], "computation time : 0 contraction in : 0.0160000007599592") << name;
        // The time line comes first and is not in the golden file, so the comparison starts at the
        // second line.
        std::vector<std::string> results(result.lines.begin() + 1, result.lines.end());
        EXPECT_EQ(results, lines(golden(std::string(name) + ".lines"))) << name;
        EXPECT_EQ(readFile(setup.file("work_file.sol")), golden(std::string(name) + ".sol")) << name;
        // Nothing may be drawn in mode 0, yet progress is still reported, so such a run can be
        // stopped as well.
        EXPECT_TRUE(view.events.empty()) << name;
        EXPECT_FALSE(view.progress.empty()) << name;
        EXPECT_TRUE(result.logCopy.empty()) << name;
        // Only the working problem file and the solution file stay.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(setup.request.workDirectory))
            left.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"work_file.csp", "work_file.sol"})) << name;
    }
}

TEST(ContractionRun, EveryViewModeGivesTheSameDomainsAsTheRunWithoutView)
{
    // One contraction behind all three: the views draw it, they do not change it.
    for (const char* name : {"g01_two_circles", "g02_output_defined", "g03_trig_angle", "g04_piecewise",
                             "g05_integer_boolean", "g06_infeasible", "g09_minmax_exp_log", "g10_no_outputs"}) {
        const std::string problem = golden(std::string(name) + ".csp");
        runSetup plainSetup(problem);
        fakeView plainView;
        const runResult plain = runContraction(plainSetup.request, plainView);
        // The time line is dropped because its pass count is 0 here and the real count in the
        // drawing modes.
        const std::vector<std::string> domains(plain.lines.begin() + 1, plain.lines.end());
        for (int mode : {1, 2}) {
            runSetup setup(problem, mode);
            if (mode == 1) {
                // The first two input variables as axes (the one twice when it is alone).
                ASSERT_GE(plain.inputNames.size(), 2u) << name;
                setup.request.axisVariableX = plain.inputNames[1];
                // Index 0 of inputNames holds a placeholder, so real names start at 1. With two or
                // more inputs the size is at least 3 and index 2 exists; with one input the size
                // is 2 and its name serves both axes.
                setup.request.axisVariableY = plain.inputNames[plain.inputNames.size() > 2 ? 2 : 1];
            }
            fakeView view;
            const runResult result = runContraction(setup.request, view);
            ASSERT_EQ(result.status, runStatus::contracted) << name << " " << mode;
            EXPECT_EQ(std::vector<std::string>(result.lines.begin() + 1, result.lines.end()), domains)
                << name << " " << mode;
            EXPECT_EQ(readFile(setup.file("work_file.sol")), readFile(plainSetup.file("work_file.sol")))
                << name << " " << mode;
            // passesDone counts in every mode, unlike the number in the time line, so it can show
            // that drawing adds or skips no pass.
            EXPECT_EQ(result.passesDone, plain.passesDone) << name << " " << mode;
        }
    }
}

TEST(ContractionRun, TheViewsDrawTheWorklistScheduleToo)
{
    for (const char* name : {"g01_two_circles", "g03_trig_angle", "g06_infeasible"}) {
        runSetup plainSetup(golden(std::string(name) + ".csp"));
        // The reference run uses the worklist too, so this test compares drawing with not drawing
        // and says nothing about how the two schedules differ.
        plainSetup.request.schedule = scheduleKind::worklist;
        fakeView plainView;
        const runResult plain = runContraction(plainSetup.request, plainView);
        for (int mode : {1, 2}) {
            runSetup setup(golden(std::string(name) + ".csp"), mode);
            setup.request.schedule = scheduleKind::worklist;
            // The same choice of axes as in the test above: names start at index 1, and a lone
            // input is used twice.
            setup.request.axisVariableX = plain.inputNames[1];
            setup.request.axisVariableY = plain.inputNames[plain.inputNames.size() > 2 ? 2 : 1];
            fakeView view;
            const runResult result = runContraction(setup.request, view);
            EXPECT_EQ(std::vector<std::string>(result.lines.begin() + 1, result.lines.end()),
                      std::vector<std::string>(plain.lines.begin() + 1, plain.lines.end()))
                << name << " " << mode;
            // (The worklist may find the empty box before a pass ends: nothing to draw then.)
            if (!noSolution(result.inputs, result.outputs)) {
                EXPECT_FALSE(view.progress.empty()) << name << " " << mode;
            }
        }
    }
}

TEST(ContractionRun, CompileFailureGivesTheMessageAndItsLine)
{
    for (const char* name : {"g07_syntax_error", "g08_unused"}) {
        for (int mode : {0, 1, 2}) {
            runSetup setup(golden(std::string(name) + ".csp"), mode);
            fakeView view;
            // Has to be paired with GetCapturedStdout before the next round, since gtest allows
            // one capture of standard output at a time.
            testing::internal::CaptureStdout();
            const runResult result = runContraction(setup.request, view);
            // The front end's diagnostics come back with the result, not on the standard output.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
            EXPECT_EQ(result.status, runStatus::compileFailed) << name;
            EXPECT_EQ(result.message, golden(std::string(name) + ".message")) << name;
            EXPECT_TRUE(result.lines.empty()) << name;
            // A problem that does not compile must fail before the view is asked for a canvas and
            // before a solution file is made, whatever the mode.
            EXPECT_TRUE(view.events.empty()) << name;
            EXPECT_FALSE(std::filesystem::exists(setup.file("work_file.sol"))) << name;
            EXPECT_FALSE(std::filesystem::exists(setup.file("work_file.dag"))) << name;
        }
    }
    runSetup setup("Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\nx + = 1\r\nEnd\r\n");
    fakeView view;
    const runResult result = runContraction(setup.request, view);
    // The faulty "x + = 1" is the fifth line of the text when counting from 1.
    EXPECT_EQ(result.syntaxErrorLine, 5);
    EXPECT_NE(result.diagnostics.find("ERREUR: parse error"), std::string::npos) << result.diagnostics;
}

TEST(ContractionRun, SyntaxErrorLineFromTheMessage)
{
    // The message counts lines from 0 and the result from 1, so "line : 4" gives 5 and 0 is free
    // to mean that no line was found. The first number wins when there are several, and a number
    // too large to hold is cut to 1000000000 before one is added.
    struct Case { const char* message; int want; };
    const Case cases[] = {
        {"line : 4 Grammatical error \n", 5},
        {"line : 0 Grammatical error \nline : 7 Grammatical error \n", 1},
        {"Cannot open the problem file x\n", 0},
        {"line : x\n", 0},
        {"", 0},
        {"line : 99999999999999999999 Grammatical error", 1000000001},
    };
    for (const Case& c : cases) EXPECT_EQ(syntaxErrorLine(c.message), c.want) << c.message;
}

TEST(ContractionRun, AxisChecksReportTheFirstFailureOnly)
{
    // y starts as the single value 2 and so has no width to draw, x and z can serve as axes, and w
    // is an output, which the axis check does not know.
    const std::string problem =
        "Input variables\r\nx in [0,4]\r\ny in [2,2]\r\nz in [1,3]\r\nOutput variables\r\nw in [0,10]\r\n"
        "Constraints\r\nw = x + y + z\r\nEnd\r\n";
    struct Case { const char* y; const char* x; const char* want; };
    // Names are checked before widths, and the Y name before the X name: "a" with "b" reports a,
    // while "y" with "q" reports q although y could not be drawn either.
    const Case cases[] = {
        {"a", "b", "a Variable  don't exist"},
        {"z", "b", "b Variable  don't exist"},
        {"w", "x", "w Variable  don't exist"},   // an output variable is not an axis
        {"", "x", " Variable  don't exist"},
        {"y", "q", "q Variable  don't exist"},   // unknown names come before single values
        {"y", "z", "y Variable can't be drawn"},
        {"z", "y", "y Variable can't be drawn"},
        {"y", "y", "y Variable can't be drawn"},
    };
    for (const Case& c : cases) {
        runSetup setup(problem, 1);
        setup.request.axisVariableY = c.y;
        setup.request.axisVariableX = c.x;
        fakeView view;
        const runResult result = runContraction(setup.request, view);
        EXPECT_EQ(result.status, runStatus::axisRefused) << c.want;
        // The refusal is the one line of the result; no time line precedes it.
        EXPECT_EQ(result.lines, std::vector<std::string>{c.want}) << c.y << " " << c.x;
        // The check comes before begin2D, so a refused run leaves the old picture of the window as
        // it was.
        EXPECT_TRUE(view.events.empty()) << c.want;
        EXPECT_TRUE(view.image.shapes.empty()) << c.want;
        EXPECT_FALSE(std::filesystem::exists(setup.file("work_file.sol"))) << c.want;
    }
}

TEST(ContractionRun, TwoDRunDrawsEveryPassInsideTheLast)
{
    runSetup setup(CIRCLE_LINE, 1);
    fakeView view;
    const runResult result = runContraction(setup.request, view);
    EXPECT_EQ(view.events, std::vector<std::string>{"2-D Y : y / X : x"});

    const std::vector<drawnShape>& shapes = view.image.shapes;
    ASSERT_GE(shapes.size(), 5u);
    // Corners go from bottom left to top right, and rows grow downwards, so y1 is the larger one.
    // The rectangle reaches one pixel past the 200 by 100 image at the right (201) and at the top
    // (-1).
    EXPECT_EQ(shapes.front(), rect(0, 100, 201, -1, colours::blue, colours::blue));   // the whole frame
    // Then per pass: the box before it in blue with an aqua outline, the box after it in
    // yellow; then the final yellow box and the marker.
    const std::size_t passes = (shapes.size() - 3) / 2;
    // One frame, two boxes per pass, then the final box and the marker: two passes make 1 + 4 + 2
    // = 7 shapes. The division above would drop an odd remainder, and this line catches it.
    ASSERT_EQ(shapes.size(), 2 * passes + 3);
    EXPECT_EQ(static_cast<int>(passes), result.passes);
    EXPECT_EQ(view.progress.size(), passes);
    EXPECT_EQ(view.image.repaints, static_cast<int>(passes) + 2);   // the start, every pass, the end
    for (std::size_t p = 0; p < passes; ++p) {
        // Shape 0 is the frame, so pass p owns shapes 1 + 2p and 2 + 2p: pass 0 has 1 and 2, pass
        // 1 has 3 and 4.
        const drawnShape& before = shapes[1 + 2 * p];
        const drawnShape& after = shapes[2 + 2 * p];
        EXPECT_EQ(before.brush, colours::blue);
        EXPECT_EQ(before.pen, colours::aqua);
        EXPECT_EQ(after.brush, colours::yellow);
        EXPECT_EQ(after.pen, colours::yellow);
        // The contracted box lies inside the box before the pass.
        EXPECT_GE(after.x1, before.x1);
        EXPECT_LE(after.x2, before.x2);
        // y1 is the bottom edge and rows grow downwards, so a box that shrinks has a smaller y1
        // and a larger y2.
        EXPECT_LE(after.y1, before.y1);
        EXPECT_GE(after.y2, before.y2);
        if (p > 0) {
            // For p = 1 this is shape 2, the yellow box that pass 0 ended with.
            EXPECT_EQ(before.x1, shapes[2 * p].x1);   // the box before a pass is the last one drawn
        }
    }
    const drawnShape& last = shapes[shapes.size() - 2];
    // The final box repeats the yellow box of the last pass, since nothing is contracted between
    // the two.
    EXPECT_EQ(last, shapes[shapes.size() - 3]);
    const drawnShape& marker = shapes.back();
    EXPECT_EQ(marker.shape, drawnShape::ellipse);
    EXPECT_EQ(marker.pen, colours::red);
    EXPECT_EQ(marker.x2 - marker.x1, 4);
    // The recorded picture has one step per pass after the start.
    EXPECT_EQ(result.picture.lastStep(), passes);

    ASSERT_EQ(result.lines.size(), 3u);
    // With a view the time line gives the real number of passes.
    EXPECT_EQ(result.lines[0], "computation time : " + std::to_string(passes) + " contraction in : 0.0160000007599592");
    // rfind with position 0 can match at the very start alone, so it tests for a prefix; the
    // bounds themselves are left open.
    EXPECT_EQ(result.lines[1].rfind("x in [", 0), 0u);
    EXPECT_EQ(result.lines[2].rfind("y in [", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(setup.file("work_file.sol")));
}

TEST(ContractionRun, TwoDRunWithAnEmptyResultDrawsNoFinalBox)
{
    runSetup setup(golden("g06_infeasible.csp"), 1);
    fakeView view;
    const runResult result = runContraction(setup.request, view);
    const std::vector<drawnShape>& shapes = view.image.shapes;
    // The pass that empties the box has no yellow box to show, and without a result there is no
    // final box and no marker either.
    ASSERT_EQ(shapes.size(), 2u);   // the frame, then the box before the one pass that empties it
    EXPECT_EQ(shapes[1].pen, colours::aqua);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"computation time : 1 contraction in : 0.0160000007599592",
                                                      "empty box: there is no solution in interval's domains"}));
    EXPECT_EQ(readFile(setup.file("work_file.sol")), golden("g06_infeasible.sol"));
}

TEST(ContractionRun, OneDRunPaintsRemovedPiecesAndKeepsTheBoxesForTheHints)
{
    // With y cut to [1,2], x = 8 - y must lie in [6,7]. p is a single value, there to show that
    // such a variable gets an image but no bar.
    runSetup setup("Input variables\r\nx in [0,10]\r\np in [3,3]\r\ny in [-5,5]\r\nOutput variables\r\n"
                   "Constraints\r\nx + y = 8\r\ny in [1,2]\r\nEnd\r\n", 2);
    fakeView view;
    const runResult result = runContraction(setup.request, view);
    // The images are requested for inputs 1 to 3 before begin1D, so the view has them ready when
    // it is told to show the scene.
    EXPECT_EQ(view.events, (std::vector<std::string>{"image 1", "image 2", "image 3", "1-D"}));

    projectionView bars;
    // The result alone is enough to fill a projectionView, so hints still work after the run has
    // ended.
    bars.VariableNames = result.inputNames;
    bars.DisplayedBox = result.inputs;
    bars.ReferenceBox = result.referenceBox;
    EXPECT_EQ(bars.VariableNames, (std::vector<std::string>{"notaparameter", "x", "p", "y"}));
    EXPECT_TRUE(sameInterval(bars.ReferenceBox.item(1), interval(0, 10)));
    // The sums widen their bounds by the point tolerance.
    EXPECT_TRUE(sameInterval(bars.DisplayedBox.item(1), interval(6, 7), 2e-7));
    EXPECT_TRUE(sameInterval(bars.DisplayedBox.item(3), interval(1, 2)));
    EXPECT_EQ(projectionHint(bars, 1, '.'), "x [5.9999999 , 7.0000001 ]");
    EXPECT_EQ(projectionHint(bars, 3, ','), "y [1 , 2 ]");
    // Valid indices are 1 to 3 here. 4 is past the last variable and 0 is the placeholder name,
    // and both give an empty hint.
    EXPECT_EQ(projectionHint(bars, 4, '.'), "");
    EXPECT_EQ(projectionHint(bars, 0, '.'), "");

    ASSERT_EQ(view.bars.size(), 3u);
    // The canvases are counted from 0 and the variables from 1, so bars[0] belongs to variable 1.
    const fakeCanvas& x = *view.bars[0];
    const fakeCanvas& p = *view.bars[1];
    EXPECT_TRUE(p.shapes.empty());   // a single value gets no bar
    ASSERT_GE(x.shapes.size(), 4u);
    EXPECT_EQ(x.shapes.front(), rect(0, -1, 10, 300, colours::yellow, colours::yellow));
    // Every pass paints a left then a right piece in blue with black, then the final box in yellow:
    // rows 89 (value 7.0000001, less one) to 120 (value 5.9999999) on the scale of [0, 10].
    EXPECT_EQ((x.shapes.size() - 2) % 2, 0u);
    for (std::size_t i = 1; i + 1 < x.shapes.size(); ++i) {
        EXPECT_EQ(x.shapes[i].brush, colours::blue);
        EXPECT_EQ(x.shapes[i].pen, colours::black);
    }
    // 300 rows for [0,10] make 30 rows per unit, counted from the bottom. 7.0000001 falls at
    // 89.999997, cut to 89 and less one 88; 5.9999999 falls just past 120 and is cut to 120.
    EXPECT_EQ(x.shapes.back(), rect(0, 88, 10, 120, colours::yellow, colours::yellow));
    // The value 6 is at row 300 - 6 * 30 = 120, and the piece starts one row above it, at 119.
    EXPECT_EQ(x.shapes[1], rect(0, 119, 10, 300, colours::blue, colours::black));   // [0, 6] removed below
    EXPECT_EQ(x.shapes[2], rect(0, -1, 10, 89, colours::blue, colours::black));     // [7, 10] above
    // Shown at the start, after every pass and at the end.
    for (const fakeCanvas* image : view.bars) EXPECT_EQ(image->repaints, result.passes + 2);
    EXPECT_EQ(result.lines.back(), "y in [1;2]");
}

TEST(ContractionRun, AViewThatAsksToStopEndsTheRunAfterThatPass)
{
    // x = y + 1 and y = x + 1 have no solution, and each pass only moves the bounds by 2: the
    // fixed point is far away. The box reached still holds every solution (none here).
    const std::string endless = "Input variables\r\nx in [0,1e9]\r\ny in [0,1e9]\r\nOutput variables\r\n"
                                "Constraints\r\nx = y + 1\r\ny = x + 1\r\nEnd\r\n";
    for (int mode : {0, 1, 2}) {
        runSetup setup(endless, mode);
        fakeView view;
        // Without a stop the lower bounds would climb by 2 a pass across a range of 1e9, so the
        // test would hardly end.
        view.stopAfter = 5;
        const runResult result = runContraction(setup.request, view);
        EXPECT_EQ(result.status, runStatus::stopped) << mode;
        EXPECT_EQ(result.passesDone, 5) << mode;
        // The stopping pass is reported once and no further pass follows it.
        ASSERT_EQ(view.progress.size(), 5u) << mode;
        EXPECT_EQ(view.progress.back().passes, 5);
        // The bounds still move at the fifth pass, so the run ended because the view asked and not
        // because it had settled.
        EXPECT_GT(view.progress.back().movement, 0.5);
        // A stopped run gives the same kind of result as a finished one: the time line, one line
        // per input and a solution file with the box reached.
        ASSERT_EQ(result.lines.size(), 3u) << mode;
        EXPECT_EQ(result.lines[1].rfind("x in [", 0), 0u) << mode;
        EXPECT_FALSE(result.inputs.isEmpty());
        EXPECT_TRUE(std::filesystem::exists(setup.file("work_file.sol"))) << mode;
    }
}

TEST(ContractionRun, EmptyBoxLineInEachLanguage)
{
    for (int mode : {0, 2}) {
        for (bool english : {true, false}) {
            runSetup setup(golden("g06_infeasible.csp"), mode);
            setup.request.english = english;
            fakeView view;
            const runResult result = runContraction(setup.request, view);
            ASSERT_EQ(result.lines.size(), 2u);
            EXPECT_EQ(result.lines[1], english ? "empty box: there is no solution in interval's domains"
                                               : "Boite vide: Il n'y a pas de solution dans ces domaines intervalles");
            // The language changes the line shown but not the solution file, so both runs match
            // the same golden file.
            EXPECT_EQ(readFile(setup.file("work_file.sol")), golden("g06_infeasible.sol"));
        }
    }
}

TEST(ContractionRun, LogOptionKeepsACopyThatOutlivesTheRun)
{
    for (int mode : {0, 2}) {
        runSetup setup(CIRCLE_LINE, mode);
        setup.request.logOption = true;
        // The old content makes the check below meaningful: an empty file can then only come from
        // this run having replaced it.
        writeFile(setup.file("work_file_log3.txt"), "an old log");
        fakeView view;
        const runResult result = runContraction(setup.request, view);
        if (mode == 0) {
            EXPECT_EQ(result.logCopy, setup.file("work_file_log3.txt"));
            EXPECT_EQ(readFile(setup.file("work_file_log3.txt")), "");   // the next run replaces it
            // The log under its working name is gone after the run, and just the copy stays.
            EXPECT_FALSE(std::filesystem::exists(setup.file("work_file.log3")));
        } else {
            EXPECT_TRUE(result.logCopy.empty());   // only a run without view has a log
        }
    }
}

TEST(ResultLines, EmptyComponentInEitherBoxMeansNoSolution)
{
    auto boxOf = [](std::initializer_list<interval> items) {
        // Box components are numbered from 1, so k starts there, in step with names, whose entry 0
        // is a placeholder.
        box b(static_cast<int>(items.size()));
        int k = 1;
        for (const interval& x : items) b.item(k++) = x;
        return b;
    };
    const std::vector<std::string> names{"notaparameter", "a", "b"};
    const std::string none = "empty box: there is no solution in interval's domains";
    struct Case { const char* name; box inputs, outputs; std::vector<std::string> want; };
    // Output values get no line of their own, but an empty output still means no solution. A box
    // without components is not an empty one: without outputs the inputs are listed as usual, and
    // without inputs the list is blank. A default interval() is empty.
    const Case cases[] = {
        {"both fine", boxOf({{-1, 0.5}, {2, 2}}), boxOf({{0, 1}}), {"a in [-1;0.5]", "b in [2;2]"}},
        {"no outputs", boxOf({{-1, 0.5}, {2, 2}}), box(), {"a in [-1;0.5]", "b in [2;2]"}},
        {"no inputs", box(), boxOf({{0, 1}}), {}},
        {"an empty input", boxOf({{-1, 0.5}, interval()}), boxOf({{0, 1}}), {none}},
        {"an empty output", boxOf({{-1, 0.5}, {2, 2}}), boxOf({interval()}), {none}},
        {"infinite bounds", boxOf({{-INTERVAL_INF, 1e-7}, {1e20, INTERVAL_INF}}), box(),
         {"a in [-INF;1E-7]", "b in [1E20;INF]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(resultLines(c.inputs, c.outputs, names, true, '.'), c.want) << c.name;
    // Lines follow the size of the box and not the number of names, so "b" is not listed. With a
    // decimal comma the semicolon between the bounds keeps them apart.
    EXPECT_EQ(resultLines(boxOf({{0.25, 1.5}}), box(), names, false, ','),
              std::vector<std::string>{"a in [0,25;1,5]"});
}

TEST(ResultLines, TimeLineHoldsTheSecondsInSinglePrecision)
{
    // 16 ms is 0.016 s, which single precision cannot hold exactly; printing the nearest float
    // with 15 digits gives 0.0160000007599592. 1.5 and 0 are exact and print short.
    EXPECT_EQ(elapsedSeconds(1000, 1016), 0.016f);
    EXPECT_EQ(timeLine(0, elapsedSeconds(1000, 1016), '.'), "computation time : 0 contraction in : 0.0160000007599592");
    EXPECT_EQ(timeLine(12, elapsedSeconds(5, 5), ','), "computation time : 12 contraction in : 0");
    EXPECT_EQ(timeLine(3, elapsedSeconds(0, 1500), ','), "computation time : 3 contraction in : 1,5");
}

TEST(ContractionRun, ProblemWithoutInputVariablesInEachMode)
{
    const std::string problem = "Input variables\r\nOutput variables\r\ny in [0,1]\r\nConstraints\r\ny = 0.5\r\nEnd\r\n";
    struct Case { int mode; std::vector<std::string> want; std::vector<std::string> events; };
    // Without inputs there are no result lines, so modes 0 and 2 show the time line alone, and
    // mode 2 reports its scene without asking for an image. Mode 1 is refused because y is an
    // output.
    const Case cases[] = {
        {0, {"computation time : 0 contraction in : 0.0160000007599592"}, {}},
        {1, {"y Variable  don't exist"}, {}},
        {2, {"computation time : 1 contraction in : 0.0160000007599592"}, {"1-D"}},
    };
    for (const Case& c : cases) {
        runSetup setup(problem, c.mode);
        // runSetup already sets the Y axis to y, so now both axes name the output variable.
        setup.request.axisVariableX = "y";
        fakeView view;
        const runResult result = runContraction(setup.request, view);
        EXPECT_EQ(result.lines, c.want) << c.mode;
        EXPECT_EQ(view.events, c.events) << c.mode;
    }
}

TEST(ContractionRun, SolutionFileThatCannotBeWrittenIsNamedAfterTheTimeLine)
{
    // The results still show, and the directory in its place is left alone.
    runSetup setup(CIRCLE_LINE);
    // A directory under the solution file's name makes opening it for writing fail, whatever
    // rights the test runs with.
    std::filesystem::create_directory(setup.file("work_file.sol"));
    fakeView view;
    const runResult result = runContraction(setup.request, view);
    // The time line, the failure, then x and y: a file that cannot be written costs the user none
    // of the results.
    ASSERT_EQ(result.lines.size(), 4u);
    EXPECT_EQ(result.lines[1], "cannot write " + setup.file("work_file.sol") + ": Is a directory");
    EXPECT_EQ(result.solutionFailure, result.lines[1]);
    EXPECT_EQ(result.lines[2].rfind("x in [", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(setup.file("work_file.sol")));
}

TEST(ContractionRun, WorkDirectoryThatTakesNoFileIsNamed)
{
    TempDir folder;
    const std::string gone = folder.file("gone");
    // The directory was never created. The reason after the colon comes from the system, so just
    // the part before it is compared.
    EXPECT_EQ(workDirectoryFailure(gone).rfind("cannot write the working directory " + gone + ": ", 0), 0u);
    // An empty string means that the directory can be written.
    EXPECT_EQ(workDirectoryFailure(folder.path.string()), "");
}
