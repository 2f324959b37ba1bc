// One worker's means of deciding boxes: its own node values and boxes over a shared problem.
#pragma once
#include <vector>

#include "engine/schedule.h"
#include "interval/box.h"
#include "search/paving.h"

namespace quarvane {

// What the first evaluation of a box may show on its own, before any contraction.
struct innerCheck {
    char code = 0;       // 'o' an output leaf, 'R' square root, 'L' logarithm, '/' quotient, 'T' tangent
    int node = 0;        // the node checked
    int operand = 0;     // 'o': its output component; 'R', 'L': the operand node; '/': the divisor node
};

// The checks that certify a box inner, found once per problem. `possible` is false when no box
// can be inner: an equation (an output domain that is a point), a restriction to integers or
// to 0 and 1, or a function of the bounds of an interval (center, inf, sup, const).
struct innerTest {
    bool possible = true;
    std::vector<innerCheck> checks;
};
[[nodiscard]] innerTest innerTestOf(const pavingProblem& problem);

// Decides boxes of one problem, one at a time; one per thread. The problem is only read.
class boxWorker {
public:
    enum class outcome { empty, inner, contracted };

    // `shared` is the problem's DAG as the fixpoint loop runs it, made once for all workers.
    boxWorker(const pavingProblem& problem, const contractionProblem& shared, const innerTest& test,
              const pavingSettings& settings);
    // The loop's observer holds this worker's address.
    boxWorker(const boxWorker&) = delete;
    boxWorker& operator=(const boxWorker&) = delete;

    // Contracts the box (problem.inputs.size() components at items) in place with the settings'
    // schedule until no bound moves by more than the tolerance; empty when nothing is left;
    // otherwise inner when a forward evaluation of the contracted box shows every constraint to
    // hold on all of it.
    outcome decide(interval* items);

    // True when a forward evaluation shows every constraint to hold on the whole box.
    bool isInner(const interval* items);

private:
    const pavingProblem& problem;
    const innerTest& test;
    contractionWorkspace workspace;
    contractionOptions options;
    std::vector<interval> values;
    box inputs;
    box outputs;
    box evaluated;      // the output leaves' values after a forward evaluation
    box passInputs;     // the boxes after the previous pass of the sweep schedule
    box passOutputs;

    bool innerAfterEvaluation() const;
};

}  // namespace quarvane
