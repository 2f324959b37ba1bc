// The registry of node codes and the steps of every code, on the interval layer's projections.
#include "engine/nodecodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstddef>

#include "engine/tightsteps.h"
#include "interval/elementary.h"
#include "interval/piecewise.h"
#include "interval/projections.h"

namespace quarvane {

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

void nothing(interval&, interval&, interval&, int) {}

// Leaves. A constant narrows its node and is never narrowed itself.
void loadComponent(interval& y, interval& a, interval&, int) { y = a; }
void inputForward(interval& y, interval& a, interval&, int) { variableProjection<+1>(y, a); }
void inputBackward(interval& y, interval& a, interval&, int) { variableProjection<-1>(y, a); }
void literalForward(interval& y, interval& a, interval&, int) { y = intersect(y, a); }
// An output leaf's first pass overwrites its component with the value of its defining node.
void outputEvaluate(interval& y, interval& a, interval& b, int) {
    a = b;
    y = a;
}
void outputForward(interval& y, interval& a, interval& b, int) { definitionProjection<+1>(y, a, b); }
void outputBackward(interval& y, interval& a, interval& b, int) { definitionProjection<-1>(y, a, b); }

// Binary operations; a and b may be the same node (x*x after sharing).
void sumEvaluate(interval& y, interval& a, interval& b, int) { y = a + b; }
void differenceEvaluate(interval& y, interval& a, interval& b, int) { y = a - b; }
void productEvaluate(interval& y, interval& a, interval& b, int) { y = a * b; }
void quotientEvaluate(interval& y, interval& a, interval& b, int) { y = a / b; }
void maximumEvaluate(interval& y, interval& a, interval& b, int) { y = max(a, b); }
void minimumEvaluate(interval& y, interval& a, interval& b, int) { y = min(a, b); }

template <int D> void sumStep(interval& y, interval& a, interval& b, int) { sumProjection<D>(y, a, b); }
template <int D> void differenceStep(interval& y, interval& a, interval& b, int) {
    differenceProjection<D>(y, a, b);
}
template <int D> void productStep(interval& y, interval& a, interval& b, int) {
    productProjection<D>(y, a, b);
}
template <int D> void quotientStep(interval& y, interval& a, interval& b, int) {
    quotientProjection(y, a, b, D);
}
template <int D> void maximumStep(interval& y, interval& a, interval& b, int) {
    maxProjection(y, a, b, D);
}
template <int D> void minimumStep(interval& y, interval& a, interval& b, int) {
    minProjection(y, a, b, D);
}

// The sine backward without the widening of y before the inverse sine: near a top of the sine a
// widening w of y costs about sqrt(2 w) of the angle (0.0045 for 1e-5), which a system of many
// cosines close to 1 pays in every variable. The admissible angles are the intervals
// [a + 2k pi, b + 2k pi] and [pi - b + 2k pi, pi - a + 2k pi] with a = asin(y.lo), b = asin(y.hi);
// x is cut to the first of them at or above x.lo and the last at or below x.hi, moved outward by
// a margin that covers the rounding of the period multiples. Unbounded angles are left alone.
constexpr double TWO_PI = 6.283185307179586;
constexpr double PI_VALUE = 3.141592653589793;

double angleMargin(double t) { return 1e-13 * std::max(1.0, std::fabs(t)); }

void tightSineBackward(interval& y, interval& x) {
    y = intersect(y, interval(-1.0, 1.0));
    if (y.empty) {
        x = interval();
        return;
    }
    if (x.empty || !std::isfinite(x.lo) || !std::isfinite(x.hi)) return;
    const double a = std::asin(y.lo);
    const double b = std::asin(y.hi);
    const auto admissible = [&](double t) {
        const double v = std::sin(t);
        return v >= y.lo - 1e-15 && v <= y.hi + 1e-15;
    };
    double s = x.lo;
    if (!admissible(x.lo)) {
        const double rising = a + std::ceil((x.lo - a) / TWO_PI) * TWO_PI;
        const double falling = (PI_VALUE - b) + std::ceil((x.lo - (PI_VALUE - b)) / TWO_PI) * TWO_PI;
        s = std::min(rising, falling) - angleMargin(x.lo);
    }
    double u = x.hi;
    if (!admissible(x.hi)) {
        const double rising = b + std::floor((x.hi - b) / TWO_PI) * TWO_PI;
        const double falling = (PI_VALUE - a) + std::floor((x.hi - (PI_VALUE - a)) / TWO_PI) * TWO_PI;
        u = std::max(rising, falling) + angleMargin(x.hi);
    }
    if (s > u) {
        x = interval();
        return;
    }
    x = intersect(x, interval(s, u));
}

// The sine and cosine steps of the worklist: the point rules of the sweep's, and the backward
// step above (the cosine as the sine a quarter turn on).
void tightSineStep(interval& y, interval& a, interval&, int) {
    if (isPoint(a)) {
        if (y.empty) a = interval();
        return;
    }
    if (isPoint(y)) return;
    tightSineBackward(y, a);
}
void tightCosineStep(interval& y, interval& a, interval&, int) {
    if (isPoint(a)) {
        if (y.empty) a = interval();
        return;
    }
    const interval quarter(PI_VALUE / 2);
    interval q = a + quarter;
    if (isPoint(q) || isPoint(y)) return;
    tightSineBackward(y, q);
    if (q.empty) {
        a = interval();
        return;
    }
    a = intersect(a, interval(q.lo - quarter.lo - angleMargin(q.lo), q.hi - quarter.hi + angleMargin(q.hi)));
}

void powerEvaluate(interval& y, interval& a, interval&, int e) { y = pow(a, e); }
template <int D> void powerStep(interval& y, interval& a, interval&, int e) { powerProjection<D>(y, a, e); }
// Unary functions with a direct interval function for the first pass.
template <interval (*F)(const interval&)> void functionEvaluate(interval& y, interval& a, interval&, int) {
    y = F(a);
}
interval negate(const interval& x) { return -x; }
interval square(const interval& x) { return sqr(x); }
interval squareRoot(const interval& x) { return sqrt(x); }
interval absolute(const interval& x) { return abs(x); }
interval exponential(const interval& x) { return exp(x); }
interval logarithm(const interval& x) { return log(x); }
interval sine(const interval& x) { return sin(x); }
interval cosine(const interval& x) { return cos(x); }
interval tangent(const interval& x) { return tan(x); }

// The other unary functions' first pass: the image of the operand is the forward projection
// from the whole line.
template <char Code> void imageEvaluate(interval& y, interval& a, interval&, int) {
    y = WHOLE_LINE;
    unaryProjection(Code, y, a, +1);
}
template <char Code, int D> void unaryStep(interval& y, interval& a, interval&, int) {
    unaryProjection(Code, y, a, D);
}
template <int D> void squareStep(interval& y, interval& a, interval&, int) { squareProjection(y, a, D); }
template <int D> void sineStep(interval& y, interval& a, interval&, int) { sineProjection(y, a, D); }
template <int D> void cosineStep(interval& y, interval& a, interval&, int) { cosineProjection(y, a, D); }

// Restrictions narrow their operand in every pass and leave their own value alone.
template <char Code> void restrictStep(interval&, interval& a, interval&, int) { restrictDomain(Code, a); }

// One entry of a unary function whose steps are its code's unary projection.
constexpr nodeCodeEntry unaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate,
                                   nodeStep forward, nodeStep backward) {
    return {code, op, operandKind::unary, name, evaluate, forward, backward, forward, backward};
}

