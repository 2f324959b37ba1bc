// Tests of the variable lists and epsilon values: their checks at compile time and what a caller reads.
#include "compile/problemoptions.h"

#include <gtest/gtest.h>

#include <string>

#include "compile/contractor.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace {

// Seven lines, so a tail starts on the eighth. The number in an expected message counts the line
// breaks before the offending text: seven here and one after the tail's heading give 8. A line
// added here shifts every expected number.
const std::string HEAD =
    "Input variables\nx in [-1,1]\ny in [0,2]\nOutput variables\nz in [0,1]\nConstraints\n"
    "x + y = z\n";

class ProblemOptionsTest : public QuietFrontEnd {
protected:
    TempDir dir;
    // The contractor is gone when this returns; readProblemOptions, which takes no argument, still
    // finds the lists and epsilons of the last compile.
    std::string compile(const std::string& tail) {
        const std::string path = dir.file("p.csp");
        writeFile(path, HEAD + tail + "End\n");
        contractor problem(path);
        return problem.compileMessage;
    }
};

TEST_F(ProblemOptionsTest, BadNamesAndEpsilonsAreErrorsWithTheirLine) {
    struct Case { const char* name; std::string tail; std::string message; };
    const Case cases[] = {
        {"unknown name", "Bisected variables\nx w\n", "line : 8 Bisected variables: w is not a variable \n"},
        {"output variable", "Projected variables\nz\n", "line : 8 Projected variables: z is not an input variable \n"},
        {"second line of a list", "Visualization variables\nx\ny q\n",
         "line : 9 Visualization variables: q is not a variable \n"},
        {"zero epsilon", "Epsilon\n0\n", "line : 8 Epsilon: the value must be a finite number above 0 \n"},
        {"a lone point is 0", "Epsilon B\n.\n", "line : 8 Epsilon: the value must be a finite number above 0 \n"},
        {"both", "Bisected variables\nv\nEpsilon C\n0.0\n",
         "line : 8 Bisected variables: v is not a variable \nline : 10 Epsilon: the value must be a finite number above 0 \n"},
    };
    // The cases run in one test with no reset between them, so an exact match also shows that no
    // message is carried over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compile(c.tail), c.message);
    }
}

TEST_F(ProblemOptionsTest, ListsAndEpsilonsReadBackAfterCompiling) {
    // The list "y; x y" names y twice and reads back as y, x: a repeated name keeps its first
    // place. The order is that of the list, not of the declarations.
    ASSERT_EQ(compile("Visualization variables\ny x\nProjected variables\nx\nBisected variables\n"
                      "y; x y\nEpsilon A\n0.01\nEpsilon C\n1e-6\n"),
              "");
    const problemOptions options = readProblemOptions();
    EXPECT_EQ(options.visualized, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(options.projected, (std::vector<std::string>{"x"}));
    EXPECT_EQ(options.bisected, (std::vector<std::string>{"y", "x"}));
    EXPECT_DOUBLE_EQ(options.epsilonA, 0.01);
    EXPECT_DOUBLE_EQ(options.epsilonB, 0.001);   // A / 10 when B is not given
    EXPECT_TRUE(options.hasEpsilonC);
    EXPECT_DOUBLE_EQ(options.epsilonC, 1e-6);

    // An empty tail after a full one: the lists and epsilons of the previous compile must not
    // show. Without A, B is a tenth of the default.
    ASSERT_EQ(compile(""), "");
    const problemOptions none = readProblemOptions();
    EXPECT_TRUE(none.bisected.empty());
    EXPECT_FALSE(none.hasEpsilonA);
    EXPECT_DOUBLE_EQ(none.epsilonA, DEFAULT_PAVING_EPSILON);
    EXPECT_DOUBLE_EQ(none.epsilonB, DEFAULT_PAVING_EPSILON / 10);
}

}  // namespace
