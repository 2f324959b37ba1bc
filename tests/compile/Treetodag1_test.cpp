// Tree-to-DAG conversion: exact DAG lines, sharing, residual variables, warnings, large problems.
#include "compile/Treetodag1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "compile/compiledriver.h"
#include "compile/dagfile.h"
#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace {

// Missing and empty files both give an empty vector, so an expectation of no lines does not prove
// that the file was written.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;

std::string problemText(const Lines& inputs, const Lines& outputs, const Lines& constraints) {
    std::string text = "Input variables\n";
    for (const std::string& line : inputs) text += line + "\n";
    text += "Output variables\n";
    for (const std::string& line : outputs) text += line + "\n";
    text += "Constraints\n";
    for (const std::string& line : constraints) text += line + "\n";
    return text + "End\n";
}

// The name "x" followed by v.
std::string varName(int v) {
    std::string name = "x";
    name += std::to_string(v);
    return name;
}

// The operation of a node is the first character of its DAG line, so "*#0#1" counts for '*'. An
// empty line would yield the terminating null character and match none of the codes asked for
// here.
int countCode(const Lines& lines, char code) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [code](const std::string& l) { return l[0] == code; }));
}

// Runs problem text through both stages and keeps the files and the message for inspection. A new
// fixture, with its own folder, is built for each test, so a DAG file found there was written by
// that test. Cases looped inside one test share the fixture and overwrite the same files.
class TreeToDag : public QuietFrontEnd {
protected:
    // The first two stages of a contractor on the problem text; true on failure.
    bool compile(const std::string& problem) {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and closed before the first stage opens the file. Binary mode keeps CR LF
        // endings as given.
        std::ofstream(base + "csp", std::ios::binary) << problem;
        message = compileProblem(base).failure;
        // A failure of the first stage returns before buildDag runs, so its message stays intact
        // and no DAG file appears.
        if (!message.empty()) return true;
        return buildDag(base, message);
    }
    // The position of a line, counted from 0, is the index by which later lines name that node as
    // an operand.
    Lines dagLines() const { return readLines(base + "dag"); }
    Lines outLines() const { return readLines(base + "out"); }

    TempDir dir;
    // Ends in a dot so that a bare extension completes the path, as in "p.dag". Its initializer
    // uses dir, which must therefore stay declared before it.
    std::string base = dir.file("p.");
    std::string message;
};

