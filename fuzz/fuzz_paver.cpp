// Fuzz target: problem texts paved with each schedule on one thread and on two, with a small box
// limit and a short time limit so that an input takes milliseconds. Beyond crashes: the counts
// match the boxes given; every box is well formed, not empty and inside the initial box; no two
// boxes overlap; no box is inner when a constraint is an equation; a paving no time limit cut is
// the same on both thread counts; and with the worklist, which rounds outward, every point at
// which the constraints hold exactly lies in some box.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Flexbisontotree.h"
#include "fuzz_support.h"
#include "search/paving.h"
#include "search/pavingproblem.h"

using namespace quarvane;
using namespace fuzz_support;

namespace {

constexpr const char* TARGET = "fuzz_paver";

// Most inputs pave a few boxes; one in eight paves enough for the search to be cut into chunks
// of work that the two threads share.
constexpr std::int64_t FEW_BOXES = 40;
constexpr double FEW_SECONDS = 0.05;
constexpr std::int64_t MANY_BOXES = 1500;
constexpr double MORE_SECONDS = 0.25;
// Pavings with more boxes than this are not checked for overlaps (a quadratic check).
constexpr std::size_t OVERLAP_CHECK_LIMIT = 2000;

struct recordedBox {
    boxLabel label;
    std::vector<interval> items;
};

class recordingSink : public pavingSink {
public:
    std::vector<recordedBox> boxes;
    void take(boxLabel label, const interval* items, int dim, std::string_view) override {
        boxes.push_back({label, std::vector<interval>(items, items + dim)});
    }
};

bool sameBits(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

bool sameBoxes(const std::vector<recordedBox>& a, const std::vector<recordedBox>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].label != b[i].label || a[i].items.size() != b[i].items.size()) return false;
        for (std::size_t k = 0; k < a[i].items.size(); ++k)
            if (!sameBits(a[i].items[k].lo, b[i].items[k].lo) || !sameBits(a[i].items[k].hi, b[i].items[k].hi))
                return false;
    }
    return true;
}

// Two boxes share interior points.
bool overlap(const std::vector<interval>& a, const std::vector<interval>& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!(std::max(a[k].lo, b[k].lo) < std::min(a[k].hi, b[k].hi))) return false;
    return true;
}

void checkPaving(const pavingProblem& problem, const pavingSettings& settings, const pavingResult& result,
                 const std::vector<recordedBox>& boxes, const char* run) {
    std::int64_t counts[4] = {0, 0, 0, 0};
    const int dim = problem.inputs.size();
    bool equation = false;
    for (const interval& d : problem.outputs.items) equation = equation || (!d.empty && d.lo == d.hi);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const recordedBox& b = boxes[i];
        ++counts[static_cast<int>(b.label)];
        if (static_cast<int>(b.items.size()) != dim) fail(TARGET, "%s: box %zu has %zu components", run, i, b.items.size());
        for (int k = 1; k <= dim; ++k) {
            const interval& x = b.items[static_cast<std::size_t>(k - 1)];
            if (x.empty || !wellFormed(x))
                fail(TARGET, "%s: box %zu (%s) has component %d empty or malformed", run, i, labelName(b.label), k);
            if (!within(x, problem.inputs.item(k)))
                fail(TARGET, "%s: box %zu (%s) has component %d [%.17g, %.17g], outside [%.17g, %.17g]", run, i,
                     labelName(b.label), k, x.lo, x.hi, problem.inputs.item(k).lo, problem.inputs.item(k).hi);
        }
        if (b.label == boxLabel::inner && equation) fail(TARGET, "%s: box %zu is inner in a problem with an equation", run, i);
    }
    const std::int64_t* c = counts;
    if (c[static_cast<int>(boxLabel::inner)] != result.inner || c[static_cast<int>(boxLabel::boundary)] != result.boundary ||
        c[static_cast<int>(boxLabel::unexplored)] != result.unexplored || c[static_cast<int>(boxLabel::solution)] != result.solutions)
        fail(TARGET, "%s: counts %lld/%lld/%lld/%lld for %lld/%lld/%lld/%lld boxes given", run,
             static_cast<long long>(result.inner), static_cast<long long>(result.boundary),
             static_cast<long long>(result.unexplored), static_cast<long long>(result.solutions),
             static_cast<long long>(c[static_cast<int>(boxLabel::inner)]), static_cast<long long>(c[static_cast<int>(boxLabel::boundary)]),
             static_cast<long long>(c[static_cast<int>(boxLabel::unexplored)]), static_cast<long long>(c[static_cast<int>(boxLabel::solution)]));
    if (result.complete != result.stoppedBy.empty()) fail(TARGET, "%s: complete and stopped by '%s'", run, result.stoppedBy.c_str());
    if (result.complete && result.unexplored != 0) fail(TARGET, "%s: a complete paving with unexplored boxes", run);
    const std::int64_t decided = result.inner + result.boundary + result.solutions;
    if (result.stoppedBy == "max-boxes" && decided != settings.maxBoxes)
        fail(TARGET, "%s: stopped by the box limit %lld with %lld boxes", run, static_cast<long long>(settings.maxBoxes),
             static_cast<long long>(decided));
    if (!result.complete && result.stoppedBy != "max-boxes" && result.stoppedBy != "timeout")
        fail(TARGET, "%s: stopped by '%s'", run, result.stoppedBy.c_str());
    if (boxes.size() <= OVERLAP_CHECK_LIMIT)
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                // A proven solution's box may reach past the leaf it stands for, into an
                // undecided neighbour (which then joins its cluster): only other boxes are apart.
                if (boxes[i].label != boxLabel::solution && boxes[j].label != boxLabel::solution &&
                    overlap(boxes[i].items, boxes[j].items))
                    fail(TARGET, "%s: boxes %zu and %zu overlap", run, i, j);
}

