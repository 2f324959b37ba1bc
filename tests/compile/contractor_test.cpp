// Tests of the contractor: whole problem texts to solution files, the fixed-point loop, the
// base-name rule and the clean-up of the intermediate files.
#include "compile/contractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

const fs::path DATA = fs::path(QUARVANE_TEST_DATA) / "golden";

// File names left in a folder, sorted.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A problem as the window writes it, with CR LF line ends.
std::string problemText(const std::vector<std::string>& variables,
                        const std::vector<std::string>& constraints,
                        const std::vector<std::string>& outputs = {}) {
    std::string text = "Input variables\r\n";
    for (const std::string& v : variables) text += v + "\r\n";
    text += "Output variables\r\n";
    for (const std::string& v : outputs) text += v + "\r\n";
    text += "Constraints\r\n";
    for (const std::string& c : constraints) text += c + "\r\n";
    return text + "End\r\n";
}

class ContractorTest : public QuietFrontEnd {
protected:
    TempDir dir;
};

// Runs a problem file as a run without a view does and returns the solution file's text.
struct RunResult {
    std::string message;
    std::string solution;
    box inputs, outputs;
    std::vector<std::string> leftOver;
};

RunResult runProblem(const TempDir& dir, const std::string& name, const std::string& text) {
    RunResult r;
    writeFile(dir.path / name, text);
    {
        contractor c(dir.file(name));
        r.message = c.compileMessage;
        if (r.message.empty()) {
            c.loadDomains(r.inputs, r.outputs);
            c.contractToFixpoint(r.inputs, r.outputs, 0.0001);
            EXPECT_EQ(c.writeSolution(r.inputs, r.outputs), "");
        }
    }
    r.solution = readFile(dir.path / (name.substr(0, name.size() - 3) + "sol"));
    r.leftOver = filesIn(dir.path);
    return r;
}

TEST_F(ContractorTest, ReferenceProblemsGiveTheirSolutionFileOrMessage) {
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(DATA)) {
        if (entry.path().extension() != ".csp") continue;
        const std::string stem = entry.path().stem().string();
        SCOPED_TRACE(stem);
        ++seen;
        const std::string text = readFile(entry.path());
        const RunResult r = runProblem(dir, stem + ".csp", text);
        EXPECT_EQ(readFile(dir.path / (stem + ".csp")), text) << "problem file changed";
        const fs::path expectedMessage = DATA / (stem + ".message");
        if (fs::exists(expectedMessage)) {
            EXPECT_EQ(r.message, readFile(expectedMessage));
            EXPECT_EQ(r.leftOver, std::vector<std::string>{stem + ".csp"});
        } else {
            EXPECT_EQ(r.message, "");
            EXPECT_EQ(r.solution, readFile(DATA / (stem + ".sol")));
            EXPECT_EQ(r.leftOver, (std::vector<std::string>{stem + ".csp", stem + ".sol"}));
        }
        fs::remove(dir.path / (stem + ".csp"));
        fs::remove(dir.path / (stem + ".sol"));
    }
    EXPECT_GE(seen, 10);
}

TEST_F(ContractorTest, BaseNameCutsOnlyTheProblemExtensions) {
    struct Case {
        const char* path;    // relative to the folder
        const char* base;    // expected baseName, relative to the folder
        const char* source;  // the file compiled
    };
    const Case cases[] = {
        {"work_file.csp", "work_file.", "work_file.csp"},
        {"p.ctr", "p.", "p.csp"},
        {"q.csr", "q.", "q.csp"},
        {"q.cst", "q.cst", "q.cstcsp"},
        {"p.txt", "p.txt", "p.txtcsp"},
        {"r.CSP", "r.CSP", "r.CSPcsp"},
        {"csp", "csp", "cspcsp"},
    };
    const std::string text = problemText({"x in [0,10]"}, {"x*x = 4"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        writeFile(dir.path / c.source, text);
        {
            contractor k(dir.file(c.path));
            EXPECT_EQ(k.baseName, dir.file(c.base));
            EXPECT_EQ(k.compileMessage, "");
            EXPECT_FALSE(k.nodes.empty());
            for (const char* ext : {"in", "out", "cst", "dag"})
                EXPECT_TRUE(fs::exists(k.baseName + ext)) << ext;
        }
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{c.source});
        fs::remove(dir.path / c.source);
    }
}

