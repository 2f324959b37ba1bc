// Constants, vectors, sums, products and loops: the same DAG as the problem written out by hand,
// the errors with the lines the user wrote, lists of elements and slices, a large banded system.
#include "frontend/expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "compile/Treetodag1.h"
#include "compile/compiledriver.h"
#include "compile/contractor.h"
#include "frontend/flex_bison.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace {

// What the compile stages leave of one problem: the DAG, the literals and the domains.
struct compiled {
    // Empty when both stages succeeded, otherwise the message of the stage that stopped the run.
    std::string failure;
    // The texts of the files the stages wrote, compared as they stand.
    std::string dag, constants, inputs, outputs;
    std::vector<signed char> sides;       // where each literal's decimal lies from its value
    problemOptions options;
};

// Each test has its own folder, in which a problem's files share the name given to compile() or
// solve(). Tests that compare two forms of a problem give them different names so that neither
// overwrites the other's files.
class Expansion : public QuietFrontEnd {
protected:
    // Runs the front end and then the DAG builder on one problem text and collects what they
    // wrote. The files are read even after a failure, so a test looks at failure before it trusts
    // the texts.
    compiled compile(const std::string& text, const std::string& name = "p") {
        compiled c;
        // The base ends in a dot and the extensions are added bare: "p" gives "p.csp", "p.dag" and
        // so on.
        const std::string base = dir.file(name + ".");
        writeFile(base + "csp", text);
        const compileOutcome outcome = compileProblem(base);
        c.failure = outcome.failure;
        c.options = outcome.options;
        // Taken from the shared front end here, since it is reset before this method returns.
        c.sides.assign(frontEnd.literalSides.begin(), frontEnd.literalSides.end());
        // The DAG builder works from the files of the first stage, so it runs only when that stage
        // reported nothing. A true result means failure, with the reason in message.
        if (c.failure.empty()) {
            std::string message;
            if (buildDag(base, message)) c.failure = message;
        }
        c.dag = readFile(base + "dag");
        c.constants = readFile(base + "cst");
        c.inputs = readFile(base + "in");
        c.outputs = readFile(base + "out");
        // The front end is shared by all compiles of a test, so the next one must start without
        // this problem's state.
        frontEnd.reset();
        return c;
    }

    // The contracted box of a problem, as the runner prints it.
    std::string solve(const std::string& text, const std::string& name) {
        writeFile(dir.file(name + ".csp"), text);
        contractor c(dir.file(name + ".csp"));
        // ASSERT_EQ needs a function returning void, so a failed compile is recorded here and the
        // method goes on.
        EXPECT_EQ(c.compileMessage, "");
        box inputs, outputs;
        // The boxes are filled from the declared domains, narrowed in place by the contraction and
        // only then printed.
        c.loadDomains(inputs, outputs);
        c.contractToFixpoint(inputs, outputs, 1e-4);
        return c.solutionText(inputs, outputs);
    }

    TempDir dir;
};

// With n = 5 the loop runs over i = 1..4 and writes the equations for x[2] to x[5]; x[1] has its
// own line. half is built from another constant, so its use must bring in both literals.
const char* const chainByLoop =
    "// a chain of squares\n"
    "Constants\n"
    "n = 5\n"
    "c = 0.3\n"
    "half = c + 0.2\n"
    "Input variables\n"
    "x[1..n] in [-1,1]\n"
    "Output variables\n"
    "s in [-5, 5]\n"
    "Constraints\n"
    "x[1] = half\n"
    "for i = 1..n-1: x[i+1] = x[i]^2 - half\n"
    "s = sum(k = 1..n, k*x[k])\n"
    "End\n";

