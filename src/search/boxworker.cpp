// Deciding one box: the forward evaluation that certifies inner boxes, then the contraction.
#include "search/boxworker.h"

#include <algorithm>
#include <cmath>

#include "engine/nodeeval.h"

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

bool anyEmpty(const box& b) {
    for (const interval& x : b.items)
        if (x.empty) return true;
    return false;
}

// The larger bound movement of the two boxes; a box with an empty component counts as 0 here,
// the caller tests emptiness first.
double movement(const box& a, const box& b, const box& c, const box& d) {
    return std::max(distance(a, b), distance(c, d));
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

boxWorker::boxWorker(const pavingProblem& p, const innerTest& t, const pavingSettings& settings)
    : problem(p), test(t), tolerance(settings.tolerance), values(p.nodes.size(), WHOLE_LINE),
      inputs(p.inputs), outputs(p.outputs), evaluated(p.outputs), previousInputs(p.inputs),
      previousOutputs(p.outputs) {}

void boxWorker::load(const interval* items) {
    std::copy(items, items + inputs.size(), inputs.items.begin());
}

void boxWorker::firstPass() {
    std::copy(problem.outputs.items.begin(), problem.outputs.items.end(), evaluated.items.begin());
    sweepData first{problem.nodes, problem.constants, inputs, values, evaluated};
    firstPassSweep(first);
}

bool boxWorker::innerAfterFirstPass() const {
    if (!test.possible) return false;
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
    load(items);
    firstPass();
    return innerAfterFirstPass();
}

boxWorker::outcome boxWorker::decide(interval* items) {
    load(items);
    firstPass();
    if (innerAfterFirstPass()) return outcome::inner;

    // Each declared domain narrowed by the first value of its expression, then one backward
    // sweep; full sweeps follow while a pass moves some bound by more than the tolerance.
    previousInputs.items = inputs.items;
    for (std::size_t k = 0; k < outputs.items.size(); ++k)
        outputs.items[k] = intersect(problem.outputs.items[k], evaluated.items[k]);
    previousOutputs.items = problem.outputs.items;
    sweepData data{problem.nodes, problem.constants, inputs, values, outputs};
    if (!anyEmpty(outputs)) {
        backwardSweep(data);
        while (!anyEmpty(inputs) && !anyEmpty(outputs) &&
               movement(previousInputs, inputs, previousOutputs, outputs) > tolerance) {
            previousInputs.items = inputs.items;
            previousOutputs.items = outputs.items;
            fullSweep(data);
        }
    }
    if (anyEmpty(inputs) || anyEmpty(outputs)) return outcome::empty;
    std::copy(inputs.items.begin(), inputs.items.end(), items);
    return outcome::contracted;
}
