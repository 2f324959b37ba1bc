// What the fixpoint loop's schedules share: where box components sit among the values, the
// empty-box test, the stop rule, and the recorder's ways of hearing of a step. Internal to the
// engine.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>

#include "engine/nodecodes.h"
#include "engine/schedule.h"
#include "interval/box.h"

namespace quarvane::loop {

inline const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

inline std::size_t index(nodeOp op) { return static_cast<std::size_t>(op); }

// Box components in and out of the values: component k of a box of a leaf's kind is at
// base + k - 1. Only the components the DAG names are there; the others stay in the boxes.
inline void copyIn(interval* values, int base, const box& b, int count) {
    std::copy(b.items.begin(), b.items.begin() + count, values + base);
}
inline void copyOut(const interval* values, int base, box& b, int count) {
    std::copy(values + base, values + base + count, b.items.begin());
}

// True when a component of either box is empty; a box without components does not count.
inline bool anyComponentEmpty(const box& inputs, const box& outputs) {
    const auto empty = [](const interval& x) { return x.empty; };
    return std::any_of(inputs.items.begin(), inputs.items.end(), empty) ||
           std::any_of(outputs.items.begin(), outputs.items.end(), empty);
}

// The result of a contraction on boxes that do not fit the problem: they stay as they are.
inline contractionResult unfitResult(const box& inputs, const box& outputs) {
    contractionResult result;
    result.fits = false;
    result.empty = anyComponentEmpty(inputs, outputs);
    result.outcome = result.empty ? narrowing::empty : narrowing::unchanged;
    return result;
}

// After a pass of `steps` node steps: true when the stop rule ends the contraction. The flags
// are read every time; the clock once `sinceClock` (kept by the strategy across contractions)
// reaches the rule's count.
inline bool stopNow(const stopRule& rule, std::int64_t steps, std::int64_t& sinceClock) {
    for (const std::atomic<bool>* request : rule.requests)
        if (request != nullptr && request->load(std::memory_order_acquire)) return true;
    if (rule.deadline == std::chrono::steady_clock::time_point::max()) return false;
    sinceClock += steps;
    if (sinceClock < rule.clockEvery) return false;
    sinceClock = 0;
    return std::chrono::steady_clock::now() >= rule.deadline;
}

// How a pass tells its recorder of the steps: not at all, before and after every step, or after
// the steps that moved an operand place (stepRecorder::operandMovesOnly).
enum class recording { off, everyStep, operandMoves };

inline recording recordingOf(const stepRecorder* recorder) {
    if (recorder == nullptr) return recording::off;
    return recorder->operandMovesOnly() ? recording::operandMoves : recording::everyStep;
}

// Runs `step`, node k's step in `direction`, and tells the recorder of it as R says.
template <recording R, typename Step>
[[gnu::always_inline]] inline void recordedStep(stepRecorder* recorder, std::int64_t pass, int k, int direction,
                                                const scheduledNode& nd, interval* v, Step&& step) {
    if constexpr (R == recording::off) {
        step();
    } else if constexpr (R == recording::everyStep) {
        recorder->beforeStep(pass, k, direction, v);
        step();
        recorder->afterStep(pass, k, direction, v);
    } else {
        const interval a0 = v[nd.a], b0 = v[nd.b];
        step();
        // Any bit of a bound or of emptiness: the recorder sees no move in the steps left out.
        const interval &a = v[nd.a], &b = v[nd.b];
        if (static_cast<int>(a.lo != a0.lo) | static_cast<int>(a.hi != a0.hi) | static_cast<int>(a.empty != a0.empty) |
            static_cast<int>(b.lo != b0.lo) | static_cast<int>(b.hi != b0.hi) | static_cast<int>(b.empty != b0.empty))
            recorder->operandsMoved(pass, k, direction, v, a0, b0);
    }
}

}  // namespace quarvane::loop
