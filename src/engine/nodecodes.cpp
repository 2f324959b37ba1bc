// The registry of node codes and the steps of every code, on the interval layer's projections.
#include "engine/nodecodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstddef>

#include "engine/outward.h"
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

// One entry of a unary function: its first pass, the sweep's steps and the outward steps.
constexpr nodeCodeEntry unaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate, nodeStep forward,
                                   nodeStep backward, nodeStep outwardForward, nodeStep outwardBackward) {
    return {code, op, operandKind::unary, name, evaluate, forward, backward, outwardForward, outwardBackward};
}

// A function whose sweep steps are its code's unary projection, first pass from `evaluate`.
template <char Code>
constexpr nodeCodeEntry projectionEntry(nodeOp op, const char* name, nodeStep evaluate, nodeStep outwardForward,
                                        nodeStep outwardBackward) {
    return unaryEntry(Code, op, name, evaluate, unaryStep<Code, +1>, unaryStep<Code, -1>, outwardForward,
                      outwardBackward);
}

// A piecewise function: first pass the image of the whole line, outward steps the projection's
// widened by a margin.
template <char Code>
constexpr nodeCodeEntry piecewiseEntry(nodeOp op, const char* name) {
    return projectionEntry<Code>(op, name, imageEvaluate<Code>, outward::steps::piecewise<Code, +1>,
                                 outward::steps::piecewise<Code, -1>);
}

// A forward-only assignment from the operand's interval (not from its real value): the same
// steps everywhere.
template <char Code>
constexpr nodeCodeEntry assignmentEntry(nodeOp op, const char* name) {
    return projectionEntry<Code>(op, name, imageEvaluate<Code>, unaryStep<Code, +1>, unaryStep<Code, -1>);
}

constexpr nodeCodeEntry binaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate,
                                    nodeStep forward, nodeStep backward, nodeStep outwardForward,
                                    nodeStep outwardBackward) {
    return {code, op, operandKind::binary, name, evaluate, forward, backward, outwardForward, outwardBackward};
}

using namespace nodeCode;
namespace out = outward::steps;

// An entry with the properties that are not steps.
constexpr nodeCodeEntry with(nodeCodeEntry e, definedWhere defined, bool commutative = false, char inverse = 0) {
    e.defined = defined;
    e.commutative = commutative;
    e.inverse = inverse;
    return e;
}

using D = definedWhere;

