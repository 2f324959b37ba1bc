#include "runs/headlessrun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

}  // namespace

TEST(HeadlessRun, GivesTheLinesAndKeepsOnlyTheSolutionBesideTheProblem)
{
    TempDir folder;
    const std::string problem = folder.file("p.csp");
    writeFile(problem, golden("g01_two_circles.csp"));
    // Files that share the problem's base name are the user's, not the run's: they stay.
    writeFile(folder.file("p.dag"), "mine");
    writeFile(folder.file("p.in"), "mine too");
    const headlessResult result = runWithoutView(problem, 1e-4, true, '.');
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.lines.size(), 3u);
    EXPECT_EQ(result.lines[0].rfind("computation time : 0 contraction in : ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(result.lines.begin() + 1, result.lines.end()),
              lines(golden("g01_two_circles.lines")));
    EXPECT_EQ(readFile(folder.file("p.sol")), golden("g01_two_circles.sol"));
    EXPECT_EQ(readFile(folder.file("p.dag")), "mine");
    EXPECT_EQ(readFile(folder.file("p.in")), "mine too");
    EXPECT_EQ(readFile(problem), golden("g01_two_circles.csp"));
}

TEST(HeadlessRun, StatusOfEachOutcome)
{
    TempDir folder;
    struct Case { const char* name; int status; };
    const Case cases[] = {{"g06_infeasible", 1}, {"g07_syntax_error", 2}, {"g10_no_outputs", 0}};
    for (const Case& c : cases) {
        const std::string problem = folder.file(std::string(c.name) + ".csp");
        writeFile(problem, golden(std::string(c.name) + ".csp"));
        const headlessResult result = runWithoutView(problem, 1e-4, false, '.');
        EXPECT_EQ(result.status, c.status) << c.name;
        if (c.status == 2) {
            EXPECT_EQ(result.compileMessage, golden(std::string(c.name) + ".message"));
            EXPECT_TRUE(result.lines.empty());
        }
    }
    const headlessResult missing = runWithoutView(folder.file("missing.csp"), 1e-4, true, '.');
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.compileMessage.find("missing.csp"), std::string::npos) << missing.compileMessage;
}
