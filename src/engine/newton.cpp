// Interval Newton on the equations of a compiled problem (newton.h).
#include "engine/newton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/functionsteps.h"
#include "engine/nodecodes.h"
#include "engine/outward.h"

namespace quarvane {

namespace {

using P = outward::anyDirection;
// Entry and exit value of the arithmetic below: a result that cannot be bounded becomes the whole
// line, which the finite() tests then reject.
constexpr double INF = INTERVAL_INF;
const interval WHOLE(-INF, INF);
const interval ZERO(0.0);

// True only for a non-empty interval with two finite bounds. The derivative code uses it as its
// gate: an overflow, a quotient by an interval holding 0 or an empty value all fail here.
bool finite(const interval& x) { return !x.empty && std::isfinite(x.lo) && std::isfinite(x.hi); }
// Strict on both sides, so [0, 1] does not exclude 0. Every division whose result must stay
// bounded relies on this.
bool excludesZero(const interval& x) { return !x.empty && (x.lo > 0 || x.hi < 0); }
bool isZero(const interval& x) { return !x.empty && x.lo == 0.0 && x.hi == 0.0; }

// Sum with the lower bound rounded down and the upper one up, so the result holds every x + y. An
// empty operand makes the result empty.
interval add(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    // 0 + y is y exactly: gradients start at 0 and take their first term unwidened.
    if (isZero(x)) return y;
    if (isZero(y)) return x;
    interval r;
    // A default interval is empty, so the flag has to be cleared before the bounds mean anything.
    r.empty = false;
    r.lo = P::addDown(x.lo, y.lo);
    r.hi = P::addUp(x.hi, y.hi);
    return r;
}
// The bounds cross over: the least difference takes the largest y. [1, 2] - [0, 5] gives [-4, 2].
// The operands are treated as independent, so sub(x, x) is not 0 for a wide x; partialsOf handles
// equal operands itself for that reason.
interval sub(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    if (isZero(y)) return x;
    interval r;
    r.empty = false;
    r.lo = P::subDown(x.lo, y.hi);
    r.hi = P::subUp(x.hi, y.lo);
    return r;
}
// Starts from the whole line and lets cutByProduct narrow it to the product's enclosure. Empty
// operands are answered first, since r itself starts non-empty.
interval mul(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    interval r = WHOLE;
    outward::cutByProduct<P>(r, x, y);
    return r;
}
// Nothing (the whole line) when y holds 0.
interval div(const interval& x, const interval& y) {
    interval r = WHOLE;
    outward::cutByQuotient<P>(r, x, y);
    return r;
}
// Squares one value rather than multiplying two independent ones: [-2, 3] gives about [0, 9],
// where mul(x, x) would give [-6, 9]. The argument is a copy because the outward step takes its
// operand by mutable reference.
interval sqr(interval x) {
    interval r = WHOLE;
    outward::square<P, +1>(r, x);
    return r;
}
// a * x for a double a (exact).
interval scale(double a, const interval& x) {
    if (x.empty) return x;
    // Answered before the products, because 0 times an infinite bound would be NaN.
    if (a == 0.0) return ZERO;
    interval r;
    r.empty = false;
    // Both bounds are multiplied in both roundings, and min and max pick the right ends for either
    // sign of a. With a = -2 and x = [1, 3] the candidates are -2 and -6, giving [-6, -2].
    const double p = P::mulDown(a, x.lo), q = P::mulDown(a, x.hi);
    const double s = P::mulUp(a, x.lo), t = P::mulUp(a, x.hi);
    r.lo = std::min(p, q);
    r.hi = std::max(s, t);
    return r;
}
// s += a * x for a double a and non-empty s and x, in one pass over the bounds.
void addScaled(interval& s, double a, const interval& x) {
    // Leaves s untouched and also avoids 0 times infinity. Beyond this point the sign of a decides
    // which bound of x feeds which bound of s: for a = -2 and x = [1, 3] the lower sum takes -6
    // and the upper one -2.
    if (a == 0.0) return;
    const double lo = a > 0 ? P::mulDown(a, x.lo) : P::mulDown(a, x.hi);
    const double hi = a > 0 ? P::mulUp(a, x.hi) : P::mulUp(a, x.lo);
    s.lo = P::addDown(s.lo, lo);
    s.hi = P::addUp(s.hi, hi);
}
interval negate(const interval& x) { return x.empty ? x : interval(-x.hi, -x.lo); }

// Empties every component, not only the one that failed, so that a caller sees the box as empty
// whichever component it looks at.
void makeEmpty(box& b) {
    for (interval& x : b.items) x = interval();
}

// Touching a bound does not count: the image [0, 0.5] is not strictly inside [0, 1]. The
// uniqueness proof in step() rests on this strictness.
bool strictlyInside(double lo, double hi, const interval& x) { return lo > x.lo && hi < x.hi; }

// The coefficients of a node's derivative in its operands: dy = ca da + cb db. A kind says when a
// coefficient is exactly 1 or -1, so that the gradient is copied rather than multiplied.
enum class coef : std::uint8_t { none, one, minusOne, value };
// ca and cb are read only when the matching kind is coef::value. A kind left at none contributes
// nothing to the gradient, and differentiable = false makes derivativePass give up on the whole
// box.
struct partials {
    coef a = coef::none, b = coef::none;
    interval ca, cb;
    bool differentiable = true;
};

partials declined() {
    partials p;
    p.differentiable = false;
    return p;
}
// Coefficient for a one-operand node. An empty or unbounded c marks the node as not
// differentiable, so callers may pass the result of a division that met 0 without testing it
// first.
partials unaryOf(const interval& c) {
    partials p;
    p.a = coef::value;
    p.ca = c;
    if (!finite(c)) p.differentiable = false;
    return p;
}
partials unaryConstant(coef c) {
    partials p;
    p.a = c;
    return p;
}

// Derivative of a piecewise function of one operand on a (the box's operand values): it is
// differentiable only where a keeps strictly away from every break.
partials piecewisePartials(nodeOp op, const interval& a) {
    // The operand is finite here: derivativePass has already checked every node the equations
    // read, operands before their users. The comparisons are strict because a box that only
    // touches a break still holds a point without a derivative.
    switch (op) {
    case nodeOp::heaviside:
    case nodeOp::unitStep:
    case nodeOp::sign:
        if (a.lo > 0 || a.hi < 0) return unaryConstant(coef::none);
        return declined();
    case nodeOp::ramp:   // max(x, 0)
        if (a.lo > 0) return unaryConstant(coef::one);
        if (a.hi < 0) return unaryConstant(coef::none);
        return declined();
    case nodeOp::rectangle:   // 1 on [0, 0.5), 0 beyond; the operand is taken non-negative
        // A negative operand is declined as well as one that reaches 0 or 0.5: [0.1, 0.4] has
        // derivative 0, [0.4, 0.6] is declined.
        if (a.lo > 0 && (a.hi < 0.5 || a.lo > 0.5)) return unaryConstant(coef::none);
        return declined();
    case nodeOp::triangle:   // 1 - 2|x| on [-0.5, 0.5], 0 elsewhere
        if (a.hi < -0.5 || a.lo > 0.5) return unaryConstant(coef::none);
        if (a.lo > -0.5 && a.hi < 0) return unaryOf(interval(2.0));
        if (a.lo > 0 && a.hi < 0.5) return unaryOf(interval(-2.0));
        return declined();
    case nodeOp::sineCardinal: {
        // (x cos x - sin x) / x^2 away from 0.
        if (!excludesZero(a)) return declined();
        // The outward steps narrow their first argument, so c and s start as the whole line, and
        // they take the operand by mutable reference, so they work on the copy x.
        interval c = WHOLE, s = WHOLE;
        interval x = a;
        outward::steps::cosine<+1>(c, x, x, 0);
        outward::steps::sine<+1>(s, x, x, 0);
        return unaryOf(div(sub(mul(a, c), s), sqr(a)));
    }
    default: return declined();
    }
}

// The partial derivatives of node value y over operand values a and b.
partials partialsOf(nodeOp op, const interval& y, const interval& a, const interval& b, int exponent, bool same) {
    // `same` tells that both operands are one node. The two partials are otherwise formed from
    // independent intervals, which would be needlessly wide, or would make a test fail, where the
    // operands move together.
    switch (op) {
    case nodeOp::input:
    case nodeOp::output:
    case nodeOp::literal: return unaryConstant(coef::one);
    // a + a needs no special case: derivativePass adds the same gradient twice, which gives 2 da.
    case nodeOp::sum: {
        partials p;
        p.a = p.b = coef::one;
        return p;
    }
    case nodeOp::difference: {
        if (same) return unaryConstant(coef::none);   // a - a is 0
        partials p;
        p.a = coef::one;
        p.b = coef::minusOne;
        return p;
    }
    case nodeOp::product: {
        partials p;
        p.a = p.b = coef::value;
        p.ca = b;
        p.cb = a;
        p.differentiable = finite(a) && finite(b);
        return p;
    }
    case nodeOp::quotient: {
        if (!excludesZero(b)) return declined();
        if (same) return unaryConstant(coef::none);   // a / a is 1
        partials p;
        p.a = p.b = coef::value;
        // The second coefficient is -a / b^2 written as -(y / b), reusing the node's value. For a
        // = 6 and b = 2, y is 3 and the coefficients are 0.5 and -1.5.
        p.ca = div(interval(1.0), b);
        p.cb = negate(div(y, b));
        p.differentiable = finite(p.ca) && finite(p.cb);
        return p;
    }
    case nodeOp::maximum:
    case nodeOp::minimum: {
        if (same) return unaryConstant(coef::one);
        // One operand must lie entirely above the other. If the two overlap or touch, the box may
        // hold the kink where the choice changes sides, and the node is declined.
        const bool aAbove = a.lo > b.hi, bAbove = b.lo > a.hi;
        if (!aAbove && !bAbove) return declined();
        partials p;
        // Maximum takes the upper operand, minimum the lower one. For a = [3, 4] and b = [1, 2],
        // aAbove is true: maximum selects a, minimum selects b. The operand not taken keeps kind
        // none.
        const bool takeA = (op == nodeOp::maximum) == aAbove;
        (takeA ? p.a : p.b) = coef::one;
        return p;
    }
    case nodeOp::power: {
        if (exponent == 0) return unaryConstant(coef::none);
        if (exponent == 1) return unaryConstant(coef::one);
        // INT_MIN is refused because exponent - 1 below would overflow. A negative exponent has a
        // pole at 0, so its operand must exclude 0.
        if (exponent == INT_MIN || (exponent < 0 && !excludesZero(a))) return declined();
        // n a^(n-1): for exponent 3 on a = [1, 2] the power step gives about [1, 4] and the
        // scaling about [3, 12].
        interval x = a, q = WHOLE;
        outward::steps::integerPower<+1>(q, x, exponent - 1);
        return unaryOf(scale(static_cast<double>(exponent), q));
    }
    case nodeOp::negation: return unaryConstant(coef::minusOne);
    case nodeOp::sine: {
        interval x = a, c = WHOLE;
        outward::steps::cosine<+1>(c, x, x, 0);
        return unaryOf(c);
    }
    case nodeOp::cosine: {
        interval x = a, s = WHOLE;
        outward::steps::sine<+1>(s, x, x, 0);
        return unaryOf(negate(s));
    }
    case nodeOp::tangent:
        if (!finite(y)) return declined();
        // tan' = 1 + tan^2, taken from the node's value y, so the operand is not evaluated again.
        return unaryOf(add(interval(1.0), sqr(y)));
    case nodeOp::arcTangent: return unaryOf(div(interval(1.0), add(interval(1.0), sqr(a))));
    case nodeOp::exponential: return unaryOf(y);
    case nodeOp::logarithm:
        // Written as a negated comparison so that a NaN bound is declined too. A lower bound of 0
        // is declined because 1 / a has no bound there.
        if (!(a.lo > 0)) return declined();
        return unaryOf(div(interval(1.0), a));
    case nodeOp::squareRoot:
        // Both the operand and its rounded root must be above 0, since the derivative 1 / (2 y)
        // divides by the root.
        if (!(a.lo > 0) || !(y.lo > 0)) return declined();
        return unaryOf(div(interval(1.0), scale(2.0, y)));
    case nodeOp::square: return unaryOf(scale(2.0, a));
    case nodeOp::absolute:
        if (a.lo > 0) return unaryConstant(coef::one);
        if (a.hi < 0) return unaryConstant(coef::minusOne);
        return declined();
    case nodeOp::sineCardinal:
    case nodeOp::heaviside:
    case nodeOp::sign:
    case nodeOp::ramp:
    case nodeOp::rectangle:
    case nodeOp::unitStep:
    case nodeOp::triangle: return piecewisePartials(op, a);
    // Functions of an interval's bounds, and restrictions: not functions of a real variable.
    case nodeOp::constant:
    case nodeOp::centre:
    case nodeOp::lowerBound:
    case nodeOp::upperBound:
    case nodeOp::boolean:
    case nodeOp::integer: return declined();
    // 1 / sqrt(1 - a^2) for the arc sine, its negation for the arc cosine, inside (-1, 1).
    case nodeOp::arcSine:
    case nodeOp::arcCosine: {
        // The ends are excluded because the slope grows without bound at -1 and 1. Close to an end
        // the rounded q may still reach 0; the division then gives the whole line and unaryOf
        // declines it.
        if (!(a.lo > -1.0 && a.hi < 1.0)) return declined();
        interval r = WHOLE, q = sub(interval(1.0), sqr(a));
        outward::steps::squareRoot<+1>(r, q, q, 0);
        const interval d = div(interval(1.0), r);
        return unaryOf(op == nodeOp::arcSine ? d : negate(d));
    }
    case nodeOp::hyperbolicSine: {
        interval x = a, c = WHOLE;
        functionsteps::outward_hyperbolicCosine<+1>(c, x, x, 0);
        return unaryOf(c);
    }
    case nodeOp::hyperbolicCosine: {
        interval x = a, s = WHOLE;
        functionsteps::outward_hyperbolicSine<+1>(s, x, x, 0);
        return unaryOf(s);
    }
    case nodeOp::hyperbolicTangent: return unaryOf(sub(interval(1.0), sqr(y)));
    case nodeOp::areaSine: {
        interval r = WHOLE, q = add(interval(1.0), sqr(a));
        outward::steps::squareRoot<+1>(r, q, q, 0);
        return unaryOf(div(interval(1.0), r));
    }
    case nodeOp::areaCosine: {
        if (!(a.lo > 1.0)) return declined();
        // a > 1 makes a^2 - 1 positive, but outward rounding can bring its lower bound back to 0,
        // so the root is tested again before the division.
        interval r = WHOLE, q = sub(sqr(a), interval(1.0));
        outward::steps::squareRoot<+1>(r, q, q, 0);
        if (!excludesZero(r)) return declined();
        return unaryOf(div(interval(1.0), r));
    }
    case nodeOp::areaTangent: {
        if (!(a.lo > -1.0 && a.hi < 1.0)) return declined();
        const interval q = sub(interval(1.0), sqr(a));
        if (!excludesZero(q)) return declined();
        return unaryOf(div(interval(1.0), q));
    }
    case nodeOp::decimalLogarithm: {
        if (!(a.lo > 0)) return declined();
        // ln 10 between two doubles.
        const interval ln10(2.3025850929940455, 2.302585092994046);
        // d log10(a) = 1 / (a ln 10). The constant is an interval because ln 10 is not a double;
        // using one rounded value would lose the enclosure.
        return unaryOf(div(interval(1.0), mul(a, ln10)));
    }
    case nodeOp::cubeRoot:
        if (!excludesZero(y)) return declined();
        return unaryOf(div(interval(1.0), scale(3.0, sqr(y))));
    case nodeOp::oddRoot:
        // d x^(1/n) = 1 / (n y^(n-1)), away from 0.
        if (!excludesZero(y) || exponent < 3) return declined();
        {
            // Works from the value y, not the operand: for the cube root of 8, y is 2 and the
            // derivative 1 / (3 * 4) = 1/12.
            interval v = y, q = WHOLE;
            outward::steps::integerPower<+1>(q, v, exponent - 1);
            return unaryOf(div(interval(1.0), scale(static_cast<double>(exponent), q)));
        }
    case nodeOp::realPower: {
        // d(a^b) = b a^(b-1) da + a^b ln a db, for a > 0.
        if (!(a.lo > 0) || same) return declined();
        // b a^(b-1) is computed as b y / a, reusing the node's value. For a = 2 and b = 3, y is 8
        // and the first coefficient 12; the second is 8 ln 2.
        interval x = a, l = WHOLE;
        outward::steps::logarithm<+1>(l, x, x, 0);
        partials p;
        p.a = p.b = coef::value;
        p.ca = div(mul(b, y), a);
        p.cb = mul(y, l);
        p.differentiable = finite(p.ca) && finite(p.cb);
        return p;
    }
    case nodeOp::arcTangent2: {
        // d atan2(a, b) = (b da - a db) / (a^2 + b^2), away from the origin.
        const interval r = add(sqr(a), sqr(b));
        // With a = b = 1 as separate nodes, r is 2 and the coefficients are 0.5 and -0.5. One node
        // used for both operands is declined rather than simplified.
        if (!excludesZero(r) || same) return declined();
        partials p;
        p.a = p.b = coef::value;
        p.ca = div(b, r);
        p.cb = negate(div(a, r));
        p.differentiable = finite(p.ca) && finite(p.cb);
        return p;
    }
    }
    // Reached by operation values that no case handles; declining means that no proof is attempted
    // through such a node.
    return declined();
}

// These operations depend on the bounds of an interval, not on a real number in it, so Newton's
// mean value argument does not apply. The constructor rejects equations that reach one;
// inequalities may still use them.
bool readsIntervalItself(nodeOp op) {
    return op == nodeOp::constant || op == nodeOp::centre || op == nodeOp::lowerBound || op == nodeOp::upperBound;
}

// True when the node's function is defined on all of its operand values (the paver's inner test
// reads the same registry property).
bool definedOn(const nodeCodeEntry& entry, const nodedag& nd, const interval& y, const interval& a,
               const interval& b) {
    // A non-empty value is not enough. The square root of [-1, 4] has the value [0, 2], yet the
    // function is undefined on part of the operand, so the operand's own range is tested below.
    if (y.empty) return false;
    switch (entry.defined) {
    case definedWhere::everywhere:
        // The registry has one entry for all powers; only a negative exponent has a point, 0,
        // where the power is undefined.
        if (entry.op == nodeOp::power && nd.arg2 < 0) return excludesZero(a);
        return true;
    case definedWhere::leaf: return true;
    case definedWhere::operandNonNegative: return !a.empty && a.lo >= 0;
    case definedWhere::operandPositive: return !a.empty && a.lo > 0;
    case definedWhere::divisorNonZero: return excludesZero(b);
    case definedWhere::finiteImage: return finite(y);
    case definedWhere::operandInUnit: return !a.empty && a.lo >= -1.0 && a.hi <= 1.0;
    case definedWhere::operandInOpenUnit: return !a.empty && a.lo > -1.0 && a.hi < 1.0;
    case definedWhere::operandAtLeastOne: return !a.empty && a.lo >= 1.0;
    // One coordinate away from 0 over the whole box is enough: a = [-1, 1] with b = [1, 2] cannot
    // meet the origin.
    case definedWhere::notOrigin: return excludesZero(a) || excludesZero(b);
    // An operation without a stated domain counts as undefined, which withholds a proof instead of
    // granting one.
    case definedWhere::unset:
    case definedWhere::never: return false;
    }
    return false;
}

std::string componentText(int k) { return "input component " + std::to_string(k); }

}  // namespace

const char* newtonOutcomeName(newtonOutcome outcome) {
    switch (outcome) {
    case newtonOutcome::empty: return "empty";
    case newtonOutcome::unchanged: return "unchanged";
    case newtonOutcome::narrowed: return "narrowed";
    case newtonOutcome::proven: return "proven";
    case newtonOutcome::undecided: return "undecided";
    }
    return "unchanged";
}

// Checks the problem in stages and returns at the first one that fails, with the reason in
// whyNot_. Later stages index by what earlier ones have established, so their order matters: node
// numbers and components are validated first, then equations and variables are collected, and only
// then are the gradient tables built.
newtonProblem::newtonProblem(const dag& dagNodes, const box& constants, std::vector<interval> literalValues,
                             const box& inputs, const box& outputs, std::vector<int> bisected)
    : nodes(dagNodes), initial(inputs), inputDim(inputs.size()) {
    const auto count = static_cast<std::int64_t>(nodes.size());
    // The given literal enclosures are taken only when there is one for each constant; a list of
    // another length is dropped and the enclosures are derived from the constants.
    if (literalValues.size() == constants.items.size()) {
        literals = std::move(literalValues);
    } else {
        for (const interval& c : constants.items) literals.push_back(outward::literalEnclosure(c));
    }
    // The DAG must be runnable on these boxes before anything else is read.
    bool restricts = false, readsBounds = false;
    for (std::int64_t k = 0; k < count; ++k) {
        const nodedag& nd = nodes[static_cast<std::size_t>(k)];
        const nodeCodeEntry* entry = findNodeCode(nd.code);
        // An operand must be an earlier node. Evaluation and gradients run once in increasing
        // order and would otherwise read a value not yet computed.
        const auto operand = [k](std::int32_t v) { return v >= 0 && v < k; };
        bool ok = entry != nullptr;
        if (ok) {
            switch (entry->operands) {
            case operandKind::inputComponent: ok = nd.arg1 >= 1 && nd.arg1 <= inputDim; break;
            case operandKind::constantComponent:
                ok = nd.arg1 >= 1 && nd.arg1 <= static_cast<int>(literals.size());
                break;
            case operandKind::outputDefinition: ok = nd.arg1 >= 1 && nd.arg1 <= outputs.size() && operand(nd.arg2); break;
            case operandKind::unary:
            case operandKind::power: ok = operand(nd.arg1); break;
            case operandKind::binary: ok = operand(nd.arg1) && operand(nd.arg2); break;
            }
        }
        if (!ok) {
            whyNot_ = "Newton needs a DAG that fits the problem's boxes; this one does not.";
            return;
        }
        if (entry->op == nodeOp::boolean || entry->op == nodeOp::integer) restricts = true;
    }
    if (restricts) {
        whyNot_ = "Newton proves real solutions; it would need the problem without integer or boolean variables.";
        return;
    }

    // Equations and inequalities, and the nodes each reads.
    role.assign(static_cast<std::size_t>(count), 0);
    // role is 1 for a node that some equation reads, 2 for one that only inequalities read and 0
    // for the rest. This loop marks the output nodes; the next one spreads the marks to their
    // operands.
    for (std::int64_t k = 0; k < count; ++k) {
        const nodedag& nd = nodes[static_cast<std::size_t>(k)];
        if (nd.code != nodeCode::OUTPUT) continue;
        const interval& d = outputs.item(nd.arg1);
        const auto root = static_cast<std::int32_t>(k);
        // A finite point domain makes an equation with that target. An output whose domain is the
        // whole line is neither equation nor inequality and stays at role 0. An empty domain goes
        // with the inequalities, where it can never hold.
        if (!d.empty && d.lo == d.hi && std::isfinite(d.lo)) {
            equations.push_back({root, d.lo});
            role[static_cast<std::size_t>(k)] = 1;
        } else if (d.empty || d.lo > -INF || d.hi < INF) {
            inequalities.push_back({root, d});
            role[static_cast<std::size_t>(k)] = 2;
        }
    }
    // Runs backwards so that a node has received the marks of all its users before it passes its
    // own on; one pass is enough because operands have smaller numbers.
    for (std::int64_t k = count - 1; k >= 0; --k) {
        const std::uint8_t r = role[static_cast<std::size_t>(k)];
        if (r == 0) continue;
        const nodedag& nd = nodes[static_cast<std::size_t>(k)];
        const nodeCodeEntry& entry = *findNodeCode(nd.code);
        const auto reach = [&](std::int32_t v) {
            std::uint8_t& o = role[static_cast<std::size_t>(v)];
            // The smaller role wins, so a node shared by an equation and an inequality counts as
            // an equation node and gets a gradient.
            if (o == 0 || r < o) o = r;
        };
        switch (entry.operands) {
        case operandKind::outputDefinition: reach(nd.arg2); break;
        case operandKind::unary:
        case operandKind::power: reach(nd.arg1); break;
        case operandKind::binary:
            reach(nd.arg1);
            reach(nd.arg2);
            break;
        default: break;
        }
        if (r == 1 && readsIntervalItself(entry.op)) readsBounds = true;
    }
    if (equations.empty()) {
        whyNot_ = "Newton needs equations (outputs with a point domain); the problem has none.";
        return;
    }
    if (readsBounds) {
        whyNot_ = "Newton needs equations of real functions; const, center, inf and sup read an interval itself.";
        return;
    }

    // The variables: the input components the equations read, which must be the bisected ones.
    std::vector<unsigned char> read(static_cast<std::size_t>(inputDim), 0), split(static_cast<std::size_t>(inputDim), 0);
    // Only inputs read by equations count. One that occurs in inequalities alone has role 2 and
    // does not become a variable.
    for (std::int64_t k = 0; k < count; ++k) {
        const nodedag& nd = nodes[static_cast<std::size_t>(k)];
        if (nd.code == nodeCode::INPUT && role[static_cast<std::size_t>(k)] == 1) read[static_cast<std::size_t>(nd.arg1 - 1)] = 1;
    }
    // An empty list means that every input component is bisected. In a given list, numbers out of
    // range are ignored and duplicates count once.
    if (bisected.empty()) {
        std::fill(split.begin(), split.end(), 1);
    } else {
        for (int c : bisected)
            if (c >= 1 && c <= inputDim) split[static_cast<std::size_t>(c - 1)] = 1;
    }
    int splitCount = 0;
    for (int c = 1; c <= inputDim; ++c) splitCount += split[static_cast<std::size_t>(c - 1)];
    // The Jacobian must be square to be inverted. Equal counts are not enough by themselves: the
    // loop after this also requires the two sets of components to be the same.
    if (splitCount != equationCount()) {
        whyNot_ = "Newton needs as many equations as bisected variables; the problem has " +
                  std::to_string(equationCount()) + " equations and " + std::to_string(splitCount) +
                  " bisected variables.";
        return;
    }
    for (int c = 1; c <= inputDim; ++c) {
        const bool r = read[static_cast<std::size_t>(c - 1)] != 0, s = split[static_cast<std::size_t>(c - 1)] != 0;
        if (r && !s) {
            whyNot_ = "Newton needs every variable of the equations bisected; " + componentText(c) + " is not.";
            return;
        }
        if (s && !r) {
            whyNot_ = "Newton needs every bisected variable in some equation; " + componentText(c) + " is in none.";
            return;
        }
    }
    if (splitCount > NEWTON_MAX_VARIABLES) {
        whyNot_ = "Newton here works on dense matrices of at most " + std::to_string(NEWTON_MAX_VARIABLES) +
                  " variables; a system of " + std::to_string(splitCount) + " would need a sparse solver.";
        return;
    }
    variableOf.assign(static_cast<std::size_t>(inputDim), -1);
    // Numbers the variables from 0 in component order. If the equations read components 2 and 4 of
    // four, variableOf becomes {-1, 0, -1, 1} and variables_ becomes {2, 4}: the first leads from
    // a component to its Jacobian column, the second back.
    for (int c = 1; c <= inputDim; ++c) {
        if (read[static_cast<std::size_t>(c - 1)] == 0) continue;
        variableOf[static_cast<std::size_t>(c - 1)] = static_cast<std::int32_t>(variables_.size());
        variables_.push_back(c);
    }

    // Sparse gradients: each node's variables, and where each operand's entries land.
    depStart.assign(static_cast<std::size_t>(count) + 1, 0);
    // Node k's columns are depVars[depStart[k]] up to depStart[k + 1], and grads uses the same
    // positions. scatterStart has two ranges per node, one per operand, saying where each entry of
    // the operand's gradient goes in the node's own.
    scatterStart.assign(2 * static_cast<std::size_t>(count) + 1, 0);
    std::vector<std::int32_t> merged;
    for (std::int64_t k = 0; k < count; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const nodedag& nd = nodes[ku];
        const std::uint8_t r = role[ku];
        // Holds the nodes of both roles in increasing order, because an inequality may read nodes
        // it shares with an equation. equationNodes is the part with role 1.
        if (r != 0) checkNodes.push_back(static_cast<std::int32_t>(k));
        merged.clear();
        std::int32_t ops[2] = {-1, -1};
        if (r == 1) {
            equationNodes.push_back(static_cast<std::int32_t>(k));
            const nodeCodeEntry& entry = *findNodeCode(nd.code);
            switch (entry.operands) {
            case operandKind::inputComponent: merged.push_back(variableOf[static_cast<std::size_t>(nd.arg1 - 1)]); break;
            case operandKind::constantComponent: break;
            case operandKind::outputDefinition: ops[0] = nd.arg2; break;
            case operandKind::unary:
            case operandKind::power: ops[0] = nd.arg1; break;
            case operandKind::binary:
                ops[0] = nd.arg1;
                ops[1] = nd.arg2;
                break;
            }
            // A node's variables are the sorted union of its operands' variables. Nodes outside
            // the equations leave ops at -1 and get an empty range, which keeps depStart usable
            // for every node number.
            for (std::int32_t o : ops) {
                if (o < 0) continue;
                const auto ou = static_cast<std::size_t>(o);
                merged.insert(merged.end(), depVars.begin() + depStart[ou], depVars.begin() + depStart[ou + 1]);
            }
            std::sort(merged.begin(), merged.end());
            merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        }
        const std::int32_t base = static_cast<std::int32_t>(depVars.size());
        depVars.insert(depVars.end(), merged.begin(), merged.end());
        depStart[ku + 1] = static_cast<std::int32_t>(depVars.size());
        // Operands on columns {0, 2} and {1, 2} give the merged list {0, 1, 2}; the first scatters
        // to base + 0 and base + 2, the second to base + 1 and base + 2. The end offset is written
        // for an absent operand too, so that the ranges stay contiguous.
        for (int s = 0; s < 2; ++s) {
            const std::int32_t o = ops[s];
            if (o >= 0) {
                const auto ou = static_cast<std::size_t>(o);
                for (std::int32_t i = depStart[ou]; i < depStart[ou + 1]; ++i) {
                    const auto at = std::lower_bound(merged.begin(), merged.end(), depVars[static_cast<std::size_t>(i)]);
                    scatter.push_back(base + static_cast<std::int32_t>(at - merged.begin()));
                }
            }
            scatterStart[2 * ku + static_cast<std::size_t>(s) + 1] = static_cast<std::int32_t>(scatter.size());
        }
    }
    // Reached only when every check has passed; with no reason left in whyNot_, all tables are
    // complete.
    whyNot_.clear();
}

// Allocates every buffer once, so that repeated steps reuse them. It keeps a pointer to the
// problem, which must therefore outlive the workspace, and since the methods share these buffers
// one workspace serves one computation at a time.
newtonWorkspace::newtonWorkspace(const newtonProblem& p) : problem(&p) {
    n = static_cast<int>(p.variables_.size());
    const auto nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    values.assign(p.nodes.size(), WHOLE);
    grads.assign(p.depVars.size(), ZERO);
    inputValues.assign(static_cast<std::size_t>(p.inputDim), WHOLE);
    jac.assign(nn, ZERO);
    precond.assign(nn, ZERO);
    residual.assign(static_cast<std::size_t>(n), ZERO);
    rhs.assign(static_cast<std::size_t>(n), ZERO);
    offset.assign(static_cast<std::size_t>(n), ZERO);
    mid.assign(static_cast<std::size_t>(n), 0.0);
    midJac.assign(nn, 0.0);
    inverse.assign(nn, 0.0);
    work.assign(nn, 0.0);
    tryCentre.assign(static_cast<std::size_t>(n), 0.0);
    tryRadius.assign(static_cast<std::size_t>(n), 0.0);
    trial = p.initial;
}

void newtonWorkspace::loadInputs(const box& inputs) {
    const int dim = std::min(inputs.size(), problem->inputDim);
    for (int c = 1; c <= dim; ++c) inputValues[static_cast<std::size_t>(c - 1)] = inputs.item(c);
}

// Values of the nodes in `order` from inputValues, outward rounded; false when one is empty.
bool newtonWorkspace::evaluateValues(const std::vector<std::int32_t>& order) {
    // `order` must be increasing and contain the operands of its nodes. An empty value does not
    // stop the pass: step() looks at every equation's root afterwards and needs them all computed
    // from the current box.
    bool nonEmpty = true;
    for (const std::int32_t k : order) {
        const nodedag& nd = problem->nodes[static_cast<std::size_t>(k)];
        const nodeCodeEntry& entry = *findNodeCode(nd.code);
        interval& y = values[static_cast<std::size_t>(k)];
        switch (entry.operands) {
        case operandKind::inputComponent: y = inputValues[static_cast<std::size_t>(nd.arg1 - 1)]; break;
        case operandKind::constantComponent: y = problem->literals[static_cast<std::size_t>(nd.arg1 - 1)]; break;
        // The output's domain is not applied here. step() compares the plain value with the
        // target, and inequalitiesHold compares it with the domain.
        case operandKind::outputDefinition: y = values[static_cast<std::size_t>(nd.arg2)]; break;
        case operandKind::unary:
        case operandKind::power: {
            interval& a = values[static_cast<std::size_t>(nd.arg1)];
            // The forward step narrows y instead of assigning it, so y must be reset first;
            // otherwise the value from the previous box would limit this one.
            y = WHOLE;
            entry.outwardForward(y, a, a, nd.arg2);
            break;
        }
        case operandKind::binary: {
            y = WHOLE;
            entry.outwardForward(y, values[static_cast<std::size_t>(nd.arg1)], values[static_cast<std::size_t>(nd.arg2)],
                                 nd.arg2);
            break;
        }
        }
        if (y.empty) nonEmpty = false;
    }
    return nonEmpty;
}

// Gradients of the equation nodes from their values (evaluateValues on the same box first).
bool newtonWorkspace::derivativePass() {
    const newtonProblem& p = *problem;
    // Forward differentiation: a node's gradient is the sum of its operands' gradients times its
    // partials. Operands come earlier in equationNodes, so their gradients are complete when they
    // are read. Any false leaves grads partly filled.
    for (const std::int32_t k : p.equationNodes) {
        const auto ku = static_cast<std::size_t>(k);
        const nodedag& nd = p.nodes[ku];
        const nodeCodeEntry& entry = *findNodeCode(nd.code);
        const std::int32_t g0 = p.depStart[ku], g1 = p.depStart[ku + 1];
        // The terms below are added into these entries, so what an earlier pass left in them has
        // to be cleared.
        for (std::int32_t i = g0; i < g1; ++i) grads[static_cast<std::size_t>(i)] = ZERO;
        const interval& y = values[ku];
        if (!finite(y)) return false;
        if (entry.operands == operandKind::inputComponent) {
            // An input depends on itself alone: its range has a single entry, with derivative 1.
            grads[static_cast<std::size_t>(g0)] = interval(1.0);
            continue;
        }
        if (entry.operands == operandKind::constantComponent) continue;
        std::int32_t ops[2] = {-1, -1};
        switch (entry.operands) {
        case operandKind::outputDefinition: ops[0] = nd.arg2; break;
        case operandKind::binary:
            ops[0] = nd.arg1;
            ops[1] = nd.arg2;
            break;
        default: ops[0] = nd.arg1; break;
        }
        const interval& a = values[static_cast<std::size_t>(ops[0])];
        // A one-operand node has no b, so a stands in for the reference. The comparison in the
        // next line uses the node numbers, where -1 never equals a real operand, so `same` stays
        // false.
        const interval& b = ops[1] >= 0 ? values[static_cast<std::size_t>(ops[1])] : a;
        const partials d = partialsOf(entry.op, y, a, b, nd.arg2, ops[1] == ops[0]);
        if (!d.differentiable) return false;
        for (int s = 0; s < 2; ++s) {
            const coef kind = s == 0 ? d.a : d.b;
            const std::int32_t o = ops[s];
            if (kind == coef::none || o < 0) continue;
            const interval& c = s == 0 ? d.ca : d.cb;
            const auto ou = static_cast<std::size_t>(o);
            // `to` walks the operand's scatter range in step with its gradient entries, which
            // gives each term its slot without searching. When both operands depend on a variable,
            // their terms meet in one slot and are added.
            const std::int32_t* to = p.scatter.data() + p.scatterStart[2 * ku + static_cast<std::size_t>(s)];
            for (std::int32_t i = p.depStart[ou]; i < p.depStart[ou + 1]; ++i, ++to) {
                const interval& g = grads[static_cast<std::size_t>(i)];
                interval term = kind == coef::one ? g : kind == coef::minusOne ? negate(g) : mul(c, g);
                interval& t = grads[static_cast<std::size_t>(*to)];
                t = add(t, term);
            }
        }
        for (std::int32_t i = g0; i < g1; ++i)
            if (!finite(grads[static_cast<std::size_t>(i)])) return false;
    }
    return true;
}

// Leaves the node values of the box in `values` besides the Jacobian; certify reads its residuals
// from there right after the call.
bool newtonWorkspace::differentiate(const box& inputs) {
    const newtonProblem& p = *problem;
    if (!p.applicable() || inputs.size() < p.inputDim) return false;
    loadInputs(inputs);
    return evaluateValues(p.equationNodes) && jacobianFromValues();
}

// The Jacobian from the node values of the box just evaluated.
bool newtonWorkspace::jacobianFromValues() {
    const newtonProblem& p = *problem;
    if (!derivativePass()) return false;
    // Only the columns an equation depends on are written below, so the others must be an exact 0;
    // step() skips such entries. Row i belongs to equation i, the column to a variable's number.
    std::fill(jac.begin(), jac.end(), ZERO);
    for (int i = 0; i < n; ++i) {
        const auto root = static_cast<std::size_t>(p.equations[static_cast<std::size_t>(i)].root);
        for (std::int32_t e = p.depStart[root]; e < p.depStart[root + 1]; ++e)
            jac[static_cast<std::size_t>(i * n + p.depVars[static_cast<std::size_t>(e)])] = grads[static_cast<std::size_t>(e)];
    }
    return true;
}

// inverse := the inverse of midJac, by Gaussian elimination with partial pivoting in doubles; an
// approximation is all the preconditioner needs. False when a pivot is 0 or a value not finite.
bool newtonWorkspace::invertMidpoint() {
    const auto at = [this](std::vector<double>& m, int r, int c) -> double& {
        return m[static_cast<std::size_t>(r * n + c)];
    };
    // Elimination destroys its matrix, so it runs on a copy and midJac survives. The same row
    // operations turn the identity into the inverse.
    work = midJac;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) at(inverse, i, j) = i == j ? 1.0 : 0.0;
    for (int c = 0; c < n; ++c) {
        int best = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(at(work, r, c)) > std::fabs(at(work, best, c))) best = r;
        const double piv = at(work, best, c);
        // The negated comparison catches a NaN pivot as well as 0. The largest entry of the column
        // was chosen, so a 0 here means that no row can supply a pivot.
        if (!(std::fabs(piv) > 0) || !std::isfinite(piv)) return false;
        if (best != c) {
            for (int j = 0; j < n; ++j) {
                std::swap(at(work, best, j), at(work, c, j));
                std::swap(at(inverse, best, j), at(inverse, c, j));
            }
        }
        // Clears the column above the pivot as well as below it, so no back substitution follows.
        // The pivot row is divided only afterwards, which is why the factor f divides by piv.
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = at(work, r, c) / piv;
            if (f == 0.0) continue;
            for (int j = 0; j < n; ++j) {
                at(work, r, j) -= f * at(work, c, j);
                at(inverse, r, j) -= f * at(inverse, c, j);
            }
        }
        for (int j = 0; j < n; ++j) {
            at(work, c, j) /= piv;
            at(inverse, c, j) /= piv;
        }
    }
    for (double v : inverse)
        if (!std::isfinite(v)) return false;
    return true;
}