template <char Code>
constexpr nodeCodeEntry imageEntry(nodeOp op, const char* name) {
    return unaryEntry(Code, op, name, imageEvaluate<Code>, unaryStep<Code, +1>, unaryStep<Code, -1>);
}

template <char Code, interval (*F)(const interval&)>
constexpr nodeCodeEntry functionEntry(nodeOp op, const char* name) {
    return unaryEntry(Code, op, name, functionEvaluate<F>, unaryStep<Code, +1>, unaryStep<Code, -1>);
}

constexpr nodeCodeEntry binaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate,
                                    nodeStep forward, nodeStep backward) {
    return {code, op, operandKind::binary, name, evaluate, forward, backward, forward, backward};
}

constexpr nodeCodeEntry tightBinaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate,
                                         nodeStep forward, nodeStep backward, nodeStep tightForward,
                                         nodeStep tightBackward) {
    return {code, op, operandKind::binary, name, evaluate, forward, backward, tightForward, tightBackward};
}

using namespace nodeCode;

constexpr std::array<nodeCodeEntry, 33> REGISTRY = {{
    {INPUT, nodeOp::input, operandKind::inputComponent, "input variable", loadComponent, inputForward,
     inputBackward, inputForward, inputBackward},
    {OUTPUT, nodeOp::output, operandKind::outputDefinition, "output variable", outputEvaluate,
     outputForward, outputBackward, outputForward, outputBackward},
    {LITERAL, nodeOp::literal, operandKind::constantComponent, "literal", loadComponent, literalForward,
     nothing, literalForward, nothing},
    tightBinaryEntry(SUM, nodeOp::sum, "sum", sumEvaluate, sumStep<+1>, sumStep<-1>, tight::sum<+1>,
                     tight::sum<-1>),
    tightBinaryEntry(DIFFERENCE, nodeOp::difference, "difference", differenceEvaluate, differenceStep<+1>,
                     differenceStep<-1>, tight::difference<+1>, tight::difference<-1>),
    tightBinaryEntry(PRODUCT, nodeOp::product, "product", productEvaluate, productStep<+1>, productStep<-1>,
                     tight::product<+1>, tight::product<-1>),
    binaryEntry(QUOTIENT, nodeOp::quotient, "quotient", quotientEvaluate, quotientStep<+1>,
                quotientStep<-1>),
    binaryEntry(MAXIMUM, nodeOp::maximum, "maximum", maximumEvaluate, maximumStep<+1>, maximumStep<-1>),
    binaryEntry(MINIMUM, nodeOp::minimum, "minimum", minimumEvaluate, minimumStep<+1>, minimumStep<-1>),
    {POWER, nodeOp::power, operandKind::power, "integer power", powerEvaluate, powerStep<+1>,
     powerStep<-1>, tight::power<+1>, tight::power<-1>},
    functionEntry<NEGATION, negate>(nodeOp::negation, "negation"),
    {SINE, nodeOp::sine, operandKind::unary, "sine", functionEvaluate<sine>, sineStep<+1>, sineStep<-1>,
     sineStep<+1>, tightSineStep},
    {COSINE, nodeOp::cosine, operandKind::unary, "cosine", functionEvaluate<cosine>, cosineStep<+1>,
     cosineStep<-1>, cosineStep<+1>, tightCosineStep},
    functionEntry<TANGENT, tangent>(nodeOp::tangent, "tangent"),
    imageEntry<ARC_TANGENT>(nodeOp::arcTangent, "arc tangent"),
    functionEntry<EXPONENTIAL, exponential>(nodeOp::exponential, "exponential"),
    functionEntry<LOGARITHM, logarithm>(nodeOp::logarithm, "natural logarithm"),
    functionEntry<SQUARE_ROOT, squareRoot>(nodeOp::squareRoot, "square root"),
    unaryEntry(SQUARE, nodeOp::square, "square", functionEvaluate<square>, squareStep<+1>, squareStep<-1>),
    functionEntry<ABSOLUTE, absolute>(nodeOp::absolute, "absolute value"),
    imageEntry<SINE_CARDINAL>(nodeOp::sineCardinal, "sine cardinal"),
    imageEntry<CONSTANT>(nodeOp::constant, "const"),
    imageEntry<HEAVISIDE>(nodeOp::heaviside, "Heaviside step"),
    imageEntry<SIGN>(nodeOp::sign, "sign"),
    imageEntry<RAMP>(nodeOp::ramp, "ramp"),
    imageEntry<RECTANGLE>(nodeOp::rectangle, "rectangle"),
    imageEntry<CENTRE>(nodeOp::centre, "centre"),
    imageEntry<LOWER_BOUND>(nodeOp::lowerBound, "lower bound"),
    imageEntry<UPPER_BOUND>(nodeOp::upperBound, "upper bound"),
    imageEntry<UNIT_STEP>(nodeOp::unitStep, "unit step"),
    imageEntry<TRIANGLE>(nodeOp::triangle, "triangle"),
    {BOOLEAN, nodeOp::boolean, operandKind::unary, "restriction to 0 or 1", restrictStep<BOOLEAN>,
     restrictStep<BOOLEAN>, restrictStep<BOOLEAN>, restrictStep<BOOLEAN>, restrictStep<BOOLEAN>},
    {INTEGER, nodeOp::integer, operandKind::unary, "restriction to integers", restrictStep<INTEGER>,
     restrictStep<INTEGER>, restrictStep<INTEGER>, restrictStep<INTEGER>, restrictStep<INTEGER>},
}};

