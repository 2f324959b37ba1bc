// One worker's means of deciding boxes: its own node values and boxes over a shared problem.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/schedule.h"
#include "interval/box.h"
#include "search/paving.h"

namespace quarvane {

// What the first evaluation of a box may show on its own, before any contraction.
struct innerCheck {
    definedWhere rule = definedWhere::everywhere;   // the node's, from the registry
    int node = 0;        // the node checked
    int operand = 0;     // an output leaf: its output component; a quotient: the divisor node;
                         // else the operand node
};

// The checks that certify a box inner, found once per problem. `possible` is false when no box
// can be inner: an equation (an output domain that is a point), a restriction to integers or
// to 0 and 1, or a function of the bounds of an interval (center, inf, sup, const).
struct innerTest {
    bool possible = true;
    std::vector<innerCheck> checks;
};
[[nodiscard]] innerTest innerTestOf(const pavingProblem& problem);

// The stop of one paving, shared by the paver and its workers: raised once, by the first limit
// that bites (the box limit, the deadline, a request from another thread), and looked at between
// boxes and inside each box's contraction.
class pavingStop {
public:
    // `request` (null: none) is set by another thread to stop; time_point::max(): no deadline.
    // `boxLimit` says whether the box limit may raise the stop.
    pavingStop(const std::atomic<bool>* request, std::chrono::steady_clock::time_point deadline, bool boxLimit);
    // Ends the paving; the first cause given stays.
    void raise(stopCause cause);
    // True once raised; a plain load, cheap enough for every pass of a contraction.
    [[nodiscard]] bool raised() const { return raised_.load(std::memory_order_acquire); }
    // Looks at the request and the clock as well, raises the stop when either says so, and
    // returns raised().
    bool check();
    [[nodiscard]] stopCause cause() const { return cause_.load(); }
    // False when nothing can ever raise the stop: no request flag, no deadline, no box limit.
    [[nodiscard]] bool possible() const { return possible_; }
    // The stop as the fixpoint loop looks at it inside a contraction: the raised flag and the
    // request after every pass, the deadline every `clockEvery` node steps.
    [[nodiscard]] stopRule rule(std::int64_t clockEvery) const;

private:
    const std::atomic<bool>* request_;
    const std::chrono::steady_clock::time_point deadline_;
    const bool possible_;
    std::atomic<bool> raised_{false};
    std::atomic<stopCause> cause_{stopCause::none};
};

// Decides boxes of one problem, one at a time; one per thread. The problem is only read.
class boxWorker {
public:
    // `interrupted`: the paving's stop cut the contraction short; the box is undecided.
    enum class outcome { empty, inner, contracted, interrupted };

    // `shared` is the problem's DAG as the fixpoint loop runs it, made once for all workers;
    // `stop` is the paving's, looked at after every pass of a contraction (the loop's stop rule).
    boxWorker(const pavingProblem& problem, const contractionProblem& shared, const innerTest& test,
              const pavingSettings& settings, pavingStop& stop);
    boxWorker(const boxWorker&) = delete;
    boxWorker& operator=(const boxWorker&) = delete;

    // Contracts the box (problem.inputs.size() components at items) in place with the settings'
    // schedule until no bound moves by more than the tolerance; empty when nothing is left;
    // otherwise inner when a forward evaluation of the contracted box shows every constraint to
    // hold on all of it. When `interruptible`, a raised stop ends the contraction within a pass
    // (interrupted, items left as they were); otherwise the contraction runs to its end.
    outcome decide(interval* items, bool interruptible);

    // True when a forward evaluation shows every constraint to hold on the whole box.
    bool isInner(const interval* items);

private:
    const pavingProblem& problem;
    const innerTest& test;
    pavingStop& stop;
    stopRule stopping;                // the paving's stop, for interruptible contractions
    contractionWorkspace workspace;
    contractionOptions options;
    std::vector<interval> values;
    box inputs;
    box outputs;
    box evaluated;      // the output leaves' values after a forward evaluation

    bool innerAfterEvaluation() const;
};

}  // namespace quarvane
