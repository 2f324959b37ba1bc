// The fixpoint loop and its schedules.
#include "engine/schedule.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "interval/projections.h"

namespace quarvane {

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

// Bit for bit the same interval (an empty one whatever its bounds).
inline bool sameInterval(const interval& x, const interval& y) {
    if (x.empty || y.empty) return x.empty == y.empty;
    return x.lo == y.lo && x.hi == y.hi;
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

namespace {

// What makes two nodes equal: their operation and operands (ordered for the commutative
// operations), or for a literal the bits of its constant.
struct nodeKey {
    nodeOp op;
    std::int32_t a, b, exponent;
    std::uint64_t lo, hi;
    bool operator==(const nodeKey&) const = default;
};

struct nodeKeyHash {
    std::size_t operator()(const nodeKey& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.op) * 0x9E3779B97F4A7C15ull;
        for (std::uint64_t x : {static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.a)),
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.b)),
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.exponent)), k.lo,
                                k.hi})
            h = (h ^ x) * 0xBF58476D1CE4E5B9ull + (h >> 29);
        return static_cast<std::size_t>(h);
    }
};

std::uint64_t boundBits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

bool commutative(nodeOp op) {
    return op == nodeOp::sum || op == nodeOp::product || op == nodeOp::maximum || op == nodeOp::minimum;
}

}  // namespace

