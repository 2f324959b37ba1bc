// Compile driver: the three domain files written from a problem, and read back.
#include "compile/compiledriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace {

// Each test puts a small problem or domain text into a temporary folder, runs the compile or read
// functions on a shared base path, and compares the files, boxes, name lists and messages that
// result with exact expected values. Both directions work through the one global frontEnd, so
// tables and error state left by one call can reach the next; several tests clear the tables or
// plant old errors on purpose. The driver functions return true for failure, hence the many
// EXPECT_FALSE checks on success.
constexpr double INF = INTERVAL_INF;

// Compares bounds with exact equality, so a difference of one rounding step fails. Bounds are
// looked at only when both intervals are non-empty, and the checks are non-fatal, so a loop over a
// box goes on to report its other components.
void expectInterval(const interval& got, const interval& want) {
    EXPECT_EQ(got.empty, want.empty);
    if (got.empty || want.empty) return;
    EXPECT_EQ(got.lo, want.lo);
    EXPECT_EQ(got.hi, want.hi);
}

class CompileDriver : public QuietFrontEnd {
protected:
    // Writes the problem as base + "csp" and compiles it.
    bool compile(const std::string& problem) {
        writeFile(base + "csp", problem);
        message = compileProblem(base).failure;
        return !message.empty();
    }

    TempDir dir;
    // Ends in a dot because extensions are appended directly: "p." + "csp" gives p.csp. The
    // initializer uses dir, so dir must stay declared above it.
    std::string base = dir.file("p.");
    std::string message;
};

// Covers the domain forms side by side: closed, point, half-infinite on either side, unbounded,
// reversed bounds (f), and an output without a domain (z). w is declared in neither section and
// appears only in a constraint, which makes it auxiliary.
const char* const mixedDomains =
    "Input variables\n"
    "a in [-10,10]\n"
    "b in 2\n"
    "c in [-oo, 3]\n"
    "d in [-oo, oo]\n"
    "e in [1, +oo]\n"
    "f in [2, 1]\n"
    "Output variables\n"
    "y in [0, 1]\n"
    "z\n"
    "Constraints\n"
    "a + 0.1 * b = 3.14159265358979\n"
    "w = 0.00001 * c\n"
    "y = a\n"
    "End\n";

TEST_F(CompileDriver, WritesTheThreeFilesExactly) {
    EXPECT_FALSE(compile(mixedDomains));
    EXPECT_EQ(message, "");
    // The reversed [2, 1] of f comes out as [1, 2]. An interval is followed by a space before the
    // line end, a point such as b is not.
    EXPECT_EQ(readFile(base + "in"),
              "a in [-10, 10] \nb in 2\nc in [-oo, 3] \nd in [-oo, oo] \ne in [1, +oo] \n"
              "f in [1, 2] \n");
    // The auxiliary variable w is in no file.
    EXPECT_EQ(readFile(base + "out"), "y in [0, 1] \nz in [-oo, oo] \n");
    // Literals are numbered from CST0 in the order they appear in the constraints. With 17 digits,
    // 0.1 is written as 0.10000000000000001.
    EXPECT_EQ(readFile(base + "cst"),
              "CST0 in 0.10000000000000001\nCST1 in 3.14159265358979\nCST2 in 1.0000000000000001e-05\n");

    // Box indices count per kind, in table order.
    for (const Variable& v : frontEnd.variables) {
        SCOPED_TRACE(v.NameVar);
        const std::string inputs = "abcdef";
        if (v.TypeVar == 1) {
            // find gives a position from 0 while box indices start at 1: c is at position 2, so
            // its index is 3. The outputs y and z start again at 1.
            EXPECT_EQ(v.BoxIndex, static_cast<int>(inputs.find(v.NameVar)) + 1);
        } else if (v.NameVar == "y") {
            EXPECT_EQ(v.BoxIndex, 1);
        } else if (v.NameVar == "z") {
            EXPECT_EQ(v.BoxIndex, 2);
        } else {
            EXPECT_EQ(v.NameVar, "w");
            EXPECT_EQ(v.TypeVar, 3);
        }
    }
}

