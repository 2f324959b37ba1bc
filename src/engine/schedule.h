// The fixpoint loop: a problem built once from a DAG, a workspace per thread, and the schedules
// (the sweep of every node in order, or a worklist of the nodes that moved) behind one call.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/dag.h"
#include "engine/nodecodes.h"
#include "interval/box.h"

namespace quarvane {

// Which nodes a pass projects, in which order.
enum class scheduleKind {
    sweep,      // a forward sweep of every node, then a backward sweep, until the boxes stop moving
    worklist,   // only the nodes whose operands or value moved, on the DAG with equal nodes merged
};

// What an observer sees after each pass. For the sweep schedule pass 0 is the first evaluation
// pass and its backward sweep, pass k >= 1 the k-th full sweep; the worklist reports a pass each
// time it has done as many node steps as a full sweep of its DAG, and once at its end.
struct passReport {
    std::int64_t pass = 0;
    // Largest bound movement of both boxes since the previous report (since entry for the first
    // two reports of the sweep schedule); -1 when a component of either box is empty.
    double movement = 0;
    const box& inputs;     // the boxes as they are now
    const box& outputs;
};

// Told about node steps while a recorder is set; for explanations of a bound. The values are
// those of contractionWorkspace::values(): nodes first, then the box components.
class stepRecorder {
public:
    virtual ~stepRecorder() = default;
    // Asked once per contraction. False: told of every step, before and after it. True: told
    // only of the steps that changed the value at one of their node's operand places (the
    // scheduled node's `a` and `b`), after the step, with those two values as they were before.
    [[nodiscard]] virtual bool operandMovesOnly() const { return false; }
    // When operandMovesOnly(), asked at each pass: per node of the schedule's DAG, zero when its
    // steps other than backward ones may go untold (the recorder owns the flags); null: none may.
    [[nodiscard]] virtual const unsigned char* forwardNodes() const { return nullptr; }
    // Before and after node `node` of the schedule's DAG runs its step in `direction`
    // (0 for the first evaluation pass, +1 forward, -1 backward).
    virtual void beforeStep(std::int64_t /*pass*/, int /*node*/, int /*direction*/, const interval* /*values*/) {}
    virtual void afterStep(std::int64_t /*pass*/, int /*node*/, int /*direction*/, const interval* /*values*/) {}
    // After a step that moved an operand place, when operandMovesOnly(); `beforeA` and `beforeB`
    // are the values at the places `a` and `b` before the step (equal places: equal values).
    virtual void operandsMoved(std::int64_t /*pass*/, int /*node*/, int /*direction*/, const interval* /*values*/,
                               const interval& /*beforeA*/, const interval& /*beforeB*/) {}
};

struct contractionOptions {
    scheduleKind schedule = scheduleKind::sweep;
    // The sweep schedule stops once a pass moves no bound by more than this (equal stops).
    double tolerance = 1e-4;
    // The worklist schedules the readers of a node whose value narrows by more than this share
    // of its width (or turns finite, or empty).
    double ratio = 1e-3;
    // At most this many passes after pass 0; negative for no limit.
    std::int64_t maxPasses = -1;
    // True: fresh node values, a first evaluation pass, the output box narrowed by it, and a
    // backward sweep before the loop. False: fresh node values and full sweeps only, the first
    // one unconditionally (contractOnce).
    bool firstPass = true;
    // Called after each pass; returning false ends the run after that pass.
    std::function<bool(const passReport&)> observer;
    // Null unless a caller records the steps; costs nothing when null.
    stepRecorder* recorder = nullptr;
};

struct contractionResult {
    std::int64_t passes = 0;      // full sweeps after pass 0 (worklist: its passes as reported)
    std::int64_t revisions = 0;   // node steps done, the first pass included
    bool stoppedEarly = false;    // ended by maxPasses or by the observer, not at the fixed point
    bool empty = false;           // a component of either box came out empty
    bool fits = true;             // false when the boxes did not fit the DAG (left unchanged)
};

// A node as the schedules run it: its operation, and its operands as places in the workspace's
// values (nodes first, then the constants, input and output components).
struct scheduledNode {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t exponent = 0;
    nodeOp op = nodeOp::literal;
};

// The read-only part of a contraction: built once from the DAG and the constants box, then
// shared by any number of workspaces and threads.
class contractionProblem {
public:
    contractionProblem() = default;   // no nodes: contractions change nothing
    // `literals`, when given (one per constant), are the constants as outward-rounded schedules
    // hold them: enclosures of the decimal numbers written. Without them each constant that is
    // not a small integer is widened to the doubles around it.
    contractionProblem(const dag& nodes, const box& constants, std::vector<interval> literals = {});

