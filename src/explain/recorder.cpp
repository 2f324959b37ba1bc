// The bound-cause recorder.
#include "explain/recorder.h"

#include <algorithm>

#include "engine/nodecodes.h"

namespace quarvane {

// Tracks which constraint is answerable for each bound while a contraction runs. The constructor
// derives from the node codes which places each step can narrow; operandsMoved then compares those
// places with their earlier values and hands the cause from a node to its operands, until an input
// leaf writes it into the result. Steps must be reported in the order they run, since each one
// reads causes left by earlier ones.
boundRecorder::boundRecorder(const dag& nodes, int constantCount, const constraintList& constraints,
                             int inputCount)
    : watches(nodes.size()), restrictions(nodes.size()), cause(nodes.size()), bounds(static_cast<std::size_t>(std::max(inputCount, 0))) {
    // The values hold the nodes, then the constants, then the inputs: with 10 nodes and 2
    // constants, component 3 sits at place 12 + 3 - 1 = 14.
    const auto inputsBase = static_cast<std::int32_t>(nodes.size()) + constantCount;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const int owner = k < constraints.ownerOf.size() ? constraints.ownerOf[k] : -1;
        cause[k] = nodeCause{owner, owner, owner};
        created.push_back(cause[k]);
        const nodedag& nd = nodes[k];
        const nodeCodeEntry* entry = findNodeCode(nd.code);
        // An unknown code keeps both places at -1, so its steps change no cause.
        if (entry == nullptr) continue;
        watch& w = watches[k];
        switch (entry->operands) {
        case operandKind::inputComponent:
            // An index outside the box leaves `component` at 0, which keeps operandsMoved from
            // indexing `bounds` out of range.
            if (nd.arg1 >= 1 && nd.arg1 <= inputCount) {
                w.first = inputsBase + nd.arg1 - 1;
                w.component = nd.arg1;
            }
            break;
        case operandKind::outputDefinition: w.second = nd.arg2; break;
        case operandKind::constantComponent: break;
        case operandKind::unary:
        case operandKind::power:
            w.first = nd.arg1;
            w.everyDirection = nd.code == nodeCode::BOOLEAN || nd.code == nodeCode::INTEGER;
            restrictions[k] = w.everyDirection ? 1 : 0;
            break;
        case operandKind::binary:
            w.first = nd.arg1;
            w.second = nd.arg2;
            break;
        }
    }
}

void boundRecorder::restart(std::int64_t passesBefore) {
    cause = created;
    passOffset = passesBefore;
}

void boundRecorder::moved(std::int32_t node, const interval& before, const interval& after, int by) {
    nodeCause& c = cause[static_cast<std::size_t>(node)];
    if (after.empty) {
        // Emptying moves no single bound, so the step takes all three causes; a node that was
        // already empty keeps the earlier ones.
        if (!before.empty) c = nodeCause{by, by, by};
        return;
    }
    const bool lower = after.lo != before.lo;
    const bool upper = after.hi != before.hi;
    if (!lower && !upper) return;
    c.latest = by;
    if (lower) c.lower = by;
    if (upper) c.upper = by;
}

void boundRecorder::operandsMoved(std::int64_t stepPass, int node, int direction, const interval* values,
                                  const interval& beforeA, const interval& beforeB) {
    const watch& w = watches[static_cast<std::size_t>(node)];
    // Steps with a direction of 0 or more count only for restrictions, which narrow their operand
    // in those too.
    if (direction >= 0 && !w.everyDirection) return;
    const std::int64_t pass = passOffset + stepPass;
    const nodeCause& own = cause[static_cast<std::size_t>(node)];
    if (w.component > 0) {
        const interval& now = values[w.first];
        componentCauses& c = bounds[static_cast<std::size_t>(w.component - 1)];
        if (now.empty) {
            if (!beforeA.empty) c.lower = c.upper = boundCause{own.latest, pass};
            return;
        }
        // Each bound takes its own cause, not the latest: if constraint 2 moved the leaf's lower
        // bound and constraint 5 then its upper, the component's lower bound still names 2.
        if (now.lo != beforeA.lo) c.lower = boundCause{own.lower, pass};
        if (now.hi != beforeA.hi) c.upper = boundCause{own.upper, pass};
        return;
    }
    if (w.first >= 0) moved(w.first, beforeA, values[w.first], own.latest);
    // When both operands are the same node, this second call can only store the same constraint
    // again.
    if (w.second >= 0) moved(w.second, beforeB, values[w.second], own.latest);
}

}  // namespace quarvane