// A sufficient test: false means only that the inequalities were not shown to hold on the whole
// box. It overwrites inputValues and the node values, so nothing from an earlier evaluation may be
// used after it.
bool newtonWorkspace::inequalitiesHold(const box& inputs) {
    const newtonProblem& p = *problem;
    if (p.inequalities.empty()) return true;
    loadInputs(inputs);
    evaluateValues(p.checkNodes);
    for (const std::int32_t k : p.checkNodes) {
        const auto ku = static_cast<std::size_t>(k);
        if (p.role[ku] != 2) continue;   // the equations' nodes are differentiable, so defined
        const nodedag& nd = p.nodes[ku];
        const nodeCodeEntry& entry = *findNodeCode(nd.code);
        const interval& y = values[ku];
        // Nodes without entries in the switch keep y for both pointers, so that definedOn always
        // has operands to bind to.
        const interval* a = &y;
        const interval* b = &y;
        switch (entry.operands) {
        case operandKind::unary:
        case operandKind::power: a = b = &values[static_cast<std::size_t>(nd.arg1)]; break;
        case operandKind::binary:
            a = &values[static_cast<std::size_t>(nd.arg1)];
            b = &values[static_cast<std::size_t>(nd.arg2)];
            break;
        default: break;
        }
        if (!definedOn(entry, nd, y, *a, *b)) return false;
    }
    for (const newtonProblem::inequality& q : p.inequalities) {
        const interval& v = values[static_cast<std::size_t>(q.root)];
        // The whole enclosure must lie in the domain, bounds included: [0.2, 0.9] passes for [0,
        // 1] and [-0.1, 0.5] does not, although part of it would satisfy the inequality.
        if (q.domain.empty || v.empty || v.lo < q.domain.lo || v.hi > q.domain.hi) return false;
    }
    return true;
}