// A line reads code#arg1#arg2. For i, N and o the first argument is a number counted from 1; for
// operations it is a node index counted from 0, and -1 marks an unused argument. In "x * 2 = 6"
// the literals are nodes 1 and 2, the product "*#0#1" is node 3, and "-#2#3" is 6 minus that
// product. The leaf "o#1#4" then makes node 4 output 1, whose domain [0,0] enforces the equation.
TEST_F(TreeToDag, ExactLinesOfSmallProblems) {
    struct Case {
        const char* name;
        Lines inputs, outputs, constraints;
        Lines dag;
        Lines out;  // the whole output-domain file
    };
    // An equation that defines an unknown auxiliary adds no output: "z + x = 3" becomes just 3 -
    // x. When both sides are already known, a residual is needed. With y defined twice, node 5 is
    // the output leaf of x + 1, node 4 is 2 * x, and "-#4#5" feeds the second output, restricted
    // to zero.
    const Case cases[] = {
        {"output defined by an expression", {"x in [0,10]"}, {"y in [0,100]"}, {"y = x + 1"},
         {"i#1#-1", "N#1#-1", "+#0#1", "o#1#2"}, {"y in [0, 100] "}},
        {"literal waits in the queue and becomes the minuend", {"x in [0,10]"}, {}, {"x * 2 = 6"},
         {"i#1#-1", "N#1#-1", "N#2#-1", "*#0#1", "-#2#3", "o#1#4"}, {"outputvariable1 in [0,0]"}},
        {"auxiliary solved through the inverse", {"x in [1,4]"}, {}, {"z + x = 3"},
         {"i#1#-1", "N#1#-1", "-#1#0"}, {}},
        {"membership makes an output variable", {"x in [0,1]", "y in [0,1]"}, {}, {"x + y in [1, 2]"},
         {"i#1#-1", "i#2#-1", "+#0#1", "o#1#2"}, {"#1 in [1, 2] "}},
        {"shared square", {"x in [0,10]"}, {"y in [0,1]"}, {"y = x*x - 2"},
         {"i#1#-1", "N#1#-1", "*#0#0", "-#2#1", "o#1#3"}, {"y in [0, 1] "}},
        {"no constraints", {"a in 1", "b in [0,1]", "c"}, {}, {},
         {"i#1#-1", "i#2#-1", "i#3#-1"}, {}},
        {"restrictions", {"n in [0,9]", "b in [0,1]"}, {}, {"integer(n)", "boolean(b)"},
         {"i#1#-1", "i#2#-1", "z#0#-1", "b#1#-1"}, {}},
        {"power and unary minus", {"x in [0,1]"}, {"y"}, {"y = -x^2"},
         {"i#1#-1", "^#0#2", "_#1#-1", "o#1#2"}, {"y in [-oo, oo] "}},
        {"prescribed unary node gives a residual", {"x in [0,9]"}, {}, {"sqrt(z) = 2", "z = x"},
         {"i#1#-1", "N#1#-1", "R#0#-1", "-#1#2", "o#1#3"}, {"outputvariable1 in [0,0]"}},
        {"variable defined twice", {"x in [0,9]"}, {"y in [0,20]"}, {"y = x + 1", "y = 2 * x"},
         {"i#1#-1", "N#1#-1", "N#2#-1", "+#0#1", "*#2#0", "o#1#3", "-#4#5", "o#2#6"},
         {"y in [0, 20] ", "outputvariable2 in [0,0]"}},
        {"quotient solved for its divisor", {"x in [1,9]"}, {}, {"x / d = 2", "d in [0, 10]"},
         {"i#1#-1", "N#1#-1", "/#0#1", "o#1#2"}, {"#1 in [0, 10] "}},
        {"difference solved for its subtrahend", {"x in [1,9]"}, {}, {"5 - w = x"},
         {"i#1#-1", "N#1#-1", "-#1#0"}, {}},
        {"(x+y)-(x+y) shares its sum", {"x in [0,1]", "y in [0,1]"}, {}, {"(x + y) - (x + y) = 0"},
         {"i#1#-1", "i#2#-1", "N#1#-1", "+#0#1", "-#3#3", "-#2#4", "o#1#5"},
         {"outputvariable1 in [0,0]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one front end, so variables and errors of the previous problem must be
        // cleared before the next one is compiled.
        frontEnd.reset();
        EXPECT_FALSE(compile(problemText(c.inputs, c.outputs, c.constraints)));
        EXPECT_EQ(message, "");
        EXPECT_EQ(dagLines(), c.dag);
        EXPECT_EQ(outLines(), c.out);
    }
}

// Operations are shared when code and operands match, with operand order ignored for the
// commutative ones. Literals are not merged: the two occurrences of x + 2 have separate leaves for
// 2, hence two sums.
TEST_F(TreeToDag, EqualSubexpressionsShareOneNode) {
    struct Case {
        const char* name;
        Lines constraints;
        char code;
        int count;
    };
    const Case cases[] = {
        {"product with swapped operands", {"x*y = 1", "y*x in [0, 2]"}, '*', 1},
        {"max and min with swapped operands", {"max(x, y) = 1", "max(y, x) + min(x, y) + min(y, x) = 3"}, 'M', 1},
        {"min with swapped operands", {"min(x, y) - min(y, x) = 0"}, 'm', 1},
        {"difference is not commutative", {"x - y = 1", "y - x = 1"}, '+', 0},
        {"equal literals are distinct leaves", {"x + 2 in [0, 5]", "x + 2 in [1, 6]"}, '+', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frontEnd.reset();
        ASSERT_FALSE(compile(problemText({"x in [0,1]", "y in [0,1]"}, {}, c.constraints))) << message;
        const Lines lines = dagLines();
        EXPECT_EQ(countCode(lines, c.code), c.count);
        // No two lines are equal.
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    }
}

// Checks the order an evaluation in a single forward pass relies on: operands have smaller indices
// than the node using them.
TEST_F(TreeToDag, NodesCanBeLoadedAndOperandsComeFirst) {
    ASSERT_FALSE(compile(problemText({"x in [0,1]", "y in [0,2]"}, {"s"},
                                     {"s = x*y + sqrt(x) - exp(y)/(1 + x^3)", "sin(x) + cos(y) in [0, 1]",
                                      "max(x, y, 1) = min(x + y, 2)", "integer(x*4)"})))
        << message;
    dag nodes;
    loadDag(nodes, base + "dag");
    ASSERT_EQ(nodes.size(), dagLines().size());
    const std::string leaves = "ioN";
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        SCOPED_TRACE(k);
        const nodedag& n = nodes[k];
        // These codes carry a variable or literal number in arg1, not a node index, so the operand
        // checks below would be wrong for them. An output leaf is the exception in its second
        // argument, which names the earlier node that gives its value.
        if (leaves.find(n.code) != std::string::npos) {
            EXPECT_GE(n.arg1, 1);
            if (n.code == 'o') {
                EXPECT_GE(n.arg2, 0);
                EXPECT_LT(n.arg2, static_cast<int>(k));
            }
            continue;
        }
        // At index 0 these two bounds cannot both hold, so the first node has to be a leaf.
        EXPECT_GE(n.arg1, 0);
        EXPECT_LT(n.arg1, static_cast<int>(k));
        // The second argument of a power is the exponent itself: x^3 stores 3, which may exceed
        // the node's own index. For unary operations it is -1, which passes.
        if (n.code != '^') {
            EXPECT_LT(n.arg2, static_cast<int>(k));
        }
    }
}

TEST_F(TreeToDag, UnconvertedNodesAreReportedWithTheirConstraintLine) {
    // A problem as the window writes it (CR LF): the sine hides the auxiliary z.
    EXPECT_TRUE(compile("Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\n"
                        "sin(z) = 0.5\r\nx = 0.25\r\nEnd\r\n"));
    // The operand z is reported before the sine that depends on it. The other constraint, x =
    // 0.25, still converts, so a failed result can come with a usable part of the DAG.
    EXPECT_EQ(message,
              "Warning constraint which begin line: 4 is not used. Character: z\n"
              "Warning constraint which begin line: 4 is not used. Character: S\n");
    // The DAG file is still written.
    EXPECT_FALSE(dagLines().empty());
}

TEST_F(TreeToDag, AngleConstraintsAreReportedNodeByNode) {
    EXPECT_TRUE(compile(problemText({"x in [0,1]", "y in [0,1]"}, {}, {"angle(x, y, 1, 2, 3)"})));
    // Five operands and the three angle nodes.
    int warnings = 0;
    // Advancing by one character past the start of a match keeps find from returning the same
    // warning again.
    for (std::size_t at = 0; (at = message.find("Warning constraint", at)) != std::string::npos; ++at)
        ++warnings;
    EXPECT_EQ(warnings, 8);
    // Every node, the angle's own three nodes included, names the constraint's line.
    int onLine = 0;
    const std::string line = "Warning constraint which begin line: 5 is not used. Character: ";
    for (std::size_t at = 0; (at = message.find(line, at)) != std::string::npos; ++at) ++onLine;
    // Equal to the total above, so no warning names a different line.
    EXPECT_EQ(onLine, 8);
    EXPECT_NE(message.find(line + "x\n"), std::string::npos);
    EXPECT_NE(message.find(line + "a\n"), std::string::npos);
    EXPECT_TRUE(frontEnd.errorFlag);
}

// Nothing gives w a value, because y is not known either, and the sum is lost together with its
// operand.
TEST_F(TreeToDag, UndefinedVariableInAnExpressionFails) {
    EXPECT_TRUE(compile(problemText({"x in [0,1]"}, {"y"}, {"y = x + w"})));
    EXPECT_NE(message.find("Character: w\n"), std::string::npos);
    EXPECT_NE(message.find("Character: +\n"), std::string::npos);
}

TEST_F(TreeToDag, EarlierErrorStopsTheConversion) {
    EXPECT_TRUE(compile(problemText({"x in [0,1]"}, {}, {"x + = 1"})));
    EXPECT_EQ(message, "line : 4 Grammatical error \n");
    EXPECT_FALSE(std::filesystem::exists(base + "dag"));
}

TEST_F(TreeToDag, ResidualsNumberAfterTheDeclaredOutputs) {
    ASSERT_FALSE(compile(problemText({"x in [0,1]"}, {"y", "z"}, {"y = x", "z = x", "x * x = 0.5"})));
    const Lines out = outLines();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], "outputvariable3 in [0,0]");
    // The last line is the residual's leaf, at index size - 1, and it refers to the difference
    // written just before it, at size - 2.
    EXPECT_EQ(dagLines().back(), "o#3#" + std::to_string(dagLines().size() - 2));
    // The residual variable is only its line and its leaf: no record, no name to look up.
    EXPECT_EQ(frontEnd.variables.size(), 3u);
    EXPECT_EQ(frontEnd.identifiers.lookup("outputvariable3"), -1);
}