void contractionProblem::buildShared(worklistDag& w) const {
    const layout& from = sweepLayout;
    const int n = from.nodes;
    // Node k of the sweep's DAG is node shared[k] of the merged one; operands come first in both,
    // so the merged DAG keeps its operands below their users.
    std::vector<std::int32_t> shared(static_cast<std::size_t>(n));
    std::vector<scheduledNode> merged;
    merged.reserve(static_cast<std::size_t>(n));
    const auto isNode = [](const nodeCodeEntry& e, int which) {
        return which == 0 ? e.operands == operandKind::unary || e.operands == operandKind::power ||
                                e.operands == operandKind::binary
                          : e.operands == operandKind::binary || e.operands == operandKind::outputDefinition;
    };
    const auto keyOf = [&](const scheduledNode& nd) {
        nodeKey key{nd.op, nd.a, nd.b, nd.exponent, 0, 0};
        if (nd.op == nodeOp::literal) {
            // Equal constants are one leaf, whatever their literal numbers.
            const interval& c = constantValues[static_cast<std::size_t>(nd.a - from.constantsBase)];
            key.a = key.b = c.empty ? 1 : 0;
            key.lo = c.empty ? 0 : boundBits(c.lo);
            key.hi = c.empty ? 0 : boundBits(c.hi);
        }
        return key;
    };
    // The merged nodes seen so far, by key: an open-addressing table of their numbers, at most
    // half full, whose keys are those of the merged nodes themselves (4 bytes a slot, where a
    // node-based hash map takes some 70 bytes an entry).
    std::size_t capacity = 16;
    while (capacity < 2 * static_cast<std::size_t>(n)) capacity *= 2;
    const std::size_t mask = capacity - 1;
    std::vector<std::int32_t> slots(capacity, -1);
    const nodeKeyHash hash;
    for (int k = 0; k < n; ++k) {
        scheduledNode nd = sweepNodes[static_cast<std::size_t>(k)];
        const nodeCodeEntry& entry = nodeCodeOf(nd.op);
        if (isNode(entry, 0)) nd.a = shared[static_cast<std::size_t>(nd.a)];
        if (isNode(entry, 1)) nd.b = shared[static_cast<std::size_t>(nd.b)];
        else if (isNode(entry, 0)) nd.b = nd.a;
        if (commutative(nd.op) && nd.b < nd.a) std::swap(nd.a, nd.b);
        const nodeKey key = keyOf(nd);
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            const std::int32_t slot = slots[i];
            if (slot < 0) {
                slots[i] = static_cast<std::int32_t>(merged.size());
                shared[static_cast<std::size_t>(k)] = slots[i];
                merged.push_back(nd);
                break;
            }
            if (keyOf(merged[static_cast<std::size_t>(slot)]) == key) {
                shared[static_cast<std::size_t>(k)] = slot;
                break;
            }
        }
    }
    std::vector<std::int32_t>().swap(slots);

    // The same places for constants and components after fewer nodes.
    layout& to = w.places;
    to.nodes = static_cast<int>(merged.size());
    const int shift = from.nodes - to.nodes;
    to.constantsBase = from.constantsBase - shift;
    to.inputsBase = from.inputsBase - shift;
    to.outputsBase = from.outputsBase - shift;
    to.size = from.size - shift;
    for (scheduledNode& nd : merged) {
        const nodeCodeEntry& entry = nodeCodeOf(nd.op);
        if (!isNode(entry, 0)) nd.a -= shift;
        if (!isNode(entry, 0) && !isNode(entry, 1)) nd.b -= shift;
    }
    w.nodes = std::move(merged);

    // The constraints: every node that nothing reads (an output leaf, a restriction) with all the
    // nodes below it, in increasing order; and for every node the constraints it belongs to.
    const auto forEachOperand = [&](const scheduledNode& nd, auto&& f) {
        const nodeCodeEntry& entry = nodeCodeOf(nd.op);
        if (isNode(entry, 0)) f(nd.a);
        if (isNode(entry, 1) && !(isNode(entry, 0) && nd.b == nd.a)) f(nd.b);
    };
    std::vector<unsigned char> read(static_cast<std::size_t>(to.nodes), 0);
    for (const scheduledNode& nd : w.nodes) forEachOperand(nd, [&](std::int32_t j) { read[static_cast<std::size_t>(j)] = 1; });
    std::vector<std::int32_t> stamp(static_cast<std::size_t>(to.nodes), -1);
    std::vector<std::int32_t> stack;
    w.constraintStart.assign(1, 0);
    w.constraintNodes.clear();
    std::vector<std::int32_t> memberships(static_cast<std::size_t>(to.nodes) + 1, 0);
    for (int root = 0; root < to.nodes; ++root) {
        if (read[static_cast<std::size_t>(root)]) continue;
        const nodeOp op = w.nodes[static_cast<std::size_t>(root)].op;
        // An input or literal leaf that nothing reads constrains nothing.
        if (op == nodeOp::input || op == nodeOp::literal) continue;
        const auto c = static_cast<std::int32_t>(w.constraintStart.size() - 1);
        const std::size_t first = w.constraintNodes.size();
        stack.assign(1, root);
        stamp[static_cast<std::size_t>(root)] = c;
        while (!stack.empty()) {
            const std::int32_t k = stack.back();
            stack.pop_back();
            // Literals hold their constant from the start and nothing narrows a point but to
            // empty: no constraint runs them.
            if (w.nodes[static_cast<std::size_t>(k)].op == nodeOp::literal) continue;
            w.constraintNodes.push_back(k);
            ++memberships[static_cast<std::size_t>(k) + 1];
            forEachOperand(w.nodes[static_cast<std::size_t>(k)], [&](std::int32_t j) {
                if (stamp[static_cast<std::size_t>(j)] == c) return;
                stamp[static_cast<std::size_t>(j)] = c;
                stack.push_back(j);
            });
        }
        std::sort(w.constraintNodes.begin() + static_cast<std::ptrdiff_t>(first), w.constraintNodes.end());
        w.constraintStart.push_back(static_cast<std::int32_t>(w.constraintNodes.size()));
    }
    for (int k = 0; k < to.nodes; ++k)
        memberships[static_cast<std::size_t>(k) + 1] += memberships[static_cast<std::size_t>(k)];
    w.leafNodes.clear();
    for (int k = 0; k < to.nodes; ++k) {
        const nodeOp op = w.nodes[static_cast<std::size_t>(k)].op;
        if (op == nodeOp::input || op == nodeOp::literal) w.leafNodes.push_back(k);
    }
    w.nodeConstraintStart = memberships;
    w.nodeConstraints.resize(w.constraintNodes.size());
    std::vector<std::int32_t> fill(memberships.begin(), memberships.end() - 1);
    for (std::size_t c = 0; c + 1 < w.constraintStart.size(); ++c)
        for (std::int32_t i = w.constraintStart[c]; i < w.constraintStart[c + 1]; ++i) {
            const auto k = static_cast<std::size_t>(w.constraintNodes[static_cast<std::size_t>(i)]);
            w.nodeConstraints[static_cast<std::size_t>(fill[k]++)] = static_cast<std::int32_t>(c);
        }

    // The constraints whose nodes are each read at most once within them (x*x reads x twice).
    w.constraintIsTree.assign(w.constraintStart.size() - 1, 1);
    std::vector<std::int32_t> readers(static_cast<std::size_t>(to.nodes), -1);
    for (std::size_t c = 0; c + 1 < w.constraintStart.size(); ++c)
        for (std::int32_t i = w.constraintStart[c]; i < w.constraintStart[c + 1]; ++i) {
            const scheduledNode& nd = w.nodes[static_cast<std::size_t>(w.constraintNodes[static_cast<std::size_t>(i)])];
            const nodeCodeEntry& entry = nodeCodeOf(nd.op);
            if (isNode(entry, 0) && isNode(entry, 1) && nd.a == nd.b) w.constraintIsTree[c] = 0;
            forEachOperand(nd, [&](std::int32_t j) {
                auto& r = readers[static_cast<std::size_t>(j)];
                if (r == static_cast<std::int32_t>(c)) w.constraintIsTree[c] = 0;
                r = static_cast<std::int32_t>(c);
            });
        }

    // A backward step that narrows an operand from the node's value and the operands: binary
    // nodes (each operand from the other) and the functions that are not one to one, whose
    // preimage is cut to the operand's own interval.
    w.backwardReadsOperand.resize(w.nodes.size());
    for (std::size_t k = 0; k < w.nodes.size(); ++k) {
        const nodeOp op = w.nodes[k].op;
        const bool reads = nodeCodeOf(op).operands == operandKind::binary || op == nodeOp::sine ||
                           op == nodeOp::cosine || op == nodeOp::tangent || op == nodeOp::arcTangent ||
                           op == nodeOp::square || op == nodeOp::power || op == nodeOp::absolute ||
                           op == nodeOp::sineCardinal || op == nodeOp::rectangle || op == nodeOp::triangle ||
                           op == nodeOp::heaviside || op == nodeOp::sign || op == nodeOp::ramp ||
                           op == nodeOp::unitStep;
        w.backwardReadsOperand[k] = reads ? 1 : 0;
    }

    // The operand nodes of every node, the node count standing for none.
    w.operandA.assign(w.nodes.size(), to.nodes);
    w.operandB.assign(w.nodes.size(), to.nodes);
    for (std::size_t k = 0; k < w.nodes.size(); ++k) {
        const scheduledNode& nd = w.nodes[k];
        const nodeCodeEntry& entry = nodeCodeOf(nd.op);
        if (isNode(entry, 0)) w.operandA[k] = w.operandB[k] = nd.a;
        if (isNode(entry, 1)) {
            w.operandB[k] = nd.b;
            if (!isNode(entry, 0)) w.operandA[k] = nd.b;
        }
    }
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