constexpr std::array REGISTRY = {
    with({INPUT, nodeOp::input, operandKind::inputComponent, "input variable", loadComponent, inputForward,
          inputBackward, out::inputForward, out::inputBackward},
         D::leaf),
    with({OUTPUT, nodeOp::output, operandKind::outputDefinition, "output variable", outputEvaluate,
          outputForward, outputBackward, out::outputForward, out::outputBackward},
         D::leaf),
    with({LITERAL, nodeOp::literal, operandKind::constantComponent, "literal", loadComponent, literalForward,
          nothing, out::literalForward, nothing},
         D::leaf),
    with(binaryEntry(SUM, nodeOp::sum, "sum", sumEvaluate, sumStep<+1>, sumStep<-1>, out::sum<+1>, out::sum<-1>),
         D::everywhere, true, DIFFERENCE),
    with(binaryEntry(DIFFERENCE, nodeOp::difference, "difference", differenceEvaluate, differenceStep<+1>,
                     differenceStep<-1>, out::difference<+1>, out::difference<-1>),
         D::everywhere, false, SUM),
    with(binaryEntry(PRODUCT, nodeOp::product, "product", productEvaluate, productStep<+1>, productStep<-1>,
                     out::product<+1>, out::product<-1>),
         D::everywhere, true, QUOTIENT),
    with(binaryEntry(QUOTIENT, nodeOp::quotient, "quotient", quotientEvaluate, quotientStep<+1>, quotientStep<-1>,
                     out::quotient<+1>, out::quotient<-1>),
         D::divisorNonZero, false, PRODUCT),
    with(binaryEntry(MAXIMUM, nodeOp::maximum, "maximum", maximumEvaluate, maximumStep<+1>, maximumStep<-1>,
                     out::maximum<+1>, out::maximum<-1>),
         D::everywhere, true),
    with(binaryEntry(MINIMUM, nodeOp::minimum, "minimum", minimumEvaluate, minimumStep<+1>, minimumStep<-1>,
                     out::minimum<+1>, out::minimum<-1>),
         D::everywhere, true),
    with({POWER, nodeOp::power, operandKind::power, "integer power", powerEvaluate, powerStep<+1>,
          powerStep<-1>, out::power<+1>, out::power<-1>},
         D::everywhere),
    with(projectionEntry<NEGATION>(nodeOp::negation, "negation", functionEvaluate<negate>, out::negation<+1>,
                                   out::negation<-1>),
         D::everywhere),
    with(unaryEntry(SINE, nodeOp::sine, "sine", functionEvaluate<sine>, sineStep<+1>, sineStep<-1>, out::sine<+1>,
                    out::sine<-1>),
         D::everywhere),
    with(unaryEntry(COSINE, nodeOp::cosine, "cosine", functionEvaluate<cosine>, cosineStep<+1>, cosineStep<-1>,
                    out::cosine<+1>, out::cosine<-1>),
         D::everywhere),
    with(projectionEntry<TANGENT>(nodeOp::tangent, "tangent", functionEvaluate<tangent>, out::tangent<+1>,
                                  out::tangent<-1>),
         D::finiteImage),
    with(projectionEntry<ARC_TANGENT>(nodeOp::arcTangent, "arc tangent", imageEvaluate<ARC_TANGENT>,
                                      out::arcTangent<+1>, out::arcTangent<-1>),
         D::everywhere),
    with(projectionEntry<EXPONENTIAL>(nodeOp::exponential, "exponential", functionEvaluate<exponential>,
                                      out::exponential<+1>, out::exponential<-1>),
         D::everywhere),
    with(projectionEntry<LOGARITHM>(nodeOp::logarithm, "natural logarithm", functionEvaluate<logarithm>,
                                    out::logarithm<+1>, out::logarithm<-1>),
         D::operandPositive),
    with(projectionEntry<SQUARE_ROOT>(nodeOp::squareRoot, "square root", functionEvaluate<squareRoot>,
                                      out::squareRoot<+1>, out::squareRoot<-1>),
         D::operandNonNegative),
    with(unaryEntry(SQUARE, nodeOp::square, "square", functionEvaluate<square>, squareStep<+1>, squareStep<-1>,
                    out::squareStep<+1>, out::squareStep<-1>),
         D::everywhere),
    with(projectionEntry<ABSOLUTE>(nodeOp::absolute, "absolute value", functionEvaluate<absolute>,
                                   out::absolute<+1>, out::absolute<-1>),
         D::everywhere),
    with(piecewiseEntry<SINE_CARDINAL>(nodeOp::sineCardinal, "sine cardinal"), D::everywhere),
    with(assignmentEntry<CONSTANT>(nodeOp::constant, "const"), D::never),
    with(piecewiseEntry<HEAVISIDE>(nodeOp::heaviside, "Heaviside step"), D::everywhere),
    with(piecewiseEntry<SIGN>(nodeOp::sign, "sign"), D::everywhere),
    with(piecewiseEntry<RAMP>(nodeOp::ramp, "ramp"), D::everywhere),
    // The rectangle's argument is taken as non-negative: both its steps cut it there.
    with(piecewiseEntry<RECTANGLE>(nodeOp::rectangle, "rectangle"), D::operandNonNegative),
    with(assignmentEntry<CENTRE>(nodeOp::centre, "centre"), D::never),
    with(assignmentEntry<LOWER_BOUND>(nodeOp::lowerBound, "lower bound"), D::never),
    with(assignmentEntry<UPPER_BOUND>(nodeOp::upperBound, "upper bound"), D::never),
    with(piecewiseEntry<UNIT_STEP>(nodeOp::unitStep, "unit step"), D::everywhere),
    with(piecewiseEntry<TRIANGLE>(nodeOp::triangle, "triangle"), D::everywhere),
    with({BOOLEAN, nodeOp::boolean, operandKind::unary, "restriction to 0 or 1", restrictStep<BOOLEAN>,
          restrictStep<BOOLEAN>, restrictStep<BOOLEAN>, out::restrictBoolean, out::restrictBoolean},
         D::never),
    with({INTEGER, nodeOp::integer, operandKind::unary, "restriction to integers", restrictStep<INTEGER>,
          restrictStep<INTEGER>, restrictStep<INTEGER>, out::restrictInteger, out::restrictInteger},
         D::never),
};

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
