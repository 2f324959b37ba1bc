// Deciding one box: the forward evaluation that certifies inner boxes, then the contraction.
#include "search/boxworker.h"

#include <algorithm>
#include <cmath>

#include "engine/nodeeval.h"

namespace quarvane {

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

bool anyEmpty(const box& b) {
    for (const interval& x : b.items)
        if (x.empty) return true;
    return false;
}

}  // namespace

innerTest innerTestOf(const pavingProblem& problem) {
    innerTest test;
    for (std::size_t k = 0; k < problem.nodes.size(); ++k) {
        const nodedag& nd = problem.nodes[k];
        const int node = static_cast<int>(k);
        switch (nd.code) {
        case 'o': {
            const interval& domain = problem.outputs.item(nd.arg1);
            if (domain.empty || domain.lo == domain.hi) test.possible = false;
            test.checks.push_back({'o', node, nd.arg1});
            break;
        }
        case 'R': case 'L': test.checks.push_back({nd.code, node, nd.arg1}); break;
        case '/': test.checks.push_back({'/', node, nd.arg2}); break;
        case 'T': test.checks.push_back({'T', node, nd.arg1}); break;
        case 'b': case 'z': case 'c': case 'f': case 'p': case 't': test.possible = false; break;
        default: break;
        }
    }
    return test;
}

boxWorker::boxWorker(const pavingProblem& p, const contractionProblem& shared, const innerTest& t,
                     const pavingSettings& settings)
    : problem(p), test(t), workspace(shared), values(p.nodes.size(), WHOLE_LINE), inputs(p.inputs),
      outputs(p.outputs), evaluated(p.outputs), passInputs(p.inputs), passOutputs(p.outputs) {
    options.schedule = settings.schedule == pavingSchedule::worklist ? scheduleKind::worklist : scheduleKind::sweep;
    options.tolerance = settings.tolerance;
    if (options.schedule == scheduleKind::sweep) {
        // The loop's own test measures its second full sweep from the boxes on entry, which
        // costs a box a sweep it does not need once pass 0 has done the work: stop as soon as
        // one pass moves no bound by more than the tolerance.
        const double tolerance = settings.tolerance;
        options.observer = [this, tolerance](const passReport& report) {
            bool goOn = true;
            if (report.pass > 0)
                goOn = boxMovement(passInputs, report.inputs, passOutputs, report.outputs) > tolerance;
            passInputs.items = report.inputs.items;
            passOutputs.items = report.outputs.items;
            return goOn;
        };
    }
}

bool boxWorker::innerAfterEvaluation() const {
    for (const innerCheck& c : test.checks) {
        switch (c.code) {
        case 'o': {
            const interval& v = evaluated.item(c.operand);
            const interval& d = problem.outputs.item(c.operand);
            if (v.empty || v.lo < d.lo || v.hi > d.hi) return false;
            break;
        }
        // A partial function must be defined on the whole of its operand.
        case 'R': if (values[c.operand].empty || values[c.operand].lo < 0) return false; break;
        case 'L': if (values[c.operand].empty || !(values[c.operand].lo > 0)) return false; break;
        case '/': {
            const interval& y = values[c.operand];
            if (y.empty || (y.lo <= 0 && y.hi >= 0)) return false;
            break;
        }
        case 'T': {
            // A pole inside the operand makes the image the whole line.
            const interval& y = values[c.node];
            if (y.empty || !std::isfinite(y.lo) || !std::isfinite(y.hi)) return false;
            break;
        }
        default: break;
        }
    }
    return true;
}

bool boxWorker::isInner(const interval* items) {
    if (!test.possible) return false;
    std::copy(items, items + inputs.size(), inputs.items.begin());
    // Every output leaf overwrites its component with the value of its expression.
    std::copy(problem.outputs.items.begin(), problem.outputs.items.end(), evaluated.items.begin());
    sweepData data{problem.nodes, problem.constants, inputs, values, evaluated};
    const int n = static_cast<int>(problem.nodes.size());
    for (int node = 0; node < n; ++node) evaluateNode(data, node);
    return innerAfterEvaluation();
}

boxWorker::outcome boxWorker::decide(interval* items) {
    if (isInner(items)) return outcome::inner;
    std::copy(items, items + inputs.size(), inputs.items.begin());
    std::copy(problem.outputs.items.begin(), problem.outputs.items.end(), outputs.items.begin());
    const contractionResult result = workspace.contract(inputs, outputs, options);
    if (result.empty || anyEmpty(inputs)) return outcome::empty;
    std::copy(inputs.items.begin(), inputs.items.end(), items);
    return outcome::contracted;
}

}  // namespace quarvane
