// The worklist schedule: the DAG with equal nodes merged, its constraints' revision steps, and
// the loop that revises the constraints whose values moved.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/loopparts.h"
#include "engine/outward.h"
#include "engine/problemparts.h"
#include "engine/schedule.h"
#include "engine/strategy.h"
#include "engine/worklistdag.h"
#include "interval/projections.h"

namespace quarvane {

using namespace loop;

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

std::unique_ptr<derivedTables> buildWorklistDag(const contractionProblem& problem) {
    using layout = problemParts::layout;
    auto tables = std::make_unique<worklistDag>();
    worklistDag& w = *tables;
    const layout& from = problemParts::sweepLayout(problem);
    const std::vector<scheduledNode>& sweepNodes = problemParts::sweepNodes(problem);
    const std::vector<interval>& literalValues = problemParts::literalValues(problem);
    const std::vector<interval>& constantValues = problemParts::constantValues(problem);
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
    // The constants as the worklist holds them (enclosures of the numbers written).
    w.literals.clear();
    if (!literalValues.empty()) w.literals = literalValues;
    else
        for (const interval& c : constantValues) w.literals.push_back(outward::literalEnclosure(c));
    const auto literalOf = [&](const scheduledNode& leaf) -> const interval& {
        return w.literals[static_cast<std::size_t>(leaf.a - from.constantsBase)];
    };
    // The operand a node equals whatever its value, or -1: a sum with the constant 0, a
    // difference from it, a product with 1, a first power.
    const auto literalIs = [&](const std::vector<scheduledNode>& m, std::int32_t j, double value) {
        const scheduledNode& leaf = m[static_cast<std::size_t>(j)];
        if (leaf.op != nodeOp::literal) return false;
        const interval& c = literalOf(leaf);
        return !c.empty && c.lo == value && c.hi == value;
    };
    const auto identityOperand = [&](const scheduledNode& nd, const std::vector<scheduledNode>& m) -> std::int32_t {
        switch (nd.op) {
        case nodeOp::sum:
            if (literalIs(m, nd.b, 0.0)) return nd.a;
            if (literalIs(m, nd.a, 0.0)) return nd.b;
            return -1;
        case nodeOp::difference: return literalIs(m, nd.b, 0.0) ? nd.a : -1;
        case nodeOp::product:
            if (literalIs(m, nd.b, 1.0)) return nd.a;
            if (literalIs(m, nd.a, 1.0)) return nd.b;
            return -1;
        case nodeOp::power: return nd.exponent == 1 ? nd.a : -1;
        default: return -1;
        }
    };
    const auto keyOf = [&](const scheduledNode& nd) {
        nodeKey key{nd.op, nd.a, nd.b, nd.exponent, 0, 0};
        if (nd.op == nodeOp::literal) {
            // Equal constants are one leaf, whatever their literal numbers.
            const interval& c = literalOf(nd);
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
        if (entry.commutative && nd.b < nd.a) std::swap(nd.a, nd.b);
        // x + 0, 0 + x, x - 0, x * 1, 1 * x and x^1 are x itself: one node fewer to revise, and
        // none of the rounding a step of them would add.
        if (const std::int32_t same = identityOperand(nd, merged); same >= 0) {
            shared[static_cast<std::size_t>(k)] = same;
            continue;
        }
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
    // A large subexpression that several nodes read (the sum of a thousand cosines every equation
    // reads) is a constraint of its own instead, which its readers read as a leaf: otherwise each
    // reader's revision would run the whole of it, and a narrowing of one of its terms would cost
    // every reader that much.
    const auto forEachOperand = [&](const scheduledNode& nd, auto&& f) {
        const nodeCodeEntry& entry = nodeCodeOf(nd.op);
        if (isNode(entry, 0)) f(nd.a);
        if (isNode(entry, 1) && !(isNode(entry, 0) && nd.b == nd.a)) f(nd.b);
    };
    std::vector<std::int32_t> readers(static_cast<std::size_t>(to.nodes), 0);
    for (const scheduledNode& nd : w.nodes) forEachOperand(nd, [&](std::int32_t j) { ++readers[static_cast<std::size_t>(j)]; });
    // Steps a revision of each node's subexpression runs (capped), and the nodes read as leaves.
    constexpr std::int32_t SHARED_STEPS = 32;
    std::vector<std::int32_t> steps(static_cast<std::size_t>(to.nodes), 0);
    std::vector<unsigned char> ownConstraint(static_cast<std::size_t>(to.nodes), 0);
    for (int k = 0; k < to.nodes; ++k) {
        const scheduledNode& nd = w.nodes[static_cast<std::size_t>(k)];
        if (nd.op == nodeOp::input || nd.op == nodeOp::literal) continue;
        std::int32_t count = 1;
        forEachOperand(nd, [&](std::int32_t j) {
            if (!ownConstraint[static_cast<std::size_t>(j)]) count = std::min(SHARED_STEPS, count + steps[static_cast<std::size_t>(j)]);
        });
        steps[static_cast<std::size_t>(k)] = count;
        ownConstraint[static_cast<std::size_t>(k)] = readers[static_cast<std::size_t>(k)] > 1 && count >= SHARED_STEPS;
    }
    std::vector<std::int32_t> stamp(static_cast<std::size_t>(to.nodes), -1);
    std::vector<std::int32_t> stack;
    // Constraint c's nodes are constraintNodes[constraintStart[c] .. [c + 1]), in increasing order;
    // among them, those of constraints of their own read as leaves (boundary 1).
    std::vector<std::int32_t> constraintStart(1, 0), constraintNodes;
    std::vector<unsigned char> boundary;
    std::vector<std::int32_t> memberships(static_cast<std::size_t>(to.nodes) + 1, 0);
    for (int root = 0; root < to.nodes; ++root) {
        if (readers[static_cast<std::size_t>(root)] > 0 && !ownConstraint[static_cast<std::size_t>(root)]) continue;
        const nodeOp op = w.nodes[static_cast<std::size_t>(root)].op;
        // An input or literal leaf that nothing reads constrains nothing.
        if (op == nodeOp::input || op == nodeOp::literal) continue;
        const auto c = static_cast<std::int32_t>(constraintStart.size() - 1);
        const std::size_t first = constraintNodes.size();
        stack.assign(1, root);
        stamp[static_cast<std::size_t>(root)] = c;
        while (!stack.empty()) {
            const std::int32_t k = stack.back();
            stack.pop_back();
            // Literals hold their constant from the start and nothing narrows a point but to
            // empty: no constraint runs them.
            if (w.nodes[static_cast<std::size_t>(k)].op == nodeOp::literal) continue;
            constraintNodes.push_back(k);
            ++memberships[static_cast<std::size_t>(k) + 1];
            if (k != root && ownConstraint[static_cast<std::size_t>(k)]) continue;
            forEachOperand(w.nodes[static_cast<std::size_t>(k)], [&](std::int32_t j) {
                if (stamp[static_cast<std::size_t>(j)] == c) return;
                stamp[static_cast<std::size_t>(j)] = c;
                stack.push_back(j);
            });
        }
        std::sort(constraintNodes.begin() + static_cast<std::ptrdiff_t>(first), constraintNodes.end());
        for (std::size_t i = first; i < constraintNodes.size(); ++i) {
            const std::int32_t k = constraintNodes[i];
            boundary.push_back(k != root && ownConstraint[static_cast<std::size_t>(k)] ? 1 : 0);
        }
        constraintStart.push_back(static_cast<std::int32_t>(constraintNodes.size()));
    }
    for (int k = 0; k < to.nodes; ++k)
        memberships[static_cast<std::size_t>(k) + 1] += memberships[static_cast<std::size_t>(k)];
    w.leafNodes.clear();
    for (int k = 0; k < to.nodes; ++k) {
        const nodeOp op = w.nodes[static_cast<std::size_t>(k)].op;
        if (op == nodeOp::input || op == nodeOp::literal) w.leafNodes.push_back(k);
    }
    w.nodeConstraintStart = memberships;
    w.nodeConstraints.resize(constraintNodes.size());
    std::vector<std::int32_t> fill(memberships.begin(), memberships.end() - 1);
    for (std::size_t c = 0; c + 1 < constraintStart.size(); ++c)
        for (std::int32_t i = constraintStart[c]; i < constraintStart[c + 1]; ++i) {
            const auto k = static_cast<std::size_t>(constraintNodes[static_cast<std::size_t>(i)]);
            w.nodeConstraints[static_cast<std::size_t>(fill[k]++)] = static_cast<std::int32_t>(c);
        }

    // The constraints whose nodes are each read at most once within them (x*x reads x twice).
    w.constraintIsTree.assign(constraintStart.size() - 1, 1);
    std::vector<std::int32_t> lastReader(static_cast<std::size_t>(to.nodes), -1);
    for (std::size_t c = 0; c + 1 < constraintStart.size(); ++c)
        for (std::int32_t i = constraintStart[c]; i < constraintStart[c + 1]; ++i) {
            if (boundary[static_cast<std::size_t>(i)]) continue;
            const scheduledNode& nd = w.nodes[static_cast<std::size_t>(constraintNodes[static_cast<std::size_t>(i)])];
            const nodeCodeEntry& entry = nodeCodeOf(nd.op);
            if (isNode(entry, 0) && isNode(entry, 1) && nd.a == nd.b) w.constraintIsTree[c] = 0;
            forEachOperand(nd, [&](std::int32_t j) {
                auto& r = lastReader[static_cast<std::size_t>(j)];
                if (r == static_cast<std::int32_t>(c)) w.constraintIsTree[c] = 0;
                r = static_cast<std::int32_t>(c);
            });
        }

    // The revision steps: every node of a constraint but its leaves, whose components and
    // constants the steps read in their place.
    const auto place = [&](std::int32_t j) {
        const nodeOp op = w.nodes[static_cast<std::size_t>(j)].op;
        return op == nodeOp::input || op == nodeOp::literal ? w.nodes[static_cast<std::size_t>(j)].a : j;
    };
    const std::size_t constraints = constraintStart.size() - 1;
    w.stepStart.assign(1, 0);
    w.residualRoot.clear();
    w.steps.clear();
    w.watchStart.assign(1, 0);
    w.watches.clear();
    std::vector<std::int32_t> slotOf(static_cast<std::size_t>(to.nodes), -1);
    w.watchedCount = 0;
    for (std::size_t c = 0; c < constraints; ++c) {
        for (std::int32_t i = constraintStart[c]; i < constraintStart[c + 1]; ++i) {
            const std::int32_t k = constraintNodes[static_cast<std::size_t>(i)];
            const scheduledNode& nd = w.nodes[static_cast<std::size_t>(k)];
            const nodeCodeEntry& entry = nodeCodeOf(nd.op);
            const bool input = nd.op == nodeOp::input;
            // A node of a constraint of its own: a leaf of its readers, whose narrowings by its
            // own forward half are news to them.
            const bool leaf = input || boundary[static_cast<std::size_t>(i)];
            const bool inSeveral = w.nodeConstraintStart[static_cast<std::size_t>(k) + 1] -
                                    w.nodeConstraintStart[static_cast<std::size_t>(k)] > 1;
            if (leaf || inSeveral) {
                std::int32_t& slot = slotOf[static_cast<std::size_t>(k)];
                if (slot < 0) slot = w.watchedCount++;
                w.watches.push_back({place(k), k, slot, !leaf && !ownConstraint[static_cast<std::size_t>(k)],
                                     ownConstraint[static_cast<std::size_t>(k)] != 0});
            }
            if (leaf) continue;
            revisionStep step;
            step.k = k;
            step.op = nd.op;
            step.exponent = nd.exponent;
            step.a = isNode(entry, 0) ? place(nd.a) : nd.a;
            step.b = isNode(entry, 1) ? place(nd.b) : isNode(entry, 0) ? step.a : nd.b;
            if (entry.operands == operandKind::binary &&
                (nd.op == nodeOp::sum || nd.op == nodeOp::difference || nd.op == nodeOp::product)) {
                const auto isConstant = [&](std::int32_t j) { return w.nodes[static_cast<std::size_t>(j)].op == nodeOp::literal; };
                if (isConstant(nd.a) && !isConstant(nd.b)) step.constantOperand = 1;
                else if (isConstant(nd.b) && !isConstant(nd.a)) step.constantOperand = 2;
            }
            w.steps.push_back(step);
        }
        w.stepStart.push_back(static_cast<std::int32_t>(w.steps.size()));
        // Its last two steps a difference of a constant and a node, read by the root alone, and
        // the output leaf it defines.
        const std::size_t count = w.steps.size() - static_cast<std::size_t>(w.stepStart[c]);
        bool residual = false;
        if (count >= 2) {
            const revisionStep& root = w.steps.back();
            const revisionStep& d = w.steps[w.steps.size() - 2];
            residual = root.op == nodeOp::output && root.b == d.k && d.op == nodeOp::difference &&
                       d.constantOperand == 1 &&
                       w.nodeConstraintStart[static_cast<std::size_t>(d.k) + 1] -
                               w.nodeConstraintStart[static_cast<std::size_t>(d.k)] == 1;
        }
        w.residualRoot.push_back(residual ? 1 : 0);
        w.watchStart.push_back(static_cast<std::int32_t>(w.watches.size()));
    }
    return tables;
}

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

// The rounding direction upward while it lives, and what it was again after; `nearest` and
// `upward` switch for callers' code in between. Only this thread's direction changes.
class upwardRounding {
public:
    upwardRounding() : saved(std::fegetround()) { upward(); }
    ~upwardRounding() { nearest(); }
    upwardRounding(const upwardRounding&) = delete;
    upwardRounding& operator=(const upwardRounding&) = delete;
    void upward() { std::fesetround(FE_UPWARD); }
    void nearest() { std::fesetround(saved); }

private:
    int saved;
};

// x = y a part at a time, for a y its step has just stored so: a whole copy would wait for those
// stores to reach the cache before its load could go on.
[[gnu::always_inline]] inline void copyParts(interval& x, const interval& y) {
    const double lo = y.lo, hi = y.hi;
    const bool empty = y.empty;
    x.lo = lo;
    x.hi = hi;
    x.empty = empty;
}

// One step of an unrecorded revision, the rounding direction upward: the outward steps of the
// codes that make up most nodes inlined in their upward forms, every other code through its
// registry entry (valid in any direction). Backward, a constant operand is left alone: leaving
// a value as it is never loses a solution, and the other operand's cut finds what it would.
template <int D, typename Step>
[[gnu::always_inline]] inline void revisionStepOf(const nodeCodeEntry* registry, const Step& s, interval* v) {
    interval& y = v[s.k];
    interval& a = v[s.a];
    interval& b = v[s.b];
    using U = outward::upwardDirection;
    switch (s.op) {
    case nodeOp::sum:
        if constexpr (D < 0) {
            if (s.constantOperand == 1) {
                outward::cutByDifference<U>(b, y, a);
                return;
            }
            if (s.constantOperand == 2) {
                outward::cutByDifference<U>(a, y, b);
                return;
            }
        }
        outward::sum<U, D>(y, a, b);
        return;
    case nodeOp::difference:
        if constexpr (D < 0) {
            if (s.constantOperand == 1) {
                outward::cutByDifference<U>(b, a, y);
                return;
            }
            if (s.constantOperand == 2) {
                outward::cutBySum<U>(a, y, b);
                return;
            }
        }
        outward::difference<U, D>(y, a, b);
        return;
    case nodeOp::product:
        if constexpr (D < 0) {
            if (s.constantOperand == 1) {
                outward::cutByQuotient<U>(b, y, a);
                return;
            }
            if (s.constantOperand == 2) {
                outward::cutByQuotient<U>(a, y, b);
                return;
            }
        }
        outward::product<U, D>(y, a, b);
        return;
    case nodeOp::power:
        if (s.exponent == 2) outward::square<U, D>(y, a);
        else if constexpr (D > 0) registry[index(s.op)].outwardForward(y, a, b, s.exponent);
        else registry[index(s.op)].outwardBackward(y, a, b, s.exponent);
        return;
    case nodeOp::output: outward::definition<D>(y, a, b); return;
    default:
        if constexpr (D > 0) registry[index(s.op)].outwardForward(y, a, b, s.exponent);
        else registry[index(s.op)].outwardBackward(y, a, b, s.exponent);
        return;
    }
}


// copyOut, and whether it changed a bound or the emptiness of a component.
bool copyOutChanged(const interval* values, int base, box& b, int count) {
    bool changed = false;
    for (int k = 0; k < count; ++k) {
        interval& x = b.items[static_cast<std::size_t>(k)];
        const interval& y = values[base + k];
        changed |= (x.lo != y.lo) | (x.hi != y.hi) | (x.empty != y.empty);
        x = y;
    }
    return changed;
}

const worklistDag& tablesOf(const contractionProblem& problem) {
    return static_cast<const worklistDag&>(problem.derived(scheduleKind::worklist, buildWorklistDag));
}

class worklistStrategy final : public contractionStrategy {
public:
    explicit worklistStrategy(const contractionProblem& p) : problem(p) {}
    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override;
    void prepare() override;
    [[nodiscard]] int nodeCount() const override {
        return problem.usable() ? static_cast<int>(tablesOf(problem).nodes.size()) : 0;
    }
    [[nodiscard]] const std::vector<interval>& values() const override { return values_; }

private:
    const contractionProblem& problem;
    std::vector<interval> values_;
    std::vector<std::int32_t> queue;       // the constraints, first in first out
    std::vector<unsigned char> queued;
    std::vector<interval> seen;            // per watched value: what its constraints were told
    std::int64_t stepsSinceClock = 0;      // the stop rule's count, across contractions

    template <int Recording>
    contractionResult run(box& inputs, box& outputs, const contractionOptions& options);
};

void worklistStrategy::prepare() {
    const contractionProblem& p = problem;
    if (!p.usable()) return;
    const worklistDag& w = tablesOf(p);
    values_.resize(static_cast<std::size_t>(w.places.size));
    const auto ring = static_cast<std::size_t>(std::max<std::size_t>(w.stepStart.size() - 1, 1));
    queue.resize(ring);
    queued.resize(ring);
    seen.resize(static_cast<std::size_t>(w.watchedCount));
}

contractionResult worklistStrategy::contract(box& inputs, box& outputs, const contractionOptions& options) {
    if (!problem.fits(inputs, outputs)) return unfitResult(inputs, outputs);
    switch (recordingOf(options.recorder)) {
    case recording::off: return run<static_cast<int>(recording::off)>(inputs, outputs, options);
    case recording::everyStep: return run<static_cast<int>(recording::everyStep)>(inputs, outputs, options);
    case recording::operandMoves: break;
    }
    return run<static_cast<int>(recording::operandMoves)>(inputs, outputs, options);
}

template <int Recording>
contractionResult worklistStrategy::run(box& inputs, box& outputs, const contractionOptions& options) {
    constexpr auto R = static_cast<recording>(Recording);
    const contractionProblem& p = problem;
    const worklistDag& w = tablesOf(p);
    const problemParts::layout& l = w.places;
    const int inputCount = problemParts::inputCount(p), outputCount = problemParts::outputCount(p);
    const int n = l.nodes;
    const auto m = static_cast<std::int32_t>(w.stepStart.size()) - 1;
    values_.resize(static_cast<std::size_t>(l.size));
    interval* v = values_.data();
    const scheduledNode* nodes = w.nodes.data();
    const revisionStep* steps = w.steps.data();
    const std::int32_t* stepStart = w.stepStart.data();
    const watchedValue* watches = w.watches.data();
    const std::int32_t* watchStart = w.watchStart.data();
    const std::int32_t* memberStart = w.nodeConstraintStart.data();
    const std::int32_t* members = w.nodeConstraints.data();
    const unsigned char* isTree = w.constraintIsTree.data();
    const unsigned char* residualRoot = w.residualRoot.data();
    const nodeCodeEntry* registry = nodeCodes().data();
    stepRecorder* recorder = options.recorder;
    const double ratio = options.ratio;
    const double fineRatio = ratio * 1e-4;
    const bool observed = static_cast<bool>(options.observer);
    const bool stoppable = options.stop.active();

    // The first evaluation pass is the forward half of every constraint's first revision, so
    // both ways of starting are the same here: fresh values and every constraint scheduled.
    std::fill(v, v + n, WHOLE_LINE);
    std::copy(w.literals.begin(), w.literals.end(), v + l.constantsBase);
    // The components in, and whether one of either box is empty, in one pass over the boxes.
    const auto copyInFindingEmpty = [](interval* to, const box& b, int count) {
        bool anyEmpty = false;
        for (int k = 0; k < count; ++k) {
            const interval& x = b.items[static_cast<std::size_t>(k)];
            to[k] = x;
            anyEmpty |= x.empty;
        }
        for (std::size_t k = static_cast<std::size_t>(count); k < b.items.size(); ++k) anyEmpty |= b.items[k].empty;
        return anyEmpty;
    };
    const bool emptyOnEntry = copyInFindingEmpty(v + l.inputsBase, inputs, inputCount) |
                              copyInFindingEmpty(v + l.outputsBase, outputs, outputCount);
    // What the constraints of each watched value were last told: its value now.
    seen.resize(static_cast<std::size_t>(w.watchedCount));
    for (std::int32_t i = 0; i < watchStart[m]; ++i) seen[static_cast<std::size_t>(watches[i].slot)] = v[watches[i].place];

    contractionResult result;
    // A first-in first-out ring of constraints, each in it at most once; every one to begin with.
    const auto ring = static_cast<std::size_t>(std::max(m, 1));
    queue.resize(ring);
    queued.assign(ring, 1);
    for (std::int32_t c = 0; c < m; ++c) queue[static_cast<std::size_t>(c)] = c;
    std::size_t head = 0, count = static_cast<std::size_t>(m);
    const auto schedule = [&](std::int32_t c) {
        if (queued[static_cast<std::size_t>(c)]) return;
        queued[static_cast<std::size_t>(c)] = 1;
        std::size_t tail = head + count;
        if (tail >= ring) tail -= ring;
        queue[tail] = c;
        ++count;
    };

    const std::int64_t passSize = std::max<std::int64_t>(2 * static_cast<std::int64_t>(n), 1);
    std::int64_t sincePass = 0;
    bool goOn = true;
    bool moved = false;   // a report saw a bound move (the boxes then hold what it saw)
    // The stop rule, then the observer, at each report.
    const auto report = [&](std::int64_t stepsDone) {
        ++result.passes;
        if (stoppable && stopNow(options.stop, stepsDone, stepsSinceClock)) {
            result.interrupted = true;
            return false;
        }
        if (observed) {
            // The boxes still hold what the previous report (or the caller) saw.
            // boxMovement's measure, from the values.
            const double d = std::max(distance(outputs, v + l.outputsBase, outputCount),
                                      distance(inputs, v + l.inputsBase, inputCount));
            moved |= d != 0;
            copyOut(v, l.inputsBase, inputs, inputCount);
            copyOut(v, l.outputsBase, outputs, outputCount);
            if (!options.observer(passReport{result.passes, d, inputs, outputs})) return false;
        }
        return !(options.maxPasses >= 0 && result.passes >= options.maxPasses);
    };

    bool empty = emptyOnEntry;
    // Unrecorded revisions round upward (see revisionStepOf); observers and recorders run their
    // code in the caller's rounding direction.
    std::optional<upwardRounding> rounding;
    if constexpr (R == recording::off) rounding.emplace();
    while (!empty && count > 0) {
        const std::int32_t c = queue[head];
        if (++head == ring) head = 0;
        --count;
        queued[static_cast<std::size_t>(c)] = 0;
        const revisionStep* first = steps + stepStart[c];
        const revisionStep* last = steps + stepStart[c + 1];
        [[maybe_unused]] const std::int64_t pass = result.passes + 1;
        // HC4: forward over the constraint's nodes, operands first, then backward, users first.
        // A value turned empty anywhere leaves no solution.
        bool turnedEmpty = false;
        // An output leaf at the root runs both halves at once: its variable and its defining
        // node cut to each other, which is what its forward step and then its backward step do.
        // A root defined by a constant less a node that only it reads (an equation's residual)
        // runs that node's halves with it, from registers.
        const revisionStep* turn = last;
        bool residual = false;
        if constexpr (R == recording::off) {
            residual = residualRoot[c] != 0;
            if (residual) turn = last - 2;
            else if (first != last && last[-1].op == nodeOp::output) turn = last - 1;
        }
        for (const revisionStep* s = first; s != turn; ++s) {
            if constexpr (R == recording::off) {
                revisionStepOf<+1>(registry, *s, v);
            } else {
                recordedStep<R>(recorder, pass, s->k, +1, s->node(), v, [&] {
                    registry[index(s->op)].outwardForward(v[s->k], v[s->a], v[s->b], s->exponent);
                });
            }
            turnedEmpty |= v[s->k].empty;
        }
        // What the forward half narrowed in a node other constraints read came from its
        // operands, whose narrowing those constraints have heard of: only what the backward half
        // narrows there is news to them.
        for (std::int32_t i = watchStart[c]; i < watchStart[c + 1]; ++i)
            if (watches[i].computed) copyParts(seen[static_cast<std::size_t>(watches[i].slot)], v[watches[i].place]);
        if (residual && !turnedEmpty) {
            const revisionStep& d = turn[0];
            const interval& constant = v[d.a];
            interval& e = v[d.b];
            using U = outward::upwardDirection;
            interval u = v[d.k];
            outward::cutByDifference<U>(u, constant, e);
            interval cut = v[turn[1].a];
            outward::meet(cut, u);
            v[turn[1].a] = cut;
            v[turn[1].k] = cut;
            outward::meet(u, cut);
            v[d.k] = u;
            outward::cutByDifference<U>(e, constant, u);
            turnedEmpty = cut.empty | e.empty;
        } else if (turn != last && !turnedEmpty) {
            // From registers: a value just stored a part at a time is not read back whole.
            interval cut = v[turn->a];
            outward::meet(cut, v[turn->b]);
            v[turn->a] = cut;
            v[turn->k] = cut;
            interval& definition = v[turn->b];
            outward::meet(definition, cut);
            turnedEmpty = cut.empty | definition.empty;
        }
        if (!turnedEmpty) {
            for (const revisionStep* s = turn; s != first;) {
                --s;
                if constexpr (R == recording::off) {
                    revisionStepOf<-1>(registry, *s, v);
                } else {
                    recordedStep<R>(recorder, pass, s->k, -1, s->node(), v, [&] {
                        registry[index(s->op)].outwardBackward(v[s->k], v[s->a], v[s->b], s->exponent);
                    });
                }
                turnedEmpty |= v[s->a].empty | v[s->b].empty;
            }
        }
        const auto stepsDone = 2 * static_cast<std::int64_t>(last - first);
        result.revisions += stepsDone;
        sincePass += stepsDone;
        if (turnedEmpty) {
            empty = true;
            break;
        }
        // The values other constraints read that narrowed enough since they were last told (the
        // domains of input variables measured from the last telling, so that narrowings too
        // small one by one add up) schedule those constraints, and this one before them where a
        // variable occurs in it more than once: such a revision is not its own fixed point, and
        // coming first it narrows more before the others read its values. A constraint in which
        // every node is read once is its own fixed point, up to rounding.
        const auto movedSinceTold = [&](std::int32_t i) {
            return movedEnough(seen[static_cast<std::size_t>(watches[i].slot)], v[watches[i].place],
                               watches[i].fine ? fineRatio : ratio);
        };
        if (!isTree[c])
            for (std::int32_t i = watchStart[c]; i < watchStart[c + 1]; ++i)
                if (movedSinceTold(i)) {
                    schedule(c);
                    break;
                }
        for (std::int32_t i = watchStart[c]; i < watchStart[c + 1]; ++i) {
            if (!movedSinceTold(i)) continue;
            const watchedValue& watched = watches[i];
            copyParts(seen[static_cast<std::size_t>(watched.slot)], v[watched.place]);
            for (std::int32_t j = memberStart[watched.node]; j < memberStart[watched.node + 1]; ++j)
                if (members[j] != c) schedule(members[j]);
        }
        if (sincePass >= passSize) {
            const std::int64_t passSteps = sincePass;
            sincePass = 0;
            if (rounding) rounding->nearest();
            goOn = report(passSteps);
            if (rounding) rounding->upward();
            if (!goOn) break;
        }
    }
    rounding.reset();
    if (empty) {
        // An empty value anywhere leaves no solution: the whole box is empty.
        for (interval& x : inputs.items) x = interval();
        for (interval& x : outputs.items) x = interval();
        std::fill(v + l.inputsBase, v + l.size, interval());
    } else if (goOn && (sincePass > 0 || result.passes == 0)) {
        // The last report ends the run anyway: only a stop before it counts as early. A stop
        // that falls on it still marks the run interrupted, as it would one pass earlier.
        report(sincePass);
        goOn = true;
    }
    // The leaves hold what their components and constants hold.
    for (const std::int32_t k : w.leafNodes) v[k] = v[nodes[k].a];
    moved |= copyOutChanged(v, l.inputsBase, inputs, inputCount);
    moved |= copyOutChanged(v, l.outputsBase, outputs, outputCount);
    result.stoppedEarly = !goOn && count > 0;
    // Every step that empties a value says so: the boxes hold an empty component exactly then.
    result.empty = empty;
    result.outcome = empty ? narrowing::empty : moved ? narrowing::narrowed : narrowing::unchanged;
    return result;
}

}  // namespace

std::unique_ptr<contractionStrategy> makeWorklistStrategy(const contractionProblem& problem) {
    return std::make_unique<worklistStrategy>(problem);
}

}  // namespace quarvane