TEST_F(CompileDriver, DomainFilesReadBackUnchanged) {
    ASSERT_FALSE(compile(mixedDomains));
    frontEnd.clearTables();

    box inputs;
    std::vector<std::string> names;
    EXPECT_EQ(message = readDomainFile(base + "in", inputs, names), "");
    EXPECT_EQ(names, (std::vector<std::string>{"notaparameter", "a", "b", "c", "d", "e", "f"}));
    ASSERT_EQ(inputs.size(), 6);
    const interval want[] = {{-10, 10}, interval(2.0), {-INF, 3}, {-INF, INF}, {1, INF}, {1, 2}};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        expectInterval(inputs.item(k), want[k - 1]);
    }

    box constants;
    EXPECT_EQ(message = readConstants(base + "cst", constants), "");
    ASSERT_EQ(constants.size(), 3);
    // The file holds 17 significant digits, so the constants box holds the literals exactly.
    expectInterval(constants.item(1), interval(0.1));
    expectInterval(constants.item(2), interval(3.14159265358979));
    expectInterval(constants.item(3), interval(0.00001));
    EXPECT_EQ(message, "");

    // Reading empties the front-end tables.
    EXPECT_TRUE(frontEnd.variables.empty());
    EXPECT_TRUE(frontEnd.trees.empty());
    EXPECT_TRUE(frontEnd.literals.empty());
    EXPECT_EQ(frontEnd.identifiers.lookup("a"), -1);
}

TEST_F(CompileDriver, ProblemWithoutInputsGivesAnEmptyBox) {
    ASSERT_FALSE(compile("Output variables\ny in [0,1]\nInput variables\nConstraints\nEnd\n"));
    EXPECT_EQ(readFile(base + "in"), "");
    frontEnd.clearTables();
    box inputs(3);
    std::vector<std::string> names;
    EXPECT_EQ(message = readDomainFile(base + "in", inputs, names), "");
    EXPECT_EQ(inputs.size(), 0);
    EXPECT_EQ(names, std::vector<std::string>{"notaparameter"});
}

// One process compiles many problems (the window): what a parse left, even one that stopped
// inside a section, reaches none of the next.
TEST_F(CompileDriver, EachCompileStartsFromAnEmptyFrontEnd) {
    (void)compile("n\n");
    const std::string alone = readFile(base + "in") + "|" + readFile(base + "out");
    const std::size_t variables = frontEnd.variables.size();
    for (const char* before : {"Input variables", "Output variables\ny in [0, 1]", "Input variables\nx in [0,"}) {
        SCOPED_TRACE(before);
        (void)compile(before);
        (void)compile("n\n");
        EXPECT_EQ(readFile(base + "in") + "|" + readFile(base + "out"), alone);
        EXPECT_EQ(frontEnd.variables.size(), variables);
    }
}

TEST_F(CompileDriver, SyntaxErrorIsReportedAndTheFilesAreStillWritten) {
    // A problem as the window writes it, with CR LF line ends.
    EXPECT_TRUE(compile("Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\n"
                        "x + = 1\r\nEnd\r\n"));
    EXPECT_EQ(message, "line : 4 Grammatical error \n");
    EXPECT_EQ(readFile(base + "in"), "x in [0, 1] \n");
    EXPECT_EQ(readFile(base + "out"), "");
    EXPECT_TRUE(std::filesystem::exists(base + "cst"));
}

// A line with a token beyond the scanner's limit is said to be too long, with the limit and the
// line the syntax errors name, while the same problem one character shorter compiles. The limit
// is lowered for the test (it is 2^28 - 1 characters).
TEST_F(CompileDriver, LineWithATokenBeyondTheLimitIsTooLong) {
    const long long saved = longestToken();
    setLongestToken(50);
    for (const std::string& kind : {std::string("number"), std::string("blanks")}) {
        for (const std::size_t n : {std::size_t{50}, std::size_t{51}}) {
            SCOPED_TRACE(kind + " " + std::to_string(n));
            const std::string term = kind == "number" ? std::string(n, '1') : std::string(n, ' ') + "2";
            const bool failed = compile("Input variables\r\nx in [0,1]\r\nConstraints\r\nx = 1 +" + term
                                        + "\r\nx = 2\r\nEnd\r\n");
            EXPECT_EQ(failed, n > 50);
            EXPECT_EQ(message, n > 50 ? "line : 3 Line too long: it holds a name, a number, a comment or a run of "
                                        "blanks of more than 50 characters, the longest the scanner reads \n"
                                      : "");
            frontEnd.reset();
        }
    }
    setLongestToken(saved);
}