newtonResult newtonWorkspace::step(box& inputs) {
    const newtonProblem& p = *problem;
    newtonResult result;
    // Set before any work, so that each plain early return reports a step that could not be made,
    // with the box as it was. Every path that reaches a conclusion clears it.
    result.declined = true;
    if (!p.applicable() || inputs.size() < p.inputDim) return result;
    for (int j = 0; j < n; ++j) {
        const interval& x = inputs.item(p.variables_[static_cast<std::size_t>(j)]);
        if (x.empty) {
            makeEmpty(inputs);
            result.declined = false;
            result.outcome = newtonOutcome::empty;
            return result;
        }
        // An unbounded component has no midpoint to expand around.
        if (!finite(x)) return result;
    }
    // A residual that cannot reach its target: no solution, whatever the derivatives.
    loadInputs(inputs);
    const bool defined = evaluateValues(p.equationNodes);
    // Tested before `defined`, because a root that misses its target settles the matter even when
    // derivatives are out of reach. For x^2 = 2 on [2, 3] the root is about [4, 9], above 2, so
    // the box has no solution.
    for (const newtonProblem::equation& e : p.equations) {
        const interval& v = values[static_cast<std::size_t>(e.root)];
        if (v.empty || v.lo > e.target || v.hi < e.target) {
            makeEmpty(inputs);
            result.declined = false;
            result.outcome = newtonOutcome::empty;
            return result;
        }
    }
    if (!defined || !jacobianFromValues()) return result;
    // Halving before adding keeps the midpoint from overflowing when both bounds are large.
    for (std::size_t e = 0; e < jac.size(); ++e) midJac[e] = 0.5 * jac[e].lo + 0.5 * jac[e].hi;
    if (!invertMidpoint()) return result;

    // The residual at the midpoint.
    for (int j = 0; j < n; ++j) {
        const interval& x = inputs.item(p.variables_[static_cast<std::size_t>(j)]);
        // The expansion point must belong to the box; the clamp undoes a rounding that would put
        // it just outside.
        const double m = std::clamp(0.5 * x.lo + 0.5 * x.hi, x.lo, x.hi);
        mid[static_cast<std::size_t>(j)] = m;
        inputValues[static_cast<std::size_t>(p.variables_[static_cast<std::size_t>(j)] - 1)] = interval(m);
    }
    // The return value is not needed: an empty root gives an empty f, which the finite test turns
    // away.
    evaluateValues(p.equationNodes);
    for (int i = 0; i < n; ++i) {
        const newtonProblem::equation& e = p.equations[static_cast<std::size_t>(i)];
        const interval f = sub(values[static_cast<std::size_t>(e.root)], interval(e.target));
        if (!finite(f)) return result;
        residual[static_cast<std::size_t>(i)] = f;
    }

    // Preconditioned system: (Y J) d = -Y F(m), d = x - m.
    for (int i = 0; i < n; ++i) {
        // For x^2 = 2 on [1, 2]: m = 1.5, F(m) = 0.25, J = [2, 4] and Y is about 1/3. The right
        // side becomes about -0.083 and the preconditioned matrix about [0.67, 1.33], centred on 1
        // as the sweep below needs to divide by its diagonal.
        interval r = ZERO;
        for (int k = 0; k < n; ++k) {
            const double yik = inverse[static_cast<std::size_t>(i * n + k)];
            addScaled(r, yik, residual[static_cast<std::size_t>(k)]);
        }
        rhs[static_cast<std::size_t>(i)] = negate(r);
        for (int j = 0; j < n; ++j) {
            interval s = ZERO;
            for (int k = 0; k < n; ++k) {
                // Jacobians of larger systems are mostly zeros (each equation reads a few variables).
                const interval& jkj = jac[static_cast<std::size_t>(k * n + j)];
                if (!isZero(jkj)) addScaled(s, inverse[static_cast<std::size_t>(i * n + k)], jkj);
            }
            precond[static_cast<std::size_t>(i * n + j)] = s;
        }
    }
    for (int j = 0; j < n; ++j) {
        const interval& x = inputs.item(p.variables_[static_cast<std::size_t>(j)]);
        // Rounded outward, so that m plus the offset covers all of x although m itself is a
        // rounded midpoint.
        offset[static_cast<std::size_t>(j)] = sub(x, interval(mid[static_cast<std::size_t>(j)]));
    }

    // Gauss-Seidel: each component in turn from the others, the new ones already in place. When
    // every image lies strictly inside its component, the box holds exactly one solution.
    bool inside = true;
    for (int i = 0; i < n; ++i) {
        const interval& diag = precond[static_cast<std::size_t>(i * n + i)];
        // Without a diagonal free of 0 this row gives no bound. The component keeps its offset and
        // the other rows may still narrow theirs, but the uniqueness proof is lost for this step.
        if (!excludesZero(diag)) {
            inside = false;
            continue;
        }
        interval s = rhs[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j) {
            const interval& mij = precond[static_cast<std::size_t>(i * n + j)];
            if (j != i && !isZero(mij)) s = sub(s, mul(mij, offset[static_cast<std::size_t>(j)]));
        }
        // In the example above q is about [-0.125, -0.0625], so the image is [1.375, 1.4375],
        // strictly inside [1, 2]: the box holds one solution.
        const interval q = div(s, diag);
        if (!finite(q)) {
            inside = false;
            continue;
        }
        const double m = mid[static_cast<std::size_t>(i)];
        const interval& x = inputs.item(p.variables_[static_cast<std::size_t>(i)]);
        // Compares the raw image q with the component as the step received it. This must come
        // before the meet below, since an image already cut to the old offset could no longer show
        // that it lies inside by itself.
        if (!strictlyInside(P::addDown(m, q.lo), P::addUp(m, q.hi), x)) inside = false;
        interval& d = offset[static_cast<std::size_t>(i)];
        outward::meet(d, q);
        // Every solution in the box has its offset in both intervals, so an empty meet proves that
        // there is none.
        if (d.empty) {
            makeEmpty(inputs);
            result.declined = false;
            result.outcome = newtonOutcome::empty;
            result.steps = 1;
            return result;
        }
    }

    result.declined = false;
    result.steps = 1;
    bool moved = false;
    // The box is written only now, because the sweep above needs the original components for its
    // inside test.
    for (int j = 0; j < n; ++j) {
        interval& x = inputs.item(p.variables_[static_cast<std::size_t>(j)]);
        const interval& d = offset[static_cast<std::size_t>(j)];
        const double m = mid[static_cast<std::size_t>(j)];
        const interval before = x;
        // Cuts x instead of replacing it, so outward rounding of m + d can never widen the
        // component.
        outward::cut(x, P::addDown(m, d.lo), P::addUp(m, d.hi));
        if (x.empty) {
            makeEmpty(inputs);
            result.outcome = newtonOutcome::empty;
            return result;
        }
        if (x.lo != before.lo || x.hi != before.hi) moved = true;
    }
    // Newton speaks for the equations alone. The solution counts as proven only when the
    // inequalities hold on the narrowed box, which still contains it; otherwise its existence is
    // known but its admissibility is not.
    if (inside) result.outcome = inequalitiesHold(inputs) ? newtonOutcome::proven : newtonOutcome::undecided;
    else result.outcome = moved ? newtonOutcome::narrowed : newtonOutcome::unchanged;
    return result;
}