namespace {

// True when `now` is narrower than `before` by more than `ratio` of its width: a finite width
// shrinking by that share, an infinite bound turning finite, a finite bound of an unbounded
// interval moving by that share of its size (at least 1), or the interval turning empty.
inline bool movedEnough(const interval& before, const interval& now, double ratio) {
    if (now.empty) return !before.empty;
    if (before.lo == now.lo && before.hi == now.hi) return false;
    const double w = before.hi - before.lo;
    if (w < INTERVAL_INF) return w - (now.hi - now.lo) > ratio * w;
    if (now.lo != before.lo) {
        if (before.lo == -INTERVAL_INF) return true;
        if (now.lo - before.lo > ratio * std::max(1.0, std::fabs(before.lo))) return true;
    }
    if (now.hi != before.hi) {
        if (before.hi == INTERVAL_INF) return true;
        if (before.hi - now.hi > ratio * std::max(1.0, std::fabs(before.hi))) return true;
    }
    return false;
}

}  // namespace

contractionResult contractionWorkspace::worklist(box& inputs, box& outputs, const contractionOptions& options) {
    if (options.recorder != nullptr) return runWorklist<true>(inputs, outputs, options);
    return runWorklist<false>(inputs, outputs, options);
}

template <bool Record>
contractionResult contractionWorkspace::runWorklist(box& inputs, box& outputs, const contractionOptions& options) {
    const contractionProblem& p = *problem;
    const contractionProblem::worklistDag& w = p.worklistTables();
    const contractionProblem::layout& l = w.places;
    const int n = l.nodes;
    const auto m = static_cast<std::int32_t>(w.constraintStart.size()) - 1;
    values_.resize(static_cast<std::size_t>(l.size));
    queue.resize(static_cast<std::size_t>(std::max(m, 1)));
    queued.assign(static_cast<std::size_t>(std::max(m, 1)), 0);
    interval* v = values_.data();
    const scheduledNode* nodes = w.nodes.data();
    const std::int32_t* constraintStart = w.constraintStart.data();
    const std::int32_t* constraintNodes = w.constraintNodes.data();
    const std::int32_t* memberStart = w.nodeConstraintStart.data();
    const std::int32_t* operandA = w.operandA.data();
    const std::int32_t* operandB = w.operandB.data();
    const unsigned char* backwardReadsOperand = w.backwardReadsOperand.data();
    const std::int32_t* members = w.nodeConstraints.data();
    const nodeCodeEntry* registry = nodeCodes().data();
    stepRecorder* recorder = options.recorder;
    const double ratio = options.ratio;
    [[maybe_unused]] const bool operandMoves = recordingOf(recorder) == recording::operandMoves;

    // The first evaluation pass is the forward half of every constraint's first revision, so
    // both ways of starting are the same here: fresh values and every constraint scheduled.
    std::fill(v, v + n, WHOLE_LINE);
    std::copy(p.constantValues.begin(), p.constantValues.end(), v + l.constantsBase);
    copyIn(v, l.inputsBase, inputs, p.inputCount);
    copyIn(v, l.outputsBase, outputs, p.outputCount);
    // Input and literal leaves take their component now; an input leaf runs backward only.
    for (const std::int32_t k : w.leafNodes) v[k] = v[nodes[k].a];
    inputsBefore = inputs;
    outputsBefore = outputs;

    contractionResult result;
    // A first-in first-out ring of constraints, each in it at most once.
    std::size_t head = 0, count = 0;
    const auto schedule = [&](std::int32_t c) {
        if (queued[static_cast<std::size_t>(c)]) return;
        queued[static_cast<std::size_t>(c)] = 1;
        std::size_t tail = head + count;
        if (tail >= static_cast<std::size_t>(m)) tail -= static_cast<std::size_t>(m);
        queue[tail] = c;
        ++count;
    };
    // Every constraint a node belongs to, the one being revised included where a variable occurs
    // in it more than once: such a revision is not its own fixed point, and what it narrowed may
    // narrow more through it.
    // A constraint in which every node is read once is left out while it runs: its revision is
    // its own fixed point, up to rounding.
    std::int32_t revising = -1;
    const unsigned char* isTree = w.constraintIsTree.data();
    const auto scheduleMembers = [&](std::int32_t k) {
        for (std::int32_t i = memberStart[k]; i < memberStart[k + 1]; ++i)
            if (members[i] != revising) schedule(members[i]);
    };
    for (std::int32_t c = 0; c < m; ++c) schedule(c);
    // Every value has a version, raised when it narrows (entry n, "no operand", never moves).
    // A node runs forward when an operand's version moved since it last did, and backward when
    // something above narrowed it, or when an operand moved and its backward step reads the
    // operands (see backwardReadsOperand). Nothing has run yet.
    version.assign(static_cast<std::size_t>(n) + 1, 1);
    version[static_cast<std::size_t>(n)] = 0;
    forwardSeenA.assign(static_cast<std::size_t>(n), 0);
    forwardSeenB.assign(static_cast<std::size_t>(n), 0);
    backwardSeenA.assign(static_cast<std::size_t>(n), 0);
    backwardSeenB.assign(static_cast<std::size_t>(n), 0);
    narrowedAbove.assign(static_cast<std::size_t>(n), 0);
    std::uint32_t* ver = version.data();
    // What the constraints of each shared node or input variable were last scheduled for.
    seen.assign(static_cast<std::size_t>(n), WHOLE_LINE);

    const std::int64_t passSize = std::max<std::int64_t>(2 * static_cast<std::int64_t>(n), 1);
    std::int64_t sincePass = 0;
    bool goOn = true;
    const auto report = [&] {
        copyOut(v, l.inputsBase, inputs, p.inputCount);
        copyOut(v, l.outputsBase, outputs, p.outputCount);
        const double d = boxMovement(inputsBefore, inputs, outputsBefore, outputs);
        inputsBefore = inputs;
        outputsBefore = outputs;
        ++result.passes;
        if (options.observer && !options.observer(passReport{result.passes, d, inputs, outputs})) return false;
        return !(options.maxPasses >= 0 && result.passes >= options.maxPasses);
    };

    bool empty = anyComponentEmpty(inputs, outputs);
    while (!empty && count > 0) {
        const std::int32_t c = queue[head];
        revising = isTree[c] ? c : -1;
        if (++head == static_cast<std::size_t>(m)) head = 0;
        --count;
        queued[static_cast<std::size_t>(c)] = 0;
        const std::int32_t first = constraintStart[c], last = constraintStart[c + 1];
        const std::int64_t pass = result.passes + 1;
        std::int64_t steps = 0;
        // Forward over the constraint's nodes, operands first, where an operand has moved since
        // the node last ran forward.
        for (std::int32_t i = first; i < last; ++i) {
            const std::int32_t k = constraintNodes[i];
            const auto kk = static_cast<std::size_t>(k);
            const std::int32_t oa = operandA[k], ob = operandB[k];
            if (forwardSeenA[kk] == ver[oa] && forwardSeenB[kk] == ver[ob]) continue;
            forwardSeenA[kk] = ver[oa];
            forwardSeenB[kk] = ver[ob];
            const scheduledNode& nd = nodes[k];
            const interval y0 = v[k];
            if constexpr (Record) {
                if (operandMoves) recordedStep<recording::operandMoves>(recorder, pass, k, +1, nd, v, [&] { registry[index(nd.op)].tightForward(v[k], v[nd.a], v[nd.b], nd.exponent); });
                else recordedStep<recording::everyStep>(recorder, pass, k, +1, nd, v, [&] { registry[index(nd.op)].tightForward(v[k], v[nd.a], v[nd.b], nd.exponent); });
            } else {
                registry[index(nd.op)].tightForward(v[k], v[nd.a], v[nd.b], nd.exponent);
            }
            ++steps;
            if (!sameInterval(y0, v[k])) {
                ++ver[k];
                // Other constraints read a shared node without running it forward themselves.
                if (memberStart[k + 1] - memberStart[k] > 1 && movedEnough(seen[kk], v[k], ratio)) {
                    seen[kk] = v[k];
                    scheduleMembers(k);
                }
                // Narrowed by anything but its operands (a leaf's component): the operands may
                // follow.
                if (nd.op == nodeOp::output) narrowedAbove[kk] = 1;
            }
        }
        // Backward, users first, where a node's value has been narrowed from above since it last
        // ran backward (restrictions always). A node shared with other constraints, or an input
        // variable, that narrows enough schedules those constraints.
        for (std::int32_t i = last - 1; i >= first; --i) {
            const std::int32_t k = constraintNodes[i];
            const scheduledNode& nd = nodes[k];
            const auto kk = static_cast<std::size_t>(k);
            const std::int32_t oa = operandA[k], ob = operandB[k];
            const bool operandsMoved = backwardSeenA[kk] != ver[oa] || backwardSeenB[kk] != ver[ob];
            if (!narrowedAbove[kk] && !(operandsMoved && backwardReadsOperand[kk]) && nd.op != nodeOp::boolean &&
                nd.op != nodeOp::integer)
                continue;
            narrowedAbove[kk] = 0;
            const nodeCodeEntry& entry = registry[index(nd.op)];
            const interval a0 = v[nd.a], b0 = v[nd.b];
            if constexpr (Record) {
                if (operandMoves) recordedStep<recording::operandMoves>(recorder, pass, k, -1, nd, v, [&] { entry.tightBackward(v[k], v[nd.a], v[nd.b], nd.exponent); });
                else recordedStep<recording::everyStep>(recorder, pass, k, -1, nd, v, [&] { entry.tightBackward(v[k], v[nd.a], v[nd.b], nd.exponent); });
            } else {
                entry.tightBackward(v[k], v[nd.a], v[nd.b], nd.exponent);
            }
            ++steps;
            if (v[k].empty || v[nd.a].empty || v[nd.b].empty) {
                empty = true;
                break;
            }
            if (nd.op == nodeOp::input) {
                // Measured from the domain its constraints last saw, so that narrowings too
                // small one by one add up.
                if (movedEnough(seen[static_cast<std::size_t>(k)], v[nd.a], ratio)) {
                    seen[static_cast<std::size_t>(k)] = v[nd.a];
                    scheduleMembers(k);
                }
                continue;
            }
            const auto operandMoved = [&](std::int32_t j, const interval& before) {
                if (sameInterval(before, v[j])) return;
                ++ver[j];
                narrowedAbove[static_cast<std::size_t>(j)] = 1;
                if (memberStart[j + 1] - memberStart[j] > 1 && movedEnough(seen[static_cast<std::size_t>(j)], v[j], ratio)) {
                    seen[static_cast<std::size_t>(j)] = v[j];
                    scheduleMembers(j);
                }
            };
            switch (entry.operands) {
            case operandKind::binary:
                operandMoved(nd.a, a0);
                if (nd.b != nd.a) operandMoved(nd.b, b0);
                break;
            case operandKind::unary:
            case operandKind::power: operandMoved(nd.a, a0); break;
            case operandKind::outputDefinition: operandMoved(nd.b, b0); break;
            default: break;
            }
            backwardSeenA[kk] = ver[oa];
            backwardSeenB[kk] = ver[ob];
        }
        result.revisions += steps;
        sincePass += steps;
        if (!empty && sincePass >= passSize) {
            sincePass = 0;
            goOn = report();
            if (!goOn) break;
        }
    }
    if (empty) {
        // An empty value anywhere leaves no solution: the whole box is empty.
        for (interval& x : inputs.items) x = interval();
        for (interval& x : outputs.items) x = interval();
        std::fill(v + l.inputsBase, v + l.size, interval());
    } else if (goOn && (sincePass > 0 || result.passes == 0)) {
        goOn = report();
        // The last report ends the run anyway: only a stop before it counts as early.
        goOn = true;
    }
    copyOut(v, l.inputsBase, inputs, p.inputCount);
    copyOut(v, l.outputsBase, outputs, p.outputCount);
    result.stoppedEarly = !goOn && count > 0;
    result.empty = anyComponentEmpty(inputs, outputs);
    return result;
}

}  // namespace quarvane