TEST_F(ContractorTest, MissingProblemFileIsACompileFailure) {
    {
        contractor c(dir.file("absent.csp"));
        EXPECT_NE(c.compileMessage, "");
        EXPECT_TRUE(c.nodes.empty());
        EXPECT_EQ(c.constants.size(), 0);
    }
    EXPECT_TRUE(filesIn(dir.path).empty());
}

TEST_F(ContractorTest, SyntaxErrorKeepsNodesEmptyAndStillCleansUp) {
    writeFile(dir.path / "bad.csp", problemText({"x in [0,1]"}, {"x + = 1"}));
    {
        contractor c(dir.file("bad.csp"));
        EXPECT_EQ(c.compileMessage, "line : 4 Grammatical error \n");
        EXPECT_TRUE(c.nodes.empty());
        for (const char* ext : {"in", "out", "cst"}) EXPECT_TRUE(fs::exists(c.baseName + ext));
        // Operations on a failed compilation leave the boxes alone.
        box inputs(1), outputs;
        inputs.item(1) = interval(0, 1);
        c.contractOnce(inputs, outputs);
        EXPECT_EQ(c.contractToFixpoint(inputs, outputs, 1e-4), 0);
        EXPECT_EQ(inputs.item(1).lo, 0);
        EXPECT_EQ(inputs.item(1).hi, 1);
    }
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"bad.csp"});
}

// Each full sweep halves the distance of the box to the solution (2, 2).
const std::string SLOW =
    problemText({"x in [0,100]", "y in [0,100]"}, {"x = y*0.5 + 1", "y = x*0.5 + 1"});

// d is the larger bound movement since entry after the first pass and backward sweep; the loop
// runs only while d is strictly above the tolerance.
TEST_F(ContractorTest, FixpointLoopStopsWhenMovementEqualsTolerance) {
    writeFile(dir.path / "c.csp", SLOW);
    auto firstMovement = [&]() {
        contractor c(dir.file("c.csp"));
        box inputs, outputs;
        c.loadDomains(inputs, outputs);
        const box in0 = inputs, out0 = outputs;
        EXPECT_EQ(c.contractToFixpoint(inputs, outputs, INTERVAL_INF), 0);
        return std::max(distance(in0, inputs), distance(out0, outputs));
    };
    const double d = firstMovement();
    ASSERT_GT(d, 0);
    auto sweepsWith = [&](double tolerance) {
        contractor c(dir.file("c.csp"));
        box inputs, outputs;
        c.loadDomains(inputs, outputs);
        return c.contractToFixpoint(inputs, outputs, tolerance);
    };
    EXPECT_EQ(sweepsWith(d), 0);
    EXPECT_GE(sweepsWith(std::nextafter(d, 0.0)), 1);
    // Once inside the loop, it ends after the first sweep that moves no more than the tolerance.
    const std::int64_t many = sweepsWith(1e-12);
    EXPECT_GT(many, sweepsWith(1e-4));
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"c.csp"});
}

TEST_F(ContractorTest, BoundedLoopStopsAtItsLimit) {
    writeFile(dir.path / "c.csp", SLOW);
    contractor c(dir.file("c.csp"));
    box inputs, outputs;
    c.loadDomains(inputs, outputs);
    EXPECT_EQ(c.contractToFixpoint(inputs, outputs, 0.0, 3), 3);
}

TEST_F(ContractorTest, NoInputVariablesMeansNoLoopButALogFile) {
    writeFile(dir.path / "n.csp", problemText({}, {}, {"y in [0,1]"}));
    contractor c(dir.file("n.csp"));
    ASSERT_EQ(c.compileMessage, "");
    box inputs, outputs;
    c.loadDomains(inputs, outputs);
    EXPECT_EQ(inputs.size(), 0);
    EXPECT_EQ(c.contractToFixpoint(inputs, outputs, 0.0), 0);
    EXPECT_TRUE(fs::exists(c.baseName + "log3"));
    EXPECT_EQ(readFile(c.baseName + "log3"), "");
}

