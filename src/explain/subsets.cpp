// Contractions of parts of a DAG: the fixed-point loop and the constraint subsets.
#include "explain/subsets.h"

#include <algorithm>

#include "engine/nodeeval.h"

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

bool hasEmptyComponent(const box& b) {
    return std::any_of(b.items.begin(), b.items.end(), [](const interval& x) { return x.empty; });
}

// Codes whose arg2 is a second operand node.
bool isBinary(char code) {
    switch (code) {
    case '+': case '-': case '*': case '/': case 'M': case 'm': return true;
    default: return false;
    }
}

}  // namespace

std::int64_t contractDag(const dag& nodes, const box& constants, box& inputs, box& outputs,
                         double tolerance) {
    std::vector<interval> values(nodes.size(), WHOLE_LINE);
    box inputsBefore = inputs;
    box outputsBefore = outputs;
    box firstValues = outputs;
    std::int64_t sweeps = 0;
    sweepData first{nodes, constants, inputs, values, firstValues};
    if (!dagFits(measureDag(nodes), first)) return 0;
    firstPassSweep(first);
    outputs = intersect(outputs, firstValues);
    sweepData data{nodes, constants, inputs, values, outputs};
    backwardSweep(data);
    double d = std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
    while (!inputs.isEmpty() && d > tolerance) {
        fullSweep(data);
        ++sweeps;
        d = std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
        inputsBefore = inputs;
        outputsBefore = outputs;
    }
    return sweeps;
}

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
        switch (nd.code) {
        case 'i': case 'N': break;
        case 'o':
            if (ownerActive(k)) needed[static_cast<std::size_t>(nd.arg2)] = 1;
            else ++freeLeaves;
            break;
        default:
            needed[static_cast<std::size_t>(nd.arg1)] = 1;
            if (isBinary(nd.code)) needed[static_cast<std::size_t>(nd.arg2)] = 1;
            break;
        }
    }

    // Free leaves first, each on an input component of its own with the whole line as domain,
    // so that two cut definitions are not tied together through one leaf.
    part.clear();
    partInputs = inputs;
    const int firstFree = inputs.size() + 1;
    for (int f = 0; f < freeLeaves; ++f) {
        part.push_back(nodedag{'i', firstFree + f, -1});
        partInputs.items.push_back(WHOLE_LINE);
    }
    partInputs.dim = static_cast<int>(partInputs.items.size());
    renumbered.assign(n, -1);
    int nextFree = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (needed[k] == 0) continue;
        nodedag nd = nodes[k];
        const auto map = [&](std::int32_t operand) { return renumbered[static_cast<std::size_t>(operand)]; };
        switch (nd.code) {
        case 'i': case 'N': break;
        case 'o': nd.arg2 = ownerActive(k) ? map(nd.arg2) : nextFree++; break;
        default:
            nd.arg1 = map(nd.arg1);
            if (isBinary(nd.code)) nd.arg2 = map(nd.arg2);
            break;
        }
        renumbered[k] = static_cast<int>(part.size());
        part.push_back(nd);
    }
    partOutputs = outputs;
    contractDag(part, constants, partInputs, partOutputs, tolerance);
    return boxesEmpty(partInputs, partOutputs);
}
