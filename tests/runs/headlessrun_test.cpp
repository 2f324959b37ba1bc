/*
 * Puts whole problem files through runWithoutView in a temporary folder and checks what a run
 * leaves behind: the returned result, the solution file and the files beside it. Expected texts
 * come from golden files where the problem does, while the pass limit test writes a small problem
 * of its own. Status, message, lines and solution file are checked apart from each other, because
 * a run can fail and still carry its lines. Several tests run the same problem again in one
 * folder, so the order of runs and reads of p.sol matters.
 */
#include "runs/headlessrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runs_testing.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// These share the base name of p.csp. p.sol is left out because the run itself writes it.
const char* const USER_FILES[] = {"p.in", "p.out", "p.dag", "p.cst", "p.log1", "p.log2", "p.log3"};

headlessOptions english(bool inEnglish = true)
{
    headlessOptions options;
    options.english = inEnglish;
    return options;
}

}  // namespace

TEST(HeadlessRun, GivesTheLinesAndKeepsOnlyTheSolutionBesideTheProblem)
{
    TempDir folder;
    const std::string problem = folder.file("p.csp");
    writeFile(problem, golden("g01_two_circles.csp"));
    // Files that share the problem's base name are the user's, not the run's: they stay.
    for (const char* name : USER_FILES) writeFile(folder.file(name), std::string("mine: ") + name);
    const headlessResult result = runWithoutView(problem, english());
    EXPECT_EQ(result.status, HEADLESS_OK);
    EXPECT_EQ(result.message, "");
    // Fatal on a mismatch, since the lines below index the first entry and step past it.
    ASSERT_EQ(result.lines.size(), 3u);
    // With position 0, rfind can match only at the start, so this is a prefix test. The rest of
    // that line is left free, and the golden file holds just the two lines after it.
    EXPECT_EQ(result.lines[0].rfind("computation time : 0 contraction in : ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(result.lines.begin() + 1, result.lines.end()),
              lines(golden("g01_two_circles.lines")));
    EXPECT_EQ(result.solutionPath, folder.file("p.sol"));
    EXPECT_EQ(readFile(folder.file("p.sol")), golden("g01_two_circles.sol"));
    for (const char* name : USER_FILES) EXPECT_EQ(readFile(folder.file(name)), std::string("mine: ") + name);
    EXPECT_EQ(readFile(problem), golden("g01_two_circles.csp"));
    // The names have one entry more than the inputs: index 0 is a filler, so x sits at 1 and y at
    // 2, in step with item(k), which counts from 1.
    EXPECT_EQ(result.inputNames, (std::vector<std::string>{"notaparameter", "x", "y"}));
    EXPECT_EQ(result.inputs.size(), 2);
}

TEST(HeadlessRun, StatusOfEachOutcome)
{
    TempDir folder;
    struct Case { const char* name; int status; };
    // An infeasible problem has a status of its own, apart from failure, and a problem without
    // outputs still succeeds.
    const Case cases[] = {{"g06_infeasible", HEADLESS_EMPTY}, {"g07_syntax_error", HEADLESS_FAILED},
                          {"g10_no_outputs", HEADLESS_OK}};
    for (const Case& c : cases) {
        const std::string problem = folder.file(std::string(c.name) + ".csp");
        writeFile(problem, golden(std::string(c.name) + ".csp"));
        const headlessResult result = runWithoutView(problem, english(false));
        EXPECT_EQ(result.status, c.status) << c.name;
        if (c.status == HEADLESS_FAILED) {
            EXPECT_EQ(result.message, golden(std::string(c.name) + ".message"));
            EXPECT_TRUE(result.lines.empty());
        }
    }
    const headlessResult missing = runWithoutView(folder.file("missing.csp"), english());
    EXPECT_EQ(missing.status, HEADLESS_FAILED);
    EXPECT_EQ(missing.message, "cannot read the problem file " + folder.file("missing.csp") + ": No such file or directory");
}

TEST(HeadlessRun, PassLimitStopsShortOfTheFixedPointWithTheBoxReached)
{
    TempDir folder;
    const std::string problem = folder.file("p.csp");
    // Each pass brings both bounds halfway to the solution x = y = 2.
    writeFile(problem, "Input variables\r\nx in [0,10]\r\ny in [0,10]\r\nOutput variables\r\nConstraints\r\n"
                       "x = 0.5*y + 1\r\ny = 0.5*x + 1\r\nEnd\r\n");
    const headlessResult full = runWithoutView(problem, english());
    ASSERT_EQ(full.status, HEADLESS_OK);
    // Projecting y in [0,10] through x = 0.5*y + 1 gives [1,6]: the distances of the bounds from 2
    // fall from 2 and 8 to 1 and 4. Such halving needs many passes, so a limit of 1 surely cuts
    // the run short.
    ASSERT_GT(full.contraction.passes, 5);
    // Read now, because the next run writes to the same p.sol.
    const std::string fullSolution = readFile(folder.file("p.sol"));
    headlessOptions options = english();
    options.contraction.maxPasses = 1;
    const headlessResult stopped = runWithoutView(problem, options);
    EXPECT_EQ(stopped.status, HEADLESS_STOPPED);
    EXPECT_EQ(stopped.contraction.passes, 1);
    // The box reached holds the fixed point's box, and the solution file shows it.
    for (int k = 1; k <= full.inputs.size(); ++k) {
        EXPECT_LE(stopped.inputs.item(k).lo, full.inputs.item(k).lo);
        EXPECT_GE(stopped.inputs.item(k).hi, full.inputs.item(k).hi);
    }
    EXPECT_NE(readFile(folder.file("p.sol")), fullSolution);
    // A limit the run never reaches changes nothing.
    options.contraction.maxPasses = full.contraction.passes + 5;
    EXPECT_EQ(runWithoutView(problem, options).status, HEADLESS_OK);
    // The stopped run had left its wider box in p.sol, so equality also shows that this run wrote
    // the file again.
    EXPECT_EQ(readFile(folder.file("p.sol")), fullSolution);
}

TEST(HeadlessRun, SolutionFileGoesWhereTheCallerSaysOrStaysAsItWas)
{
    TempDir folder;
    const std::string problem = folder.file("p.csp");
    writeFile(problem, golden("g01_two_circles.csp"));
    headlessOptions options = english();
    options.solutionPath = folder.file("elsewhere.sol");
    headlessResult result = runWithoutView(problem, options);
    EXPECT_EQ(result.status, HEADLESS_OK);
    EXPECT_EQ(readFile(folder.file("elsewhere.sol")), golden("g01_two_circles.sol"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("p.sol")));

    // A solution file that cannot be written fails the run, with the box still reported.
    std::filesystem::create_directory(folder.file("p.sol"));
    // Fresh options drop the path set above, so the target is p.sol again, now a directory.
    // Opening a directory for writing fails whatever the user's permissions are.
    result = runWithoutView(problem, english());
    EXPECT_EQ(result.status, HEADLESS_FAILED);
    EXPECT_EQ(result.message, "cannot write " + folder.file("p.sol") + ": Is a directory");
    EXPECT_EQ(result.lines.size(), 3u);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("p.sol")));
}
