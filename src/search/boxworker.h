// One worker's means of deciding boxes: its own node values and boxes over a shared problem.
#pragma once
#include <vector>

#include "interval/box.h"
#include "search/paving.h"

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

    boxWorker(const pavingProblem& problem, const innerTest& test, const pavingSettings& settings);

    // Evaluates the box (problem.inputs.size() components at items) forward: inner when every
    // constraint is shown to hold on all of it; otherwise contracts it in place with the
    // schedule until no bound moves by more than the tolerance, and says whether it is empty.
    outcome decide(interval* items);

    // True when a forward evaluation shows every constraint to hold on the whole box.
    bool isInner(const interval* items);

private:
    const pavingProblem& problem;
    const innerTest& test;
    double tolerance;
    std::vector<interval> values;
    box inputs;
    box outputs;
    box evaluated;      // the output leaves' values after the first pass
    box previousInputs;
    box previousOutputs;

    void load(const interval* items);
    void firstPass();
    bool innerAfterFirstPass() const;
};