// A precision that splits the widest finite bisected domain a few times.
double precisionFor(const pavingProblem& problem, const std::vector<int>& bisected, bool many) {
    double widest = 0;
    for (int k = 1; k <= problem.inputs.size(); ++k) {
        if (!bisected.empty() && std::find(bisected.begin(), bisected.end(), k) == bisected.end()) continue;
        const interval& x = problem.inputs.item(k);
        const double w = x.hi - x.lo;
        if (std::isfinite(w) && w > widest) widest = w;
    }
    const double precision = widest / (many ? 4096 : 64);
    return precision > 1e-12 ? precision : 1e-3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startTarget(TARGET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeProblem(workFolder(TARGET), "p.csp", data, size);
    pavingInput input;
    const std::string message = loadPavingInput(path, input);
    std::error_code error;
    fs::remove(path, error);
    if (!message.empty()) return 0;
    const pavingProblem& problem = input.problem;
    const bool many = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size)) % 8 == 0;
    const std::vector<std::vector<double>> solutions =
        exactSolutions(problem.nodes, problem.constants, problem.inputs, problem.outputs);
    for (const scheduleKind schedule : {scheduleKind::sweep, scheduleKind::worklist}) {
        pavingSettings settings;
        settings.schedule = schedule;
        settings.newton = schedule == scheduleKind::worklist;
        settings.bisected = input.bisected;
        settings.precision = precisionFor(problem, input.bisected, many);
        settings.maxBoxes = many ? MANY_BOXES : FEW_BOXES;
        settings.timeoutSeconds = many ? MORE_SECONDS : FEW_SECONDS;
        recordingSink sinks[2];
        pavingResult results[2];
        for (int t = 0; t < 2; ++t) {
            settings.threads = t + 1;
            results[t] = pave(problem, settings, sinks[t]);
            const std::string run = std::string(scheduleName(schedule)) + (t == 0 ? ", 1 thread" : ", 2 threads");
            checkPaving(problem, settings, results[t], sinks[t].boxes, run.c_str());
            if (schedule != scheduleKind::worklist) continue;
            for (const std::vector<double>& point : solutions) {
                bool covered = false;
                for (const recordedBox& b : sinks[t].boxes) covered = covered || contains(b.items, point);
                if (!covered) fail(TARGET, "%s: no box holds the exact solution %s", run.c_str(), pointText(point).c_str());
            }
        }
        if (results[0].stoppedBy == "timeout" || results[1].stoppedBy == "timeout") continue;
        if (results[0].stoppedBy != results[1].stoppedBy || results[0].bisections != results[1].bisections ||
            results[0].searchBoxes != results[1].searchBoxes || !sameBoxes(sinks[0].boxes, sinks[1].boxes))
            fail(TARGET, "%s: 1 and 2 threads give different pavings (%zu and %zu boxes, %lld and %lld searched)",
                 scheduleName(schedule), sinks[0].boxes.size(), sinks[1].boxes.size(),
                 static_cast<long long>(results[0].searchBoxes), static_cast<long long>(results[1].searchBoxes));
    }
    return 0;
}