TEST_F(ContractorTest, FirstPassNarrowsDeclaredOutputs) {
    struct Case {
        const char* name;
        const char* input;
        bool outputEmpty;
        interval output;
    };
    const Case cases[] = {
        // The first-pass value [-5, 5] keeps the declared [0, 1], which then narrows x.
        {"wider expression", "x in [-5,5]", false, interval(0, 1)},
        // A first-pass value [2, 3] misses [0, 1]: the whole output box becomes empty.
        {"disjoint expression", "x in [2,3]", true, interval()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.path / "o.csp", problemText({c.input}, {"y = x"}, {"y in [0,1]"}));
        contractor k(dir.file("o.csp"));
        ASSERT_EQ(k.compileMessage, "");
        box inputs, outputs;
        k.loadDomains(inputs, outputs);
        k.contractToFixpoint(inputs, outputs, 1e-4);
        ASSERT_EQ(outputs.size(), 1);
        EXPECT_EQ(outputs.item(1).empty, c.outputEmpty);
        EXPECT_EQ(inputs.isEmpty(), c.outputEmpty);
        if (!c.outputEmpty) {
            EXPECT_DOUBLE_EQ(outputs.item(1).lo, c.output.lo);
            EXPECT_DOUBLE_EQ(outputs.item(1).hi, c.output.hi);
            EXPECT_DOUBLE_EQ(inputs.item(1).lo, 0);
            EXPECT_DOUBLE_EQ(inputs.item(1).hi, 1);
        }
    }
}

TEST_F(ContractorTest, SolutionFileNamesResidualVariables) {
    const RunResult r = runProblem(dir, "s.csp", problemText({"x in [1,2]"}, {"x*x = x*x"}));
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(r.solution,
              "-----------Solutions----------\n"
              "Input Variables\n"
              "x in [1, 2] \n"
              "Output Variables\n"
              "outputvariable1 in 0\n");
}

TEST_F(ContractorTest, ContractOnceIsOneFullSweep) {
    writeFile(dir.path / "l.csp", problemText({"x in [0,10]"}, {"2*x + 1 = 5"}));
    contractor c(dir.file("l.csp"));
    box inputs, outputs;
    c.loadDomains(inputs, outputs);
    c.contractOnce(inputs, outputs);
    EXPECT_NEAR(inputs.item(1).lo, 2, 1e-6);
    EXPECT_NEAR(inputs.item(1).hi, 2, 1e-6);
    EXPECT_FALSE(fs::exists(c.baseName + "log3"));
    // Boxes that do not match the DAG are left unchanged rather than read out of range.
    box none, alsoNone;
    c.contractOnce(none, alsoNone);
    EXPECT_EQ(none.size(), 0);
}

// A run that frees the contractor's DAG and literals contracts and writes its solution on the
// engine's own form of them, with the same result as a run that keeps them.
TEST_F(ContractorTest, ReleasedDagContractsTheSame) {
    writeFile(dir.path / "k.csp", problemText({"x in [0,10]", "y in [-3,3]"}, {"2*x + 1.5 = y*y", "x - y in [0, 1]"}));
    std::string solutions[2];
    for (int release = 0; release < 2; ++release) {
        contractor c(dir.file("k.csp"));
        ASSERT_EQ(c.compileMessage, "");
        ASSERT_FALSE(c.nodes.empty());
        if (release == 1) {
            c.releaseCompiledDag();
            EXPECT_TRUE(c.nodes.empty());
            EXPECT_EQ(c.constants.size(), 0);
        }
        box inputs, outputs;
        c.loadDomains(inputs, outputs);
        c.contractToFixpoint(inputs, outputs, 1e-4);
        EXPECT_FALSE(inputs.isEmpty());
        ASSERT_EQ(c.writeSolution(inputs, outputs), "");
        solutions[release] = readFile(dir.path / "k.sol");
    }
    EXPECT_EQ(solutions[1], solutions[0]);
}

TEST_F(ContractorTest, FindAxisIndicesSearchesInputNamesOnly) {
    writeFile(dir.path / "a.csp",
              problemText({"x in [0,1]", "y in [0,1]", "z in [0,1]"}, {"y + z = w"}, {"w in [0,2]"}));
    contractor c(dir.file("a.csp"));
    struct Case {
        const char* first;
        const char* second;
        int wantFirst, wantSecond;
    };
    // Before loadDomains the name lists are empty: nothing is found.
    int first = -1, second = -1;
    c.findAxisIndices("x", "y", second, first);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);

    box inputs, outputs;
    c.loadDomains(inputs, outputs);
    const Case cases[] = {
        {"x", "y", 1, 2}, {"z", "x", 3, 1}, {"y", "y", 2, 2},
        {"w", "x", -1, 1},  // an output variable is not an axis
        {"X", "notaparameter", -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.first) + "," + k.second);
        first = -1;
        second = -1;
        c.findAxisIndices(k.first, k.second, second, first);
        EXPECT_EQ(first, k.wantFirst);
        EXPECT_EQ(second, k.wantSecond);
    }
}

