// The registry of node codes and the steps of every code, on the interval layer's projections.
#include "engine/nodecodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstddef>

#include "engine/functionsteps.h"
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

// A unary projection of the interval layer: direction +1 narrows y, -1 the operand.
using projection = void (*)(interval& y, interval& x, int direction);

// The other unary functions' first pass: the image of the operand is the forward projection
// from the whole line.
template <projection F> void imageEvaluate(interval& y, interval& a, interval&, int) {
    y = WHOLE_LINE;
    F(y, a, +1);
}
template <projection F, int D> void unaryStep(interval& y, interval& a, interval&, int) { F(y, a, D); }
template <projection F, int D> void piecewiseOutward(interval& y, interval& a, interval&, int) {
    outward::steps::piecewise(F, D, y, a);
}

// y = x^(1/n) for an odd n is x = y^n: each direction is the power's other one, with the
// node's value as the power's base.
template <int D> void oddRootStep(interval& y, interval& a, interval&, int n) {
    interval x = a;
    if constexpr (D > 0) powerProjection(x, y, n, -1);
    else powerProjection(a, y, n, +1);
}
template <int D> void outwardOddRoot(interval& y, interval& a, interval&, int n) {
    interval x = a;
    if constexpr (D > 0) outward::steps::integerPower<-1>(x, y, n);
    else outward::steps::integerPower<+1>(a, y, n);
}
void oddRootEvaluate(interval& y, interval& a, interval& b, int n) {
    y = WHOLE_LINE;
    oddRootStep<+1>(y, a, b, n);
}

// Restrictions narrow their operand in every pass and leave their own value alone.
template <void (*F)(interval&)> void restrictStep(interval&, interval& a, interval&, int) { F(a); }

// One entry of a unary function: its first pass, the sweep's steps and the outward steps.
constexpr nodeCodeEntry unaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate, nodeStep forward,
                                   nodeStep backward, nodeStep outwardForward, nodeStep outwardBackward) {
    return {code, op, operandKind::unary, name, evaluate, forward, backward, outwardForward, outwardBackward};
}

// A function whose sweep steps are the projection F, first pass from `evaluate`.
template <projection F>
constexpr nodeCodeEntry projectionEntry(char code, nodeOp op, const char* name, nodeStep evaluate,
                                        nodeStep outwardForward, nodeStep outwardBackward) {
    return unaryEntry(code, op, name, evaluate, unaryStep<F, +1>, unaryStep<F, -1>, outwardForward,
                      outwardBackward);
}

// A piecewise function: first pass the image of the whole line, outward steps the projection's
// widened by a margin.
template <projection F>
constexpr nodeCodeEntry piecewiseEntry(char code, nodeOp op, const char* name) {
    return projectionEntry<F>(code, op, name, imageEvaluate<F>, piecewiseOutward<F, +1>, piecewiseOutward<F, -1>);
}

// A forward-only assignment from the operand's interval (not from its real value): the same
// steps everywhere.
template <projection F>
constexpr nodeCodeEntry assignmentEntry(char code, nodeOp op, const char* name) {
    return projectionEntry<F>(code, op, name, imageEvaluate<F>, unaryStep<F, +1>, unaryStep<F, -1>);
}

constexpr nodeCodeEntry binaryEntry(char code, nodeOp op, const char* name, nodeStep evaluate,
                                    nodeStep forward, nodeStep backward, nodeStep outwardForward,
                                    nodeStep outwardBackward) {
    return {code, op, operandKind::binary, name, evaluate, forward, backward, outwardForward, outwardBackward};
}

using namespace nodeCode;
namespace out = outward::steps;
namespace fn = functionsteps;

