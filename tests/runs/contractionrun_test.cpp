#include "runs/contractionrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/fake_canvas.h"
#include "support/interval_testing.h"

namespace {

std::string golden(const std::string& name)
{
    return readFile(std::string(QUARVANE_TEST_DATA) + "/golden/" + name);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A main window reduced to what a run sees. Every call that changes something is logged, so a
// test can check the order of a run's effects.
class fakeView : public runView {
public:
    TempDir folder;
    std::string directory = folder.file("W_D");
    std::string problemText;          // what the window's lists save as
    bool editorMode = false;
    std::string problemFile;
    int mode = 0;
    std::string axisY, axisX;
    bool log = false;
    std::string saveFailure;          // what saving the lists answers, "" for success
    bool english = true;
    char separator = '.';
    bool displayState = false;

    std::string memo = "Aucune contraction n'a été demandée";
    std::vector<std::string> memoLines;
    std::vector<std::string> events;
    std::vector<std::string> editorFiles;
    std::vector<bool> logCopyExisted;
    fakeCanvas image{200, 100};
    controlBounds placed;
    projectionView bars;
    std::vector<long> ticks{1000, 2000, 2016};
    std::size_t tick = 0;

    fakeView() { std::filesystem::create_directory(directory); }

    bool useNotepad() const override { return editorMode; }
    std::string problemFileName() const override { return problemFile; }
    std::string workDirectory() const override { return directory; }
    std::string saveProblemLists(const std::string& path) override
    {
        events.push_back("save " + path);
        if (!saveFailure.empty()) return saveFailure;
        writeFile(path, problemText);
        return {};
    }
    std::string copyProblemFile(const std::string& source, const std::string& target) override
    {
        events.push_back("copy " + source + " " + target);
        writeFile(target, readFile(source));
        return {};
    }
    void openInEditor(const std::string& path) override
    {
        events.push_back("editor " + path);
        editorFiles.push_back(path);
        logCopyExisted.push_back(std::filesystem::exists(path));
    }
    int viewMode() const override { return mode; }
    std::string axisVariableY() const override { return axisY; }
    std::string axisVariableX() const override { return axisX; }
    bool logOption() const override { return log; }
    bool englishInterface() const override { return english; }
    char decimalSeparator() const override { return separator; }
    void setMemoText(const std::string& text) override
    {
        events.push_back("memo " + text);
        memo = text;
        memoLines.clear();
    }
    void clearMemo() override
    {
        events.push_back("clear");
        memo.clear();
        memoLines.clear();
    }
    void addMemoLine(const std::string& line) override
    {
        events.push_back("line " + line);
        memoLines.push_back(line);
    }
    bool displayStateShowing() const override { return displayState; }
    void backToEdit() override
    {
        events.push_back("back to edit");
        displayState = false;
    }
    void enterDisplayState() override
    {
        events.push_back("display state");
        displayState = true;
    }
    canvas& image2D() override { return image; }
    controlBounds variableButtonBounds() const override { return {16, 32, 313, 89}; }
    void placeImage2D(const controlBounds& bounds) override
    {
        events.push_back("place image");
        placed = bounds;
    }
    void showImage2D() override { events.push_back("show image"); }
    void showAxisLabels(const std::string& captionY, const std::string& captionX) override
    {
        events.push_back("labels " + captionY + " / " + captionX);
    }
    projectionView& projections() override { return bars; }
    void buildProjectionImages() override
    {
        events.push_back("build images");
        BuildProjectionImages(bars, [](int, int, int w, int h) { return std::make_unique<fakeCanvas>(w, h); });
    }
    long clockMilliseconds() override { return tick < ticks.size() ? ticks[tick++] : ticks.back(); }

    std::string file(const std::string& name) const { return workFilePath(directory, name); }
    bool has(const std::string& event) const
    {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
};

const char* const CIRCLE_LINE =
    "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
    "x^2 + y^2 = 1\r\ny = x\r\nEnd\r\n";

}  // namespace

TEST(ContractionRun, WithoutViewMatchesTheGoldenRuns)
{
    for (const char* name : {"g01_two_circles", "g02_output_defined", "g03_trig_angle", "g04_piecewise",
                             "g05_integer_boolean", "g06_infeasible", "g09_minmax_exp_log", "g10_no_outputs"}) {
        fakeView view;
        view.problemText = golden(std::string(name) + ".csp");
        runContraction(view);
        ASSERT_GE(view.memoLines.size(), 2u) << name;
        EXPECT_EQ(view.memoLines[0], "computation time : 0 contraction in : 0.0160000007599592") << name;
        std::vector<std::string> results(view.memoLines.begin() + 1, view.memoLines.end());
        EXPECT_EQ(results, lines(golden(std::string(name) + ".lines"))) << name;
        EXPECT_EQ(readFile(view.file("work_file.sol")), golden(std::string(name) + ".sol")) << name;
        EXPECT_EQ(view.events.front(), "save " + view.file("work_file.csp")) << name;
        EXPECT_FALSE(view.displayState) << name;
        EXPECT_TRUE(view.editorFiles.empty()) << name;
        // Only the working problem file and the solution file stay.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(view.directory))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"work_file.csp", "work_file.sol"})) << name;
    }
}

TEST(ContractionRun, MemoShowsTheWaitTextThenTheResults)
{
    fakeView view;
    view.problemText = CIRCLE_LINE;
    view.displayState = true;   // started from the menu while a drawing shows
    runContraction(view);
    ASSERT_GE(view.events.size(), 4u);
    EXPECT_EQ(view.events[1], "back to edit");
    EXPECT_EQ(view.events[2], "memo Please wait during initialisation\t\n");
    EXPECT_EQ(view.events[3], "clear");
    EXPECT_EQ(view.memoLines.size(), 3u);
    EXPECT_EQ(view.memoLines[1].rfind("x in [", 0), 0u);
    EXPECT_EQ(view.memoLines[2].rfind("y in [", 0), 0u);
}

TEST(ContractionRun, CompileFailureShowsTheMessageAlone)
{
    for (const char* name : {"g07_syntax_error", "g08_unused"}) {
        fakeView view;
        view.mode = 1;
        view.axisY = "x";
        view.axisX = "x";
        view.problemText = golden(std::string(name) + ".csp");
        runContraction(view);
        EXPECT_EQ(view.memo, golden(std::string(name) + ".message")) << name;
        EXPECT_TRUE(view.memoLines.empty()) << name;
        EXPECT_FALSE(std::filesystem::exists(view.file("work_file.sol"))) << name;
        EXPECT_FALSE(std::filesystem::exists(view.file("work_file.dag"))) << name;
        EXPECT_FALSE(view.displayState) << name;
    }
}

TEST(ContractionRun, AxisChecksReportTheFirstFailureOnly)
{
    const std::string problem =
        "Input variables\r\nx in [0,4]\r\ny in [2,2]\r\nz in [1,3]\r\nOutput variables\r\nw in [0,10]\r\n"
        "Constraints\r\nw = x + y + z\r\nEnd\r\n";
    struct Case { const char* y; const char* x; const char* want; };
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
        fakeView view;
        view.mode = 1;
        view.axisY = c.y;
        view.axisX = c.x;
        view.problemText = problem;
        runContraction(view);
        EXPECT_EQ(view.memoLines, std::vector<std::string>{c.want}) << c.y << " " << c.x;
        EXPECT_FALSE(view.displayState) << c.want;
        EXPECT_TRUE(view.image.shapes.empty()) << c.want;
        EXPECT_FALSE(std::filesystem::exists(view.file("work_file.sol"))) << c.want;
    }
}

TEST(ContractionRun, TwoDRunDrawsEveryPassInsideTheLast)
{
    fakeView view;
    view.mode = 1;
    view.axisY = "y";
    view.axisX = "x";
    view.problemText = CIRCLE_LINE;
    runContraction(view);

    EXPECT_TRUE(view.displayState);
    EXPECT_TRUE(view.has("labels Y : y / X : x"));
    EXPECT_EQ(view.placed.left, 16);
    EXPECT_EQ(view.placed.top, 32);
    EXPECT_EQ(view.placed.width, 626);
    EXPECT_EQ(view.placed.height, 311);   // 3.5 * 89 truncated

    const std::vector<drawnShape>& shapes = view.image.shapes;
    ASSERT_GE(shapes.size(), 5u);
    EXPECT_EQ(shapes.front(), rect(0, 100, 201, -1, colours::blue, colours::blue));   // the whole frame
    // Then per pass: blue with an aqua outline, yellow; then the final yellow box and the marker.
    const std::size_t passes = (shapes.size() - 3) / 2;
    ASSERT_EQ(shapes.size(), 2 * passes + 3);
    EXPECT_EQ(view.image.repaints, static_cast<int>(passes));
    for (std::size_t p = 0; p < passes; ++p) {
        const drawnShape& before = shapes[1 + 2 * p];
        const drawnShape& after = shapes[2 + 2 * p];
        EXPECT_EQ(before.brush, colours::blue);
        EXPECT_EQ(before.pen, colours::aqua);
        EXPECT_EQ(after.brush, colours::yellow);
        EXPECT_EQ(after.pen, colours::yellow);
        // The contracted box lies inside the box before the pass.
        EXPECT_GE(after.x1, before.x1);
        EXPECT_LE(after.x2, before.x2);
        EXPECT_LE(after.y1, before.y1);
        EXPECT_GE(after.y2, before.y2);
    }
    const drawnShape& last = shapes[shapes.size() - 2];
    EXPECT_EQ(last, shapes[shapes.size() - 3]);
    const drawnShape& marker = shapes.back();
    EXPECT_EQ(marker.shape, drawnShape::ellipse);
    EXPECT_EQ(marker.pen, colours::red);
    EXPECT_EQ(marker.x2 - marker.x1, 4);

    ASSERT_EQ(view.memoLines.size(), 3u);
    EXPECT_EQ(view.memoLines[0], "computation time : " + std::to_string(passes) + " contraction in : 0.0160000007599592");
    EXPECT_EQ(view.memoLines[1].rfind("x in [", 0), 0u);
    EXPECT_EQ(view.memoLines[2].rfind("y in [", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(view.file("work_file.sol")));
}

TEST(ContractionRun, TwoDRunWithAnEmptyResultDrawsNoFinalBox)
{
    fakeView view;
    view.mode = 1;
    view.axisY = "y";
    view.axisX = "x";
    view.problemText = golden("g06_infeasible.csp");
    runContraction(view);
    const std::vector<drawnShape>& shapes = view.image.shapes;
    ASSERT_EQ(shapes.size(), 2u);   // the frame, then the box before the one pass that empties it
    EXPECT_EQ(shapes[1].pen, colours::aqua);
    EXPECT_EQ(view.memoLines, (std::vector<std::string>{"computation time : 1 contraction in : 0.0160000007599592",
                                                        "empty box: there is no solution in interval's domains"}));
    EXPECT_EQ(readFile(view.file("work_file.sol")), golden("g06_infeasible.sol"));
}

TEST(ContractionRun, PassThatChangesNothingIsCountedAndEndsTheLoop)
{
    for (int mode : {1, 2}) {
        fakeView view;
        view.mode = mode;
        view.axisY = "y";
        view.axisX = "x";
        view.problemText = "Input variables\r\nx in [0,1]\r\ny in [0,1]\r\nOutput variables\r\nConstraints\r\n"
                           "x + y in [0,2]\r\nEnd\r\n";
        runContraction(view);
        EXPECT_EQ(view.memoLines, (std::vector<std::string>{"computation time : 1 contraction in : 0.0160000007599592",
                                                            "x in [0;1]", "y in [0;1]"}))
            << mode;
    }
}

TEST(ContractionRun, OneDRunPaintsRemovedPiecesAndKeepsTheBoxesForTheHints)
{
    fakeView view;
    view.mode = 2;
    view.problemText = "Input variables\r\nx in [0,10]\r\np in [3,3]\r\ny in [-5,5]\r\nOutput variables\r\n"
                       "Constraints\r\nx + y = 8\r\ny in [1,2]\r\nEnd\r\n";
    runContraction(view);
    EXPECT_TRUE(view.displayState);
    EXPECT_EQ(view.events[3], "build images");
    EXPECT_EQ(view.events[4], "display state");

    projectionView& bars = view.bars;
    ASSERT_EQ(bars.ProjectionImages.size(), 3u);
    EXPECT_EQ(bars.VariableNames, (std::vector<std::string>{"notaparameter", "x", "p", "y"}));
    EXPECT_TRUE(sameInterval(bars.ReferenceBox.item(1), interval(0, 10)));
    // The sums widen their bounds by the point tolerance.
    EXPECT_TRUE(sameInterval(bars.DisplayedBox.item(1), interval(6, 7), 2e-7));
    EXPECT_TRUE(sameInterval(bars.DisplayedBox.item(3), interval(1, 2)));
    EXPECT_EQ(projectionHint(bars, 1, '.'), "x [5.9999999 , 7.0000001 ]");
    EXPECT_EQ(projectionHint(bars, 3, ','), "y [1 , 2 ]");
    EXPECT_EQ(projectionHint(bars, 4, '.'), "");
    EXPECT_EQ(projectionHint(bars, 0, '.'), "");

    auto& x = static_cast<fakeCanvas&>(*bars.ProjectionImages[0]);
    auto& p = static_cast<fakeCanvas&>(*bars.ProjectionImages[1]);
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
    EXPECT_EQ(x.shapes.back(), rect(0, 88, 10, 120, colours::yellow, colours::yellow));
    EXPECT_EQ(x.shapes[1], rect(0, 119, 10, 300, colours::blue, colours::black));   // [0, 6] removed below
    EXPECT_EQ(x.shapes[2], rect(0, -1, 10, 89, colours::blue, colours::black));     // [7, 10] above
    for (const auto& image : bars.ProjectionImages) EXPECT_EQ(static_cast<fakeCanvas&>(*image).repaints, 1);
    EXPECT_EQ(view.memoLines.back(), "y in [1;2]");
}

TEST(ContractionRun, EmptyBoxLineInEachLanguage)
{
    for (int mode : {0, 2}) {
        for (bool english : {true, false}) {
            fakeView view;
            view.mode = mode;
            view.english = english;
            view.problemText = golden("g06_infeasible.csp");
            runContraction(view);
            ASSERT_EQ(view.memoLines.size(), 2u);
            EXPECT_EQ(view.memoLines[1], english ? "empty box: there is no solution in interval's domains"
                                                 : "Boite vide: Il n'y a pas de solution dans ces domaines intervalles");
            EXPECT_EQ(readFile(view.file("work_file.sol")), golden("g06_infeasible.sol"));
        }
    }
}

TEST(ContractionRun, EditorModeWithoutAProblemFileDoesNothing)
{
    fakeView view;
    view.editorMode = true;
    view.problemText = CIRCLE_LINE;
    runContraction(view);
    EXPECT_TRUE(view.events.empty());
    EXPECT_EQ(view.memo, "Aucune contraction n'a été demandée");
    EXPECT_FALSE(std::filesystem::exists(view.file("work_file.csp")));
}

TEST(ContractionRun, EditorModeCopiesTheProblemAndOpensTheSolution)
{
    fakeView view;
    view.editorMode = true;
    view.problemFile = view.folder.file("mine.csp");
    writeFile(view.problemFile, golden("g02_output_defined.csp"));
    view.problemText = "not used";
    runContraction(view);
    EXPECT_EQ(view.events.front(), "copy " + view.problemFile + " " + view.file("work_file.csp"));
    EXPECT_EQ(view.memoLines, std::vector<std::string>{"computation time : 0 contraction in : 0.0160000007599592"});
    EXPECT_EQ(view.editorFiles, std::vector<std::string>{view.file("work_file.sol")});
    EXPECT_EQ(readFile(view.file("work_file.sol")), golden("g02_output_defined.sol"));
    EXPECT_EQ(readFile(view.problemFile), golden("g02_output_defined.csp"));
}

TEST(ContractionRun, LogOptionHandsTheEditorACopyThatOutlivesTheRun)
{
    for (int mode : {0, 2}) {
        fakeView view;
        view.mode = mode;
        view.log = true;
        view.problemText = CIRCLE_LINE;
        runContraction(view);
        if (mode == 0) {
            EXPECT_EQ(view.editorFiles, std::vector<std::string>{view.file("work_file_log3.txt")});
            EXPECT_TRUE(std::filesystem::exists(view.file("work_file_log3.txt")));
            EXPECT_FALSE(std::filesystem::exists(view.file("work_file.log3")));
        } else {
            EXPECT_TRUE(view.editorFiles.empty());   // only a run without view has a log
        }
    }
}

TEST(ResultLines, EmptyComponentInEitherBoxMeansNoSolution)
{
    auto boxOf = [](std::initializer_list<interval> items) {
        box b(static_cast<int>(items.size()));
        int k = 1;
        for (const interval& x : items) b.item(k++) = x;
        return b;
    };
    const std::vector<std::string> names{"notaparameter", "a", "b"};
    const std::string none = "empty box: there is no solution in interval's domains";
    struct Case { const char* name; box inputs, outputs; std::vector<std::string> want; };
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
    EXPECT_EQ(resultLines(boxOf({{0.25, 1.5}}), box(), names, false, ','),
              std::vector<std::string>{"a in [0,25;1,5]"});
}

TEST(ResultLines, TimeLineHoldsTheSecondsInSinglePrecision)
{
    EXPECT_EQ(elapsedSeconds(1000, 1016), 0.016f);
    EXPECT_EQ(timeLine(0, elapsedSeconds(1000, 1016), '.'), "computation time : 0 contraction in : 0.0160000007599592");
    EXPECT_EQ(timeLine(12, elapsedSeconds(5, 5), ','), "computation time : 12 contraction in : 0");
    EXPECT_EQ(timeLine(3, elapsedSeconds(0, 1500), ','), "computation time : 3 contraction in : 1,5");
}

TEST(ContractionRun, ProblemWithoutInputVariablesInEachMode)
{
    const std::string problem = "Input variables\r\nOutput variables\r\ny in [0,1]\r\nConstraints\r\ny = 0.5\r\nEnd\r\n";
    struct Case { int mode; std::vector<std::string> want; bool display; };
    const Case cases[] = {
        {0, {"computation time : 0 contraction in : 0.0160000007599592"}, false},
        {1, {"y Variable  don't exist"}, false},
        {2, {"computation time : 0 contraction in : 0.0160000007599592"}, true},
    };
    for (const Case& c : cases) {
        fakeView view;
        view.mode = c.mode;
        view.axisY = "y";
        view.axisX = "y";
        view.problemText = problem;
        runContraction(view);
        EXPECT_EQ(view.memoLines, c.want) << c.mode;
        EXPECT_EQ(view.displayState, c.display) << c.mode;
        EXPECT_TRUE(view.bars.ProjectionImages.empty()) << c.mode;
    }
}

TEST(ContractionRun, NextLogRunReplacesTheLogCopy)
{
    fakeView view;
    view.log = true;
    view.problemText = CIRCLE_LINE;
    writeFile(view.file("work_file_log3.txt"), "an old log");
    runContraction(view);
    EXPECT_EQ(readFile(view.file("work_file_log3.txt")), "");
}

TEST(ContractionRun, FilesThatCannotBeWrittenAreReportedInTheMemo)
{
    {
        // A working directory that takes no file stops the run before anything is compiled.
        fakeView view;
        view.directory = view.folder.file("gone");
        view.problemText = CIRCLE_LINE;
        runContraction(view);
        EXPECT_EQ(view.memo.rfind("cannot write the working directory " + view.directory + ": ", 0), 0u) << view.memo;
        EXPECT_TRUE(view.memoLines.empty());
        EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "save " + view.file("work_file.csp")), 0);
    }
    {
        // The window's own save fails: its message is the whole memo.
        fakeView view;
        view.problemText = CIRCLE_LINE;
        view.saveFailure = "cannot write " + view.file("work_file.csp") + ": Is a directory";
        runContraction(view);
        EXPECT_EQ(view.memo, view.saveFailure + "\n");
        EXPECT_TRUE(view.memoLines.empty());
    }
    {
        // A solution file that cannot be replaced is named after the time line; the results
        // still show, and the directory in its place is left alone.
        fakeView view;
        view.problemText = CIRCLE_LINE;
        std::filesystem::create_directory(view.file("work_file.sol"));
        runContraction(view);
        ASSERT_EQ(view.memoLines.size(), 4u);
        EXPECT_EQ(view.memoLines[1], "cannot write " + view.file("work_file.sol") + ": Is a directory");
        EXPECT_EQ(view.memoLines[2].rfind("x in [", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(view.file("work_file.sol")));
    }
}
