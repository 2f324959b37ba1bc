// The fixpoint loop: a problem built once from a DAG, a workspace per thread, and the schedules
// (the sweep of every node in order, or a worklist of the nodes that moved) behind one call. The
// schedules are contraction strategies (engine/strategy.h) listed in one table
// (engine/strategies.h); this header knows none of them.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/dag.h"
#include "engine/nodecodes.h"
#include "interval/box.h"

namespace quarvane {

// Which nodes a pass projects, in which order: the key of a row of the table of schedules
// (engine/strategies.h), which gives its name, captions and strategy. Values run from 0 up.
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

// When a contraction ends before its fixed point because its caller stops: flags other threads
// set, and a deadline. The default stops nothing and costs nothing.
struct stopRule {
    // Up to two flags set by other threads to stop (null: none), read after every pass: a stop
    // shared by several contractions and the request of whoever started them, say.
    std::array<const std::atomic<bool>*, 2> requests{};
    // The clock is read once the passes since it was last read have done this many node steps,
    // counted across contractions of one strategy (a few tens of microseconds: a deadline ends
    // even one long contraction at once, while the clock costs nothing next to the steps).
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::int64_t clockEvery = std::int64_t{1} << 14;
    [[nodiscard]] bool active() const {
        return requests[0] != nullptr || requests[1] != nullptr ||
               deadline != std::chrono::steady_clock::time_point::max();
    }
};

struct contractionOptions {
    scheduleKind schedule = scheduleKind::sweep;
    // The sweep schedule stops once a pass moves no bound by more than this (equal stops).
    double tolerance = 1e-4;
    // The sweep schedule measures its first full sweep's movement from the boxes on entry, as
    // the window counts it; true also measures it from pass 0 and stops when either is within
    // the tolerance, which spares a box a sweep once pass 0 has done the work (the paver's way).
    bool firstSweepFromPassZero = false;
    // The worklist schedules the readers of a node whose value narrows by more than this share
    // of its width (or turns finite, or empty).
    double ratio = 1e-3;
    // At most this many passes after pass 0; negative for no limit.
    std::int64_t maxPasses = -1;
    // True: fresh node values, a first evaluation pass, the output box narrowed by it, and a
    // backward sweep before the loop. False: fresh node values and full sweeps only, the first
    // one unconditionally (contractOnce).
    bool firstPass = true;
    // Looked at after each pass, before the observer; ends the run there (interrupted).
    stopRule stop;
    // Called after each pass; returning false ends the run after that pass.
    std::function<bool(const passReport&)> observer;
    // Null unless a caller records the steps; costs nothing when null.
    stepRecorder* recorder = nullptr;
};

// What a contraction did to the boxes.
enum class narrowing {
    unchanged,   // no bound moved
    narrowed,    // some bound moved, none came out empty
    empty,       // a component of either box came out empty: no solution in the box
};

struct contractionResult {
    std::int64_t passes = 0;      // full sweeps after pass 0 (worklist: its passes as reported)
    std::int64_t revisions = 0;   // node steps done, the first pass included
    bool stoppedEarly = false;    // ended by maxPasses or by the observer, not at the fixed point
    bool interrupted = false;     // the stop rule ended it (or fell on its last pass)
    bool empty = false;           // a component of either box came out empty
    bool fits = true;             // false when the boxes did not fit the DAG (left unchanged)
    narrowing outcome = narrowing::unchanged;
};

// A node as the schedules run it: its operation, and its operands as places in the workspace's
// values (nodes first, then the constants, input and output components).
struct scheduledNode {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t exponent = 0;
    nodeOp op = nodeOp::literal;
};

// What a strategy derives from a problem once and shares between threads (the worklist's merged
// DAG, say); see contractionProblem::derived.
class derivedTables {
public:
    virtual ~derivedTables() = default;
};

class contractionStrategy;

// The read-only part of a contraction: built once from the DAG and the constants box, then
// shared by any number of workspaces and threads.
class contractionProblem {
public:
    contractionProblem();   // no nodes: contractions change nothing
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
    [[nodiscard]] int sharedNodeCount() const;
    // Nodes of the DAG `schedule` runs on.
    [[nodiscard]] int nodeCount(scheduleKind schedule) const;

    // The tables schedule `kind` derives from the problem, made by `build` on first use by
    // whichever thread asks first while the others wait: a problem that only the sweep
    // contracts never pays for the worklist's merging. `build` is the same for a kind.
    [[nodiscard]] const derivedTables& derived(scheduleKind kind,
                                               std::unique_ptr<derivedTables> (*build)(const contractionProblem&)) const;

private:
    friend struct problemParts;   // the strategies' view of the tables (engine/problemparts.h)

    // One DAG as a schedule runs it, and where its values go.
    struct layout {
        int nodes = 0;
        int constantsBase = 0, inputsBase = 0, outputsBase = 0, size = 0;
    };
    struct derivedSlot {
        std::once_flag built;
        std::unique_ptr<derivedTables> tables;
    };

    bool usable_ = true;
    int inputCount = 0, outputCount = 0;   // highest components the leaves name
    std::vector<interval> constantValues;
    std::vector<interval> literalValues;   // the outward schedules' constants, or empty
    std::vector<scheduledNode> sweepNodes;
    layout sweepLayout;
    std::unique_ptr<derivedSlot[]> derived_;   // one per row of the table of schedules
};

// The per-thread part: a strategy of each schedule asked for, made once for a problem; a
// contraction then allocates nothing (after the first one on boxes of given sizes) and touches
// no file.
class contractionWorkspace {
public:
    explicit contractionWorkspace(const contractionProblem& problem);
    ~contractionWorkspace();
    contractionWorkspace(const contractionWorkspace&) = delete;
    contractionWorkspace& operator=(const contractionWorkspace&) = delete;

    // Contracts both boxes in place with the options' schedule. Boxes that do not fit the DAG,
    // or a problem that is not usable, are left unchanged (`fits` false).
    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options);

    // Makes now what a first contraction with `schedule` would make (the worklist's tables of the
    // problem, this workspace's values and queue), so that the contraction itself neither
    // allocates nor builds: for callers that time it.
    void prepare(scheduleKind schedule);

    // The values of the last contraction, nodes of the schedule's DAG first.
    [[nodiscard]] const std::vector<interval>& values() const;

private:
    const contractionProblem* problem;
    std::vector<std::unique_ptr<contractionStrategy>> strategies;   // by kind, made on first use
    const contractionStrategy* last = nullptr;

    contractionStrategy& strategy(scheduleKind kind);
};

// The largest bound movement of a pass over both boxes: the larger of the two box distances
// (-1 when a component of either box is empty, so an empty output box leaves the input's).
[[nodiscard]] double boxMovement(const box& inputsBefore, const box& inputs, const box& outputsBefore,
                                 const box& outputs);

}  // namespace quarvane
