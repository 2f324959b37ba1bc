// Recording, during a contraction, which constraint last moved each bound of the input box.
#pragma once
#include <cstdint>
#include <vector>

#include "compile/dagfile.h"
#include "explain/constraints.h"
#include "interval/box.h"

// The step that last moved one bound.
struct boundCause {
    int constraint = -1;          // entry of the constraint list; -1: never moved (declared domain)
    int pass = 0;                 // 1 for the first evaluation pass and its backward sweep, then
                                  // 1 + the number of the full sweep
};

// Both bounds of one input component.
struct componentCauses {
    boundCause lower;
    boundCause upper;
};

// Follows the narrowings of one contraction. Every node carries, for each of its bounds, the
// constraint whose step last moved it, and the constraint of its latest narrowing: a backward
// step hands its node's latest constraint to each bound of an operand that it moves. An output
// leaf or a restriction starts with its own constraint, and a node never narrowed backwards keeps
// the constraint whose conversion created it. When an input leaf narrows its component, each
// bound that moved takes the cause of the same bound of the leaf, with the current pass.
class boundRecorder {
public:
    boundRecorder(const dag& nodes, const constraintList& constraints, int inputCount);

    // Starts pass `pass` (see boundCause).
    void startPass(int pass) { current = pass; }

    // Around one step of node k in direction -1 or +1 (the first pass counts as +1): the step
    // may narrow the node's operands or, for an input leaf, its input component.
    void before(int k, int direction, const std::vector<interval>& values, const box& inputs);
    void after(int k, int direction, const std::vector<interval>& values, const box& inputs);

    // Component k of the input box at [k - 1].
    const std::vector<componentCauses>& causes() const { return bounds; }

private:
    const dag& nodes;
    // Per node: the constraint of its latest narrowing and of the last move of each bound.
    struct nodeCause {
        int latest = -1;
        int lower = -1;
        int upper = -1;
    };
    std::vector<nodeCause> cause;
    void moved(std::size_t operand, const interval& before, const interval& after, int by);
    std::vector<componentCauses> bounds;
    int current = 1;
    interval saved1, saved2;      // the operands (or the input component) before the step
};

// The fixed-point loop of a run without view (see contractDag) with a recorder following it.
// Returns the number of full sweeps.
std::int64_t contractRecorded(const dag& nodes, const box& constants, box& inputs, box& outputs,
                              double tolerance, boundRecorder& recorder);
