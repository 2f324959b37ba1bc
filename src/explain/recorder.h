// Recording, during a contraction, which constraint last moved each bound of the input box.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/dag.h"
#include "engine/schedule.h"
#include "explain/constraints.h"

namespace quarvane {

// The step that last moved one bound.
struct boundCause {
    int constraint = -1;          // entry of the constraint list; -1: never moved (declared domain)
    std::int64_t pass = 0;        // 0 for the first evaluation pass and its backward sweep, k for
                                  // the k-th full sweep (see boundRecorder::restart)
};

// Both bounds of one input component.
struct componentCauses {
    boundCause lower;
    boundCause upper;
};

// Follows the narrowings of one contraction of the sweep schedule, as its step recorder. Every
// node carries, for each of its bounds, the constraint whose step last moved it, and the
// constraint of its latest narrowing: a backward step hands its node's latest constraint to each
// bound of an operand that it moves. An output leaf or a restriction starts with its own
// constraint, and a node never narrowed backwards keeps the constraint whose conversion created
// it. When an input leaf narrows its component, each bound that moved takes the cause of the same
// bound of the leaf, with the pass.
class boundRecorder final : public stepRecorder {
public:
    // `constantCount` is the size of the constants box the contraction runs with: the input
    // components follow the node values and the constants in the workspace's values.
    boundRecorder(const dag& nodes, int constantCount, const constraintList& constraints, int inputCount);

    // Starts another contraction of the same boxes, on fresh node values: every node goes back
    // to the constraint that created it, and passes count on from `passesBefore` (the views
    // number the first evaluation pass 1, so their contraction starts from 1). The bounds'
    // causes stay.
    void restart(std::int64_t passesBefore);

    // Told only of the steps that move an operand: the others leave every cause as it is.
    [[nodiscard]] bool operandMovesOnly() const override { return true; }
    // Only the restrictions' forward steps narrow what the recorder follows.
    [[nodiscard]] const unsigned char* forwardNodes() const override { return restrictions.data(); }
    void operandsMoved(std::int64_t pass, int node, int direction, const interval* values, const interval& beforeA,
                       const interval& beforeB) override;

    // Component k of the input box at [k - 1].
    [[nodiscard]] const std::vector<componentCauses>& causes() const { return bounds; }

private:
    // What the step of one node can narrow: up to two places of the values (operand nodes, or
    // the input component of an input leaf), and in which directions. `first` is the scheduled
    // node's operand place `a` and `second` its place `b` where they are watched.
    struct watch {
        std::int32_t first = -1;
        std::int32_t second = -1;
        std::int32_t component = 0;       // 1-based input component of an input leaf, else 0
        bool everyDirection = false;      // restrictions narrow their operand in every step
    };
    // Per node: the constraint of its latest narrowing and of the last move of each bound.
    struct nodeCause {
        int latest = -1;
        int lower = -1;
        int upper = -1;
    };

    void moved(std::int32_t node, const interval& before, const interval& after, int by);

    std::vector<watch> watches;
    std::vector<unsigned char> restrictions;   // per node: 1 for a restriction (watched in every direction)
    std::vector<nodeCause> created;       // per node: the constraint whose conversion made it
    std::vector<nodeCause> cause;
    std::int64_t passOffset = 0;
    std::vector<componentCauses> bounds;
};

}  // namespace quarvane