TEST_F(CompileDriver, MissingProblemFileIsACompileFailureNamingTheFile) {
    frontEnd.errorText = "left over from before\n";
    EXPECT_NE(message = compileProblem(base).failure, "");
    EXPECT_EQ(message, "Cannot open the problem file " + base + "csp\n");
    EXPECT_TRUE(frontEnd.variables.empty());
    EXPECT_EQ(readFile(base + "in"), "");
    // A later compilation starts afresh.
    EXPECT_FALSE(compile("Input variables\nx in 1\nConstraints\nEnd\n"));
    EXPECT_EQ(message, "");
}

// The problem's lists come back with the compilation, so that no later stage reads them from the
// front end, which the domain files' reading and the next problem reuse.
TEST_F(CompileDriver, TheProblemsListsComeBackWithTheCompilation) {
    writeFile(base + "csp", "Input variables\nx in [0, 1]\ny in [0, 1]\nConstraints\nx = y\n"
                            "Visualization variables\ny x\nBisected variables\nx\nEpsilon\n0.01\nEnd\n");
    const compileOutcome compiled = compileProblem(base);
    EXPECT_EQ(compiled.failure, "");
    EXPECT_EQ(compiled.options.visualized, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(compiled.options.bisected, (std::vector<std::string>{"x"}));
    EXPECT_DOUBLE_EQ(compiled.options.epsilonA, 0.01);
    box inputs;
    std::vector<std::string> names;
    EXPECT_EQ(readDomainFile(base + "in", inputs, names), "");
    EXPECT_EQ(compiled.options.visualized, readProblemOptions().visualized);
    // A problem whose options are wrong fails with the message, and lists nothing.
    writeFile(base + "csp", "Input variables\nx in [0, 1]\nConstraints\nx = 0\nBisected variables\nq\nEnd\n");
    const compileOutcome failed = compileProblem(base);
    EXPECT_NE(failed.failure.find("q is not a variable"), std::string::npos) << failed.failure;
    EXPECT_TRUE(failed.options.bisected.empty());
}

TEST_F(CompileDriver, LinesThatDeclareNothingKeepTheirPlace) {
    writeFile(base + "in",
             "x in [1, 2] \n"
             "not a declaration [\n"
             "\n"
             "Constraints\n"
             "y in 3\n");
    box inputs;
    std::vector<std::string> names;
    EXPECT_NE(message = readDomainFile(base + "in", inputs, names), "");
    EXPECT_EQ(names, (std::vector<std::string>{"notaparameter", "x", "", "", "", "y"}));
    ASSERT_EQ(inputs.size(), 5);
    expectInterval(inputs.item(1), {1, 2});
    for (int k = 2; k <= 4; ++k) expectInterval(inputs.item(k), {-INF, INF});
    expectInterval(inputs.item(5), interval(3.0));
    // One message line for each of the three bad lines, none for the good line after them.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3);
    EXPECT_EQ(message.rfind("line : 2 ", 0), 0u);
    EXPECT_EQ(message.find("line : 5 "), std::string::npos);
}

// Each line gives its own domain: a repeated name its new one, a bare name [-oo, +oo] (not the
// domain parsed on an earlier line).
TEST_F(CompileDriver, EveryLineGivesItsOwnDomain) {
    writeFile(base + "in", "x in 1\nx in [2, 3] \ny\nz in [-oo, 4] \n");
    box inputs;
    std::vector<std::string> names;
    EXPECT_EQ(message = readDomainFile(base + "in", inputs, names), "");
    EXPECT_EQ(names, (std::vector<std::string>{"notaparameter", "x", "x", "y", "z"}));
    ASSERT_EQ(inputs.size(), 4);
    expectInterval(inputs.item(1), interval(1.0));
    expectInterval(inputs.item(2), {2, 3});
    expectInterval(inputs.item(3), {-INF, INF});
    expectInterval(inputs.item(4), {-INF, 4});
}

TEST_F(CompileDriver, ReadingKeepsEarlierErrors) {
    writeFile(base + "in", "x in [1, 2] \n");
    frontEnd.errorFlag = true;
    frontEnd.errorText = "earlier\n";
    box inputs;
    std::vector<std::string> names;
    EXPECT_NE(message = readDomainFile(base + "in", inputs, names), "");
    EXPECT_EQ(message, "earlier\n");
    EXPECT_EQ(inputs.size(), 1);
}

TEST_F(CompileDriver, UnreadableDomainFileIsEmpty) {
    box inputs(2);
    inputs.item(1) = interval(1.0);
    std::vector<std::string> names;
    EXPECT_EQ(message = readDomainFile(base + "missing", inputs, names), "");
    EXPECT_EQ(inputs.size(), 0);
    EXPECT_EQ(names, std::vector<std::string>{"notaparameter"});
}

TEST_F(CompileDriver, LongNamesReadBack) {
    const std::string name = "v" + std::string(5000, 'q');
    ASSERT_FALSE(compile("Input variables\n" + name + " in [0,1]\nConstraints\nEnd\n"));
    frontEnd.clearTables();
    box inputs;
    std::vector<std::string> names;
    EXPECT_EQ(message = readDomainFile(base + "in", inputs, names), "");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], name);
    expectInterval(inputs.item(1), {0, 1});
}