newtonResult newtonWorkspace::contract(box& inputs, int maxSteps) {
    const newtonProblem& p = *problem;
    newtonResult total;
    bool unique = false, moved = false;
    for (int s = 0; s < maxSteps; ++s) {
        double widthBefore = 0;
        for (int c : p.variables_) widthBefore = std::max(widthBefore, width(inputs.item(c)));
        const newtonResult r = step(inputs);
        total.steps += r.steps;
        // Only the first step decides whether the contraction was declined; a later one that
        // cannot be made does not undo what was gained.
        if (s == 0) total.declined = r.declined;
        if (r.outcome == newtonOutcome::empty) {
            total.outcome = newtonOutcome::empty;
            return total;
        }
        // Uniqueness is kept across steps: later ones cut away only parts without solutions, so
        // the one solution remains even if their own inside test fails.
        if (r.unique()) unique = true;
        if (r.outcome == newtonOutcome::unchanged) break;
        moved = true;
        // From a width of 1, a step to 0.5 goes on and a step to 0.95 stops. A box whose variables
        // are already points also stops, since 0 is not below 0.
        double widthAfter = 0;
        for (int c : p.variables_) widthAfter = std::max(widthAfter, width(inputs.item(c)));
        // Quadratic convergence shrinks the box many times over per step; a step that takes off
        // less than a tenth is near the end of what rounding allows.
        if (!(widthAfter < 0.9 * widthBefore)) break;
    }
    // The inequalities are tested again on the final box, where they may hold although they failed
    // on a wider one.
    if (unique) total.outcome = inequalitiesHold(inputs) ? newtonOutcome::proven : newtonOutcome::undecided;
    else total.outcome = moved ? newtonOutcome::narrowed : newtonOutcome::unchanged;
    return total;
}

