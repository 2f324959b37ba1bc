// Evaluation and projection of one DAG node, and the sweeps over all nodes.
#include "engine/nodeeval.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "interval/elementary.h"
#include "interval/projections.h"

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

// Codes whose arg2 is a second operand node.
bool isBinary(char code) {
    switch (code) {
    case '+': case '-': case '*': case '/': case 'M': case 'm': return true;
    default: return false;
    }
}

// The body of evaluateNode, on raw storage so that the first pass is one tight loop.
inline void evaluateOne(const nodedag& nd, interval* values, interval& y, const box& constants,
                        box& inputs, box& outputs) {
    switch (nd.code) {
    case 'i': y = inputs.item(nd.arg1); return;
    case 'N': y = constants.item(nd.arg1); return;
    case 'o': {
        interval& v = outputs.item(nd.arg1);
        v = values[nd.arg2];
        y = v;
        return;
    }
    default: break;
    }
    interval& x1 = values[nd.arg1];
    switch (nd.code) {
    case '+': y = x1 + values[nd.arg2]; return;
    case '-': y = x1 - values[nd.arg2]; return;
    case '*': y = x1 * values[nd.arg2]; return;
    case '/': y = x1 / values[nd.arg2]; return;
    case 'M': y = max(x1, values[nd.arg2]); return;
    case 'm': y = min(x1, values[nd.arg2]); return;
    case '_': y = -x1; return;
    case '2': y = sqr(x1); return;
    case 'R': y = sqrt(x1); return;
    case 'B': y = abs(x1); return;
    case 'E': y = exp(x1); return;
    case 'L': y = log(x1); return;
    case 'S': y = sin(x1); return;
    case 'C': y = cos(x1); return;
    case 'T': y = tan(x1); return;
    case '^': y = pow(x1, nd.arg2); return;
    case 'b': case 'z': restrictDomain(nd.code, x1); return;
    default:
        // Every other function: its image is the forward projection from the whole line.
        y = WHOLE_LINE;
        unaryProjection(nd.code, y, x1, +1);
        return;
    }
}

// The body of projectNode for one direction, fixed at compile time so that the sweeps carry no
// test of it. Box components are read through raw pointers (component k at [k - 1]), taken once
// per sweep.
template <int Direction>
inline void projectOne(const nodedag& nd, interval* values, interval& y, const interval* constants,
                       interval* inputs, interval* outputs) {
    switch (nd.code) {
    case 'i': variableProjection<Direction>(y, inputs[nd.arg1 - 1]); return;
    case 'N':
        // A constant narrows its node and is never narrowed itself.
        if constexpr (Direction > 0) y = intersect(y, constants[nd.arg1 - 1]);
        return;
    case 'o': definitionProjection<Direction>(y, outputs[nd.arg1 - 1], values[nd.arg2]); return;
    // x1 and x2 may be the same node (x*x after sharing): the projections take that.
    case '+': sumProjection<Direction>(y, values[nd.arg1], values[nd.arg2]); return;
    case '-': differenceProjection<Direction>(y, values[nd.arg1], values[nd.arg2]); return;
    case '*': productProjection<Direction>(y, values[nd.arg1], values[nd.arg2]); return;
    case '/': quotientProjection(y, values[nd.arg1], values[nd.arg2], Direction); return;
    case 'M': maxProjection(y, values[nd.arg1], values[nd.arg2], Direction); return;
    case 'm': minProjection(y, values[nd.arg1], values[nd.arg2], Direction); return;
    case '^': powerProjection<Direction>(y, values[nd.arg1], nd.arg2); return;
    case '2': squareProjection(y, values[nd.arg1], Direction); return;
    case 'S': sineProjection(y, values[nd.arg1], Direction); return;
    case 'C': cosineProjection(y, values[nd.arg1], Direction); return;
    case 'b': case 'z': restrictDomain(nd.code, values[nd.arg1]); return;
    default: unaryProjection(nd.code, y, values[nd.arg1], Direction); return;
    }
}

// The three box bases of a sweep.
struct boxBases {
    const interval* constants;
    interval* inputs;
    interval* outputs;
    explicit boxBases(sweepData& data)
        : constants(data.constants.items.data()), inputs(data.inputs.items.data()),
          outputs(data.outputs.items.data()) {}
};

}  // namespace

void evaluateNode(sweepData& data, int node) {
    interval* values = data.values.data();
    evaluateOne(data.nodes[static_cast<std::size_t>(node)], values, values[node], data.constants,
                data.inputs, data.outputs);
}

void projectNode(sweepData& data, int node, int direction) {
    interval* values = data.values.data();
    const nodedag& nd = data.nodes[static_cast<std::size_t>(node)];
    const boxBases b(data);
    if (direction > 0)
        projectOne<+1>(nd, values, values[node], b.constants, b.inputs, b.outputs);
    else
        projectOne<-1>(nd, values, values[node], b.constants, b.inputs, b.outputs);
}

void firstPassSweep(sweepData& data) {
    const nodedag* nodes = data.nodes.data();
    interval* values = data.values.data();
    const std::size_t n = data.nodes.size();
    for (std::size_t k = 0; k < n; ++k)
        evaluateOne(nodes[k], values, values[k], data.constants, data.inputs, data.outputs);
}

void forwardSweep(sweepData& data) {
    const nodedag* nodes = data.nodes.data();
    interval* values = data.values.data();
    const boxBases b(data);
    const std::size_t n = data.nodes.size();
    for (std::size_t k = 0; k < n; ++k)
        projectOne<+1>(nodes[k], values, values[k], b.constants, b.inputs, b.outputs);
}

void backwardSweep(sweepData& data) {
    const nodedag* nodes = data.nodes.data();
    interval* values = data.values.data();
    const boxBases b(data);
    for (std::size_t k = data.nodes.size(); k-- > 0;)
        projectOne<-1>(nodes[k], values, values[k], b.constants, b.inputs, b.outputs);
}

void fullSweep(sweepData& data) {
    forwardSweep(data);
    backwardSweep(data);
}

dagExtent measureDag(const dag& nodes) {
    dagExtent extent;
    const auto isOperand = [](std::int32_t operand, std::size_t user) {
        return operand >= 0 && static_cast<std::size_t>(operand) < user;
    };
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const nodedag& nd = nodes[k];
        bool ok = true;
        switch (nd.code) {
        case 'i':
            ok = nd.arg1 >= 1;
            if (nd.arg1 > extent.inputs) extent.inputs = nd.arg1;
            break;
        case 'N':
            ok = nd.arg1 >= 1;
            if (nd.arg1 > extent.constants) extent.constants = nd.arg1;
            break;
        case 'o':
            ok = nd.arg1 >= 1 && isOperand(nd.arg2, k);
            if (nd.arg1 > extent.outputs) extent.outputs = nd.arg1;
            break;
        default:
            ok = isOperand(nd.arg1, k) && (!isBinary(nd.code) || isOperand(nd.arg2, k));
            break;
        }
        if (!ok) extent.wellFormed = false;
    }
    return extent;
}

bool dagFits(const dagExtent& extent, const sweepData& data) {
    return extent.wellFormed && data.values.size() == data.nodes.size() &&
           extent.constants <= data.constants.size() && extent.inputs <= data.inputs.size() &&
           extent.outputs <= data.outputs.size() &&
           data.constants.items.size() == static_cast<std::size_t>(data.constants.size()) &&
           data.inputs.items.size() == static_cast<std::size_t>(data.inputs.size()) &&
           data.outputs.items.size() == static_cast<std::size_t>(data.outputs.size());
}
