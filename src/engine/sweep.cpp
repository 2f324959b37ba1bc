// The sweep schedule: the first evaluation pass, then full forward and backward sweeps of every
// node of the DAG in order until no bound moves by more than the tolerance.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "engine/loopparts.h"
#include "engine/problemparts.h"
#include "engine/strategy.h"
#include "interval/projections.h"

namespace quarvane {

using namespace loop;

namespace {

// The nodes whose steps other than backward ones the recorder is told of: null for every node.
template <recording R>
inline const unsigned char* forwardWatched(const stepRecorder* recorder) {
    if constexpr (R == recording::operandMoves) return recorder->forwardNodes();
    return nullptr;
}

template <recording R>
void evaluatePass(const scheduledNode* nodes, int n, interval* v, stepRecorder* recorder) {
    const nodeCodeEntry* registry = nodeCodes().data();
    const unsigned char* watched = forwardWatched<R>(recorder);
    for (int k = 0; k < n; ++k) {
        const scheduledNode& nd = nodes[k];
        const auto step = [&] { registry[index(nd.op)].evaluate(v[k], v[nd.a], v[nd.b], nd.exponent); };
        if (watched != nullptr && watched[k] == 0) step();
        else recordedStep<R>(recorder, 0, k, 0, nd, v, step);
    }
}

// One step of the sweep. The steps that make up most nodes are the registry's own (the same
// interval-layer projections its entries call), inlined here so that the sweeps pay no call for
// them; every other code goes through its registry entry. The sweep schedule's bit-for-bit test
// against the registry's steps node by node covers both ways.
template <int D>
[[gnu::always_inline]] inline void sweepStep(const nodeCodeEntry* registry, const scheduledNode& nd, interval& y, interval* v) {
    switch (nd.op) {
    case nodeOp::sum: sumProjection<D>(y, v[nd.a], v[nd.b]); return;
    case nodeOp::difference: differenceProjection<D>(y, v[nd.a], v[nd.b]); return;
    case nodeOp::product: productProjection<D>(y, v[nd.a], v[nd.b]); return;
    case nodeOp::power: powerProjection<D>(y, v[nd.a], nd.exponent); return;
    case nodeOp::input: variableProjection<D>(y, v[nd.a]); return;
    case nodeOp::output: definitionProjection<D>(y, v[nd.a], v[nd.b]); return;
    case nodeOp::literal:
        if constexpr (D > 0) y = intersect(y, v[nd.a]);
        return;
    default:
        if constexpr (D > 0) registry[index(nd.op)].forward(y, v[nd.a], v[nd.b], nd.exponent);
        else registry[index(nd.op)].backward(y, v[nd.a], v[nd.b], nd.exponent);
        return;
    }
}

template <recording R>
[[gnu::flatten]] void forwardPass(const scheduledNode* nodes, int n, interval* v, std::int64_t pass, stepRecorder* recorder) {
    const nodeCodeEntry* registry = nodeCodes().data();
    const unsigned char* watched = forwardWatched<R>(recorder);
    for (int k = 0; k < n; ++k) {
        const scheduledNode& nd = nodes[k];
        const auto step = [&] { sweepStep<+1>(registry, nd, v[k], v); };
        if (watched != nullptr && watched[k] == 0) step();
        else recordedStep<R>(recorder, pass, k, +1, nd, v, step);
    }
}

template <recording R>
[[gnu::flatten]] void backwardPass(const scheduledNode* nodes, int n, interval* v, std::int64_t pass, stepRecorder* recorder) {
    const nodeCodeEntry* registry = nodeCodes().data();
    for (int k = n - 1; k >= 0; --k) {
        const scheduledNode& nd = nodes[k];
        recordedStep<R>(recorder, pass, k, -1, nd, v, [&] { sweepStep<-1>(registry, nd, v[k], v); });
    }
}

// The output box after the first pass: each declared domain cut by the first-pass value of its
// expression, and every component empty as soon as one is (or as soon as the box is empty).
// The output box still holds the declared domains: the first pass writes only node values.
void narrowDeclaredOutputs(box& outputs, const interval* firstValues, int count) {
    bool empty = outputs.isEmpty();
    for (int k = 0; k < outputs.dim && k < count && !empty; ++k)
        if (firstValues[k].empty) empty = true;
    for (int k = 0; k < outputs.dim && k < count && !empty; ++k) {
        interval& x = outputs.items[static_cast<std::size_t>(k)];
        x = intersect(x, firstValues[k]);
        if (x.empty) empty = true;
    }
    if (empty)
        for (interval& x : outputs.items) x = interval();
}

}  // namespace

namespace {

class sweepStrategy final : public contractionStrategy {
public:
    explicit sweepStrategy(const contractionProblem& p) : problem(p) {}
    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override;
    void prepare() override {
        if (problem.usable()) values_.resize(static_cast<std::size_t>(problemParts::sweepLayout(problem).size));
    }
    [[nodiscard]] int nodeCount() const override { return problem.nodeCount(); }
    [[nodiscard]] const std::vector<interval>& values() const override { return values_; }

private:
    const contractionProblem& problem;
    std::vector<interval> values_;
    box inputsBefore, outputsBefore;
    box passZeroInputs, passZeroOutputs;   // after pass 0, when the first sweep is measured from it
    std::int64_t stepsSinceClock = 0;      // the stop rule's count, across contractions
};

contractionResult sweepStrategy::contract(box& inputs, box& outputs, const contractionOptions& options) {
    const contractionProblem& p = problem;
    if (!p.fits(inputs, outputs)) return unfitResult(inputs, outputs);
    const problemParts::layout& l = problemParts::sweepLayout(p);
    const int inputCount = problemParts::inputCount(p), outputCount = problemParts::outputCount(p);
    const std::vector<interval>& constantValues = problemParts::constantValues(p);
    values_.resize(static_cast<std::size_t>(l.size));
    interval* v = values_.data();
    const scheduledNode* nodes = problemParts::sweepNodes(p).data();
    const int n = l.nodes;
    std::fill(v, v + n, WHOLE_LINE);
    std::copy(constantValues.begin(), constantValues.end(), v + l.constantsBase);
    copyIn(v, l.inputsBase, inputs, inputCount);
    copyIn(v, l.outputsBase, outputs, outputCount);
    inputsBefore = inputs;
    outputsBefore = outputs;

    contractionResult result;
    stepRecorder* recorder = options.recorder;
    const recording mode = recordingOf(recorder);
    const auto backward = [&](std::int64_t pass) {
        if (mode == recording::operandMoves) backwardPass<recording::operandMoves>(nodes, n, v, pass, recorder);
        else if (mode == recording::everyStep) backwardPass<recording::everyStep>(nodes, n, v, pass, recorder);
        else backwardPass<recording::off>(nodes, n, v, pass, nullptr);
    };
    const auto fullSweep = [&](std::int64_t pass) {
        if (mode == recording::operandMoves) forwardPass<recording::operandMoves>(nodes, n, v, pass, recorder);
        else if (mode == recording::everyStep) forwardPass<recording::everyStep>(nodes, n, v, pass, recorder);
        else forwardPass<recording::off>(nodes, n, v, pass, nullptr);
        backward(pass);
        result.revisions += 2 * static_cast<std::int64_t>(n);
    };
    // The stop rule, then the observer, after every pass.
    const bool stoppable = options.stop.active();
    const auto report = [&](std::int64_t pass, double movement) {
        if (stoppable && stopNow(options.stop, 2 * static_cast<std::int64_t>(n), stepsSinceClock)) {
            result.interrupted = true;
            return false;
        }
        if (!options.observer) return true;
        return options.observer(passReport{pass, movement, inputs, outputs});
    };
    const auto limitReached = [&] { return options.maxPasses >= 0 && result.passes >= options.maxPasses; };

    bool goOn = true;
    bool moved = false;   // some pass moved a bound (or emptied a component)
    double d = std::numeric_limits<double>::infinity();
    const bool fromPassZero = options.firstSweepFromPassZero && options.firstPass;
    if (options.firstPass) {
        // Every output leaf overwrites its component with its expression's value; the declared
        // domains are then cut by those values before the backward sweep carries them down.
        if (mode == recording::operandMoves) evaluatePass<recording::operandMoves>(nodes, n, v, recorder);
        else if (mode == recording::everyStep) evaluatePass<recording::everyStep>(nodes, n, v, recorder);
        else evaluatePass<recording::off>(nodes, n, v, nullptr);
        narrowDeclaredOutputs(outputs, v + l.outputsBase, outputCount);
        copyIn(v, l.outputsBase, outputs, outputCount);
        backward(0);
        result.revisions += 2 * static_cast<std::int64_t>(n);
        copyOut(v, l.inputsBase, inputs, inputCount);
        copyOut(v, l.outputsBase, outputs, outputCount);
        // Until the end of the first full sweep the "before" boxes are the boxes on entry, so
        // the first two movements are measured from there.
        d = boxMovement(inputsBefore, inputs, outputsBefore, outputs);
        moved = d != 0;
        if (fromPassZero) {
            passZeroInputs = inputs;
            passZeroOutputs = outputs;
        }
        goOn = report(0, d);
    }
    bool first = !options.firstPass;
    while (goOn && (first || (!inputs.isEmpty() && d > options.tolerance)) && !limitReached()) {
        first = false;
        fullSweep(result.passes + 1);
        ++result.passes;
        copyOut(v, l.inputsBase, inputs, inputCount);
        copyOut(v, l.outputsBase, outputs, outputCount);
        d = boxMovement(inputsBefore, inputs, outputsBefore, outputs);
        moved |= d != 0;
        if (fromPassZero && result.passes == 1)
            d = std::min(d, boxMovement(passZeroInputs, inputs, passZeroOutputs, outputs));
        inputsBefore = inputs;
        outputsBefore = outputs;
        goOn = report(result.passes, d);
    }
    result.stoppedEarly = !goOn || (limitReached() && !inputs.isEmpty() && d > options.tolerance);
    result.empty = anyComponentEmpty(inputs, outputs);
    result.outcome = result.empty ? narrowing::empty : moved ? narrowing::narrowed : narrowing::unchanged;
    return result;
}

}  // namespace

std::unique_ptr<contractionStrategy> makeSweepStrategy(const contractionProblem& problem) {
    return std::make_unique<sweepStrategy>(problem);
}

}  // namespace quarvane
