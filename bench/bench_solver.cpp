// Benchmarks of compiling and contracting the scalable problems. Counters: nodes of the DAG,
// time per DAG node per full sweep (sweeps), time per constraint and per node (compiling).
#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "engine/strategies.h"
#include "frontend/Flexbisontotree.h"
#include "problems.h"

using namespace quarvane;


namespace {

// A compiled problem kept apart from its contractor, so that only one contractor exists at a time.
struct Compiled {
    dag nodes;
    box constants, inputs, outputs;
    std::string message;
};

const Compiled& compiled(problemKind kind, int n) {
    static std::map<std::pair<int, int>, Compiled> cache;
    auto [it, fresh] = cache.try_emplace({static_cast<int>(kind), n});
    if (fresh) {
        contractor c(benchProblemFile(kind, n));
        it->second.message = c.compileMessage;
        if (c.compileMessage.empty()) c.loadDomains(it->second.inputs, it->second.outputs);
        it->second.nodes = c.nodes;
        it->second.constants = c.constants;
    }
    return it->second;
}

// Seconds per `count` in the report (printed with an SI prefix: n, u, m).
benchmark::Counter perItem(double count) {
    return benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}

void compileBenchmark(benchmark::State& state, problemKind kind, int n) {
    const std::string file = benchProblemFile(kind, n);
    std::size_t nodes = 0;
    for (auto _ : state) {
        contractor c(file);
        if (!c.compileMessage.empty()) {
            state.SkipWithError(c.compileMessage.c_str());
            break;
        }
        nodes = c.nodes.size();
    }
    const double constraints = kind == problemKind::trigonometric ? n + 1 : n;
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["s_per_constraint"] = perItem(constraints);
    state.counters["s_per_node"] = perItem(static_cast<double>(nodes));
}

using steadyClock = std::chrono::steady_clock;

// Seconds of one contraction of fresh copies of the problem's boxes, the mean of `repeats`
// contractions timed together (the copies are made before); the result of the last one.
double timedContraction(contractionWorkspace& workspace, const Compiled& problem,
                        const contractionOptions& options, int repeats = 1, contractionResult* result = nullptr) {
    std::vector<box> inputs(static_cast<std::size_t>(repeats), problem.inputs);
    std::vector<box> outputs(static_cast<std::size_t>(repeats), problem.outputs);
    contractionResult r;
    const auto start = steadyClock::now();
    for (int k = 0; k < repeats; ++k) r = workspace.contract(inputs[static_cast<std::size_t>(k)], outputs[static_cast<std::size_t>(k)], options);
    const auto stop = steadyClock::now();
    if (result != nullptr) *result = r;
    return std::chrono::duration<double>(stop - start).count() / repeats;
}

// The time S of one full sweep of the sweep schedule: the difference between 11 and 1 full
// sweeps after pass 0, over 10; the minimum of a few repeats. Small problems are timed over
// enough contractions for the clock to see them.
double fullSweepSeconds(const contractionProblem& engine, const Compiled& problem) {
    contractionWorkspace workspace(engine);
    contractionOptions options;
    options.tolerance = -std::numeric_limits<double>::infinity();
    options.maxPasses = 11;
    const double once = timedContraction(workspace, problem, options);
    const int repeats = static_cast<int>(std::clamp(1e-3 / std::max(once, 1e-9), 1.0, 10000.0));
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 5; ++round) {
        options.maxPasses = 1;
        const double one = timedContraction(workspace, problem, options, repeats);
        options.maxPasses = 11;
        const double eleven = timedContraction(workspace, problem, options, repeats);
        best = std::min(best, (eleven - one) / 10);
    }
    return best;
}

// The boxes at the start of full sweeps 2 to 11 of a contraction (after pass 0 and its first
// full sweep), as fullSweepSeconds times them; an iteration of the sweep benchmark starts from
// one of them in turn instead of sweeping its way there.
struct sweepStates {
    std::vector<box> inputs, outputs;
};

sweepStates steadyStates(contractionWorkspace& workspace, const Compiled& problem) {
    sweepStates states;
    contractionOptions options;
    options.tolerance = -std::numeric_limits<double>::infinity();
    options.maxPasses = 10;
    options.observer = [&states](const passReport& report) {
        if (report.pass >= 1) {
            states.inputs.push_back(report.inputs);
            states.outputs.push_back(report.outputs);
        }
        return true;
    };
    box inputs = problem.inputs, outputs = problem.outputs;
    workspace.contract(inputs, outputs, options);
    return states;
}

