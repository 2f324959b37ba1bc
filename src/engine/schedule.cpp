// The fixpoint loop: the problem and workspace, and the sweep schedule.
#include "engine/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "engine/loopparts.h"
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

double boxMovement(const box& inputsBefore, const box& inputs, const box& outputsBefore, const box& outputs) {
    return std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
}

contractionProblem::contractionProblem(const dag& nodes, const box& constants, std::vector<interval> literals) {
    constantValues = constants.items;
    if (literals.size() == constantValues.size()) literalValues = std::move(literals);
    const auto n = static_cast<std::int64_t>(nodes.size());
    const auto isOperand = [](std::int64_t operand, std::int64_t user) { return operand >= 0 && operand < user; };
    std::int64_t inputs = 0, outputs = 0;
    for (std::int64_t k = 0; k < n && usable_; ++k) {
        const nodedag& nd = nodes[static_cast<std::size_t>(k)];
        const nodeCodeEntry* entry = findNodeCode(nd.code);
        if (entry == nullptr) {
            usable_ = false;
            break;
        }
        switch (entry->operands) {
        case operandKind::inputComponent:
            usable_ = nd.arg1 >= 1;
            inputs = std::max<std::int64_t>(inputs, nd.arg1);
            break;
        case operandKind::outputDefinition:
            usable_ = nd.arg1 >= 1 && isOperand(nd.arg2, k);
            outputs = std::max<std::int64_t>(outputs, nd.arg1);
            break;
        case operandKind::constantComponent:
            usable_ = nd.arg1 >= 1 && nd.arg1 <= constants.size();
            break;
        case operandKind::unary:
        case operandKind::power: usable_ = isOperand(nd.arg1, k); break;
        case operandKind::binary: usable_ = isOperand(nd.arg1, k) && isOperand(nd.arg2, k); break;
        }
    }
    const std::int64_t size = n + static_cast<std::int64_t>(constantValues.size()) + inputs + outputs;
    if (size > std::numeric_limits<std::int32_t>::max()) usable_ = false;
    if (!usable_) {
        constantValues.clear();
        return;
    }
    inputCount = static_cast<int>(inputs);
    outputCount = static_cast<int>(outputs);

    layout& l = sweepLayout;
    l.nodes = static_cast<int>(n);
    l.constantsBase = l.nodes;
    l.inputsBase = l.constantsBase + static_cast<int>(constantValues.size());
    l.outputsBase = l.inputsBase + inputCount;
    l.size = l.outputsBase + outputCount;
    sweepNodes.resize(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const nodedag& nd = nodes[k];
        const nodeCodeEntry& entry = *findNodeCode(nd.code);
        scheduledNode& s = sweepNodes[k];
        s.op = entry.op;
        switch (entry.operands) {
        case operandKind::inputComponent: s.a = s.b = l.inputsBase + nd.arg1 - 1; break;
        case operandKind::outputDefinition:
            s.a = l.outputsBase + nd.arg1 - 1;
            s.b = nd.arg2;
            break;
        case operandKind::constantComponent: s.a = s.b = l.constantsBase + nd.arg1 - 1; break;
        case operandKind::unary: s.a = s.b = nd.arg1; break;
        case operandKind::power:
            s.a = s.b = nd.arg1;
            s.exponent = nd.arg2;
            break;
        case operandKind::binary:
            s.a = nd.arg1;
            s.b = nd.arg2;
            break;
        }
    }
}

const contractionProblem::worklistDag& contractionProblem::worklistTables() const {
    std::call_once(worklist_->built, [this] { buildShared(worklist_->dag); });
    return worklist_->dag;
}

bool contractionProblem::fits(const box& inputs, const box& outputs) const {
    return usable_ && inputs.size() >= inputCount && outputs.size() >= outputCount &&
           inputs.items.size() == static_cast<std::size_t>(inputs.size()) &&
           outputs.items.size() == static_cast<std::size_t>(outputs.size());
}

contractionWorkspace::contractionWorkspace(const contractionProblem& p) : problem(&p) {}

contractionResult contractionWorkspace::contract(box& inputs, box& outputs, const contractionOptions& options) {
    if (!problem->fits(inputs, outputs)) {
        contractionResult result;
        result.fits = false;
        result.empty = anyComponentEmpty(inputs, outputs);
        return result;
    }
    if (options.schedule == scheduleKind::worklist) return worklist(inputs, outputs, options);
    return sweep(inputs, outputs, options);
}

contractionResult contractionWorkspace::sweep(box& inputs, box& outputs, const contractionOptions& options) {
    const contractionProblem& p = *problem;
    const contractionProblem::layout& l = p.sweepLayout;
    values_.resize(static_cast<std::size_t>(l.size));
    interval* v = values_.data();
    const scheduledNode* nodes = p.sweepNodes.data();
    const int n = l.nodes;
    std::fill(v, v + n, WHOLE_LINE);
    std::copy(p.constantValues.begin(), p.constantValues.end(), v + l.constantsBase);
    copyIn(v, l.inputsBase, inputs, p.inputCount);
    copyIn(v, l.outputsBase, outputs, p.outputCount);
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
    const auto report = [&](std::int64_t pass, double movement) {
        if (!options.observer) return true;
        return options.observer(passReport{pass, movement, inputs, outputs});
    };
    const auto limitReached = [&] { return options.maxPasses >= 0 && result.passes >= options.maxPasses; };

    bool goOn = true;
    double d = std::numeric_limits<double>::infinity();
    if (options.firstPass) {
        // Every output leaf overwrites its component with its expression's value; the declared
        // domains are then cut by those values before the backward sweep carries them down.
        if (mode == recording::operandMoves) evaluatePass<recording::operandMoves>(nodes, n, v, recorder);
        else if (mode == recording::everyStep) evaluatePass<recording::everyStep>(nodes, n, v, recorder);
        else evaluatePass<recording::off>(nodes, n, v, nullptr);
        narrowDeclaredOutputs(outputs, v + l.outputsBase, p.outputCount);
        copyIn(v, l.outputsBase, outputs, p.outputCount);
        backward(0);
        result.revisions += 2 * static_cast<std::int64_t>(n);
        copyOut(v, l.inputsBase, inputs, p.inputCount);
        copyOut(v, l.outputsBase, outputs, p.outputCount);
        // Until the end of the first full sweep the "before" boxes are the boxes on entry, so
        // the first two movements are measured from there.
        d = boxMovement(inputsBefore, inputs, outputsBefore, outputs);
        goOn = report(0, d);
    }
    bool first = !options.firstPass;
    while (goOn && (first || (!inputs.isEmpty() && d > options.tolerance)) && !limitReached()) {
        first = false;
        fullSweep(result.passes + 1);
        ++result.passes;
        copyOut(v, l.inputsBase, inputs, p.inputCount);
        copyOut(v, l.outputsBase, outputs, p.outputCount);
        d = boxMovement(inputsBefore, inputs, outputsBefore, outputs);
        inputsBefore = inputs;
        outputsBefore = outputs;
        goOn = report(result.passes, d);
    }
    result.stoppedEarly = !goOn || (limitReached() && !inputs.isEmpty() && d > options.tolerance);
    result.empty = anyComponentEmpty(inputs, outputs);
    return result;
}

}  // namespace quarvane