const char* const chainByHand =
    "// a chain of squares\n"
    "Input variables\n"
    "x[1] in [-1,1]\n"
    "x[2] in [-1,1]\n"
    "x[3] in [-1,1]\n"
    "x[4] in [-1,1]\n"
    "x[5] in [-1,1]\n"
    "Output variables\n"
    "s in [-5, 5]\n"
    "Constraints\n"
    "x[1] = ((0.3) + 0.2)\n"
    "x[2] = x[1]^2 - ((0.3) + 0.2)\n"
    "x[3] = x[2]^2 - ((0.3) + 0.2)\n"
    "x[4] = x[3]^2 - ((0.3) + 0.2)\n"
    "x[5] = x[4]^2 - ((0.3) + 0.2)\n"
    "s = 1*x[1] + 2*x[2] + 3*x[3] + 4*x[4] + 5*x[5]\n"
    "End\n";

TEST_F(Expansion, ALoopOfFiveEquationsIsTheProblemWrittenOutByHand) {
    const compiled loop = compile(chainByLoop, "loop");
    const compiled hand = compile(chainByHand, "hand");
    // Checked before the comparisons, since two failed compiles could agree on empty texts.
    ASSERT_EQ(loop.failure, "");
    ASSERT_EQ(hand.failure, "");
    EXPECT_EQ(loop.dag, hand.dag);
    EXPECT_EQ(loop.constants, hand.constants);
    EXPECT_EQ(loop.sides, hand.sides);     // 0.3 is still the decimal 0.3 where rounding is outward
    EXPECT_EQ(loop.inputs, hand.inputs);
    EXPECT_EQ(loop.outputs, hand.outputs);
    // The same comparison once more through the contractor: equal files should also give the same
    // printed box.
    EXPECT_EQ(solve(chainByLoop, "loop"), solve(chainByHand, "hand"));
}

// Each problem exists twice in the test data, with vectors and with every variable and equation
// written out. Only the names differ, x[3] against x3, so the DAG and the literals can be compared
// directly and the input domains after renaming.
TEST_F(Expansion, TheSolverSuiteRewrittenWithVectorsGivesTheSameDag) {
    for (const char* name : {"BroydenTri-0010", "Brown-05", "BroydenBanded-010"}) {
        SCOPED_TRACE(name);
        const compiled vectors = compile(readFile(std::string(QUARVANE_TEST_DATA) + "/vectors/" + name + ".csp"), "v");
        const compiled expanded =
            compile(readFile(std::string(QUARVANE_TEST_DATA) + "/solver-suite/" + name + ".csp"), "e");
        ASSERT_EQ(vectors.failure, "");
        ASSERT_EQ(expanded.failure, "");
        // Two empty DAGs would be equal as well, so the comparison below needs this check.
        EXPECT_FALSE(vectors.dag.empty());
        EXPECT_EQ(vectors.dag, expanded.dag);
        EXPECT_EQ(vectors.constants, expanded.constants);
        // The same domains under the names x[k] for xk.
        std::string renamed = expanded.inputs;
        for (int k = 10; k >= 1; --k) {
            const std::string number = std::to_string(k);
            // The " in" after the number keeps "x1 in" from matching the start of "x10 in".
            const std::string from = std::string("x").append(number).append(" in");
            const std::string to = std::string("x[").append(number).append("] in");
            // The search resumes behind the replacement, which is two characters longer than the
            // name it replaces: "x1 in" becomes "x[1] in". A match counts only at the start of a
            // line.
            for (std::size_t at = renamed.find(from); at != std::string::npos; at = renamed.find(from, at + to.size()))
                if (at == 0 || renamed[at - 1] == '\n') renamed.replace(at, from.size(), to);
        }
        EXPECT_EQ(vectors.inputs, renamed);
    }
}

