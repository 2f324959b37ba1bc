// Fuzz target: problem texts explained as the runner and the window explain them (the cause of
// every bound, or an infeasible core), after a bounded contraction has shown that the run the
// explanation follows ends. Beyond crashes: a problem that does not compile is not explained;
// the explanation's verdict and box are those of the run it follows; every cause names a
// constraint and a pass of that run; the text lines come out whole; and a core found empties the
// box while no member can be left out.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "explain/explanation.h"
#include "explain/subsets.h"
#include "frontend/Flexbisontotree.h"
#include "fuzz_support.h"
#include "runs/contractionrun.h"

using namespace quarvane;
using namespace fuzz_support;

namespace {

constexpr const char* TARGET = "fuzz_explain";

// Full sweeps within which a run must end to be explained: the explanation runs the same
// contraction again, without a limit of its own.
constexpr std::int64_t SWEEP_LIMIT = 2000;

// An explanation of a run that ended takes milliseconds on the problems fuzzing makes; one that
// runs this long is stuck (the core search's contractions have no limit of their own).
constexpr int WATCHDOG_SECONDS = 5;

// The first component (1-based) in which the boxes differ in any bit, 0 when none does; the
// size plus one when only their sizes differ.
int firstDifference(const box& a, const box& b) {
    for (int k = 1; k <= a.size() && k <= b.size(); ++k) {
        const interval& x = a.item(k);
        const interval& y = b.item(k);
        if (x.empty != y.empty) return k;
        if (!x.empty && (x.lo != y.lo || x.hi != y.hi || std::signbit(x.lo) != std::signbit(y.lo) ||
                         std::signbit(x.hi) != std::signbit(y.hi)))
            return k;
    }
    return a.size() == b.size() ? 0 : std::min(a.size(), b.size()) + 1;
}

// What the run an explanation follows came to.
struct runOutcome {
    bool ended = false;                   // within SWEEP_LIMIT
    bool empty = false;
    box inputs;
    std::int64_t passes = 0;              // the highest pass number of the run
};

void checkExplanation(const explanation& e, const runOutcome& run, const char* which) {
    if (e.status == EXPLAIN_FAILED) fail(TARGET, "%s: a problem that compiles is not explained", which);
    if ((e.status == EXPLAINED_EMPTY) != run.empty)
        fail(TARGET, "%s: the explanation says %s, the run %s", which, e.status == EXPLAINED_EMPTY ? "empty" : "a box",
             run.empty ? "empty" : "a box");
    const int entries = static_cast<int>(e.constraints.entries.size());
    const std::vector<std::string> runLines(static_cast<std::size_t>(run.empty ? 2 : e.inputs.size() + 1), "line");
    for (const bool english : {true, false}) {
        const std::vector<std::string> lines = withExplanation(runLines, e, english);
        if (e.status == EXPLAINED_BOX && lines.size() != runLines.size() + 2 * e.causes.size())
            fail(TARGET, "%s: %zu lines with the bounds' causes for %zu variables", which, lines.size(), e.causes.size());
        if (e.status == EXPLAINED_EMPTY && lines.size() != runLines.size() + coreLines(e, english).size())
            fail(TARGET, "%s: %zu lines with the core", which, lines.size());
    }
    if (e.status != EXPLAINED_BOX) return;
    if (const int k = firstDifference(e.inputs, run.inputs)) {
        if (k > e.inputs.size() || k > run.inputs.size())
            fail(TARGET, "%s: the explained box has %d components, the run's %d", which, e.inputs.size(), run.inputs.size());
        const interval& x = e.inputs.item(k);
        const interval& y = run.inputs.item(k);
        fail(TARGET, "%s: component %d of the explained box is [%.17g, %.17g], the run's [%.17g, %.17g]", which, k, x.lo,
             x.hi, y.lo, y.hi);
    }
    if (e.causes.size() != static_cast<std::size_t>(e.inputs.size()))
        fail(TARGET, "%s: %zu causes for %d variables", which, e.causes.size(), e.inputs.size());
    for (std::size_t k = 0; k < e.causes.size(); ++k)
        for (const boundCause& c : {e.causes[k].lower, e.causes[k].upper}) {
            if (c.constraint < -1 || c.constraint >= entries)
                fail(TARGET, "%s: component %zu names constraint %d of %d", which, k + 1, c.constraint, entries);
            if (c.pass < 0 || c.pass > run.passes)
                fail(TARGET, "%s: component %zu names pass %lld of %lld", which, k + 1, static_cast<long long>(c.pass),
                     static_cast<long long>(run.passes));
            if (boundLines(e, static_cast<int>(k) + 1, true).size() != 2)
                fail(TARGET, "%s: component %zu has no two bound lines", which, k + 1);
        }
    if (!boundLines(e, 0, true).empty() || !boundLines(e, e.inputs.size() + 1, false).empty())
        fail(TARGET, "%s: bound lines for a component that does not exist", which);
}

// The core empties the box, and leaving out any one member does not.
void checkCore(const std::string& path, const explanation& e) {
    const std::vector<int>& core = e.core.constraints;
    const int entries = static_cast<int>(e.constraints.entries.size());
    if (core.empty()) fail(TARGET, "a core found with no member");
    for (std::size_t i = 0; i < core.size(); ++i)
        if (core[i] < 0 || core[i] >= entries || (i > 0 && core[i] <= core[i - 1]))
            fail(TARGET, "core member %d out of order or range (%d constraints)", core[i], entries);
    contractor problem(path, compileOptions{true, true});
    if (!problem.compileMessage.empty()) fail(TARGET, "the problem no longer compiles with auxiliaries as outputs");
    box inputs, declared;
    (void)problem.loadDomains(inputs, declared);
    const constraintList constraints = listConstraints(problem.nodes, problem.nodeLines, fileText(path));
    subsetTester tester(problem.nodes, problem.constants, constraints, inputs, declared, PRECISION_WITHOUT_VIEW);
    if (!tester.empty(core)) fail(TARGET, "the core does not empty the box");
    for (std::size_t i = 0; i < core.size(); ++i) {
        std::vector<int> rest = core;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        if (tester.empty(rest)) fail(TARGET, "the core without member %d still empties the box", core[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startTarget(TARGET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeProblem(workFolder(TARGET), "p.csp", data, size);
    bool compiled = false;
    runOutcome withoutView, withView;
    {
        contractor c(path);
        compiled = c.compileMessage.empty();
        if (compiled) {
            box inputs, outputs;
            (void)c.loadDomains(inputs, outputs);
            const std::int64_t sweeps = c.contractToFixpoint(inputs, outputs, PRECISION_WITHOUT_VIEW, SWEEP_LIMIT);
            withoutView.ended = sweeps < SWEEP_LIMIT;
            withoutView.empty = anyEmpty(inputs, outputs);
            withoutView.inputs = inputs;
            withoutView.passes = sweeps;
            // The views run the same contraction and number its passes from 1.
            withView = withoutView;
            withView.passes = sweeps + 1;
        }
    }
    if (!compiled) {
        const explanation e = explainProblem(path, PRECISION_WITHOUT_VIEW);
        if (e.status != EXPLAIN_FAILED || e.compileMessage.empty())
            fail(TARGET, "a problem that does not compile is explained");
    }
    if (withoutView.ended) {
        const watchdog guard(TARGET, "the explanation without view (its run ended)", WATCHDOG_SECONDS);
        const explanation e = explainProblem(path, PRECISION_WITHOUT_VIEW);
        checkExplanation(e, withoutView, "without view");
        if (e.status == EXPLAINED_EMPTY && e.core.found) checkCore(path, e);
    }
    if (withView.ended) {
        const watchdog guard(TARGET, "the explanation with the views (their run ended)", WATCHDOG_SECONDS);
        checkExplanation(explainProblem(path, PRECISION_WITHOUT_VIEW, explainedRun::withView), withView, "with the views");
    }
    std::error_code error;
    fs::remove(path, error);
    return 0;
}