constexpr bool inOpOrder() {
    for (std::size_t i = 0; i < REGISTRY.size(); ++i)
        if (static_cast<std::size_t>(REGISTRY[i].op) != i) return false;
    return true;
}
static_assert(inOpOrder(), "registry entries must follow the order of nodeOp");
static_assert(REGISTRY.size() == static_cast<std::size_t>(nodeOp::integer) + 1,
              "every operation has its entry");

constexpr bool codesAreDistinct() {
    for (std::size_t i = 0; i < REGISTRY.size(); ++i)
        for (std::size_t j = i + 1; j < REGISTRY.size(); ++j)
            if (REGISTRY[i].code == REGISTRY[j].code) return false;
    return true;
}
static_assert(codesAreDistinct(), "one entry per code");

// Code character to entry index, -1 for characters no node has.
constexpr std::array<signed char, 256> CODE_INDEX = [] {
    std::array<signed char, 256> index{};
    for (signed char& i : index) i = -1;
    for (std::size_t i = 0; i < REGISTRY.size(); ++i)
        index[static_cast<unsigned char>(REGISTRY[i].code)] = static_cast<signed char>(i);
    return index;
}();

}  // namespace

std::span<const nodeCodeEntry> nodeCodes() { return REGISTRY; }

const nodeCodeEntry& nodeCodeOf(nodeOp op) { return REGISTRY[static_cast<std::size_t>(op)]; }

const nodeCodeEntry* findNodeCode(char code) {
    const signed char i = CODE_INDEX[static_cast<unsigned char>(code)];
    return i < 0 ? nullptr : &REGISTRY[static_cast<std::size_t>(i)];
}

}  // namespace quarvane
