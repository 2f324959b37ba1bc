// Contractions of the parts of a DAG that some of its constraints reach.
#include "explain/subsets.h"

#include <algorithm>
#include <utility>

#include "engine/nodecodes.h"
#include "engine/schedule.h"

namespace quarvane {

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
                           const box& inputBox, const box& outputBox, double eps,
                           std::function<bool(const passReport&)> passObserver)
    : nodes(dagNodes), constants(constantBox), constraints(list), inputs(inputBox),
      outputs(outputBox), tolerance(eps), observer(std::move(passObserver)), kinds(dagNodes.size()) {
    for (std::size_t k = 0; k < nodes.size(); ++k) kinds[k] = operandsOf(nodes[k].code);
}

namespace {

// Finds the first step that leaves an empty interval in its node or in a place it writes.
class emptinessWatch final : public stepRecorder {
public:
    emptinessWatch(const dag& part, int inputsBase, int outputsBase) : places(part.size()) {
        for (std::size_t k = 0; k < part.size(); ++k) {
            const nodedag& nd = part[k];
            std::pair<std::int32_t, std::int32_t>& p = places[k];
            switch (operandsOf(nd.code)) {
            case operandKind::inputComponent: p = {inputsBase + nd.arg1 - 1, -1}; break;
            case operandKind::outputDefinition: p = {outputsBase + nd.arg1 - 1, nd.arg2}; break;
            case operandKind::constantComponent: p = {-1, -1}; break;
            case operandKind::unary:
            case operandKind::power: p = {nd.arg1, -1}; break;
            case operandKind::binary: p = {nd.arg1, nd.arg2}; break;
            }
        }
    }
    void beforeStep(std::int64_t, int, int, const interval*) override {}
    void afterStep(std::int64_t, int node, int, const interval* values) override {
        if (first >= 0) return;
        const auto& p = places[static_cast<std::size_t>(node)];
        if (values[node].empty || (p.first >= 0 && values[p.first].empty) ||
            (p.second >= 0 && values[p.second].empty))
            first = node;
    }
    int first = -1;

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
};

}  // namespace

bool subsetTester::empty(const std::vector<int>& active) {
    ++count;
    buildPart(active);
    const contractionProblem problem(part, constants);
    contractionWorkspace workspace(problem);
    contractionOptions options;
    options.tolerance = tolerance;
    options.observer = observer;
    return workspace.contract(partInputs, partOutputs, options).empty;
}

bool subsetTester::empty(const std::vector<int>& active, int& firstEmptied) {
    ++count;
    buildPart(active);
    // The values hold the nodes, the constants, the input components the part names, then the
    // output components.
    int inputsNamed = 0;
    for (const nodedag& nd : part)
        if (nd.code == nodeCode::INPUT) inputsNamed = std::max(inputsNamed, nd.arg1);
    const int inputsBase = static_cast<int>(part.size()) + constants.size();
    emptinessWatch watch(part, inputsBase, inputsBase + inputsNamed);
    const contractionProblem problem(part, constants);
    contractionWorkspace workspace(problem);
    contractionOptions options;
    options.tolerance = tolerance;
    options.observer = observer;
    options.recorder = &watch;
    const bool result = workspace.contract(partInputs, partOutputs, options).empty;
    firstEmptied = -1;
    if (watch.first >= 0) {
        const int from = origin[static_cast<std::size_t>(watch.first)];
        if (from >= 0) firstEmptied = constraints.ownerOf[static_cast<std::size_t>(from)];
    }
    return result;
}

void subsetTester::buildPart(const std::vector<int>& active) {
    const std::size_t n = nodes.size();
    activeEntry.assign(constraints.entries.size(), 0);
    needed.assign(n, 0);
    for (const int e : active) {
        if (e < 0 || static_cast<std::size_t>(e) >= activeEntry.size()) continue;
        activeEntry[static_cast<std::size_t>(e)] = 1;
        for (const int root : constraints.entries[static_cast<std::size_t>(e)].roots)
            needed[static_cast<std::size_t>(root)] = 1;
    }
    const auto ownerActive = [&](std::size_t k) {
        const int owner = k < constraints.ownerOf.size() ? constraints.ownerOf[k] : -1;
        return owner >= 0 && activeEntry[static_cast<std::size_t>(owner)] != 0;
    };

    // Users come after their operands, so one pass from the end finds every node the active
    // roots reach. An output leaf whose constraint is left out stays a variable for its users
    // but loses its definition: it gets a free leaf in place of its defining node.
    int freeLeaves = 0;
    for (std::size_t k = n; k-- > 0;) {
        if (needed[k] == 0) continue;
        const nodedag& nd = nodes[k];
        switch (kinds[k]) {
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

    // Only the box components the part names go into its boxes, renumbered in order of first
    // use. Free leaves come first, each on an input component of its own with the whole line
    // as domain, so that two cut definitions are not tied together through one leaf.
    part.clear();
    partInputs.items.clear();
    partOutputs.items.clear();
    inputMap.assign(static_cast<std::size_t>(inputs.size()) + 1, 0);
    outputMap.assign(static_cast<std::size_t>(outputs.size()) + 1, 0);
    for (int f = 0; f < freeLeaves; ++f) {
        part.push_back(nodedag{nodeCode::INPUT, f + 1, -1});
        partInputs.items.push_back(WHOLE_LINE);
    }
    const auto component = [](std::vector<int>& map, box& into, const box& from, std::int32_t k) {
        int& mapped = map[static_cast<std::size_t>(k)];
        if (mapped == 0) {
            into.items.push_back(from.item(k));
            mapped = static_cast<int>(into.items.size());
        }
        return mapped;
    };
    renumbered.assign(n, -1);
    origin.assign(static_cast<std::size_t>(freeLeaves), -1);
    int nextFree = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (needed[k] == 0) continue;
        nodedag nd = nodes[k];
        const auto map = [&](std::int32_t operand) { return renumbered[static_cast<std::size_t>(operand)]; };
        switch (kinds[k]) {
        case operandKind::inputComponent: nd.arg1 = component(inputMap, partInputs, inputs, nd.arg1); break;
        case operandKind::constantComponent: break;
        case operandKind::outputDefinition:
            nd.arg1 = component(outputMap, partOutputs, outputs, nd.arg1);
            nd.arg2 = ownerActive(k) ? map(nd.arg2) : nextFree++;
            break;
        case operandKind::unary:
        case operandKind::power: nd.arg1 = map(nd.arg1); break;
        case operandKind::binary:
            nd.arg1 = map(nd.arg1);
            nd.arg2 = map(nd.arg2);
            break;
        }
        renumbered[k] = static_cast<int>(part.size());
        part.push_back(nd);
        origin.push_back(static_cast<int>(k));
    }
    partInputs.dim = static_cast<int>(partInputs.items.size());
    partOutputs.dim = static_cast<int>(partOutputs.items.size());
}

}  // namespace quarvane