// Three domains go one each to a[1], a[2] and a[3], while the single domain of b serves both b[0]
// and b[1]. c[2] declares just the element with index 2, not two elements, and "d in M" is a point
// domain.
TEST_F(Expansion, DomainsTakeOneValueForAllOrOneEach) {
    const compiled c = compile(
        "Constants\nL1 = 0.8\nM = 2*L1\nneg = -2\n"
        "Input variables\n"
        "a[1..3] in [0,1], [0,2], [0,M]\n"
        "b[0..1] in [-L1, L1]\n"
        "c[2] in [neg, -neg]\n"
        "d in M\n"
        "Constraints\n"
        "a[1] + b[0] + b[1] + c[2] + d = 0\nEnd\n");
    ASSERT_EQ(c.failure, "");
    // Bounds are printed with up to 17 significant digits, so 0.8 shows as 0.80000000000000004 and
    // M = 2*0.8 as 1.6000000000000001.
    EXPECT_EQ(c.inputs, "a[1] in [0, 1] \na[2] in [0, 2] \na[3] in [0, 1.6000000000000001] \n"
                        "b[0] in [-0.80000000000000004, 0.80000000000000004] \n"
                        "b[1] in [-0.80000000000000004, 0.80000000000000004] \nc[2] in [-2, 2] \n"
                        "d in 1.6000000000000001\n");
}

// In a list, x[2..3] stands for two names, a bare x for all four elements and x[n] for x[4]. The
// names come out in the order written.
TEST_F(Expansion, ListsTakeElementsSlicesAndWholeVectors) {
    const compiled c = compile(
        "Constants\nn = 4\nInput variables\nx[1..n] in [0,1]\ny in [0,1]\nConstraints\n"
        "sum(i = 1..n, x[i]) = y\n"
        "Bisected variables\nx[2..3] y\nProjected variables\nx\nVisualization variables\nx[n]\nEnd\n");
    ASSERT_EQ(c.failure, "");
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(c.options.bisected, (std::vector<std::string>{"x[2]", "x[3]", "y"}));
    EXPECT_EQ(c.options.projected, (std::vector<std::string>{"x[1]", "x[2]", "x[3]", "x[4]"}));
    EXPECT_EQ(c.options.visualized, (std::vector<std::string>{"x[4]"}));
}