// Problems whose solutions used to be lost, each with points that solve it: a literal of more
// than 14 digits, a minimum decided by one rounding error, a computed value one ulp off a
// literal point, a tangent over billions of periods. The points must stay in the box.
TEST_F(ContractorTest, SolutionsOnTheEdgeOfRoundingStay) {
    struct Case {
        const char* name;
        std::vector<std::string> variables;
        std::vector<std::string> constraints;
        std::vector<double> solutions;    // values of the first input variable that solve it
        interval around;                  // the contracted domain, to 1e-4 (empty: not checked)
    };
    const Case cases[] = {
        {"literal of 16 digits", {"x1 in [0, 3]"}, {"sqrt(min(1.28, x1)) = 1.131370849898476"},
         {1.28, 2.0, 3.0}, {}},
        {"minimum one ulp away", {"x3 in [0.289, 3.028]"},
         {"sqrt(min(x3, 1.742243)) = 1.3199405289633317"}, {1.742243, 2.5, 3.028},
         {1.742243, 3.028}},
        {"cosine of a point one ulp below", {"x2 in [0.472, 4.125]"},
         {"min(x2, cos(0.7)) = 0.7648421872844885"}, {0.7648421872844885, 2.0, 4.125},
         {0.7648421872844885, 4.125}},
        {"quotient one ulp off", {"x2 in [-2.894, -0.135]"},
         {"-(1.8) * max(x2, -0.164371) = 0.2958678"}, {-2.894, -1.0, -0.164371},
         {-2.894, -0.164371}},
        {"tangent past 2^31 periods", {"x in [-1e10, 1e10]"}, {"tan(x) = 0"}, {0.0},
         {-9999999997.3676, 9999999997.3676}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runProblem(dir, "edge.csp", problemText(c.variables, c.constraints));
        ASSERT_EQ(r.message, "");
        ASSERT_FALSE(r.inputs.isEmpty());
        const interval x = r.inputs.item(1);
        for (const double v : c.solutions)
            EXPECT_TRUE(containsNear(v, inflate(x, POINT_TOL))) << v << " lost from " << x;
        if (!c.around.empty) {
            EXPECT_NEAR(x.lo, c.around.lo, 1e-4 * std::max(1.0, std::fabs(c.around.lo)));
            EXPECT_NEAR(x.hi, c.around.hi, 1e-4 * std::max(1.0, std::fabs(c.around.hi)));
        }
        fs::remove(dir.path / "edge.csp");
        fs::remove(dir.path / "edge.sol");
    }
}

// Names that differ only in bytes outside ASCII used to become one name; such a byte, or a NUL,
// outside a comment is now a syntax error on its line. In a comment it is harmless.
TEST_F(ContractorTest, BytesOutsideAsciiAreSyntaxErrors) {
    struct Case { const char* name; std::string text; std::string message; };
    const Case cases[] = {
        {"accented names",
         problemText({"x\xc3\xa9 in [0,1]", "x\xc3\xa8 in [2,3]"}, {"x\xc3\xa9 = x\xc3\xa8"}),
         "line : 1 Grammatical error \n"},
        {"NUL in a constraint", problemText({"x in [0,1]"}, {std::string("x = 1\0", 6)}),
         "line : 4 Grammatical error \n"},
        {"in comments", "// caf\xc3\xa9\r\n" + problemText({"x in [0,1] // \xc3\xa9t\xc3\xa9"},
                                                         {std::string("x = 0.5 //\0", 11)}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runProblem(dir, "names.csp", c.text);
        EXPECT_EQ(r.message, c.message);
        if (c.message.empty()) {
            EXPECT_TRUE(sameInterval(r.inputs.item(1), interval(0.5), 2e-7));
        }
        fs::remove(dir.path / "names.csp");
        fs::remove(dir.path / "names.sol");
    }
}

// Random small problems around a planted point, made to sit where rounding decides: minima and
// maxima whose operands cross at the point, constants of 7 digits, right-hand sides computed at
// the point and written with 17 digits (so that 14 would round them). The point solves every
// constraint up to rounding, so it must stay in the contracted box within the point tolerance.
TEST_F(ContractorTest, PlantedPointsOverMinMaxAndLongLiteralsStay) {
    std::mt19937 random(20261222);
    auto uniform = [&random](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random);
    };
    auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // A number as a domain bound (a signed number) and as a term of an expression (a literal,
    // behind a unary minus when negative).
    auto bound = [](double v, int digits) {
        char out[40];
        std::snprintf(out, sizeof out, "%.*g", digits, v);
        return std::string(out);
    };
    auto text = [&bound](double v, int digits) {
        if (!std::signbit(v)) return bound(v, digits);
        return std::string("-(").append(bound(-v, digits)).append(")");
    };
    // v rounded to 7 significant digits, as a user would type a constant.
    auto typed = [&bound](double v) { return std::strtod(bound(v, 7).c_str(), nullptr); };
    auto cat = [](std::initializer_list<std::string> parts) {
        std::string out;
        for (const std::string& part : parts) out += part;
        return out;
    };
    auto name = [&cat](int k) { return cat({"x", std::to_string(k + 1)}); };
    // A small count here; QUARVANE_PLANTED_PROBLEMS=20000 runs a longer check by hand.
    const char* asked = std::getenv("QUARVANE_PLANTED_PROBLEMS");
    const int PROBLEMS = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 150;
    int narrowed = 0;
    for (int round = 0; round < PROBLEMS; ++round) {
        double p[3];
        std::vector<std::string> variables;
        for (int k = 0; k < 3; ++k) {
            p[k] = below(3) == 0 ? typed(uniform(-3, 3)) : uniform(-3, 3);
            const double lo = std::floor((p[k] - uniform(0, 3)) * 1000) / 1000;
            const double hi = std::ceil((p[k] + uniform(0, 3)) * 1000) / 1000;
            variables.push_back(cat({name(k), " in [", bound(lo, 17), ", ", bound(hi, 17), "]"}));
        }
        std::vector<std::string> constraints;
        for (int n = 0; n < 3; ++n) {
            const int i = below(3);
            const int j = (i + 1 + below(2)) % 3;
            const std::string xi = name(i);
            const std::string xj = name(j);
            // A constant at the point (the minimum is decided by rounding) or near it.
            const double c = below(2) == 0 ? typed(p[i]) : typed(p[i] + uniform(-0.5, 0.5));
            const double a = typed(uniform(0.2, 3.0));
            switch (below(6)) {
            case 0: {
                const double m = std::min(p[i], c);
                if (m >= 0)
                    constraints.push_back(
                        cat({"sqrt(min(", xi, ", ", text(c, 17), ")) = ", text(std::sqrt(m), 17)}));
                else
                    constraints.push_back(
                        cat({"exp(min(", text(c, 17), ", ", xi, ")) = ", text(std::exp(m), 17)}));
                break;
            }
            case 1: {
                const double k = typed(uniform(0, 3));
                constraints.push_back(cat({"min(", xi, ", cos(", text(k, 17), ")) = ",
                                           text(std::min(p[i], std::cos(k)), 17)}));
                break;
            }
            case 2:
                constraints.push_back(cat({"-", text(a, 17), " * max(", xi, ", ", text(c, 17),
                                           ") = ", text(-a * std::max(p[i], c), 17)}));
                break;
            case 3:
                constraints.push_back(cat({"max(", xi, ", ", xj, ") + ", text(a, 17), " = ",
                                           text(std::max(p[i], p[j]) + a, 17)}));
                break;
            case 4:
                constraints.push_back(cat({"min(", xi, ", ", xj, ") * ", text(a, 17), " = ",
                                           text(std::min(p[i], p[j]) * a, 17)}));
                break;
            default:
                constraints.push_back(
                    cat({xi, " * ", text(a, 17), " - ", xj, " = ", text(p[i] * a - p[j], 17)}));
                break;
            }
        }
        const std::string problem = problemText(variables, constraints);
        SCOPED_TRACE(problem);
        const RunResult r = runProblem(dir, "planted.csp", problem);
        ASSERT_EQ(r.message, "");
        ASSERT_FALSE(r.inputs.isEmpty()) << "the planted point was lost: empty box";
        for (int k = 1; k <= 3; ++k) {
            const interval x = r.inputs.item(k);
            EXPECT_TRUE(x.lo - POINT_TOL <= p[k - 1] && p[k - 1] <= x.hi + POINT_TOL)
                << "x" << k << " = " << p[k - 1] << " lost from " << x;
            if (width(x) < 1e-3) ++narrowed;
        }
        fs::remove(dir.path / "planted.csp");
        fs::remove(dir.path / "planted.sol");
    }
    // Most problems pin some variable: the check is not passed by boxes that never shrink.
    EXPECT_GT(narrowed, PROBLEMS / 2);
}

// Problems built around a random point: the point satisfies every constraint (up to the 14
// digits of the literal file), so it must stay in the contracted box.
TEST_F(ContractorTest, KnownSolutionStaysInTheContractedBox) {
    std::mt19937 random(314159);
    std::uniform_real_distribution<double> coordinate(-2, 2);
    auto literal = [](double v) {
        std::ostringstream out;
        out.precision(17);
        out << v;
        return out.str();
    };
    int narrowed = 0;
    for (int round = 0; round < 25; ++round) {
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
        const double membership = std::cos(x) * z + std::max(x, y);
        const std::string text = problemText(
            {"x in [-2,2]", "y in [-2,2]", "z in [-2,2]"},
            {"x*y + sin(z) = " + literal(x * y + std::sin(z)),
             "x - y^2 + exp(z) = " + literal(x - y * y + std::exp(z)),
             "cos(x)*z + max(x, y) in [" + literal(membership - 0.001) + "," +
                 literal(membership + 0.001) + "]"});
        SCOPED_TRACE(text);
        const RunResult r = runProblem(dir, "k.csp", text);
        ASSERT_EQ(r.message, "");
        ASSERT_FALSE(r.inputs.isEmpty());
        const double point[] = {x, y, z};
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(containsNear(point[k - 1], r.inputs.item(k))) << "component " << k;
            if (width(r.inputs.item(k)) < 4) ++narrowed;
        }
        fs::remove(dir.path / "k.csp");
        fs::remove(dir.path / "k.sol");
    }
    EXPECT_GT(narrowed, 10);
}

}  // namespace

