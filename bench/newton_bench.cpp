// One interval Newton step against one worklist contraction of the same box, on square systems of
// 10 variables: on the initial domains, and on a box of width 1e-3 around a proven solution.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "compile/contractor.h"
#include "engine/newton.h"
#include "engine/schedule.h"
#include "problems.h"

using namespace quarvane;

namespace {

// Filled once by compiled(). An empty message means the compile and the reading of the domains
// both succeeded, so the benchmarks test it before they use the other fields.
struct Compiled {
    dag nodes;
    box constants, inputs, outputs;
    std::string message;
    box nearSolution;   // empty when no solution was proven from the initial domains
};

// Each pair of kind and size is prepared once, on first request and outside the timed loops. The
// returned reference stays valid because std::map never moves its elements. A failed compile is
// cached too, so later calls return its message without trying again.
const Compiled& compiled(problemKind kind, int n) {
    static std::map<std::pair<int, int>, Compiled> cache;
    auto [it, fresh] = cache.try_emplace({static_cast<int>(kind), n});
    Compiled& c = it->second;
    if (!fresh) return c;
    {
        contractor k(benchProblemFile(kind, n));
        c.message = k.compileMessage;
        if (!c.message.empty()) return c;
        c.message = k.loadDomains(c.inputs, c.outputs);
        // Copied because the contractor is destroyed at the end of this block.
        c.nodes = k.nodes;
        c.constants = k.constants;
    }
    // A solution: the worklist and Newton in turn on halves of the first component, lower first.
    const contractionProblem hc4(c.nodes, c.constants);
    contractionWorkspace hc4Space(hc4);
    const newtonProblem problem(c.nodes, c.constants, {}, c.inputs, c.outputs);
    newtonWorkspace newton(problem);
    contractionOptions options;
    options.schedule = scheduleKind::worklist;
    std::vector<box> stack{c.inputs};
    // The step limit bounds the search; when it runs out, nearSolution keeps its initial state and
    // the "near" runs are skipped.
    for (int steps = 0; !stack.empty() && steps < 100000; ++steps) {
        box b = std::move(stack.back());
        stack.pop_back();
        // A fresh copy for each box, so that what contract does to the outputs of one box does not
        // carry over to the next.
        box outputs = c.outputs;
        if (hc4Space.contract(b, outputs, options).empty || b.isEmpty()) continue;
        const newtonResult r = newton.contract(b);
        if (r.outcome == newtonOutcome::empty) continue;
        if (r.unique()) {
            c.nearSolution = b;
            // Recentres each component at width 1e-3: a midpoint of 0.25 gives [0.2495, 0.2505].
            for (interval& x : c.nearSolution.items) x = interval(midpoint(x) - 5e-4, midpoint(x) + 5e-4);
            break;
        }
        // Components count from 1, and the strict comparison keeps the lowest index on ties.
        int widest = 1;
        for (int k = 2; k <= b.size(); ++k)
            if (width(b.item(k)) > width(b.item(widest))) widest = k;
        box upper = b;
        // Both halves keep the midpoint, so no point is lost between them: [-1, 1] becomes [-1, 0]
        // and [0, 1].
        b.item(widest).hi = upper.item(widest).lo = midpoint(b.item(widest));
        // The lower half is pushed last and so popped first, which makes the search depth-first.
        stack.push_back(std::move(upper));
        stack.push_back(std::move(b));
    }
    return c;
}

const box& startBox(const Compiled& c, bool near) { return near ? c.nearSolution : c.inputs; }

void newtonStep(benchmark::State& state, problemKind kind, bool near) {
    const Compiled& c = compiled(kind, 10);
    if (!c.message.empty() || (near && c.nearSolution.size() == 0)) {
        state.SkipWithError("no problem or no solution");
        return;
    }
    const newtonProblem problem(c.nodes, c.constants, {}, c.inputs, c.outputs);
    newtonWorkspace workspace(problem);
    const box& start = startBox(c, near);
    box b = start;
    workspace.step(b);   // the first step sizes nothing more, but warms the caches
    newtonResult last;
    for (auto _ : state) {
        // The step changes b in place, so each iteration must restore the start box; the copy is
        // part of the measured time.
        b = start;
        last = workspace.step(b);
        benchmark::DoNotOptimize(b.items.data());
    }
    state.SetLabel(newtonOutcomeName(last.outcome));
}

void worklistContraction(benchmark::State& state, problemKind kind, bool near) {
    const Compiled& c = compiled(kind, 10);
    if (!c.message.empty() || (near && c.nearSolution.size() == 0)) {
        state.SkipWithError("no problem or no solution");
        return;
    }
    const contractionProblem problem(c.nodes, c.constants);
    contractionWorkspace workspace(problem);
    // Done ahead of the loop to keep this work out of the timing.
    workspace.prepare(scheduleKind::worklist);
    contractionOptions options;
    options.schedule = scheduleKind::worklist;
    const box& start = startBox(c, near);
    box b = start, outputs = c.outputs;
    for (auto _ : state) {
        b = start;
        // Both boxes are restored, since contract takes both as arguments to narrow.
        outputs = c.outputs;
        workspace.contract(b, outputs, options);
        benchmark::DoNotOptimize(b.items.data());
    }
}

// Two kinds, two start boxes and two methods give eight benchmarks. The "/10/" in the names
// repeats the size written in the two benchmark functions, so they must change together. The
// lambdas capture by value because they run after these loops have ended.
void registerAll() {
    for (const problemKind kind : {problemKind::broydenBandedUnit, problemKind::broydenTridiagonal}) {
        for (const bool near : {false, true}) {
            const std::string suffix = std::string(problemName(kind)) + "/10/" + (near ? "near" : "domains");
            benchmark::RegisterBenchmark(("newton_step/" + suffix).c_str(),
                                         [kind, near](benchmark::State& s) { newtonStep(s, kind, near); });
            benchmark::RegisterBenchmark(("worklist/" + suffix).c_str(),
                                         [kind, near](benchmark::State& s) { worklistContraction(s, kind, near); });
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
