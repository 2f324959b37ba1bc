// Tests of the contractor: whole problem texts to solution files, the fixed-point loop, the
// base-name rule and the clean-up of the intermediate files.
#include "compile/contractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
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