// The explanation options: each node knows the line of the constraint that created it, and with
// auxiliaries as outputs every constraint gets a root while the contraction gives the same box.
TEST_F(ContractorTest, ExplanationOptionsRecordLinesAndKeepTheResult) {
    // Line 0 is the input header, lines 1-2 the inputs, 3-4 the empty output section and the
    // constraint header; the constraints stand on lines 5, 6 and 7 (0-based).
    const std::string text = problemText({"x in [0,10]", "y in [0,10]"},
                                         {"z = x * y", "z + y = 3", "x - y in [0, 1]"});
    writeFile(dir.path / "p.csp", text);
    box plainInputs, plainOutputs;
    {
        contractor plain(dir.file("p.csp"));
        ASSERT_EQ(plain.compileMessage, "");
        EXPECT_TRUE(plain.nodeLines.empty());
        (void)plain.loadDomains(plainInputs, plainOutputs);
        plain.contractToFixpoint(plainInputs, plainOutputs, 1e-9);
    }
    for (const bool auxiliaries : {false, true}) {
        SCOPED_TRACE(auxiliaries ? "auxiliaries as outputs" : "aliases");
        contractor problem(dir.file("p.csp"), compileOptions{true, auxiliaries});
        ASSERT_EQ(problem.compileMessage, "");
        ASSERT_EQ(problem.nodeLines.size(), problem.nodes.size());
        std::vector<int> rootLines;  // the line of every 'o' leaf, in node order
        for (std::size_t k = 0; k < problem.nodes.size(); ++k) {
            const nodedag& nd = problem.nodes[k];
            if (nd.code == 'i') EXPECT_EQ(problem.nodeLines[k], -1);
            else EXPECT_GE(problem.nodeLines[k], 5);
            if (nd.code == 'o') rootLines.push_back(problem.nodeLines[k]);
        }
        std::sort(rootLines.begin(), rootLines.end());
        // z's definition has a root only when z is an output; the other two always have one.
        EXPECT_EQ(rootLines, auxiliaries ? std::vector<int>({5, 6, 7}) : std::vector<int>({6, 7}));

        box inputs, outputs;
        (void)problem.loadDomains(inputs, outputs);
        EXPECT_EQ(outputs.size(), auxiliaries ? 3 : 2);
        problem.contractToFixpoint(inputs, outputs, 1e-9);
        ASSERT_EQ(inputs.size(), plainInputs.size());
        for (int k = 1; k <= inputs.size(); ++k) {
            EXPECT_EQ(inputs.item(k).lo, plainInputs.item(k).lo);
            EXPECT_EQ(inputs.item(k).hi, plainInputs.item(k).hi);
        }
    }
}
