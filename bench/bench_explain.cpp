// Benchmarks of the explanations, each a ratio measured in one run from the minimum of repeated
// timings taken in turn:
//   recorder: a contraction with the bound-cause recorder over the same contraction without it
//             (target at most 1.2); without a recorder the loop runs its unrecorded instantiation.
//             A recorder that does nothing shows what the loop's step hook costs by itself.
//   core:     the core search on 1000 constraints whose core has 3, over one contraction of the
//             same problem (target at most 50), and over one contraction with a core member left
//             out, which runs to its fixed point.
#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <system_error>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "explain/constraints.h"
#include "explain/core.h"
#include "explain/recorder.h"
#include "frontend/Flexbisontotree.h"
#include "problems.h"

using namespace quarvane;


namespace {

template <class F>
double seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int REPEATS = 7;

// 1000 constraints: 997 bands x_i + x_(i+1) in [1, 3] on 998 variables, and three constraints on
// u1 and u2 spread among them that have no common solution: u1 >= 2, u2 >= 2, u1 + u2 <= 3.
// Linked, two of the bands become x1 + u1 and x998 + u2 in [0, 20], which tie every constraint
// to the core's variables without cutting anything.
std::string plantedCoreProblem(bool linked) {
    const int bands = 997;
    std::string text = "Input variables\n";
    for (int i = 1; i <= bands + 1; ++i) text.append("x").append(std::to_string(i)).append(" in [0, 10]\n");
    text += "u1 in [0, 10]\nu2 in [0, 10]\nOutput variables\nConstraints\n";
    for (int i = 1; i <= bands; ++i) {
        if (i == 100) text += "u1 in [2, 10]\n";
        if (i == 500) text += "u2 in [2, 10]\n";
        if (i == 900) text += "u1 + u2 in [-10, 3]\n";
        if (linked && i == 1) text += "x1 + u1 in [0, 20]\n";
        else if (linked && i == bands) text += "x998 + u2 in [0, 20]\n";
        else text.append("x").append(std::to_string(i)).append(" + x").append(std::to_string(i + 1)).append(" in [1, 3]\n");
    }
    return text + "End\n";
}

// Told of every step, does nothing: the cost of the hook alone.
class idleRecorder final : public stepRecorder {
public:
    void beforeStep(std::int64_t, int, int, const interval*) override {}
    void afterStep(std::int64_t, int, int, const interval*) override {}
};

void recorderCost(benchmark::State& state, problemKind kind, int n) {
    setDiagnosticsStream(nullptr);
    const std::string path = writeBenchFile(std::string(problemName(kind)) + std::to_string(n) + ".csp",
                                       generateProblem(kind, n));
    contractor problem(path, compileOptions{true, false});
    box inputs, outputs;
    (void)problem.loadDomains(inputs, outputs);
    const constraintList list = listConstraints(problem.nodes, problem.nodeLines, fileText(path));
    contractionWorkspace workspace(problem.engineProblem());
    double plain = std::numeric_limits<double>::infinity();
    double recorded = plain;
    double idle = plain;
    for (auto _ : state) {
        for (int r = 0; r < REPEATS; ++r) {
            box in = inputs, out = outputs;
            plain = std::min(plain, seconds([&] { workspace.contract(in, out, contractionOptions()); }));
            in = inputs;
            out = outputs;
            boundRecorder recorder(problem.nodes, problem.constants.size(), list, inputs.size());
            contractionOptions options;
            options.recorder = &recorder;
            recorded = std::min(recorded, seconds([&] { workspace.contract(in, out, options); }));
            benchmark::DoNotOptimize(recorder.causes().data());
            in = inputs;
            out = outputs;
            idleRecorder nothing;
            contractionOptions hooked;
            hooked.recorder = &nothing;
            idle = std::min(idle, seconds([&] { workspace.contract(in, out, hooked); }));
        }
    }
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["recorded_ms"] = recorded * 1e3;
    state.counters["recorded_over_plain"] = recorded / plain;
    state.counters["idle_hook_over_plain"] = idle / plain;
}

void BM_RecorderBanded(benchmark::State& state) { recorderCost(state, problemKind::broydenBanded, 200); }
void BM_RecorderTrigonometric(benchmark::State& state) { recorderCost(state, problemKind::trigonometric, 1000); }

void BM_CoreOf1000(benchmark::State& state) {
    setDiagnosticsStream(nullptr);
    const std::string text = plantedCoreProblem(state.range(0) != 0);
    const std::string path = writeBenchFile("core1000.csp", text);
    double contraction = std::numeric_limits<double>::infinity();
    double feasibleContraction = contraction;
    double search = contraction;
    int tests = 0;
    std::size_t coreSize = 0;
    for (auto _ : state) {
        {
            // The run's own contraction of the whole problem, and of the problem less u1 >= 2.
            contractor problem(path);
            box inputs, outputs;
            (void)problem.loadDomains(inputs, outputs);
            contractionWorkspace workspace(problem.engineProblem());
            for (int r = 0; r < REPEATS; ++r) {
                box in = inputs, out = outputs;
                contraction = std::min(contraction, seconds([&] { workspace.contract(in, out, contractionOptions()); }));
            }
        }
        {
            std::string without = text;
            without.replace(without.find("u1 in [2, 10]"), 13, "u1 in [0, 10]");
            contractor problem(writeBenchFile("core1000less.csp", without));
            box inputs, outputs;
            (void)problem.loadDomains(inputs, outputs);
            contractionWorkspace workspace(problem.engineProblem());
            for (int r = 0; r < REPEATS; ++r) {
                box in = inputs, out = outputs;
                feasibleContraction = std::min(feasibleContraction,
                                               seconds([&] { workspace.contract(in, out, contractionOptions()); }));
            }
        }
        contractor problem(path, compileOptions{true, true});
        box inputs, outputs;
        (void)problem.loadDomains(inputs, outputs);
        const constraintList list = listConstraints(problem.nodes, problem.nodeLines, text);
        for (int r = 0; r < REPEATS; ++r) {
            subsetTester tester(problem.nodes, problem.constants, list, inputs, outputs, 1e-4);
            coreResult core;
            search = std::min(search, seconds([&] {
                core = infeasibleCore(tester, static_cast<int>(list.entries.size()));
            }));
            tests = core.contractions;
            coreSize = core.constraints.size();
        }
    }
    state.counters["core_size"] = static_cast<double>(coreSize);
    state.counters["tests"] = tests;
    state.counters["contraction_ms"] = contraction * 1e3;
    state.counters["feasible_contraction_ms"] = feasibleContraction * 1e3;
    state.counters["search_ms"] = search * 1e3;
    state.counters["search_over_contraction"] = search / contraction;
    state.counters["search_over_feasible"] = search / feasibleContraction;
}

}  // namespace

BENCHMARK(BM_RecorderBanded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecorderTrigonometric)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreOf1000)->Arg(0)->Arg(1)->ArgName("linked")->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
