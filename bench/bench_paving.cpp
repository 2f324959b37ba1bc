// Benchmarks of the paver, each with both schedules contracting the boxes: the cost per box of
// the search tree against one full sweep of the same DAG (ring2), the fixed cost of a paving of
// one box (circle and line), the speed-up with 1, 2, 4 and 8 threads on a paving of more than
// 10^5 boxes, Broyden banded with 20 variables, and 10^7 boxes streamed to a .pav file with the
// peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "engine/schedule.h"
#include "engine/strategies.h"
#include "frontend/Flexbisontotree.h"
#include "problems.h"
#include "search/paving.h"
#include "search/pavingoutput.h"
#include "search/pavingproblem.h"
#include "search/pavingsummary.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

pavingInput load(problemKind kind, int n) {
    pavingInput input;
    setDiagnosticsStream(nullptr);
    (void)loadPavingInput(benchProblemFile(kind, n), input);
    return input;
}

// Counts the boxes and keeps nothing.
class countingSink : public pavingSink {
public:
    void take(boxLabel, const interval*, int, std::string_view) override {}
};

// The benchmarks below run once per row of the table of schedules, the row's index as argument.
scheduleKind scheduleOf(const benchmark::State& state) {
    return schedules()[static_cast<std::size_t>(state.range(0))].kind;
}

const std::int64_t LAST_SCHEDULE = static_cast<std::int64_t>(schedules().size()) - 1;

std::vector<std::int64_t> everySchedule() {
    std::vector<std::int64_t> rows;
    for (std::int64_t k = 0; k <= LAST_SCHEDULE; ++k) rows.push_back(k);
    return rows;
}

// Seconds of one full sweep of the problem's DAG: fresh values and full sweeps only, many of
// them, the fastest of a few runs.
double fullSweepSeconds(const pavingProblem& p) {
    const contractionProblem engine(p.nodes, p.constants);
    contractionWorkspace workspace(engine);
    contractionOptions options;
    options.firstPass = false;
    options.tolerance = -std::numeric_limits<double>::infinity();
    constexpr int SWEEPS = 100000;
    options.maxPasses = SWEEPS;
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 5; ++run) {
        box inputs = p.inputs, outputs = p.outputs;
        const auto t0 = std::chrono::steady_clock::now();
        workspace.contract(inputs, outputs, options);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s / SWEEPS);
    }
    return best;
}

double paveSeconds(const pavingProblem& p, pavingSettings settings, pavingResult& result, int repeats) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < repeats; ++run) {
        countingSink sink;
        result = pave(p, settings, sink);
        best = std::min(best, result.seconds);
    }
    return best;
}

// ring2 at precision 1e-3 on one thread: the time per box of the search tree, and that time in
// full sweeps of the ring's DAG (target: at most 3).
void BM_PaveRing2CostPerBox(benchmark::State& state) {
    const pavingInput input = load(problemKind::ring, 2);
    pavingSettings settings;
    settings.precision = 1e-3;
    settings.tolerance = 1e-4;
    settings.threads = 1;
    settings.schedule = scheduleOf(state);
    pavingResult result;
    double seconds = 0;
    for (auto _ : state) seconds = paveSeconds(input.problem, settings, result, 5);
    const double sweep = fullSweepSeconds(input.problem);
    const double perBox = seconds / static_cast<double>(result.searchBoxes);
    state.counters["boxes"] = static_cast<double>(result.total());
    state.counters["inner"] = static_cast<double>(result.inner);
    state.counters["search_boxes"] = static_cast<double>(result.searchBoxes);
    state.counters["us_per_box"] = perBox * 1e6;
    state.counters["ns_per_sweep"] = sweep * 1e9;
    state.counters["sweeps_per_box"] = perBox / sweep;
}
BENCHMARK(BM_PaveRing2CostPerBox)
    ->DenseRange(0, LAST_SCHEDULE)
    ->ArgName("schedule")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The fixed cost of a paving that is over at once: the circle and line of the examples, one box
// at precision 1e-3, with 1 and 8 threads and one per core (0); the fastest of 200 pavings, in
// microseconds. Threads are started only for a paving that goes on, so all three stay far
// below oneTBB's start-up (some 0.65 ms).
void BM_PaveFixedCost(benchmark::State& state) {
    pavingInput input;
    setDiagnosticsStream(nullptr);
    (void)loadPavingInput(writeBenchFile("circle_line.csp", "Input variables\nx in [0,3]\ny in [-3,3]\n"
                                                            "Constraints\nx^2 + y^2 = 4\ny = x/2 + 1\nEnd\n"),
                          input);
    pavingSettings settings;
    settings.precision = 1e-3;
    settings.threads = static_cast<int>(state.range(0));
    pavingResult result;
    double seconds = 0;
    for (auto _ : state) seconds = paveSeconds(input.problem, settings, result, 200);
    state.counters["boxes"] = static_cast<double>(result.total());
    state.counters["us"] = seconds * 1e6;
}
BENCHMARK(BM_PaveFixedCost)->Arg(1)->Arg(8)->Arg(0)->ArgName("threads")->Iterations(1)->Unit(benchmark::kMillisecond);