// A function of functionsteps.h: the first pass is its forward step from the whole line.
template <nodeStep F> void imageEvaluateUnary(interval& y, interval& a, interval& b, int e) {
    y = WHOLE_LINE;
    F(y, a, b, e);
}
template <nodeStep F> void imageEvaluateBinary(interval& y, interval& a, interval& b, int e) {
    y = WHOLE_LINE;
    F(y, a, b, e);
}
// The entry of a unary function of functionsteps.h, by the name of its steps.
#define QUARVANE_FUNCTION_ROW(code, op, name, step)                                                  \
    unaryEntry(code, op, name, imageEvaluateUnary<fn::step<+1>>, fn::step<+1>, fn::step<-1>, \
               fn::outward_##step<+1>, fn::outward_##step<-1>)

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
    with(projectionEntry<negationProjection>(NEGATION, nodeOp::negation, "negation", functionEvaluate<negate>,
                                             out::negation<+1>, out::negation<-1>),
         D::everywhere),
    with(projectionEntry<sineProjection>(SINE, nodeOp::sine, "sine", functionEvaluate<sine>, out::sine<+1>,
                                         out::sine<-1>),
         D::everywhere),
    with(projectionEntry<cosineProjection>(COSINE, nodeOp::cosine, "cosine", functionEvaluate<cosine>,
                                           out::cosine<+1>, out::cosine<-1>),
         D::everywhere),
    with(projectionEntry<tangentProjection>(TANGENT, nodeOp::tangent, "tangent", functionEvaluate<tangent>,
                                            out::tangent<+1>, out::tangent<-1>),
         D::finiteImage),
    with(projectionEntry<arcTangentProjection>(ARC_TANGENT, nodeOp::arcTangent, "arc tangent",
                                               imageEvaluate<arcTangentProjection>, out::arcTangent<+1>,
                                               out::arcTangent<-1>),
         D::everywhere),
    with(projectionEntry<exponentialProjection>(EXPONENTIAL, nodeOp::exponential, "exponential",
                                                functionEvaluate<exponential>, out::exponential<+1>,
                                                out::exponential<-1>),
         D::everywhere),
    with(projectionEntry<logarithmProjection>(LOGARITHM, nodeOp::logarithm, "natural logarithm",
                                              functionEvaluate<logarithm>, out::logarithm<+1>, out::logarithm<-1>),
         D::operandPositive),
    with(projectionEntry<squareRootProjection>(SQUARE_ROOT, nodeOp::squareRoot, "square root",
                                               functionEvaluate<squareRoot>, out::squareRoot<+1>,
                                               out::squareRoot<-1>),
         D::operandNonNegative),
    with(projectionEntry<squareProjection>(SQUARE, nodeOp::square, "square", functionEvaluate<square>,
                                           out::squareStep<+1>, out::squareStep<-1>),
         D::everywhere),
    with(projectionEntry<absProjection>(ABSOLUTE, nodeOp::absolute, "absolute value", functionEvaluate<absolute>,
                                        out::absolute<+1>, out::absolute<-1>),
         D::everywhere),
    with(piecewiseEntry<sincProjection>(SINE_CARDINAL, nodeOp::sineCardinal, "sine cardinal"), D::everywhere),
    with(assignmentEntry<constProjection>(CONSTANT, nodeOp::constant, "const"), D::never),
    with(piecewiseEntry<heavisideProjection>(HEAVISIDE, nodeOp::heaviside, "Heaviside step"), D::everywhere),
    with(piecewiseEntry<signProjection>(SIGN, nodeOp::sign, "sign"), D::everywhere),
    with(piecewiseEntry<rampProjection>(RAMP, nodeOp::ramp, "ramp"), D::everywhere),
    // The rectangle's argument is taken as non-negative: both its steps cut it there.
    with(piecewiseEntry<rectangleProjection>(RECTANGLE, nodeOp::rectangle, "rectangle"), D::operandNonNegative),
    with(assignmentEntry<centreProjection>(CENTRE, nodeOp::centre, "centre"), D::never),
    with(assignmentEntry<lowerBoundProjection>(LOWER_BOUND, nodeOp::lowerBound, "lower bound"), D::never),
    with(assignmentEntry<upperBoundProjection>(UPPER_BOUND, nodeOp::upperBound, "upper bound"), D::never),
    with(piecewiseEntry<stepProjection>(UNIT_STEP, nodeOp::unitStep, "unit step"), D::everywhere),
    with(piecewiseEntry<triangleProjection>(TRIANGLE, nodeOp::triangle, "triangle"), D::everywhere),
    with({BOOLEAN, nodeOp::boolean, operandKind::unary, "restriction to 0 or 1", restrictStep<toBoolean>,
          restrictStep<toBoolean>, restrictStep<toBoolean>, out::restrictBoolean, out::restrictBoolean},
         D::never),
    with({INTEGER, nodeOp::integer, operandKind::unary, "restriction to integers", restrictStep<toInteger>,
          restrictStep<toInteger>, restrictStep<toInteger>, out::restrictInteger, out::restrictInteger},
         D::never),
    with(QUARVANE_FUNCTION_ROW(ARC_SINE, nodeOp::arcSine, "arc sine", arcSine), D::operandInUnit),
    with(QUARVANE_FUNCTION_ROW(ARC_COSINE, nodeOp::arcCosine, "arc cosine", arcCosine),
         D::operandInUnit),
    with(binaryEntry(ARC_TANGENT2, nodeOp::arcTangent2, "arc tangent of two operands",
                     imageEvaluateBinary<fn::arcTangent2<+1>>, fn::arcTangent2<+1>, fn::arcTangent2<-1>,
                     fn::outward_arcTangent2<+1>, fn::outward_arcTangent2<-1>),
         D::notOrigin),
    with(QUARVANE_FUNCTION_ROW(HYPERBOLIC_SINE, nodeOp::hyperbolicSine, "hyperbolic sine", hyperbolicSine),
         D::everywhere),
    with(QUARVANE_FUNCTION_ROW(HYPERBOLIC_COSINE, nodeOp::hyperbolicCosine, "hyperbolic cosine", hyperbolicCosine),
         D::everywhere),
    with(QUARVANE_FUNCTION_ROW(HYPERBOLIC_TANGENT, nodeOp::hyperbolicTangent, "hyperbolic tangent", hyperbolicTangent),
         D::everywhere),
    with(QUARVANE_FUNCTION_ROW(AREA_SINE, nodeOp::areaSine, "area hyperbolic sine", areaSine),
         D::everywhere),
    with(QUARVANE_FUNCTION_ROW(AREA_COSINE, nodeOp::areaCosine, "area hyperbolic cosine", areaCosine),
         D::operandAtLeastOne),
    with(QUARVANE_FUNCTION_ROW(AREA_TANGENT, nodeOp::areaTangent, "area hyperbolic tangent", areaTangent),
         D::operandInOpenUnit),
    with(QUARVANE_FUNCTION_ROW(DECIMAL_LOGARITHM, nodeOp::decimalLogarithm, "decimal logarithm", decimalLogarithm),
         D::operandPositive),
    with(QUARVANE_FUNCTION_ROW(CUBE_ROOT, nodeOp::cubeRoot, "cube root", cubeRoot),
         D::everywhere),
    // The real power is taken for a base at or above 0, and defined (for the inner test) where
    // the base is above 0.
    with(binaryEntry(REAL_POWER, nodeOp::realPower, "real power", imageEvaluateBinary<fn::realPower<+1>>,
                     fn::realPower<+1>, fn::realPower<-1>, fn::outward_realPower<+1>, fn::outward_realPower<-1>),
         D::operandPositive),
    with({ODD_ROOT, nodeOp::oddRoot, operandKind::power, "odd root", oddRootEvaluate,
          oddRootStep<+1>, oddRootStep<-1>, outwardOddRoot<+1>, outwardOddRoot<-1>},
         D::everywhere),
};

