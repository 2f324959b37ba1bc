// Benchmarks of compiling and contracting the scalable problems. Counters: nodes of the DAG,
// time per DAG node per full sweep (sweeps), time per constraint and per node (compiling).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "frontend/Flexbisontotree.h"
#include "problems.h"

namespace fs = std::filesystem;

namespace {

// One folder for every problem file of this run, removed at exit.
struct BenchFolder {
    fs::path path;
    BenchFolder() {
        path = fs::temp_directory_path() / ("quarvane-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~BenchFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

std::string problemFile(problemKind kind, int n) {
    const fs::path file = folder().path / (std::string(problemName(kind)) + std::to_string(n) + ".csp");
    if (!fs::exists(file)) writeProblem(file.string(), kind, n);
    return file.string();
}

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
        contractor c(problemFile(kind, n));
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
    const std::string file = problemFile(kind, n);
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

// Full sweeps through the fixpoint loop: pass 0 (first pass and backward sweep) and then
// SWEEPS full sweeps over the same values, with a tolerance no movement can meet. Pass 0 costs
// about one full sweep, so the time per sweep is the time over SWEEPS + 1.
constexpr int SWEEPS = 10;

void sweepBenchmark(benchmark::State& state, problemKind kind, int n) {
    const Compiled& problem = compiled(kind, n);
    if (!problem.message.empty()) {
        state.SkipWithError(problem.message.c_str());
        return;
    }
    const contractionProblem engine(problem.nodes, problem.constants);
    contractionWorkspace workspace(engine);
    contractionOptions options;
    options.tolerance = -std::numeric_limits<double>::infinity();
    options.maxPasses = SWEEPS;
    box inputs = problem.inputs, outputs = problem.outputs;
    for (auto _ : state) {
        state.PauseTiming();
        inputs = problem.inputs;
        outputs = problem.outputs;
        state.ResumeTiming();
        workspace.contract(inputs, outputs, options);
        benchmark::DoNotOptimize(workspace.values().data());
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = static_cast<double>(problem.nodes.size());
    state.counters["s_per_node"] = perItem(static_cast<double>(problem.nodes.size()) * (SWEEPS + 1));
}

// A whole contraction to the fixed point with the window's tolerance, boxes reset each time.
void fixpointBenchmark(benchmark::State& state, problemKind kind, int n) {
    contractor c(problemFile(kind, n));
    if (!c.compileMessage.empty()) {
        state.SkipWithError(c.compileMessage.c_str());
        return;
    }
    box inputs0, outputs0;
    c.loadDomains(inputs0, outputs0);
    std::int64_t sweeps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box inputs = inputs0, outputs = outputs0;
        state.ResumeTiming();
        sweeps = c.contractToFixpoint(inputs, outputs, 0.0001);
        benchmark::DoNotOptimize(inputs.items.data());
    }
    state.counters["nodes"] = static_cast<double>(c.nodes.size());
    state.counters["loop_sweeps"] = static_cast<double>(sweeps);
    // The first pass and the backward sweep count as one more sweep.
    state.counters["s_per_node_sweep"] =
        perItem(static_cast<double>(c.nodes.size()) * static_cast<double>(sweeps + 1));
}

void registerAll() {
    struct Size {
        problemKind kind;
        std::vector<int> sizes;
    };
    const Size sizes[] = {
        {problemKind::broydenBanded, {100, 1000, 10000, 100000}},
        {problemKind::broydenTridiagonal, {100, 1000, 10000, 100000}},
        {problemKind::trigonometric, {100, 1000, 10000}},
    };
    for (const Size& s : sizes) {
        for (int n : s.sizes) {
            const std::string suffix = std::string(problemName(s.kind)) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("compile/" + suffix).c_str(), compileBenchmark, s.kind, n)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("sweep/" + suffix).c_str(), sweepBenchmark, s.kind, n)
                ->Unit(benchmark::kMicrosecond);
            // The banded and tridiagonal systems need a number of sweeps that grows with n (the
            // narrowing travels along the band a few variables per sweep), so whole runs stay small.
            if (n <= 1000)
                benchmark::RegisterBenchmark(("fixpoint/" + suffix).c_str(), fixpointBenchmark,
                                             s.kind, n)
                    ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The scanner echoes what it does not know; nothing of it belongs in the report.
    setDiagnosticsStream(nullptr);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
