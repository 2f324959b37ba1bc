// The worklist schedule's tables of a problem: its DAG with equal nodes merged, each
// constraint's revision steps and the values it watches. Built once per problem and shared by
// the threads (contractionProblem::derived); internal to the worklist's file.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/problemparts.h"
#include "engine/schedule.h"

namespace quarvane {

// A node as a revision runs it: the node k, and its operation with operand places in which
// an input or literal leaf stands for its box component or constant (a leaf and its
// component always hold the same value in a revision, so no step is spent on copying one to
// the other). `constantOperand` says which operand of a sum, difference or product is a
// constant, which its backward step then leaves alone: 1 the first, 2 the second, else 0.
struct revisionStep {
    std::int32_t k = 0, a = 0, b = 0, exponent = 0;
    nodeOp op = nodeOp::literal;
    std::uint8_t constantOperand = 0;
    [[nodiscard]] scheduledNode node() const { return {a, b, exponent, op}; }
};
// A value whose narrowing other constraints (or its own) must hear of: a node read by more
// than one constraint, or an input variable. `node` gives the constraints, `slot` its entry
// among the values last told; `computed` is true for a node, false for an input variable.
struct watchedValue {
    std::int32_t place = 0, node = 0, slot = 0;
    bool computed = false;
    // A subexpression that is a constraint of its own: its readers hear of smaller
    // narrowings (a ten-thousandth of the ratio), as they would inside one revision.
    bool fine = false;
};

// The worklist's DAG and its constraints: a node nothing reads with every node below it.
// Constraint c revises steps[stepStart[c] .. stepStart[c + 1]) forward and then backward
// (operands before users), and then looks at watches[watchStart[c] .. watchStart[c + 1]).
// The constraints of every node are nodeConstraints[nodeConstraintStart[k] .. [k + 1]).
struct worklistDag final : derivedTables {
    std::vector<scheduledNode> nodes;
    problemParts::layout places;
    std::vector<std::int32_t> stepStart;
    std::vector<revisionStep> steps;
    std::vector<std::int32_t> watchStart;
    std::vector<watchedValue> watches;
    std::int32_t watchedCount = 0;
    std::vector<std::int32_t> nodeConstraintStart, nodeConstraints;
    std::vector<std::int32_t> leafNodes;              // the input and literal leaves
    // The constants as the worklist holds them: each an enclosure of the number it was read
    // from (outward::literalEnclosure).
    std::vector<interval> literals;
    // 1: no node of the constraint is read twice within it (a variable occurs once), so that a
    // revision leaves nothing for a second one to narrow (up to rounding).
    std::vector<unsigned char> constraintIsTree;
    // 1: the constraint's root is an output leaf defined by a constant less a node, that
    // difference read by nothing else (how an equation's residual comes out).
    std::vector<unsigned char> residualRoot;
};

// Makes the tables of `problem` (a usable one).
std::unique_ptr<derivedTables> buildWorklistDag(const contractionProblem& problem);

}  // namespace quarvane