// Looks for a small box around an approximate solution that step() can prove, and returns it
// narrowed; `inputs` stays unchanged. No result means that nothing was proven, not that there is
// no solution. The returned box may reach beyond `inputs` but not, in the variables, beyond the
// problem's initial box.
std::optional<box> newtonWorkspace::certify(const box& inputs) {
    const newtonProblem& p = *problem;
    if (!p.applicable() || inputs.size() < p.inputDim) return std::nullopt;
    for (int c : p.variables_)
        if (!finite(inputs.item(c))) return std::nullopt;
    std::vector<double>& x = mid;   // step() rewrites it: the tries keep their centre apart
    trial = inputs;
    for (int j = 0; j < n; ++j) {
        const interval& v = inputs.item(p.variables_[static_cast<std::size_t>(j)]);
        x[static_cast<std::size_t>(j)] = std::clamp(0.5 * v.lo + 0.5 * v.hi, v.lo, v.hi);
    }
    // A few Newton iterations in doubles from the midpoint, on the Jacobian at each point.
    for (int it = 0; it < 4; ++it) {
        for (int j = 0; j < n; ++j) trial.item(p.variables_[static_cast<std::size_t>(j)]) = interval(x[static_cast<std::size_t>(j)]);
        if (!differentiate(trial)) break;
        for (std::size_t e = 0; e < jac.size(); ++e) midJac[e] = 0.5 * jac[e].lo + 0.5 * jac[e].hi;
        if (!invertMidpoint()) break;
        bool ok = true;
        for (int i = 0; i < n; ++i) {
            const newtonProblem::equation& e = p.equations[static_cast<std::size_t>(i)];
            const interval& v = values[static_cast<std::size_t>(e.root)];
            const double f = 0.5 * v.lo + 0.5 * v.hi - e.target;
            if (!std::isfinite(f)) ok = false;
            // `work` is the scratch matrix of invertMidpoint; its contents are no longer needed
            // once the inverse is formed, so its first n places hold the residual.
            work[static_cast<std::size_t>(i)] = f;
        }
        if (!ok) break;
        for (int j = 0; j < n && ok; ++j) {
            double dx = 0;
            for (int k = 0; k < n; ++k) dx += inverse[static_cast<std::size_t>(j * n + k)] * work[static_cast<std::size_t>(k)];
            const double next = x[static_cast<std::size_t>(j)] - dx;
            // Iterates are held inside the initial box, where the tries below must lie as well.
            const interval& dom = p.initial.item(p.variables_[static_cast<std::size_t>(j)]);
            if (!std::isfinite(next)) ok = false;
            else x[static_cast<std::size_t>(j)] = std::clamp(next, dom.lo, dom.hi);
        }
        if (!ok) break;
    }
    // Boxes around the iterate, inflated each time a try proves nothing.
    for (int j = 0; j < n; ++j) {
        const interval& v = inputs.item(p.variables_[static_cast<std::size_t>(j)]);
        const double cj = x[static_cast<std::size_t>(j)];
        tryCentre[static_cast<std::size_t>(j)] = cj;
        // A component at or near 0 takes its floor from its domain's scale, so that a try
        // around a point box (a contraction that ended on the solution itself) is wide enough
        // to hold the rounding of the equations' values.
        const interval& dom = p.initial.item(p.variables_[static_cast<std::size_t>(j)]);
        const double scale = std::min(1.0, std::isfinite(width(dom)) ? width(dom) : 1.0);
        // The largest of half the given width, a relative margin, the domain's floor and a tiny
        // positive number that keeps the radius above 0. For a point component at 0 in a domain of
        // width 10, scale is 1 and the radius 1e-15; at 100 the relative margin gives 1e-13.
        tryRadius[static_cast<std::size_t>(j)] = std::max({0.5 * width(v), 1e-15 * std::fabs(cj), 1e-15 * scale, 1e-300});
    }
    constexpr int TRIES = 6;
    for (int t = 0; t < TRIES; ++t) {
        // Rebuilt for each try, because step() narrows the box it is given. Components that are no
        // variables keep their values from `inputs`.
        trial = inputs;
        for (int j = 0; j < n; ++j) {
            const int c = p.variables_[static_cast<std::size_t>(j)];
            const double cj = tryCentre[static_cast<std::size_t>(j)], rj = tryRadius[static_cast<std::size_t>(j)];
            interval& v = trial.item(c);
            v = interval(cj - rj, cj + rj);
            // Near an edge of the domain the try is cut there. A solution exactly on the edge then
            // cannot be strictly inside, and no try proves it.
            outward::meet(v, p.initial.item(c));
            if (v.empty) return std::nullopt;
        }
        const newtonResult r = step(trial);
        // A try shown empty or not differentiable ends the search: neither is taken as a reason to
        // go on with a wider box.
        if (r.outcome == newtonOutcome::empty || r.declined) return std::nullopt;
        if (r.unique()) {
            // The box holds one solution and keeps it as Newton narrows it; the inequalities
            // that held on it hold on the narrower box too.
            if (contract(trial).outcome == newtonOutcome::empty) return std::nullopt;
            // If the inequalities failed on the try itself, they get a second chance on the box
            // that contract has narrowed.
            if (r.outcome == newtonOutcome::proven || inequalitiesHold(trial)) return trial;
            return std::nullopt;
        }
        // Strict inclusion needs room for the rounding of the residual, so each try is four times
        // as wide as the last; the sixth has 4^5 = 1024 times the first radius.
        for (double& rj : tryRadius) rj *= 4.0;
    }
    return std::nullopt;
}

}  // namespace quarvane