// One full sweep in the steady state of a contraction, as the fixpoint loop runs it. Each
// iteration copies a saved state into the boxes (untimed) and times a contraction of one full
// sweep from it, less the fixed cost of a contraction (the fresh node values and the copies in
// and out that every contraction makes, measured once before), so that an iteration costs
// little more than the sweep it reports. The timed sweep starts from fresh node values where
// the loop's carry the previous sweep's; the forward half recomputes every node either way.
void sweepBenchmark(benchmark::State& state, problemKind kind, int n) {
    const Compiled& problem = compiled(kind, n);
    if (!problem.message.empty()) {
        state.SkipWithError(problem.message.c_str());
        return;
    }
    const contractionProblem engine(problem.nodes, problem.constants);
    contractionWorkspace workspace(engine);
    const sweepStates states = steadyStates(workspace, problem);
    if (states.inputs.empty()) {
        state.SkipWithError("the contraction reported no full sweep");
        return;
    }
    box inputs = problem.inputs, outputs = problem.outputs;
    // The fixed cost of a contraction: the median of a few of no sweeps, each on the first state
    // (a contraction of no sweeps leaves the boxes as they are).
    contractionOptions none;
    none.firstPass = false;
    none.maxPasses = 0;
    inputs = states.inputs.front();
    outputs = states.outputs.front();
    std::vector<double> fixed(21);
    for (double& t : fixed) {
        const auto start = steadyClock::now();
        workspace.contract(inputs, outputs, none);
        t = std::chrono::duration<double>(steadyClock::now() - start).count();
    }
    std::nth_element(fixed.begin(), fixed.begin() + 10, fixed.end());
    const double fixedSeconds = fixed[10];
    contractionOptions one = none;
    one.maxPasses = 1;
    std::size_t next = 0;
    for (auto _ : state) {
        inputs = states.inputs[next];
        outputs = states.outputs[next];
        next = (next + 1) % states.inputs.size();
        const auto start = steadyClock::now();
        workspace.contract(inputs, outputs, one);
        const double s = std::chrono::duration<double>(steadyClock::now() - start).count() - fixedSeconds;
        state.SetIterationTime(std::max(s, 0.0));
    }
    state.counters["nodes"] = static_cast<double>(problem.nodes.size());
    state.counters["s_per_node"] = perItem(static_cast<double>(problem.nodes.size()));
}

// A whole contraction to the fixed point with the window's tolerance, under one schedule. The
// counters give the passes and node revisions, the widths of the input box at the end, and the
// time as a multiple of S (x_S, from the minimum times of this run).
void fixpointBenchmark(benchmark::State& state, problemKind kind, int n, scheduleKind schedule, double ratio) {
    const Compiled& problem = compiled(kind, n);
    if (!problem.message.empty()) {
        state.SkipWithError(problem.message.c_str());
        return;
    }
    const contractionProblem engine(problem.nodes, problem.constants);
    const double sweepTime = fullSweepSeconds(engine, problem);
    contractionWorkspace workspace(engine);
    contractionOptions options;
    options.schedule = schedule;
    options.ratio = ratio;
    contractionResult result;
    box inputs, outputs;
    // Small problems are timed over enough contractions for the clock to see them.
    const double once = timedContraction(workspace, problem, options);
    const int repeats = static_cast<int>(std::clamp(1e-3 / std::max(once, 1e-9), 1.0, 10000.0));
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double t = timedContraction(workspace, problem, options, repeats, &result);
        // The iteration is the whole batch; its time per contraction is what x_S compares.
        state.SetIterationTime(t * repeats);
        best = std::min(best, t);
    }
    inputs = problem.inputs;
    outputs = problem.outputs;
    workspace.contract(inputs, outputs, options);
    double maxWidth = 0, sumWidth = 0;
    for (const interval& x : inputs.items) {
        maxWidth = std::max(maxWidth, width(x));
        sumWidth += width(x);
    }
    state.counters["nodes"] = static_cast<double>(engine.nodeCount(schedule));
    state.counters["passes"] = static_cast<double>(result.passes);
    state.counters["revisions"] = static_cast<double>(result.revisions);
    state.counters["empty"] = result.empty ? 1 : 0;
    state.counters["max_width"] = result.empty ? -1 : maxWidth;
    state.counters["sum_width"] = result.empty ? -1 : sumWidth;
    state.counters["S_us"] = sweepTime * 1e6;
    state.counters["T_us"] = best * 1e6;
    state.counters["x_S"] = best / sweepTime;
}

// The problems of the schedule comparison, each with the size it is measured at.
struct tableRow {
    problemKind kind;
    int n;
};
constexpr tableRow TABLE[] = {
    {problemKind::broydenBandedUnit, 1000}, {problemKind::chain, 10000},
    {problemKind::chainInfeasible, 10000},  {problemKind::broydenTridiagonal, 1000},
    {problemKind::trigonometricAux, 1000},  {problemKind::circle, 2},
    {problemKind::broydenBanded, 10000},    {problemKind::trigonometric, 1000},
};

void registerAll(double ratio) {
    struct Size {
        problemKind kind;
        std::vector<int> sizes;
    };
    const Size sizes[] = {
        {problemKind::broydenBandedUnit, {100, 1000, 10000, 100000}},
        {problemKind::broydenTridiagonal, {100, 1000, 10000, 100000}},
        {problemKind::trigonometric, {100, 1000, 10000}},
    };
    for (const Size& s : sizes) {
        for (int n : s.sizes) {
            const std::string suffix = std::string(problemName(s.kind)) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("compile/" + suffix).c_str(), compileBenchmark, s.kind, n)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("sweep/" + suffix).c_str(), sweepBenchmark, s.kind, n)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (const tableRow& row : TABLE) {
        const std::string suffix = std::string(problemName(row.kind)) + "/" + std::to_string(row.n);
        for (const scheduleRow& schedule : schedules()) {
            const std::string name = std::string("fixpoint/") + schedule.name + "/" + suffix;
            benchmark::RegisterBenchmark(name.c_str(), fixpointBenchmark, row.kind, row.n, schedule.kind, ratio)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The scanner echoes what it does not know; nothing of it belongs in the report.
    setDiagnosticsStream(nullptr);
    // --ratio=R sets the worklist's ratio (taken out before the library sees the arguments).
    double ratio = contractionOptions().ratio;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio=", 8) == 0) ratio = std::strtod(argv[i] + 8, nullptr);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    registerAll(ratio);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