// 100 000 equations over 1000 inputs, each x_a + x_b = k: every residual is "literal - sum", the
// sums of equal operand pairs are shared.
TEST_F(TreeToDag, LargeProblemConvertsCompletely) {
    constexpr int variables = 1000;
    constexpr int equations = 100000;
    std::string text = "Input variables\n";
    for (int v = 0; v < variables; ++v) text += varName(v) + " in [0,1]\n";
    text += "Constraints\n";
    std::vector<std::pair<int, int>> operands;
    std::set<std::pair<int, int>> pairs;
    for (int k = 0; k < equations; ++k) {
        const int a = k % variables;
        // Each block of 1000 equations shifts the partner by one: input 0 meets 1 at k = 0 and 2
        // at k = 1000. An ordered pair therefore never recurs within the 100 blocks, and sharing
        // comes from swapped pairs, such as (5, 131) at k = 95005 and (131, 5) at k = 87131.
        const int b = (7 * k + 1 + k / variables) % variables;
        operands.emplace_back(a, b);
        // Sorting the two indices makes swapped operands count as one pair, matching the one node
        // expected for them.
        pairs.insert(std::minmax(a, b));
        text += varName(a) + " + " + varName(b) + " = " + std::to_string(k) + "\n";
    }
    text += "End\n";
    ASSERT_FALSE(compile(text)) << message.substr(0, 300);
    const Lines lines = dagLines();
    const int sums = static_cast<int>(pairs.size());
    // Inputs, one literal per equation, the distinct sums, then a difference and an output leaf
    // per equation.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(variables + equations + sums + 2 * equations));
    dag nodes;
    loadDag(nodes, base + "dag");
    // The blocks follow one another in that order, so equation k has its difference at this index
    // plus 2k and its leaf right after it.
    const int firstResidual = variables + equations + sums;
    for (int k = 0; k < equations; ++k) {
        const nodedag& difference = nodes[static_cast<std::size_t>(firstResidual + 2 * k)];
        const nodedag& leaf = nodes[static_cast<std::size_t>(firstResidual + 2 * k + 1)];
        ASSERT_EQ(difference.code, '-') << k;
        ASSERT_EQ(difference.arg1, variables + k) << k;  // the literal k
        const nodedag& sum = nodes[static_cast<std::size_t>(difference.arg2)];
        ASSERT_EQ(sum.code, '+') << k;
        ASSERT_EQ(std::minmax(sum.arg1, sum.arg2), std::minmax(operands[k].first, operands[k].second)) << k;
        ASSERT_EQ(leaf.code, 'o') << k;
        ASSERT_EQ(leaf.arg1, k + 1) << k;
        ASSERT_EQ(leaf.arg2, firstResidual + 2 * k) << k;
    }
}