// ring2 at precision 1e-4 (more than 4 10^5 boxes) with 1, 2, 4 and 8 threads: the speed-up over
// one thread in the same run, the fastest of three runs each (target: at least 0.75 K).
void BM_PaveScaling(benchmark::State& state) {
    const pavingInput input = load(problemKind::ring, 2);
    pavingSettings settings;
    settings.precision = 1e-4;
    settings.tolerance = 1e-5;
    settings.schedule = scheduleOf(state);
    pavingResult result;
    for (auto _ : state) {
        double one = 0;
        for (int threads : {1, 2, 4, 8}) {
            settings.threads = threads;
            const double s = paveSeconds(input.problem, settings, result, 3);
            if (threads == 1) one = s;
            state.counters["s_" + std::to_string(threads)] = s;
            state.counters["speedup_" + std::to_string(threads)] = one / s;
        }
    }
    state.counters["boxes"] = static_cast<double>(result.total());
}
BENCHMARK(BM_PaveScaling)
    ->DenseRange(0, LAST_SCHEDULE)
    ->ArgName("schedule")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Broyden banded, 20 variables on [-1, 1]: its one solution as one cluster.
void paveBroydenBanded20(benchmark::State& state, const pavingSettings& settings) {
    const pavingInput input = load(problemKind::broydenBandedUnit, 20);
    pavingResult result;
    std::int64_t clusters = 0;
    for (auto _ : state) {
        pavingSummary summary(input.problem.inputs.size(), {});
        class summarySink : public pavingSink {
        public:
            explicit summarySink(pavingSummary& target) : s(target) {}
            void take(boxLabel, const interval* items, int, std::string_view) override { s.add(items); }
            pavingSummary& s;
        } sink(summary);
        result = pave(input.problem, settings, sink);
        clusters = static_cast<std::int64_t>(summary.clusters().size());
    }
    state.counters["clusters"] = static_cast<double>(clusters);
    state.counters["boxes"] = static_cast<double>(result.total());
    state.counters["solutions"] = static_cast<double>(result.solutions);
    state.counters["bisections"] = static_cast<double>(result.bisections);
    state.counters["s"] = result.seconds;
}

void BM_PaveBroydenBanded20(benchmark::State& state) {
    pavingSettings settings;
    settings.precision = 1e-3;
    settings.tolerance = 1e-4;
    settings.threads = static_cast<int>(state.range(1));
    settings.schedule = scheduleOf(state);
    paveBroydenBanded20(state, settings);
}
BENCHMARK(BM_PaveBroydenBanded20)->ArgsProduct({everySchedule(), {1, 8}})->ArgNames({"schedule", "threads"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the command line's default paving: the worklist, interval Newton and the
// absolute bisector, which proves the solution.
void BM_PaveBroydenBanded20Newton(benchmark::State& state) {
    pavingSettings settings;
    settings.precision = 1e-3;
    settings.tolerance = 1e-4;
    settings.threads = static_cast<int>(state.range(0));
    settings.schedule = scheduleKind::worklist;
    settings.newton = true;
    settings.bisector = bisectorKind::absolute;
    paveBroydenBanded20(state, settings);
}
BENCHMARK(BM_PaveBroydenBanded20Newton)->Arg(1)->Arg(8)->ArgName("threads")->Iterations(1)->Unit(benchmark::kMillisecond);

// About 10^7 boxes of ring2 (precision 4.4e-6) written to a .pav file as quarvane-cli does it,
// clusters included: the peak resident memory of the process (target: under 100 MB). Run each
// schedule alone (--benchmark_filter='Stream.*schedule:0', then :1) so that the peak is its own.
void BM_PaveStreamToFile(benchmark::State& state) {
    const pavingInput input = load(problemKind::ring, 2);
    pavingSettings settings;
    settings.precision = 4.4e-6;
    settings.tolerance = 4.4e-7;
    settings.schedule = scheduleOf(state);
    pavingResult result;
    const std::string path = (benchFolder() / "ring2.pav").string();
    for (auto _ : state) {
        pavFileWriter pav;
        if (const std::string failure = pav.open(path, settings, input.problem.inputNames); !failure.empty())
            return state.SkipWithError(failure.c_str());
        pavingSummary summary(2, {1, 2});
        class fileSink : public pavingSink {
        public:
            fileSink(pavFileWriter& w, pavingSummary& s) : writer(w), summary(s) {}
            void encode(boxLabel l, const interval* items, int dim, std::string& text) const override {
                writer.encode(l, items, dim, text);
            }
            void take(boxLabel l, const interval* items, int dim, std::string_view text) override {
                writer.take(l, items, dim, text);
                summary.add(items);
            }
            pavFileWriter& writer;
            pavingSummary& summary;
        } sink(pav, summary);
        result = pave(input.problem, settings, sink);
        if (const std::string failure = pav.finish(result); !failure.empty())
            return state.SkipWithError(failure.c_str());
        benchmark::DoNotOptimize(summary.projections());
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::error_code error;
    state.counters["boxes"] = static_cast<double>(result.total());
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path, error)) / 1e6;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    fs::remove(path, error);
}
BENCHMARK(BM_PaveStreamToFile)
    ->DenseRange(0, LAST_SCHEDULE)
    ->ArgName("schedule")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
