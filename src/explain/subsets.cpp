// Contractions of the parts of a DAG that some of its constraints reach.
#include "explain/subsets.h"

#include <algorithm>

#include "engine/nodecodes.h"
#include "engine/schedule.h"

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

bool hasEmptyComponent(const box& b) {
    return std::any_of(b.items.begin(), b.items.end(), [](const interval& x) { return x.empty; });
}

// The registry's kind of operands of a code; a constant leaf for a code it does not know (the
// problem built from such a DAG is not usable and changes nothing).
operandKind operandsOf(char code) {
    const nodeCodeEntry* entry = findNodeCode(code);
    return entry != nullptr ? entry->operands : operandKind::constantComponent;
}

}  // namespace

bool boxesEmpty(const box& inputs, const box& outputs) {
    return hasEmptyComponent(inputs) || hasEmptyComponent(outputs);
}

subsetTester::subsetTester(const dag& dagNodes, const box& constantBox, const constraintList& list,
                           const box& inputBox, const box& outputBox, double eps)
    : nodes(dagNodes), constants(constantBox), constraints(list), inputs(inputBox),
      outputs(outputBox), tolerance(eps) {}

bool subsetTester::empty(const std::vector<int>& active) {
    ++count;
    const std::size_t n = nodes.size();
    activeEntry.assign(constraints.entries.size(), 0);
    for (const int e : active)
        if (e >= 0 && static_cast<std::size_t>(e) < activeEntry.size()) activeEntry[static_cast<std::size_t>(e)] = 1;
    const auto ownerActive = [&](std::size_t k) {
        const int owner = k < constraints.ownerOf.size() ? constraints.ownerOf[k] : -1;
        return owner >= 0 && activeEntry[static_cast<std::size_t>(owner)] != 0;
    };

    // Users come after their operands, so one pass from the end finds every node the active
    // roots reach. An output leaf whose constraint is left out stays a variable for its users
    // but loses its definition: it gets a free leaf in place of its defining node.
    needed.assign(n, 0);
    int freeLeaves = 0;
    for (std::size_t k = n; k-- > 0;) {
        const nodedag& nd = nodes[k];
        if (isRoot(nd) && ownerActive(k)) needed[k] = 1;
        if (needed[k] == 0) continue;
        switch (operandsOf(nd.code)) {
        case operandKind::inputComponent:
        case operandKind::constantComponent: break;
        case operandKind::outputDefinition:
            if (ownerActive(k)) needed[static_cast<std::size_t>(nd.arg2)] = 1;
            else ++freeLeaves;
            break;
        case operandKind::unary:
        case operandKind::power: needed[static_cast<std::size_t>(nd.arg1)] = 1; break;
        case operandKind::binary:
            needed[static_cast<std::size_t>(nd.arg1)] = 1;
            needed[static_cast<std::size_t>(nd.arg2)] = 1;
            break;
        }
    }

    // Free leaves first, each on an input component of its own with the whole line as domain,
    // so that two cut definitions are not tied together through one leaf.
    part.clear();
    partInputs = inputs;
    const int firstFree = inputs.size() + 1;
    for (int f = 0; f < freeLeaves; ++f) {
        part.push_back(nodedag{nodeCode::INPUT, firstFree + f, -1});
        partInputs.items.push_back(WHOLE_LINE);
    }
    partInputs.dim = static_cast<int>(partInputs.items.size());
    renumbered.assign(n, -1);
    int nextFree = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (needed[k] == 0) continue;
        nodedag nd = nodes[k];
        const auto map = [&](std::int32_t operand) { return renumbered[static_cast<std::size_t>(operand)]; };
        switch (operandsOf(nd.code)) {
        case operandKind::inputComponent:
        case operandKind::constantComponent: break;
        case operandKind::outputDefinition: nd.arg2 = ownerActive(k) ? map(nd.arg2) : nextFree++; break;
        case operandKind::unary:
        case operandKind::power: nd.arg1 = map(nd.arg1); break;
        case operandKind::binary:
            nd.arg1 = map(nd.arg1);
            nd.arg2 = map(nd.arg2);
            break;
        }
        renumbered[k] = static_cast<int>(part.size());
        part.push_back(nd);
    }
    partOutputs = outputs;
    const contractionProblem problem(part, constants);
    contractionWorkspace workspace(problem);
    contractionOptions options;
    options.tolerance = tolerance;
    return workspace.contract(partInputs, partOutputs, options).empty;
}
