// Explanations: constraint lines and texts, bound causes known by construction, planted cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "explain/constraints.h"
#include "explain/core.h"
#include "explain/explaintext.h"
#include "explain/explanation.h"
#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "runs/contractionrun.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace {

class Explain : public ::testing::Test {
protected:
    void SetUp() override {
        frontEnd.reset();
        setDiagnosticsStream(nullptr);
    }
    void TearDown() override {
        frontEnd.reset();
        setDiagnosticsStream(stdout);
    }
    // Writes the text as p.csp and explains it.
    explanation explain(const std::string& text, double precision = 1e-4) {
        writeFile(dir.path / "p.csp", text);
        return explainProblem(dir.file("p.csp"), precision);
    }
    TempDir dir;
};

// The lines of the constraints of a core, in order.
std::vector<int> coreLinesOf(const explanation& e) {
    std::vector<int> lines;
    for (const int member : e.core.constraints)
        lines.push_back(e.constraints.entries[static_cast<std::size_t>(member)].line);
    return lines;
}

TEST_F(Explain, ConstraintsKnowTheirLinesAndTexts) {
    // Lines as an editor counts them: a comment line, a constraint continued over two lines,
    // a trailing comment, CR LF line ends.
    const std::string text =
        "// two circles\r\n"                // 1
        "Input variables\r\n"               // 2
        "x in [-3,3]\r\n"                   // 3
        "y in [-3,3]\r\n"                   // 4
        "Output variables\r\n"              // 5
        "Constraints\r\n"                   // 6
        "x^2 + y^2 = ...\r\n"               // 7
        "  4\r\n"                           // 8
        "\r\n"                              // 9
        "x - y in [0, 1] // a band\r\n"     // 10
        "End\r\n";
    const explanation e = explain(text);
    ASSERT_EQ(e.status, 0) << e.compileMessage;
    ASSERT_EQ(e.constraints.entries.size(), 2u);
    EXPECT_EQ(e.constraints.entries[0].line, 7);
    EXPECT_EQ(e.constraints.entries[0].text, "x^2 + y^2 = 4");
    EXPECT_EQ(e.constraints.entries[1].line, 10);
    EXPECT_EQ(e.constraints.entries[1].text, "x - y in [0, 1]");
    for (const constraintEntry& c : e.constraints.entries) EXPECT_EQ(c.roots.size(), 1u) << c.text;
}