    // True when the DAG is well formed (known codes, operands below their users, components
    // from 1) and every constant it reads exists.
    [[nodiscard]] bool usable() const { return usable_; }
    // True when the boxes have every component the DAG's leaves name.
    [[nodiscard]] bool fits(const box& inputs, const box& outputs) const;
    [[nodiscard]] int nodeCount() const { return static_cast<int>(sweepNodes.size()); }
    // Nodes of the DAG the worklist runs on, equal literals and subexpressions merged. Builds
    // the worklist's tables when no worklist contraction has built them yet.
    [[nodiscard]] int sharedNodeCount() const { return static_cast<int>(worklistTables().nodes.size()); }

private:
    friend class contractionWorkspace;

    // One DAG as a schedule runs it, and where its values go.
    struct layout {
        int nodes = 0;
        int constantsBase = 0, inputsBase = 0, outputsBase = 0, size = 0;
    };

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
    struct worklistDag {
        std::vector<scheduledNode> nodes;
        layout places;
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
    // Built on first use, by whichever thread asks first while the others wait: a problem that
    // only the sweep contracts never pays for the merging or the tables.
    struct lazyWorklist {
        std::once_flag built;
        worklistDag dag;
    };

    bool usable_ = true;
    int inputCount = 0, outputCount = 0;   // highest components the leaves name
    std::vector<interval> constantValues;
    std::vector<interval> literalValues;   // the outward schedules' constants, or empty
    std::vector<scheduledNode> sweepNodes;
    layout sweepLayout;
    std::unique_ptr<lazyWorklist> worklist_ = std::make_unique<lazyWorklist>();

    [[nodiscard]] const worklistDag& worklistTables() const;
    void buildShared(worklistDag& w) const;
};

// The per-thread part: node values and queues, made once for a problem; a contraction then
// allocates nothing (after the first one on boxes of given sizes) and touches no file.
class contractionWorkspace {
public:
    explicit contractionWorkspace(const contractionProblem& problem);

    // Contracts both boxes in place with the options' schedule. Boxes that do not fit the DAG,
    // or a problem that is not usable, are left unchanged (`fits` false).
    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options);

    // Makes now what a first contraction with `schedule` would make (the worklist's tables of the
    // problem, this workspace's values and queue), so that the contraction itself neither
    // allocates nor builds: for callers that time it.
    void prepare(scheduleKind schedule);

    // The values of the last contraction, nodes of the schedule's DAG first.
    [[nodiscard]] const std::vector<interval>& values() const { return values_; }

private:
    const contractionProblem* problem;
    std::vector<interval> values_;
    box inputsBefore, outputsBefore;
    std::vector<std::int32_t> queue;       // the worklist's constraints, first in first out
    std::vector<unsigned char> queued;
    std::vector<interval> seen;            // per watched value: what its constraints were told

    contractionResult sweep(box& inputs, box& outputs, const contractionOptions& options);
    contractionResult worklist(box& inputs, box& outputs, const contractionOptions& options);
    template <int Recording>
    contractionResult runWorklist(box& inputs, box& outputs, const contractionOptions& options);
};

// The largest bound movement of a pass over both boxes: the larger of the two box distances
// (-1 when a component of either box is empty, so an empty output box leaves the input's).
[[nodiscard]] double boxMovement(const box& inputsBefore, const box& inputs, const box& outputsBefore,
                                 const box& outputs);

}  // namespace quarvane