// Expansion turns one line into many, so an error found later must still be traced back to the
// user's own line. The cases cover errors in constants, declarations, indexes, loop bounds and
// lists, and syntax errors in and after loops.
TEST_F(Expansion, EveryErrorNamesTheLineTheUserWrote) {
    // A valid start shared by most cases: n = 3 makes x run from 1 to 3, and h = 0.5 serves as a
    // constant that is no integer.
    const std::string head = "Constants\nn = 3\nh = 0.5\nInput variables\nx[1..n] in [-1,1]\nConstraints\n";
    // Line 6 (counted from 0, as the front end counts) is the first constraint line.
    struct Case {
        const char* name;
        std::string text;
        int line;
        // A part of the message, enough to tell this error from the others.
        const char* says;
    };
    const Case cases[] = {
        {"index out of range", head + "x[n+1] = 0\nEnd\n", 6, "out of the range of x"},
        {"index below the range", head + "x[1] = 0\nx[0] = 1\nEnd\n", 7, "out of the range of x"},
        {"index not an integer", head + "x[n/2] = 0\nEnd\n", 6, "1.5, not an integer"},
        {"index of a variable", head + "x[y] = 0\nEnd\n", 6, "y is neither a constant nor a loop variable"},
        {"loop bound of a variable", head + "for i = 1..y: x[i] = 0\nEnd\n", 6, "bounds of a loop must be constant integers"},
        {"loop bound not an integer", head + "for i = 1..h: x[i] = 0\nEnd\n", 6, "not an integer"},
        {"unknown constant", "Constants\nn = 3\nm = 2*k\nInput variables\nx\nConstraints\nx = m\nEnd\n", 2,
         "the constant k is unknown"},
        {"recursive constant", "Constants\na = b + 1\nb = 2*a\nInput variables\nx\nConstraints\nx = a\nEnd\n", 1,
         "defined through itself"},
        {"constant defined twice", "Constants\na = 1\na = 2\nInput variables\nx\nConstraints\nx = a\nEnd\n", 2,
         "defined twice"},
        {"too many domains", "Input variables\nx[1..2] in [0,1], [0,2], [0,3]\nConstraints\nx[1] = 0\nEnd\n", 1,
         "2 elements but 3 domains"},
        {"undeclared vector", head + "z[1] = 0\nEnd\n", 6, "z is not a declared vector"},
        {"range in a constraint", head + "x[1..2] = 0\nEnd\n", 6, "only stand in a declaration or a list"},
        {"slice out of range", head + "x[1] = 0\nBisected variables\nx[2..4]\nEnd\n", 8, "index 4 is out of the range"},
        {"a constant declared as a variable", "Constants\nn = 3\nInput variables\nn in [0,1]\nConstraints\nn = 1\nEnd\n",
         3, "n is a constant"},
        {"syntax error after a loop", head + "for i = 1..n: x[i] = h\nx[1] = = 2\nEnd\n", 7, "Grammatical error"},
        {"syntax error inside a loop", head + "for i = 1..n: x[i] = = 2\nEnd\n", 6, "Grammatical error"},
        {"syntax error after a continued loop", head + "for i = 1..n: ...\n x[i] = 0\nx[2] = = 2\nEnd\n", 8,
         "Grammatical error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const compiled result = compile(c.text);
        EXPECT_EQ(result.failure.rfind("line : " + std::to_string(c.line) + " ", 0), 0u) << result.failure;
        EXPECT_NE(result.failure.find(c.says), std::string::npos) << result.failure;
    }
}

// The two loops together ask for 100000 * 1000 = 100000000 constraints, ten times the limit.
TEST_F(Expansion, TooLargeALoopIsRefusedBeforeItExpands) {
    const std::string text =
        "Input variables\nx in [0,1]\nConstraints\nfor i = 1..100000: for j = 1..1000: x = 0\nEnd\n";
    const expansion e = expandProblem(text);
    EXPECT_EQ(e.errors.rfind("line : 3 this loop would write more than 10000000 constraints", 0), 0u) << e.errors;
    // A short text shows that the loop was refused up front, not cut off after writing up to the
    // limit.
    EXPECT_TRUE(e.text.size() < 1000);
    // A lower limit: the loop, and a declaration, past it.
    const expansion small = expandProblem("Input variables\nx\nConstraints\nfor i = 1..20: x = i\nEnd\n", 10);
    EXPECT_NE(small.errors.find("would write more than 10 constraints"), std::string::npos) << small.errors;
    EXPECT_EQ(expandProblem("Input variables\nx[1..20]\nConstraints\nx[1] = 0\nEnd\n", 10).errors.rfind("line : 1 ", 0), 0u);
}

// Indexes, constants and loops can each nest as deep as the text asks, and following them by
// unbounded recursion would exhaust the stack. Each must end in an ordinary error message instead.
TEST_F(Expansion, DeepNestingIsAnErrorNotACrash) {
    const std::string deepIndex = "Input variables\nx[1..2]\nConstraints\nx[" + std::string(100000, '(') + "1"
                                  + std::string(100000, ')') + "] = 0\nEnd\n";
    EXPECT_NE(expandProblem(deepIndex).errors.find("line : 3 the index"), std::string::npos);
    // Each constant is defined by the one before it, so the value of c5000 needs 5000 steps down
    // to c0.
    std::string chain = "Constants\nc0 = 1\n";
    for (int k = 1; k <= 5000; ++k) chain += "c" + std::to_string(k) + " = c" + std::to_string(k - 1) + "\n";
    chain += "Input variables\nx\nConstraints\nx = c5000\nEnd\n";
    EXPECT_NE(expandProblem(chain).errors.find("nested more than"), std::string::npos);
    std::string loops = "Input variables\nx\nConstraints\n";
    for (int k = 0; k < 5000; ++k) loops += "for i = 1..1: ";
    EXPECT_NE(expandProblem(loops + "x = 0\nEnd\n").errors.find("line : 3 "), std::string::npos);
}

// changed is false when the expansion had nothing to rewrite.
TEST_F(Expansion, APlainProblemIsReadAsWritten) {
    // Forms the scanner always read keep their meaning: "in[1]" is a point domain, an indexed
    // End still ends the input, a name that merely looks like a keyword stays a name.
    EXPECT_FALSE(expandProblem("Input variables\nx in[1]\nConstraints\nx = 1\nEnd[2] junk\n").changed);
    const compiled point = compile("Input variables\nx in[1]\nConstraints\nx*x = 1\nEnd[2] junk\n");
    EXPECT_EQ(point.failure, "");
    // The point domain written as "in[1]" comes out as the plain value.
    EXPECT_EQ(point.inputs, "x in 1\n");
    // "Constants" without a variable section after it is an ordinary name.
    EXPECT_FALSE(expandProblem("Constants\n").changed);
}

TEST_F(Expansion, SampledChainsExpandLikeTheirWrittenForm) {
    // Random lengths and offsets: the loop form and the written form give the same DAG.
    std::mt19937 random(20);
    // The generator has a fixed seed, so every run draws the same 20 problems and a failure can be
    // repeated.
    for (int round = 0; round < 20; ++round) {
        // From 2 to 31, so that the loop over 1..n-1 has at least one equation.
        const int n = 2 + static_cast<int>(random() % 30);
        // From -2 to 2. The cast comes before the subtraction because the generator's values are
        // unsigned and would wrap below zero. Negative offsets give indexes below 1: with -2 the
        // vector starts at x[-1].
        const int shift = static_cast<int>(random() % 5) - 2;
        std::string loop = "Constants\nn = " + std::to_string(n) + "\nf = " + std::to_string(shift) +
                           "\nInput variables\nx[1+f..n+f] in [-2,2]\nConstraints\n"
                           "for i = 1..n-1: x[i+1+f] - x[i+f]^2 = sum(j = i..i+1, x[j+f]) * i\nEnd\n";
        std::string hand = "Input variables\n";
        for (int k = 1; k <= n; ++k) hand += "x[" + std::to_string(k + shift) + "] in [-2,2]\n";
        hand += "Constraints\n";
        for (int i = 1; i < n; ++i) {
            const auto x = [&](int k) { return "x[" + std::to_string(k + shift) + "]"; };
            // Each term of the sum and the sum itself stand in parentheses. For i = 1 and no
            // offset this gives "x[2] - x[1]^2 = ((x[1]) + (x[2])) * 1".
            hand += x(i + 1) + " - " + x(i) + "^2 = ((" + x(i) + ") + (" + x(i + 1) + ")) * " + std::to_string(i) + "\n";
        }
        hand += "End\n";
        SCOPED_TRACE(loop);
        const compiled a = compile(loop, "a");
        const compiled b = compile(hand, "b");
        ASSERT_EQ(a.failure, "");
        EXPECT_EQ(a.dag, b.dag);
        EXPECT_EQ(a.constants, b.constants);
        EXPECT_EQ(a.inputs, b.inputs);
    }
}

TEST_F(Expansion, TenThousandBandedEquationsInFiveLines) {
    // The first and last equations stand outside the loop because x[0] and x[n+1] do not exist.
    // The loop over 2..n-1 gives 9998 equations, which makes 10000 with these two.
    const std::string text =
        "Constants\nn = 10000\nInput variables\nx[1..n] in [-1,1]\nConstraints\n"
        "x[1] * (2 + 5 * x[1]^2) + 1 - x[2] = 0\n"
        "for i = 2..n-1: x[i] * (2 + 5 * x[i]^2) + 1 - x[i-1] - x[i+1] = 0\n"
        "x[n] * (2 + 5 * x[n]^2) + 1 - x[n-1] = 0\nEnd\n";
    const compiled c = compile(text);
    ASSERT_EQ(c.failure, "");
    // The inputs file has one line per element, so its line breaks count the declared variables.
    EXPECT_EQ(std::count(c.inputs.begin(), c.inputs.end(), '\n'), 10000);
    EXPECT_NE(c.inputs.find("x[10000] in [-1, 1] \n"), std::string::npos);
    // One root per equation.
    std::size_t roots = 0;
    // The line break in the pattern ties the match to the start of a line, so only nodes with the
    // code o are counted.
    for (std::size_t at = c.dag.find("\no#"); at != std::string::npos; at = c.dag.find("\no#", at + 1)) ++roots;
    EXPECT_EQ(roots, 10000u);
}

}  // namespace