// numberText is printf's %.17g (in the "C" locale, which the test program runs in), and what it
// writes reads back through the problem language as the very same double: literals of more than
// 14 significant digits included, which a shorter form would round to other numbers.
TEST_F(CompileDriver, LiteralsRoundTripExactly) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::vector<double> values = {0.0, 1.0, 0.1, 1e14, 99999999999999.5, 1e-4, 0.00009999,
                                  123456789012345678.0, 1.131370849898476, 0.7648421872844885,
                                  1.3199405289633317, 5e-324, 1.7976931348623157e308};
    while (values.size() < 300) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));

    std::string problem = "Input variables\nx in [0,1]\nConstraints\n";
    for (const double v : values) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.17g", v);
        ASSERT_EQ(numberText(v), printed);
        // Literals in expressions carry no sign; a negative value is written with unary minus.
        problem += "x = " + numberText(std::fabs(v)) + "\n";
    }
    problem += "End\n";
    ASSERT_FALSE(compile(problem));
    box constants;
    EXPECT_EQ(message = readConstants(base + "cst", constants), "");
    ASSERT_EQ(constants.size(), static_cast<int>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double want = std::fabs(values[k]);
        ASSERT_EQ(constants.item(static_cast<int>(k) + 1).lo, want) << "literal " << k;
        ASSERT_EQ(constants.item(static_cast<int>(k) + 1).hi, want) << "literal " << k;
    }
}

TEST(DomainText, FormsOfAnInterval) {
    struct Case {
        interval x;
        const char* text;
    };
    // An upper infinity is written +oo after a finite lower bound but plain oo when both ends are
    // infinite. A default-constructed interval is the empty one.
    const Case cases[] = {
        {interval(), "EmptyInterval"},
        {interval(2.0), "2"},
        {interval(-0.5, 3.25), "[-0.5, 3.25] "},
        {interval(-INF, 3), "[-oo, 3] "},
        {interval(1, INF), "[1, +oo] "},
        {interval(-INF, INF), "[-oo, oo] "},
        {interval(1.0 / 3.0, 2.0 / 3.0), "[0.33333333333333331, 0.66666666666666663] "},
        {interval(-1e-5, 1e20), "[-1.0000000000000001e-05, 1e+20] "},
        {interval(0.25, 1.131370849898476), "[0.25, 1.131370849898476] "},
    };
    for (const Case& c : cases) EXPECT_EQ(domainText(c.x), c.text);
}

}  // namespace
