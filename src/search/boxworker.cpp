// Deciding one box: the forward evaluation that certifies inner boxes, then the contraction.
#include "search/boxworker.h"

#include <algorithm>
#include <cmath>

#include "engine/nodeeval.h"

namespace quarvane {

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

// Node steps of contraction between two looks at the clock: a few tens of microseconds, so that
// a deadline ends even one long contraction at once, while the clock costs nothing next to the
// steps. The stop's flags are read after every pass.
constexpr std::int64_t STOP_CHECK_STEPS = 1 << 14;

bool anyEmpty(const box& b) {
    for (const interval& x : b.items)
        if (x.empty) return true;
    return false;
}

}  // namespace

innerTest innerTestOf(const pavingProblem& problem) {
    innerTest test;
    for (std::size_t k = 0; k < problem.nodes.size(); ++k) {
        const nodedag& nd = problem.nodes[k];
        const int node = static_cast<int>(k);
        const nodeCodeEntry* entry = findNodeCode(nd.code);
        if (entry == nullptr) {
            test.possible = false;
            continue;
        }
        // The registry says where each function is defined; an output leaf's domain is checked
        // against its expression's value.
        switch (entry->defined) {
        case definedWhere::leaf:
            if (entry->operands == operandKind::outputDefinition) {
                const interval& domain = problem.outputs.item(nd.arg1);
                if (domain.empty || domain.lo == domain.hi) test.possible = false;
                test.checks.push_back({definedWhere::leaf, node, nd.arg1});
            }
            break;
        case definedWhere::operandNonNegative:
        case definedWhere::operandPositive:
        case definedWhere::finiteImage:
        case definedWhere::operandInUnit:
        case definedWhere::operandInOpenUnit:
        case definedWhere::operandAtLeastOne:
        case definedWhere::notOrigin: test.checks.push_back({entry->defined, node, nd.arg1}); break;
        case definedWhere::divisorNonZero: test.checks.push_back({entry->defined, node, nd.arg2}); break;
        case definedWhere::never:
        case definedWhere::unset: test.possible = false; break;
        case definedWhere::everywhere: break;
        }
    }
    return test;
}

pavingStop::pavingStop(const std::atomic<bool>* request, std::chrono::steady_clock::time_point deadline,
                       bool boxLimit)
    : request_(request), deadline_(deadline),
      possible_(request != nullptr || deadline != std::chrono::steady_clock::time_point::max() || boxLimit) {}

stopRule pavingStop::rule(std::int64_t clockEvery) const {
    stopRule r;
    r.requests = {&raised_, request_};
    r.deadline = deadline_;
    r.clockEvery = clockEvery;
    return r;
}

void pavingStop::raise(stopCause cause) {
    stopCause none = stopCause::none;
    cause_.compare_exchange_strong(none, cause);
    raised_.store(true, std::memory_order_release);
}

bool pavingStop::check() {
    if (raised()) return true;
    if (request_ != nullptr && request_->load(std::memory_order_relaxed)) raise(stopCause::request);
    else if (deadline_ != std::chrono::steady_clock::time_point::max() && std::chrono::steady_clock::now() >= deadline_)
        raise(stopCause::timeout);
    return raised();
}

boxWorker::boxWorker(const pavingProblem& p, const contractionProblem& shared, const innerTest& t,
                     const pavingSettings& settings, pavingStop& s)
    : problem(p), test(t), stop(s), workspace(shared), values(p.nodes.size(), WHOLE_LINE), inputs(p.inputs),
      outputs(p.outputs), evaluated(p.outputs) {
    options.schedule = settings.schedule;
    options.tolerance = settings.tolerance;
    // The loop's own test measures its second full sweep from the boxes on entry, which costs a
    // box a sweep it does not need once pass 0 has done the work: stop as soon as one pass moves
    // no bound by more than the tolerance.
    options.firstSweepFromPassZero = true;
    // The stop is looked at only where one may come, so that a paving without limits pays
    // nothing for it.
    if (stop.possible()) stopping = stop.rule(STOP_CHECK_STEPS);
}

bool boxWorker::innerAfterEvaluation() const {
    for (const innerCheck& c : test.checks) {
        const interval& v = values[c.operand];
        switch (c.rule) {
        case definedWhere::leaf: {
            const interval& value = evaluated.item(c.operand);
            const interval& d = problem.outputs.item(c.operand);
            if (value.empty || value.lo < d.lo || value.hi > d.hi) return false;
            break;
        }
        // A partial function must be defined on the whole of its operand.
        case definedWhere::operandNonNegative:
            if (v.empty || v.lo < 0) return false;
            break;
        case definedWhere::operandPositive:
            if (v.empty || !(v.lo > 0)) return false;
            break;
        case definedWhere::divisorNonZero:
            if (v.empty || (v.lo <= 0 && v.hi >= 0)) return false;
            break;
        case definedWhere::finiteImage: {
            // A pole inside the operand makes the image the whole line.
            const interval& y = values[c.node];
            if (y.empty || !std::isfinite(y.lo) || !std::isfinite(y.hi)) return false;
            break;
        }
        case definedWhere::operandInUnit:
            if (v.empty || v.lo < -1.0 || v.hi > 1.0) return false;
            break;
        case definedWhere::operandInOpenUnit:
            if (v.empty || !(v.lo > -1.0 && v.hi < 1.0)) return false;
            break;
        case definedWhere::operandAtLeastOne:
            if (v.empty || !(v.lo >= 1.0)) return false;
            break;
        case definedWhere::notOrigin: {
            // atan2 is defined away from the origin: one of its operands keeps away from 0.
            const interval& b = values[static_cast<std::size_t>(problem.nodes[static_cast<std::size_t>(c.node)].arg2)];
            const auto awayFromZero = [](const interval& x) { return !x.empty && (x.lo > 0 || x.hi < 0); };
            if (!awayFromZero(v) && !awayFromZero(b)) return false;
            break;
        }
        case definedWhere::everywhere:
        case definedWhere::never:
        case definedWhere::unset: break;
        }
    }
    return true;
}

bool boxWorker::isInner(const interval* items) {
    if (!test.possible) return false;
    std::copy(items, items + inputs.size(), inputs.items.begin());
    // Every output leaf overwrites its component with the value of its expression.
    std::copy(problem.outputs.items.begin(), problem.outputs.items.end(), evaluated.items.begin());
    sweepData data{problem.nodes, problem.constants, inputs, values, evaluated};
    const int n = static_cast<int>(problem.nodes.size());
    // Outward rounding: every value holds the real image, so a box is called inner only where
    // every constraint holds on the whole of it over the reals.
    for (int node = 0; node < n; ++node) evaluateNodeOutward(data, node);
    return innerAfterEvaluation();
}

boxWorker::outcome boxWorker::decide(interval* items, bool interruptibleNow) {
    if (isInner(items)) return outcome::inner;
    std::copy(items, items + inputs.size(), inputs.items.begin());
    std::copy(problem.outputs.items.begin(), problem.outputs.items.end(), outputs.items.begin());
    options.stop = interruptibleNow ? stopping : stopRule{};
    const contractionResult result = workspace.contract(inputs, outputs, options);
    // A contraction cut short decides nothing: its box is neither empty nor contracted, and
    // whatever it showed so far stays out of the paving. The stop is raised with its cause
    // (the request or the deadline the loop saw) unless it already was.
    if (result.interrupted) {
        stop.check();
        return outcome::interrupted;
    }
    if (result.empty || anyEmpty(inputs)) return outcome::empty;
    std::copy(inputs.items.begin(), inputs.items.end(), items);
    return outcome::contracted;
}

}  // namespace quarvane
