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

// The sum, difference, product and power projections, inline and with the direction fixed at
// compile time: they are most of the nodes of a problem. Each gives bit for bit what
// sumProjection, differenceProjection, productProjection and powerProjection of the interval
// layer give (the engine tests compare them); a point operand stands for a value known to the
// point tolerance.
inline interval widened(const interval& v) { return inflate(v, POINT_TOL); }

// The bounds of a non-empty interval as the two-bound constructor orders them. Used only where
// neither bound can be NaN, so the constructor's NaN guards are left out.
inline interval ordered(double a, double b) {
    interval r;
    r.lo = a < b ? a : b;
    r.hi = a < b ? b : a;
    r.empty = false;
    return r;
}

// intersect(x, y), with the tests in the order that costs least; the result is the same, since
// bounds of non-empty intervals are never NaN and an empty operand defeats the point rule.
inline interval meet(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    if (x.lo == x.hi && y.lo == y.hi && std::fabs(x.lo - y.lo) < POINT_TOL)
        return ordered(std::min(x.lo, y.lo), std::max(x.hi, y.hi));
    if (x.lo > y.hi || y.lo > x.hi) return interval();
    return ordered(std::max(x.lo, y.lo), std::min(x.hi, y.hi));
}

template <int Direction>
inline void sumStep(interval& y, interval& x1, interval& x2) {
    if (!isPoint(x1) && !isPoint(x2)) {
        if constexpr (Direction > 0) {
            y = meet(y, x1 + x2);
        } else {
            x1 = meet(x1, y - x2);
            x2 = meet(x2, y - x1);
        }
    } else if constexpr (Direction > 0) {
        y = meet(y, widened(x1 + x2));
    } else if (!isPoint(x2)) {
        x2 = meet(x2, y - widened(x1));
    } else {
        x1 = meet(x1, y - widened(x2));
    }
}

template <int Direction>
inline void differenceStep(interval& y, interval& x1, interval& x2) {
    if (!isPoint(x1) && !isPoint(x2)) {
        if constexpr (Direction > 0) {
            y = meet(y, x1 - x2);
        } else {
            x1 = meet(x1, y + x2);
            x2 = meet(x2, x1 - y);
        }
    } else if constexpr (Direction > 0) {
        y = meet(y, widened(x1 - x2));
    } else if (isPoint(x2)) {
        x1 = meet(x1, y + widened(x2));
    } else {
        x2 = meet(x2, widened(x1) - y);
    }
}

template <int Direction>
inline void productStep(interval& y, interval& x1, interval& x2) {
    if (isPoint(x1) || isPoint(x2)) {
        if constexpr (Direction > 0) y = meet(y, widened(x1 * x2));
        else if (!isPoint(x2)) x2 = meet(x2, y / widened(x1));
        else x1 = meet(x1, y / widened(x2));
    } else if constexpr (Direction > 0) {
        y = meet(y, x1 * x2);
    } else {
        // The sign split of the backward product stays with the interval layer.
        productProjection(y, x1, x2, -1);
    }
}

// The power projection for exponents n >= 1, with what the direction does not use left out and
// the root of y taken once for both signs; the same result as powerProjection. Other exponents
// go to the interval layer.
template <int Direction>
inline void powerStep(interval& y, interval& x, int n) {
    if (n < 1) {
        powerProjection(y, x, n, Direction);
        return;
    }
    const interval nonNegative(0.0, INTERVAL_INF), nonPositive(-INTERVAL_INF, 0.0);
    const interval base = isPoint(x) ? widened(x) : x;
    interval p = meet(base, nonNegative);
    interval m = meet(base, nonPositive);
    const interval d = isPoint(y) ? widened(y) : y;
    if (p.empty && m.empty) {
        if constexpr (Direction > 0) y = meet(y, interval());
        else x = meet(x, interval());
        return;
    }
    const interval rootOfY = interval_detail::rootWide(d, n);
    interval q, r;
    if (!p.empty) {
        p = meet(p, rootOfY);
        if constexpr (Direction > 0) q = meet(y, interval_detail::powWide(p, n));
    }
    if (!m.empty) {
        m = meet(m, n % 2 != 0 ? rootOfY : -rootOfY);
        if constexpr (Direction > 0) r = meet(y, interval_detail::powWide(m, n));
    }
    if constexpr (Direction > 0) y = meet(y, hull(q, r));
    else x = meet(x, hull(p, m));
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
    constexpr bool forward = Direction > 0;
    switch (nd.code) {
    case 'i': {
        interval& v = inputs[nd.arg1 - 1];
        if constexpr (forward) y = meet(y, v);
        else v = meet(v, y);
        return;
    }
    case 'N':
        // A constant narrows its node and is never narrowed itself.
        if constexpr (forward) y = meet(y, constants[nd.arg1 - 1]);
        return;
    case 'o': {
        interval& v = outputs[nd.arg1 - 1];
        interval& x2 = values[nd.arg2];
        if constexpr (forward) {
            v = meet(v, x2);
            y = meet(y, v);
        } else {
            v = meet(v, y);
            x2 = meet(x2, v);
        }
        return;
    }
    // x1 and x2 may be the same node (x*x after sharing): the projections take that.
    case '+': sumStep<Direction>(y, values[nd.arg1], values[nd.arg2]); return;
    case '-': differenceStep<Direction>(y, values[nd.arg1], values[nd.arg2]); return;
    case '*': productStep<Direction>(y, values[nd.arg1], values[nd.arg2]); return;
    case '/': quotientProjection(y, values[nd.arg1], values[nd.arg2], Direction); return;
    case 'M': maxProjection(y, values[nd.arg1], values[nd.arg2], Direction); return;
    case 'm': minProjection(y, values[nd.arg1], values[nd.arg2], Direction); return;
    case '^': powerStep<Direction>(y, values[nd.arg1], nd.arg2); return;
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
