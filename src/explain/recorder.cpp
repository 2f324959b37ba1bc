// The bound-cause recorder and the recorded fixed-point loop.
#include "explain/recorder.h"

#include <algorithm>

#include "engine/nodeeval.h"

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

bool isBinary(char code) {
    switch (code) {
    case '+': case '-': case '*': case '/': case 'M': case 'm': return true;
    default: return false;
    }
}

}  // namespace

boundRecorder::boundRecorder(const dag& dagNodes, const constraintList& constraints, int inputCount)
    : nodes(dagNodes), bounds(static_cast<std::size_t>(std::max(inputCount, 0))) {
    cause.resize(nodes.size());
    for (std::size_t k = 0; k < nodes.size() && k < constraints.ownerOf.size(); ++k) {
        const int owner = constraints.ownerOf[k];
        cause[k] = nodeCause{owner, owner, owner};
    }
}

void boundRecorder::moved(std::size_t operand, const interval& before, const interval& after, int by) {
    if (after.empty) {
        if (before.empty) return;
        cause[operand] = nodeCause{by, by, by};
        return;
    }
    const bool lower = after.lo != before.lo;
    const bool upper = after.hi != before.hi;
    if (!lower && !upper) return;
    nodeCause& c = cause[operand];
    c.latest = by;
    if (lower) c.lower = by;
    if (upper) c.upper = by;
}

void boundRecorder::before(int k, int direction, const std::vector<interval>& values, const box& inputs) {
    const nodedag& nd = nodes[static_cast<std::size_t>(k)];
    switch (nd.code) {
    case 'i':
        if (direction < 0 && nd.arg1 >= 1 && nd.arg1 <= inputs.size()) saved1 = inputs.item(nd.arg1);
        return;
    case 'N': return;
    case 'o':
        if (direction < 0) saved2 = values[static_cast<std::size_t>(nd.arg2)];
        return;
    case 'b': case 'z':
        saved1 = values[static_cast<std::size_t>(nd.arg1)];
        return;
    default:
        if (direction > 0) return;
        saved1 = values[static_cast<std::size_t>(nd.arg1)];
        if (isBinary(nd.code)) saved2 = values[static_cast<std::size_t>(nd.arg2)];
        return;
    }
}

void boundRecorder::after(int k, int direction, const std::vector<interval>& values, const box& inputs) {
    const nodedag& nd = nodes[static_cast<std::size_t>(k)];
    const nodeCause& own = cause[static_cast<std::size_t>(k)];
    const int by = own.latest;
    switch (nd.code) {
    case 'i': {
        if (direction > 0 || nd.arg1 < 1 || nd.arg1 > inputs.size()) return;
        const interval& now = inputs.item(nd.arg1);
        componentCauses& c = bounds[static_cast<std::size_t>(nd.arg1 - 1)];
        if (now.empty) {
            if (saved1.empty) return;
            c.lower = c.upper = boundCause{by, current};
            return;
        }
        if (now.lo != saved1.lo) c.lower = boundCause{own.lower, current};
        if (now.hi != saved1.hi) c.upper = boundCause{own.upper, current};
        return;
    }
    case 'N': return;
    case 'o':
        if (direction < 0)
            moved(static_cast<std::size_t>(nd.arg2), saved2, values[static_cast<std::size_t>(nd.arg2)], by);
        return;
    case 'b': case 'z':
        moved(static_cast<std::size_t>(nd.arg1), saved1, values[static_cast<std::size_t>(nd.arg1)], by);
        return;
    default:
        if (direction > 0) return;
        moved(static_cast<std::size_t>(nd.arg1), saved1, values[static_cast<std::size_t>(nd.arg1)], by);
        if (isBinary(nd.code))
            moved(static_cast<std::size_t>(nd.arg2), saved2, values[static_cast<std::size_t>(nd.arg2)], by);
        return;
    }
}

namespace {

void recordedFirstPass(sweepData& data, boundRecorder& recorder) {
    const int n = static_cast<int>(data.nodes.size());
    for (int k = 0; k < n; ++k) {
        recorder.before(k, +1, data.values, data.inputs);
        evaluateNode(data, k);
        recorder.after(k, +1, data.values, data.inputs);
    }
}

void recordedSweep(sweepData& data, boundRecorder& recorder, int direction) {
    const int n = static_cast<int>(data.nodes.size());
    for (int i = 0; i < n; ++i) {
        const int k = direction > 0 ? i : n - 1 - i;
        recorder.before(k, direction, data.values, data.inputs);
        projectNode(data, k, direction);
        recorder.after(k, direction, data.values, data.inputs);
    }
}

}  // namespace

std::int64_t contractRecorded(const dag& nodes, const box& constants, box& inputs, box& outputs,
                              double tolerance, boundRecorder& recorder) {
    std::vector<interval> values(nodes.size(), WHOLE_LINE);
    box inputsBefore = inputs;
    box outputsBefore = outputs;
    box firstValues = outputs;
    std::int64_t sweeps = 0;
    sweepData first{nodes, constants, inputs, values, firstValues};
    if (!dagFits(measureDag(nodes), first)) return 0;
    recorder.startPass(1);
    recordedFirstPass(first, recorder);
    outputs = intersect(outputs, firstValues);
    sweepData data{nodes, constants, inputs, values, outputs};
    recordedSweep(data, recorder, -1);
    double d = std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
    while (!inputs.isEmpty() && d > tolerance) {
        ++sweeps;
        recorder.startPass(static_cast<int>(std::min<std::int64_t>(sweeps + 1, 2000000000)));
        recordedSweep(data, recorder, +1);
        recordedSweep(data, recorder, -1);
        d = std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
        inputsBefore = inputs;
        outputsBefore = outputs;
    }
    return sweeps;
}