// Each bound is cut by one constraint built for it; the pass is the first, where it moves.
TEST_F(Explain, BoundCausesAreTheConstraintsThatCutThem) {
    const std::string text =
        "Input variables\n"                 // 1
        "x in [0,10]\n"                     // 2
        "y in [0,10]\n"                     // 3
        "w in [0,1]\n"                      // 4
        "Output variables\n"                // 5
        "Constraints\n"                     // 6
        "x in [2, 20]\n"                    // 7: x >= 2
        "x + 1 in [-5, 6]\n"                // 8: x <= 5
        "y - x = 1\n"                       // 9: y in [3, 6]
        "w in [-4, 4]\n"                    // 10: moves nothing
        "End\n";
    const explanation e = explain(text);
    ASSERT_EQ(e.status, 0) << e.compileMessage;
    EXPECT_NEAR(e.inputs.item(1).lo, 2, 1e-6);
    EXPECT_NEAR(e.inputs.item(1).hi, 5, 1e-6);
    const auto lineOf = [&](const boundCause& c) {
        return c.constraint < 0 ? -1 : e.constraints.entries[static_cast<std::size_t>(c.constraint)].line;
    };
    // y follows x, so its bounds settle in the second pass, once x has been cut.
    struct Case { int component; int lower, upper, lowerPass, upperPass; };
    const Case cases[] = {{1, 7, 8, 0, 0}, {2, 9, 9, 1, 1}, {3, -1, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const componentCauses& got = e.causes[static_cast<std::size_t>(c.component - 1)];
        EXPECT_EQ(lineOf(got.lower), c.lower);
        EXPECT_EQ(lineOf(got.upper), c.upper);
        EXPECT_EQ(got.lower.pass, c.lowerPass);
        EXPECT_EQ(got.upper.pass, c.upperPass);
    }
    EXPECT_EQ(boundLines(e, 1, true),
              (std::vector<std::string>{"  lower bound: line 7, pass 0: x in [2, 20]",
                                        "  upper bound: line 8, pass 0: x + 1 in [-5, 6]"}));
    EXPECT_EQ(boundLines(e, 3, false)[1], "  borne supérieure : domaine déclaré");
}

// A bound that a later pass tightens names that pass: y is cut by x, which another
// constraint cuts first, so the chain needs more than one pass.
TEST_F(Explain, LaterPassesAreCounted) {
    const std::string text =
        "Input variables\nx in [0,10]\ny in [0,10]\nOutput variables\nConstraints\n"
        "y = x + 1\n"                       // 6
        "x * 2 = y\n"                       // 7: with the first, x = 1, y = 2, reached in steps
        "End\n";
    const explanation e = explain(text, 1e-9);
    ASSERT_EQ(e.status, 0) << e.compileMessage;
    std::int64_t latest = 0;
    for (const componentCauses& c : e.causes) latest = std::max({latest, c.lower.pass, c.upper.pass});
    EXPECT_GT(latest, 1);
}

// The recorded contraction is the contraction of the run without view, bit for bit.
TEST_F(Explain, RecordingLeavesTheBoxAsTheRunHasIt) {
    for (const char* name : {"robot_arm.csp", "circle_line.csp", "trig_tan_atan_sinc.csp",
                             "growth_exp_log.csp", "integer_boolean.csp", "broyden_banded_10.csp"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(QUARVANE_EXAMPLES) + "/" + name;
        const double precision = 1e-4;
        const explanation e = explainProblem(path, precision);
        ASSERT_EQ(e.status, 0) << e.compileMessage;
        writeFile(dir.path / "q.csp", fileText(path));
        contractor problem(dir.file("q.csp"));
        box inputs, outputs;
        (void)problem.loadDomains(inputs, outputs);
        const std::int64_t passes = problem.contractToFixpoint(inputs, outputs, precision);
        ASSERT_EQ(inputs.size(), e.inputs.size());
        for (int k = 1; k <= inputs.size(); ++k) {
            EXPECT_EQ(inputs.item(k).lo, e.inputs.item(k).lo);
            EXPECT_EQ(inputs.item(k).hi, e.inputs.item(k).hi);
            for (const boundCause& c : {e.causes[static_cast<std::size_t>(k - 1)].lower,
                                        e.causes[static_cast<std::size_t>(k - 1)].upper}) {
                if (c.constraint < 0) continue;
                EXPECT_LE(c.pass, passes);
                EXPECT_GE(c.pass, 0);
            }
        }
    }
}

// A run's view that draws nowhere: the runs below are the window's runs, drawing included.
struct blankCanvas final : canvas {
    int width, height;
    blankCanvas(int w, int h) : width(w), height(h) {}
    void setBrushColour(colour) override {}
    void setBrushStyle(brushStyle) override {}
    void setPenColour(colour) override {}
    void rectangle(int, int, int, int) override {}
    void ellipse(int, int, int, int) override {}
    void line(int, int, int, int) override {}
    void text(int, int, const std::string&, int, textAnchor, bool) override {}
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    void repaint() override {}
};

struct blankView final : runView {
    blankCanvas image{626, 311};
    int stopAfter = -1;   // passDone says stop at this pass
    bool passDone(const runProgress& p) override { return stopAfter < 0 || p.passes < stopAfter; }
    canvas& begin2D(const std::string&, const std::string&) override { return image; }
    std::unique_ptr<canvas> projectionImage(int, int, int, int w, int h) override {
        return std::make_unique<blankCanvas>(w, h);
    }
    void begin1D(const scene&) override {}
    long clockMilliseconds() override { return 0; }
};

bool sameBits(const interval& a, const interval& b) {
    return a.empty == b.empty && std::memcmp(&a.lo, &b.lo, sizeof a.lo) == 0 &&
           std::memcmp(&a.hi, &b.hi, sizeof a.hi) == 0;
}

// The window's run in each view mode, and the explanation the window asks for after it: the
// same box in every bit, and every bound's pass one that the run made, numbered as the run's
// mode counts them (without view from 0, as the command line; the views from 1, as their
// status, time line and replay). A run stopped after a few passes is explained as far as it got.
class ExplainedRun : public Explain, public ::testing::WithParamInterface<int> {};

TEST_P(ExplainedRun, BoxAndPassesAreThoseOfTheRun) {
    const int mode = GetParam();
    for (const char* name : {"robot_arm.csp", "circle_line.csp", "trig_tan_atan_sinc.csp", "broyden_banded_10.csp"}) {
        for (const int stopAfter : {-1, 2}) {
            SCOPED_TRACE(std::string(name) + (stopAfter < 0 ? "" : ", stopped after 2 passes"));
            const std::string path = std::string(QUARVANE_EXAMPLES) + "/" + name;
            writeFile(dir.path / "work_file.csp", fileText(path));
            const explainedRun numbering = mode == VIEW_NONE ? explainedRun::withoutView : explainedRun::withView;
            const explanation whole = explainProblem(dir.file("work_file.csp"), PRECISION_WITHOUT_VIEW, numbering);
            ASSERT_EQ(whole.status, EXPLAINED_BOX) << whole.compileMessage;
            runRequest request;
            request.workDirectory = dir.path.string();
            request.viewMode = mode;
            request.axisVariableX = whole.inputNames.at(1);
            request.axisVariableY = whole.inputNames.at(2);
            blankView view;
            view.stopAfter = stopAfter;
            const runResult run = runContraction(request, view);
            ASSERT_EQ(run.status, stopAfter < 0 ? runStatus::contracted : runStatus::stopped);
            const explanation e = stopAfter < 0 ? whole
                                  : explainProblem(dir.file("work_file.csp"), PRECISION_WITHOUT_VIEW, numbering, {},
                                                   run.passesDone - 1);
            ASSERT_EQ(e.status, EXPLAINED_BOX);
            ASSERT_EQ(e.inputs.size(), run.inputs.size());
            ASSERT_EQ(e.causes.size(), static_cast<std::size_t>(run.inputs.size()));
            // The run's passes: its first evaluation pass and its full sweeps.
            const std::int64_t first = mode == VIEW_NONE ? 0 : 1;
            const std::int64_t last = first + run.passesDone - 1;
            for (int k = 1; k <= run.inputs.size(); ++k) {
                EXPECT_TRUE(sameBits(e.inputs.item(k), run.inputs.item(k)))
                    << "component " << k << ": explained [" << e.inputs.item(k).lo << ", " << e.inputs.item(k).hi
                    << "], run [" << run.inputs.item(k).lo << ", " << run.inputs.item(k).hi << "]";
                for (const boundCause& c : {e.causes[static_cast<std::size_t>(k - 1)].lower,
                                            e.causes[static_cast<std::size_t>(k - 1)].upper}) {
                    if (c.constraint < 0) continue;
                    EXPECT_GE(c.pass, first) << "component " << k;
                    EXPECT_LE(c.pass, last) << "component " << k;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ViewModes, ExplainedRun, ::testing::Values(VIEW_NONE, VIEW_2D, VIEW_1D),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == VIEW_NONE ? std::string("WithoutView")
                                    : p.param == VIEW_2D ? std::string("TwoD") : std::string("OneD");
                         });

TEST_F(Explain, InfeasibleExampleGivesItsTwoConstraints) {
    const explanation e = explainProblem(std::string(QUARVANE_EXAMPLES) + "/infeasible.csp", 1e-4);
    ASSERT_EQ(e.status, 1);
    EXPECT_EQ(coreLinesOf(e), (std::vector<int>{8, 9}));
    const std::vector<std::string> lines = coreLines(e, true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "These 2 constraints have no common solution: lines 8, 9");
    EXPECT_EQ(lines[1], "  line 8: x^2 + y^2 = 4");
    // Rows of the window's constraint list where the window wrote lines 8 and 9; without a
    // row for every member, none are named.
    std::vector<int> rows(12, 0);
    rows[7] = 1;
    rows[8] = 2;
    EXPECT_EQ(coreLines(e, false, rows)[0],
              "Ces 2 contraintes n'ont pas de solution commune : lignes 8, 9 "
              "(lignes 1, 2 de la liste des contraintes)");
    rows[8] = 0;
    EXPECT_EQ(coreLines(e, true, rows)[0], "These 2 constraints have no common solution: lines 8, 9");
}

// A constraint that defines an auxiliary variable belongs to the core like any other.
TEST_F(Explain, DefinitionOfAnAuxiliaryCanBeInTheCore) {
    const std::string text =
        "Input variables\nx in [0,1]\ny in [0,1]\nOutput variables\nConstraints\n"
        "z = x + y\n"                       // 6
        "x * y in [0, 1]\n"                 // 7
        "z in [5, 6]\n"                     // 8
        "End\n";
    const explanation e = explain(text);
    ASSERT_EQ(e.status, 1);
    EXPECT_EQ(coreLinesOf(e), (std::vector<int>{6, 8}));
}

// Problems with a planted core among feasible constraints on other variables: the core found
// is the planted one, empties the box by itself, and dropping any member leaves a solution.
TEST_F(Explain, PlantedCoresAreFoundAndMinimal) {
    std::mt19937 random(12);
    for (int trial = 0; trial < 12; ++trial) {
        const int fillers = std::uniform_int_distribution<int>(0, 40)(random);
        const int coreSize = std::uniform_int_distribution<int>(1, 4)(random);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + std::to_string(coreSize) + " in " +
                     std::to_string(fillers + coreSize));
        // The core: u1..uk >= 2 each, and u1 + ... + uk <= 2k - 1.
        std::vector<std::string> core;
        std::string sum;
        for (int i = 1; i <= coreSize; ++i) {
            if (coreSize > 1) core.push_back(std::string("u").append(std::to_string(i)).append(" in [2, 10]"));
            sum += (i > 1 ? " + u" : "u") + std::to_string(i);
        }
        // One constraint alone asks for more than the domain holds.
        core.push_back(coreSize == 1 ? "u1 in [11, 12]" : sum + " in [-10, " + std::to_string(2 * coreSize - 1) + "]");
        std::vector<std::string> constraints;
        for (int f = 0; f < fillers; ++f)
            constraints.push_back(std::string("v").append(std::to_string(f % 7)).append(" * v")
                                      .append(std::to_string((f + 3) % 7)).append(" in [0, ")
                                      .append(std::to_string(1 + f)).append("]"));
        std::vector<std::size_t> places;
        for (const std::string& c : core) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, constraints.size())(random);
            constraints.insert(constraints.begin() + static_cast<std::ptrdiff_t>(at), c);
        }
        std::string text = "Input variables\n";
        for (int i = 1; i <= coreSize; ++i) text.append("u").append(std::to_string(i)).append(" in [0, 10]\n");
        for (int v = 0; v < 7; ++v) text.append("v").append(std::to_string(v)).append(" in [-2, 3]\n");
        text += "Output variables\nConstraints\n";
        const int firstLine = 3 + coreSize + 7 + 1;
        std::vector<int> planted;
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            text += constraints[i] + "\n";
            if (std::find(core.begin(), core.end(), constraints[i]) != core.end())
                planted.push_back(firstLine + static_cast<int>(i));
        }
        text += "End\n";

        const explanation e = explain(text);
        ASSERT_EQ(e.status, 1);
        ASSERT_TRUE(e.core.found);
        EXPECT_EQ(coreLinesOf(e), planted);

        // Check the core against the contraction itself, on the compiled DAG.
        contractor problem(dir.file("p.csp"), compileOptions{true, true});
        ASSERT_EQ(problem.compileMessage, "");
        box inputs, outputs;
        (void)problem.loadDomains(inputs, outputs);
        const constraintList list = listConstraints(problem.nodes, problem.nodeLines, text);
        subsetTester tester(problem.nodes, problem.constants, list, inputs, outputs, 1e-4);
        EXPECT_TRUE(tester.empty(e.core.constraints));
        for (std::size_t drop = 0; drop < e.core.constraints.size(); ++drop) {
            std::vector<int> rest = e.core.constraints;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(drop));
            EXPECT_FALSE(tester.empty(rest)) << "member " << drop << " is not needed";
        }
    }
}