// One long chain z + t1 + ... + tn = 3 over 1000 inputs, solved for z: the prescribed value
// travels down the chain, one difference per term.
TEST_F(TreeToDag, LongChainIsSolvedForItsUnknown) {
    constexpr int variables = 1000;
    constexpr int n = 100000;
    const auto term = [](int i) { return (i - 1) % variables; };  // input of term i, 0-based
    std::string text = "Input variables\n";
    for (int v = 0; v < variables; ++v) text += varName(v) + " in [0,1]\n";
    text += "Constraints\nz";
    for (int i = 1; i <= n; ++i) text += " + " + varName(term(i));
    text += " = 3\nEnd\n";
    ASSERT_FALSE(compile(text)) << message.substr(0, 300);
    const Lines lines = dagLines();
    // One literal and n differences follow the inputs. No output leaf is added, since the equation
    // only defines z.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(variables + 1 + n));
    EXPECT_EQ(lines[variables], "N#1#-1");
    // 3 - tn, then (3 - tn) - t(n-1), ..., down to t1; z is the last difference.
    for (int k = 1; k <= n; ++k) {
        // The first difference subtracts from the literal at node 1000, later ones from the node
        // just before them. So k = 1 expects "-#1000#999" and k = 2 expects "-#1001#998".
        const int minuend = k == 1 ? variables : variables + k - 1;
        const std::string want = "-#" + std::to_string(minuend) + "#" + std::to_string(term(n - k + 1));
        ASSERT_EQ(lines[static_cast<std::size_t>(variables + k)], want) << k;
    }
    EXPECT_TRUE(outLines().empty());
}

// A long chain with an unknown under a sine, required to lie in an interval: nothing can be
// solved, and every node is reported with the line of its constraint.
TEST_F(TreeToDag, LongUnconvertedChainIsReportedNodeByNode) {
    constexpr int variables = 1000;
    constexpr int n = 100000;
    std::string text = "Input variables\n";
    for (int v = 0; v < variables; ++v) text += varName(v) + " in [0,1]\n";
    text += "Constraints\nsin(z)";
    for (int i = 1; i <= n; ++i) text += " + " + varName((i - 1) % variables);
    text += " in [0, 1]\nEnd\n";
    EXPECT_TRUE(compile(text));
    // z, the sine, the n occurrences, the n sums, the generated variable and the equation.
    const std::string line =
        "Warning constraint which begin line: " + std::to_string(variables + 2) + " is not used.";
    int warnings = 0;
    for (std::size_t at = 0; (at = message.find(line, at)) != std::string::npos; ++at) ++warnings;
    EXPECT_EQ(warnings, 2 * n + 4);
    // One newline per warning: together with the count above, this shows that the message holds
    // nothing else.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2 * n + 4);
}

}  // namespace