#undef QUARVANE_FUNCTION_ROW

constexpr bool inOpOrder() {
    for (std::size_t i = 0; i < REGISTRY.size(); ++i)
        if (static_cast<std::size_t>(REGISTRY[i].op) != i) return false;
    return true;
}
static_assert(inOpOrder(), "registry entries must follow the order of nodeOp");
static_assert(REGISTRY.size() == static_cast<std::size_t>(nodeOp::oddRoot) + 1,
              "every operation has its entry");

// Every entry has its caption and the domain of its function; commutativity and inverses only on
// operations of two operand nodes. (Whether a step is missing is no constant expression for a
// function defined in another file: the registry's test checks the steps.)
constexpr bool entriesAreComplete() {
    for (const nodeCodeEntry& e : REGISTRY) {
        if (e.name == nullptr || e.name[0] == '\0') return false;
        if (e.defined == definedWhere::unset) return false;
        if ((e.commutative || e.inverse != 0) && e.operands != operandKind::binary) return false;
    }
    return true;
}
static_assert(entriesAreComplete(), "every entry has its caption and domain");

constexpr bool codesAreDistinct() {
    for (std::size_t i = 0; i < REGISTRY.size(); ++i)
        for (std::size_t j = i + 1; j < REGISTRY.size(); ++j)
            if (REGISTRY[i].code == REGISTRY[j].code) return false;
    return true;
}
static_assert(codesAreDistinct(), "one entry per code");

// Code character to entry index, -1 for characters no node has.
static_assert(REGISTRY.size() <= std::numeric_limits<signed char>::max(), "entry indices fit the code index");
constexpr std::size_t CODE_CHARACTERS = std::size_t{std::numeric_limits<unsigned char>::max()} + 1;
constexpr std::array<signed char, CODE_CHARACTERS> CODE_INDEX = [] {
    std::array<signed char, CODE_CHARACTERS> index{};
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