TEST_F(Explain, FeasibleProblemHasNoCoreAndAWrongFileIsReported) {
    const explanation feasible = explain("Input variables\nx in [0,1]\nOutput variables\nConstraints\nx in [0, 2]\nEnd\n");
    EXPECT_EQ(feasible.status, 0);
    EXPECT_TRUE(coreLines(feasible, true).empty());
    const explanation broken = explain("Input variables\nx in [0,1]\nConstraints\nx = = 1\nEnd\n");
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.compileMessage, "");
    const explanation missing = explainProblem(dir.file("nothing.csp"), 1e-4);
    EXPECT_EQ(missing.status, 2);
}

TEST(ExplainText, CoreLinesInBothLanguages) {
    struct Case { coreNumbers numbers; bool english; const char* want; };
    const Case cases[] = {
        {{{5, 8, 9}, {}}, true, "These 3 constraints have no common solution: lines 5, 8, 9"},
        {{{5}, {}}, true, "This constraint has no solution: line 5"},
        {{{5, 8}, {1, 4}}, true, "These 2 constraints have no common solution: lines 5, 8 (rows 1, 4 of the constraint list)"},
        {{{5, 8, 9}, {}}, false, "Ces 3 contraintes n'ont pas de solution commune : lignes 5, 8, 9"},
        {{{7}, {2}}, false, "Cette contrainte n'a pas de solution : ligne 7 (ligne 2 de la liste des contraintes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(coreText(c.numbers, c.english), c.want);
}

}  // namespace
