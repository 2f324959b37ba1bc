// Fuzz target: problem texts compiled and contracted with the worklist schedule, unrecorded and
// with a step recorder of each kind. Beyond crashes: the contraction ends within a bounded number
// of passes; no bound is NaN; the boxes only shrink; the empty verdict matches the boxes; and a
// point at which every constraint holds exactly stays in the box.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "frontend/Flexbisontotree.h"
#include "fuzz_support.h"

using namespace quarvane;
using namespace fuzz_support;

namespace {

constexpr const char* TARGET = "fuzz_worklist";

// Passes (each about two steps per node of the merged DAG) within which the worklist must end.
// A value schedules its readers again only when it narrows by a thousandth of its width (or
// turns finite or empty), so the small problems fuzzing makes end in far fewer passes (at most
// 465 over a corpus of a thousand); a run that reaches the limit is spinning.
constexpr std::int64_t PASS_LIMIT = 20000;

// Checks every value a recorded worklist step leaves at its node.
class checkingRecorder final : public stepRecorder {
public:
    explicit checkingRecorder(bool operandMoves) : operandMoves_(operandMoves) {}
    [[nodiscard]] bool operandMovesOnly() const override { return operandMoves_; }
    void afterStep(std::int64_t pass, int node, int direction, const interval* values) override {
        check(pass, node, direction, values[node]);
    }
    void operandsMoved(std::int64_t pass, int node, int direction, const interval* values, const interval&,
                       const interval&) override {
        check(pass, node, direction, values[node]);
    }

private:
    bool operandMoves_;
    static void check(std::int64_t pass, int node, int direction, const interval& x) {
        if (!wellFormed(x))
            fail(TARGET, "node %d has the bounds [%g, %g] after its step %d in pass %lld", node, x.lo, x.hi,
                 direction, static_cast<long long>(pass));
    }
};

void contractAndCheck(const contractionProblem& problem, const box& inputs, const box& outputs,
                      const std::vector<std::vector<double>>& solutions, stepRecorder* recorder, const char* run) {
    contractionWorkspace workspace(problem);
    contractionOptions options;
    options.schedule = scheduleKind::worklist;
    options.maxPasses = PASS_LIMIT;
    options.recorder = recorder;
    box in = inputs;
    box out = outputs;
    const contractionResult result = workspace.contract(in, out, options);
    if (!result.fits) fail(TARGET, "%s: the compiled DAG does not fit its own domains", run);
    if (result.stoppedEarly)
        fail(TARGET, "%s: the worklist did not end within %lld passes (%lld revisions)", run,
             static_cast<long long>(PASS_LIMIT), static_cast<long long>(result.revisions));
    if (const int k = malformedComponent(in)) fail(TARGET, "%s: input component %d is malformed", run, k);
    if (const int k = malformedComponent(out)) fail(TARGET, "%s: output component %d is malformed", run, k);
    if (result.empty != anyEmpty(in, out))
        fail(TARGET, "%s: the verdict says %s, the boxes say otherwise", run, result.empty ? "empty" : "not empty");
    if (const int k = componentOutside(in, inputs)) fail(TARGET, "%s: input component %d grew", run, k);
    if (const int k = componentOutside(out, outputs)) fail(TARGET, "%s: output component %d grew", run, k);
    for (const std::vector<double>& point : solutions)
        if (!contains(in.items, point))
            fail(TARGET, "%s: the exact solution %s was removed", run, pointText(point).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startTarget(TARGET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeProblem(workFolder(TARGET), "p.csp", data, size);
    {
        contractor c(path);
        if (c.compileMessage.empty()) {
            box inputs, outputs;
            (void)c.loadDomains(inputs, outputs);
            const std::vector<std::vector<double>> solutions = exactSolutions(c.nodes, c.constants, inputs, outputs);
            contractAndCheck(c.engineProblem(), inputs, outputs, solutions, nullptr, "unrecorded");
            checkingRecorder everyStep(false);
            contractAndCheck(c.engineProblem(), inputs, outputs, solutions, &everyStep, "every step recorded");
            checkingRecorder operandMoves(true);
            contractAndCheck(c.engineProblem(), inputs, outputs, solutions, &operandMoves, "operand moves recorded");
        }
    }
    std::error_code error;
    fs::remove(path, error);
    return 0;
}
