// The fixpoint loop: the problem and the workspace, which runs the schedules' strategies from
// the table without knowing any of them.
#include "engine/schedule.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "engine/strategies.h"
#include "engine/strategy.h"

namespace quarvane {


// Turns a DAG into a flat table of node steps and hands contractions to one strategy per schedule.
// The problem's constructor checks the nodes first and only then lays out a single index space for
// all values, so that an operand is a plain index. A workspace makes a strategy on first request,
// keeps it for later calls and remembers the last one used, whose values it exposes.
double boxMovement(const box& inputsBefore, const box& inputs, const box& outputsBefore, const box& outputs) {
    return std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
}

contractionProblem::contractionProblem() : derived_(std::make_unique<derivedSlot[]>(schedules().size())) {}

contractionProblem::contractionProblem(const dag& nodes, const box& constants, std::vector<interval> literals)
    : derived_(std::make_unique<derivedSlot[]>(schedules().size())) {
    constantValues = constants.items;
    if (literals.size() == constantValues.size()) literalValues = std::move(literals);
    const auto n = static_cast<std::int64_t>(nodes.size());
    // An operand must come strictly before its user, so index order is also evaluation order and
    // the graph can hold no cycle.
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
    // Summed in 64 bits and checked before the casts below, because places are stored as 32-bit
    // integers.
    const std::int64_t size = n + static_cast<std::int64_t>(constantValues.size()) + inputs + outputs;
    if (size > std::numeric_limits<std::int32_t>::max()) usable_ = false;
    if (!usable_) {
        constantValues.clear();
        return;
    }
    inputCount = static_cast<int>(inputs);
    outputCount = static_cast<int>(outputs);

    // With 5 nodes, 2 constants, 3 inputs and 1 output the bases are 5, 7 and 10 and the size is
    // 11; input component 2 then sits at 7 + 2 - 1 = 8.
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
            // Here a is the output component's place and b the node that defines it; steps with a
            // single operand set both to the same place.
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

const derivedTables& contractionProblem::derived(scheduleKind kind,
                                                std::unique_ptr<derivedTables> (*build)(const contractionProblem&)) const {
    // The enumerator's value is the index, so it must stay below the row count of schedules(),
    // which sized this array.
    derivedSlot& slot = derived_[static_cast<std::size_t>(kind)];
    // Concurrent callers wait for the one build. If it throws, the flag stays unset and the next
    // caller tries again.
    std::call_once(slot.built, [&] { slot.tables = build(*this); });
    return *slot.tables;
}

// Makes a temporary strategy just to ask for its count, so each call pays for that construction.
int contractionProblem::nodeCount(scheduleKind schedule) const {
    return scheduleOf(schedule).make(*this)->nodeCount();
}

int contractionProblem::sharedNodeCount() const { return nodeCount(scheduleKind::worklist); }

// Larger boxes are accepted: with an inputCount of 3, a box of 4 components fits and one of 2 does
// not.
bool contractionProblem::fits(const box& inputs, const box& outputs) const {
    return usable_ && inputs.size() >= inputCount && outputs.size() >= outputCount &&
           inputs.items.size() == static_cast<std::size_t>(inputs.size()) &&
           outputs.items.size() == static_cast<std::size_t>(outputs.size());
}

contractionWorkspace::contractionWorkspace(const contractionProblem& p) : problem(&p) {}

// Defined here because the header only forward-declares contractionStrategy, and destroying the
// owned strategies needs the complete type.
contractionWorkspace::~contractionWorkspace() = default;

contractionStrategy& contractionWorkspace::strategy(scheduleKind kind) {
    // The row's position comes from pointer subtraction, so scheduleOf must return a reference
    // into the schedules() table itself.
    const auto k = static_cast<std::size_t>(&scheduleOf(kind) - schedules().data());
    // Growing the vector moves only the owning pointers, so the address held in last stays valid.
    if (strategies.size() <= k) strategies.resize(schedules().size());
    std::unique_ptr<contractionStrategy>& s = strategies[k];
    if (s == nullptr) s = schedules()[k].make(*problem);
    return *s;
}

contractionResult contractionWorkspace::contract(box& inputs, box& outputs, const contractionOptions& options) {
    contractionStrategy& s = strategy(options.schedule);
    last = &s;
    return s.contract(inputs, outputs, options);
}

// Also redirects values() to this schedule's strategy, even though no contraction has run.
void contractionWorkspace::prepare(scheduleKind schedule) {
    contractionStrategy& s = strategy(schedule);
    last = &s;
    s.prepare();
}

const std::vector<interval>& contractionWorkspace::values() const {
    static const std::vector<interval> none;
    return last != nullptr ? last->values() : none;
}

}  // namespace quarvane
