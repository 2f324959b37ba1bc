// The fixpoint loop and its schedules.
#include "engine/schedule.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

inline std::size_t index(nodeOp op) { return static_cast<std::size_t>(op); }

// Box components in and out of the values: component k of a box of a leaf's kind is at
// base + k - 1. Only the components the DAG names are there; the others stay in the boxes.
void copyIn(interval* values, int base, const box& b, int count) {
    std::copy(b.items.begin(), b.items.begin() + count, values + base);
}
void copyOut(const interval* values, int base, box& b, int count) {
    std::copy(values + base, values + base + count, b.items.begin());
}

// True when a component of either box is empty; a box without components does not count.
bool anyComponentEmpty(const box& inputs, const box& outputs) {
    const auto empty = [](const interval& x) { return x.empty; };
    return std::any_of(inputs.items.begin(), inputs.items.end(), empty) ||
           std::any_of(outputs.items.begin(), outputs.items.end(), empty);
}

template <bool Record>
void evaluatePass(const scheduledNode* nodes, int n, interval* v, stepRecorder* recorder) {
    const nodeCodeEntry* registry = nodeCodes().data();
    for (int k = 0; k < n; ++k) {
        const scheduledNode& nd = nodes[k];
        if constexpr (Record) recorder->beforeStep(0, k, 0, v);
        registry[index(nd.op)].evaluate(v[k], v[nd.a], v[nd.b], nd.exponent);
        if constexpr (Record) recorder->afterStep(0, k, 0, v);
    }
}

template <bool Record>
void forwardPass(const scheduledNode* nodes, int n, interval* v, std::int64_t pass, stepRecorder* recorder) {
    const nodeCodeEntry* registry = nodeCodes().data();
    for (int k = 0; k < n; ++k) {
        const scheduledNode& nd = nodes[k];
        if constexpr (Record) recorder->beforeStep(pass, k, +1, v);
        registry[index(nd.op)].forward(v[k], v[nd.a], v[nd.b], nd.exponent);
        if constexpr (Record) recorder->afterStep(pass, k, +1, v);
    }
}

template <bool Record>
void backwardPass(const scheduledNode* nodes, int n, interval* v, std::int64_t pass, stepRecorder* recorder) {
    const nodeCodeEntry* registry = nodeCodes().data();
    for (int k = n - 1; k >= 0; --k) {
        const scheduledNode& nd = nodes[k];
        if constexpr (Record) recorder->beforeStep(pass, k, -1, v);
        registry[index(nd.op)].backward(v[k], v[nd.a], v[nd.b], nd.exponent);
        if constexpr (Record) recorder->afterStep(pass, k, -1, v);
    }
}

// The output box after the first pass: each declared domain cut by the first-pass value of its
// expression, and every component empty as soon as one is (or as soon as either box is empty).
void narrowDeclaredOutputs(box& outputs, const box& declared, const interval* firstValues, int count) {
    bool empty = declared.isEmpty();
    for (int k = 0; k < outputs.dim && !empty; ++k) {
        const interval& value = k < count ? firstValues[k] : declared.items[static_cast<std::size_t>(k)];
        if (value.empty) empty = true;
    }
    for (int k = 0; k < outputs.dim && !empty; ++k) {
        const auto i = static_cast<std::size_t>(k);
        outputs.items[i] = k < count ? intersect(declared.items[i], firstValues[k]) : declared.items[i];
        if (outputs.items[i].empty) empty = true;
    }
    if (empty)
        for (interval& x : outputs.items) x = interval();
}

}  // namespace

double boxMovement(const box& inputsBefore, const box& inputs, const box& outputsBefore, const box& outputs) {
    return std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
}

contractionProblem::contractionProblem(const dag& nodes, const box& constants) {
    constantValues = constants.items;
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
    buildShared();
}

bool contractionProblem::fits(const box& inputs, const box& outputs) const {
    return usable_ && inputs.size() >= inputCount && outputs.size() >= outputCount &&
           inputs.items.size() == static_cast<std::size_t>(inputs.size()) &&
           outputs.items.size() == static_cast<std::size_t>(outputs.size());
}

void contractionProblem::buildShared() {
    // Filled in by the worklist's construction; until then it runs the sweep's DAG.
    sharedNodes = sweepNodes;
    sharedLayout = sweepLayout;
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
    const auto fullSweep = [&](std::int64_t pass) {
        if (recorder != nullptr) {
            forwardPass<true>(nodes, n, v, pass, recorder);
            backwardPass<true>(nodes, n, v, pass, recorder);
        } else {
            forwardPass<false>(nodes, n, v, pass, nullptr);
            backwardPass<false>(nodes, n, v, pass, nullptr);
        }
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
        declaredOutputs = outputs;
        if (recorder != nullptr) evaluatePass<true>(nodes, n, v, recorder);
        else evaluatePass<false>(nodes, n, v, nullptr);
        narrowDeclaredOutputs(outputs, declaredOutputs, v + l.outputsBase, p.outputCount);
        copyIn(v, l.outputsBase, outputs, p.outputCount);
        if (recorder != nullptr) backwardPass<true>(nodes, n, v, 0, recorder);
        else backwardPass<false>(nodes, n, v, 0, nullptr);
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

contractionResult contractionWorkspace::worklist(box& inputs, box& outputs, const contractionOptions& options) {
    contractionOptions sweepOptions = options;
    sweepOptions.schedule = scheduleKind::sweep;
    return sweep(inputs, outputs, sweepOptions);
}
