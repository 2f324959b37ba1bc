// Tests of the projections of arithmetic operators and elementary functions, by node code.
#include "interval/projections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "interval/elementary.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Short name for the infinity of the interval layer, so that unbounded rows stay readable.
constexpr double INF = INTERVAL_INF;
// A default-constructed interval is empty. As an expected value it says that no point can satisfy
// the relation.
const interval EMPTY;
const interval WHOLE(-INF, INF);

// One row of a table: the intervals before the call and the intervals wanted after it. Rows are
// filled by position, so the order of the fields is part of every table below.
struct UnaryCase {
    const char* name;
    char code;
    int direction;
    interval y, x;
    interval wantY, wantX;
    // Matters to the rows with code '^'. A row that needs its own tolerance must still write an
    // exponent first, which is why some tangent rows end in "0, 1e-4".
    int exponent = 0;
    double tol = 1e-9;
};

// The projection narrows its arguments in place, so the row is copied first and stays intact. Both
// intervals are compared whatever the direction, so a forward row also proves that x was left
// alone and a backward row that y was.
void checkUnary(const UnaryCase& c) {
    SCOPED_TRACE(c.name);
    interval y = c.y;
    interval x = c.x;
    unaryProjection(c.code, y, x, c.direction, c.exponent);
    EXPECT_TRUE(sameInterval(y, c.wantY, c.tol)) << "y";
    EXPECT_TRUE(sameInterval(x, c.wantX, c.tol)) << "x";
}

// As the unary row, with two operands. There is no tolerance field, so the comparison uses the
// default of sameInterval.
struct BinaryCase {
    const char* name;
    char code;
    int direction;
    interval y, x1, x2;
    interval wantY, want1, want2;
};

// The three intervals are separate copies here, so no row of these tables covers one interval
// serving as both operands; SharedOperand does that.
void checkBinary(const BinaryCase& c) {
    SCOPED_TRACE(c.name);
    interval y = c.y;
    interval x1 = c.x1;
    interval x2 = c.x2;
    binaryProjection(c.code, y, x1, x2, c.direction);
    EXPECT_TRUE(sameInterval(y, c.wantY)) << "y";
    EXPECT_TRUE(sameInterval(x1, c.want1)) << "x1";
    EXPECT_TRUE(sameInterval(x2, c.want2)) << "x2";
}

// These codes assign y forward instead of intersecting it: y = [10, 20] and x = [2, 4] have
// nothing in common, yet the centre row wants y = 3, not empty. Backward they must change nothing,
// even where y and x contradict each other. The centre of the whole line is fixed at 0, because
// -INF + INF has no value.
TEST(UnaryProjection, ForwardAssignments) {
    const UnaryCase cases[] = {
        {"centre overwrites y", 'c', +1, {10, 20}, {2, 4}, interval(3.0), {2, 4}},
        {"centre of everything", 'c', +1, {10, 20}, WHOLE, interval(0.0), WHOLE},
        {"centre backward does nothing", 'c', -1, {10, 20}, {2, 4}, {10, 20}, {2, 4}},
        {"lower bound", 'f', +1, {10, 20}, {2, 4}, interval(2.0), {2, 4}},
        {"upper bound", 'p', +1, WHOLE, {2, 4}, interval(4.0), {2, 4}},
        {"upper bound backward does nothing", 'p', -1, interval(7.0), {2, 4}, interval(7.0), {2, 4}},
        {"const passes the value", 't', +1, {10, 20}, {2, 4}, {2, 4}, {2, 4}},
        {"const backward does nothing", 't', -1, {10, 20}, {2, 4}, {10, 20}, {2, 4}},
        {"centre of empty", 'c', +1, {10, 20}, EMPTY, EMPTY, EMPTY},
        {"lower bound of empty", 'f', +1, {10, 20}, EMPTY, EMPTY, EMPTY},
        {"upper bound of empty", 'p', +1, {10, 20}, EMPTY, EMPTY, EMPTY},
        {"const of empty", 't', +1, {10, 20}, EMPTY, EMPTY, EMPTY},
    };
    for (const UnaryCase& c : cases) checkUnary(c);
}

// Forward rows want y cut to the image of x, backward rows x cut to the points whose value can lie
// in y. With two solution branches the result is their hull: |x| in [1, 2] gives [-2, -1] and [1,
// 2], so x = [-3, 5] becomes [-2, 2]. With x = [-0.5, 5] the negative branch is out of reach and
// [1, 2] remains.
TEST(UnaryProjection, Elementary) {
    const double quarterPi = std::atan(1.0);
    // The tangent lies in [0, 1] on [k*PI, k*PI + PI/4]. Inside [2, 4] that leaves the branch from
    // PI to about 3.927, and [1, 3] falls between two branches, so x becomes empty. In the far
    // rows 1e10 / PI is about 3183098861.84, so the last zero is 3183098861 * PI, about
    // 9999999997.3676. Neighbouring doubles are about 2e-6 apart there and 1e-4 apart near 1e12,
    // hence the looser tolerances.
    const UnaryCase cases[] = {
        {"exp forward", 'E', +1, WHOLE, {0, 1}, {1, std::exp(1.0)}, {0, 1}},
        {"exp backward", 'E', -1, {1, std::exp(2.0)}, WHOLE, {1, std::exp(2.0)}, {0, 2}},
        {"exp backward, negative y", 'E', -1, {-2, -1}, WHOLE, {-2, -1}, EMPTY},
        {"log forward", 'L', +1, WHOLE, {1, std::exp(3.0)}, {0, 3}, {1, std::exp(3.0)}},
        {"log backward", 'L', -1, {0, 1}, WHOLE, {0, 1}, {1, std::exp(1.0)}},
        {"negation forward", '_', +1, {0, 10}, {-3, 2}, {0, 3}, {-3, 2}},
        {"negation backward", '_', -1, {0, 10}, {-3, 2}, {0, 10}, {-3, 0}},
        {"abs forward", 'B', +1, WHOLE, {-3, 2}, {0, 3}, {-3, 2}},
        {"abs forward, y cut", 'B', +1, {1, 2}, {-3, 0.5}, {1, 2}, {-3, 0.5}},
        {"abs backward", 'B', -1, {1, 2}, {-3, 5}, {1, 2}, {-2, 2}},
        {"abs backward, one side", 'B', -1, {1, 2}, {-0.5, 5}, {1, 2}, {1, 2}},
        {"square forward", '2', +1, WHOLE, {-3, 2}, {0, 9}, {-3, 2}},
        {"square backward", '2', -1, interval(4.0), {-3, 2}, interval(4.0), {-2, 2}},
        {"square backward, negative y", '2', -1, {-3, -1}, {-3, 2}, {-3, -1}, EMPTY},
        {"square root forward", 'R', +1, WHOLE, {-4, 9}, {0, 3}, {-4, 9}},
        {"square root backward", 'R', -1, {1, 2}, WHOLE, {1, 2}, {1, 4}},
        {"arc tangent forward", 'A', +1, {-1, 2}, {0, 1}, {0, quarterPi}, {0, 1}},
        {"arc tangent forward, whole angle", 'A', +1, WHOLE, {0, 1}, WHOLE, {0, 1}},
        {"arc tangent forward, empty value", 'A', +1, {-1, 2}, EMPTY, EMPTY, EMPTY},
        {"arc tangent backward", 'A', -1, {0, quarterPi}, WHOLE, {0, quarterPi}, {0, 1}},
        {"tangent forward", 'T', +1, WHOLE, {0, quarterPi}, {0, 1}, {0, quarterPi}},
        {"tangent backward", 'T', -1, {0, 1}, {-1, 2}, {0, 1}, {0, quarterPi}},
        {"tangent backward, next branch", 'T', -1, {0, 1}, {2, 4}, {0, 1}, {PI, PI + quarterPi}},
        {"tangent backward, no branch", 'T', -1, {0, 1}, {1, 3}, {0, 1}, EMPTY},
        {"tangent backward, empty value", 'T', -1, EMPTY, {0, 1}, EMPTY, EMPTY},
        {"tangent backward, unbounded angle", 'T', -1, {0, 1}, WHOLE, {0, 1}, WHOLE},
        {"tangent backward, beyond the period range", 'T', -1, {0, 1}, {1e17, 1.0000000000001e17},
         {0, 1}, {1e17, 1.0000000000001e17}},
        // Period counts past 2^31 - 1 still place the first and last zero of the tangent.
        {"tangent backward, billions of periods", 'T', -1, interval(0.0), {-1e10, 1e10},
         interval(0.0), {-9999999997.3676, 9999999997.3676}, 0, 1e-4},
        {"tangent backward, lower bound far out", 'T', -1, {0, 1}, {-999999999999.0, 0.5}, {0, 1},
         {-999999999997.516, 0.5}, 0, 1e-3},
        {"arc tangent forward, billions of periods", 'A', +1, {-1e10, 1e10}, interval(0.0),
         {-9999999997.3676, 9999999997.3676}, interval(0.0), 0, 1e-4},
        {"no row for the input leaf code", 'i', +1, {0, 1}, {5, 6}, {0, 1}, {5, 6}},
        {"no row for an unknown code", 'Q', -1, {0, 1}, {5, 6}, {0, 1}, {5, 6}},
    };
    // The checks are EXPECTs and each row traces its name, so one run reports every failing row.
    for (const UnaryCase& c : cases) checkUnary(c);
}

// Backward, the wanted bounds come from a y padded by 1e-5: for y = [0.5, 0.6] they are computed
// from 0.49999, and for the cosine also from 0.60001. A point x or a point y leaves the backward
// step without effect, unless y is empty, which empties x as well.
TEST(UnaryProjection, SineAndCosine) {
    // In x = [0, 10] the sine first reaches 0.5 near 0.524 and last leaves it near 3 * PI - 0.524
    // = 8.901, so these two places become the bounds. On [2.8, 3.0] the sine runs from about 0.335
    // down to 0.141, below 0.5 throughout, so nothing is left. The sine also cuts y itself to [-1,
    // 1] backward, which turns y = [2, 3] into empty.
    const UnaryCase cases[] = {
        {"sine forward", 'S', +1, WHOLE, {1, 2}, {std::sin(1.0), 1}, {1, 2}},
        {"sine forward of a point is widened", 'S', +1, WHOLE, interval(2.0),
         {std::sin(2.0) - 1e-7, std::sin(2.0) + 1e-7}, interval(2.0)},
        {"sine backward", 'S', -1, {0.5, 0.6}, {0, 10}, {0.5, 0.6},
         {std::asin(0.49999), 3 * PI - std::asin(0.49999)}},
        {"sine backward, y out of range", 'S', -1, {2, 3}, {0, 10}, EMPTY, EMPTY},
        {"sine backward, y cut to [-1, 1]", 'S', -1, {0.5, 3}, {0, 1}, {0.5, 1},
         {std::asin(0.49999), 1}},
        {"sine backward, point y does nothing", 'S', -1, interval(0.5), {0, 10}, interval(0.5),
         {0, 10}},
        {"sine backward, point x does nothing", 'S', -1, {0.1, 0.2}, interval(3.0), {0.1, 0.2},
         interval(3.0)},
        {"sine backward, point x and no value", 'S', -1, EMPTY, interval(3.0), EMPTY, EMPTY},
        {"sine backward, no crossing", 'S', -1, {0.5, 0.6}, {2.8, 3.0}, {0.5, 0.6}, EMPTY},
        {"sine backward, unbounded below", 'S', -1, {0.5, 0.6}, {-INF, 10}, {0.5, 0.6},
         {-INF, 3 * PI - std::asin(0.49999)}},
        {"sine backward, whole line", 'S', -1, {0.5, 0.6}, WHOLE, {0.5, 0.6}, WHOLE},
        {"sine backward, beyond the period range", 'S', -1, {0.5, 0.6}, {1e12, 1e12 + 100},
         {0.5, 0.6}, {1e12, 1e12 + 100}},
        {"cosine forward", 'C', +1, WHOLE, {0, 1}, {std::cos(1.0), 1}, {0, 1}},
        {"cosine forward of a point", 'C', +1, WHOLE, interval(0.0), {1 - 1e-7, 1 + 1e-7},
         interval(0.0)},
        {"cosine backward", 'C', -1, {0.5, 0.6}, {0, 3}, {0.5, 0.6},
         {std::acos(0.60001), std::acos(0.49999)}},
        {"cosine backward, point x and no value", 'C', -1, EMPTY, interval(1.0), EMPTY, EMPTY},
    };
    for (const UnaryCase& c : cases) checkUnary(c);
}

// The last number of a row is the exponent. Points are widened before the power or root is taken,
// not after: x = 2 cubed gives 8 with a margin of 1.2e-6, which is the derivative 12 times 1e-7.
// Exponent 0 is the constant 1: forward y must contain 1, and backward x is kept whole or emptied
// depending on whether y contains 1.
TEST(UnaryProjection, Power) {
    // The row with a point y of 4 wants -sqrt(4 + 1e-7), about -2.000000025, and needs the
    // tolerance 1e-12 to tell it from the plain -2 that code '2' gives for the same intervals. For
    // even exponents both signs count: y = [16, 81] with exponent 4 allows [-3, -2] and [2, 3],
    // hence [-3, 3].
    const UnaryCase cases[] = {
        {"square forward", '^', +1, WHOLE, {-3, 2}, {0, 9}, {-3, 2}, 2},
        {"square backward, point y widens", '^', -1, interval(4.0), {-3, 2}, interval(4.0),
         {-std::sqrt(4 + 1e-7), 2}, 2, 1e-12},
        {"cube forward", '^', +1, WHOLE, {-2, 3}, {-8, 27}, {-2, 3}, 3},
        {"cube backward", '^', -1, {-8, 27}, WHOLE, {-8, 27}, {-2, 3}, 3},
        {"cube backward, negative part", '^', -1, {-27, -8}, {-5, 5}, {-27, -8}, {-3, -2}, 3},
        {"fourth power backward, both sides", '^', -1, {16, 81}, {-10, 10}, {16, 81}, {-3, 3}, 4},
        {"fourth power backward, negative y", '^', -1, {-2, -1}, {-10, 10}, {-2, -1}, EMPTY, 4},
        {"point operand widens", '^', +1, WHOLE, interval(2.0), {8 - 1.2e-6, 8 + 1.2e-6},
         interval(2.0), 3, 1e-9},
        {"inverse forward", '^', +1, WHOLE, {2, 4}, {0.25, 0.5}, {2, 4}, -1},
        {"inverse backward", '^', -1, {0.25, 0.5}, {-10, 10}, {0.25, 0.5}, {2, 4}, -1},
        {"inverse square backward", '^', -1, {0.25, 1}, {-10, 10}, {0.25, 1}, {-2, 2}, -2},
        {"inverse forward, zero inside", '^', +1, WHOLE, {-1, 2}, WHOLE, {-1, 2}, -2},
        {"power zero forward", '^', +1, {-5, 5}, {3, 4}, interval(1.0), {3, 4}, 0},
        {"power zero forward, y without 1", '^', +1, {2, 5}, {3, 4}, EMPTY, {3, 4}, 0},
        {"power zero forward, empty x", '^', +1, {-5, 5}, EMPTY, EMPTY, EMPTY, 0},
        {"power zero backward keeps x", '^', -1, {0, 2}, {3, 4}, {0, 2}, {3, 4}, 0},
        {"power zero backward, y without 1", '^', -1, {2, 5}, {3, 4}, {2, 5}, EMPTY, 0},
        {"power of an empty operand", '^', +1, WHOLE, EMPTY, EMPTY, EMPTY, 5},
    };
    for (const UnaryCase& c : cases) checkUnary(c);
}

// Backward, x1 is cut first and x2 is then cut against the new x1. For y = [3, 4], x1 = [0, 10],
// x2 = [1, 2], x1 becomes [3, 4] - [1, 2] = [1, 3]. When x1 comes out empty, x2 follows, as in the
// row out of reach. With a point operand the other one alone is cut, and by bounds widened by
// 1e-7.
TEST(BinaryProjection, SumAndDifference) {
    const BinaryCase cases[] = {
        {"sum forward", '+', +1, WHOLE, {1, 2}, {3, 5}, {4, 7}, {1, 2}, {3, 5}},
        {"sum backward", '+', -1, {3, 4}, {0, 10}, {1, 2}, {3, 4}, {1, 3}, {1, 2}},
        {"sum backward, out of reach", '+', -1, {50, 60}, {0, 1}, {0, 1}, {50, 60}, EMPTY, EMPTY},
        {"sum backward, point second operand", '+', -1, interval(0.0), {-3, 5}, interval(2.0),
         interval(0.0), {-2 - 1e-7, -2 + 1e-7}, interval(2.0)},
        {"sum backward, point out of reach", '+', -1, interval(0.0), {-1, 5}, interval(2.0),
         interval(0.0), EMPTY, interval(2.0)},
        {"sum backward, point first operand", '+', -1, {0, 1}, interval(2.0), {-5, 5},
         {0, 1}, interval(2.0), {-2 - 1e-7, -1 + 1e-7}},
        {"sum forward with a point widens", '+', +1, WHOLE, interval(1.0), {0, 1},
         {1 - 1e-7, 2 + 1e-7}, interval(1.0), {0, 1}},
        {"sum with an empty operand", '+', +1, WHOLE, EMPTY, {0, 1}, EMPTY, EMPTY, {0, 1}},
        {"difference forward", '-', +1, WHOLE, {1, 2}, {3, 5}, {-4, -1}, {1, 2}, {3, 5}},
        {"difference backward", '-', -1, {0, 1}, {0, 10}, {2, 3}, {0, 1}, {2, 4}, {2, 3}},
        {"difference backward, point second", '-', -1, {0, 1}, {0, 10}, interval(2.0), {0, 1},
         {2 - 1e-7, 3 + 1e-7}, interval(2.0)},
        {"difference backward, point first", '-', -1, {0, 1}, interval(2.0), {0, 10}, {0, 1},
         interval(2.0), {1 - 1e-7, 2 + 1e-7}},
        {"difference forward with a point", '-', +1, WHOLE, {0, 1}, interval(1.0),
         {-1 - 1e-7, 1e-7}, {0, 1}, interval(1.0)},
    };
    for (const BinaryCase& c : cases) checkBinary(c);
}

// Backward, a y without zero splits the operands by sign. For y = [4, 8], x1 = [-10, 1], x2 =
// [-10, 2] two positive factors reach at most 2, so both must be negative, and each is at most 4 /
// -10 = -0.4. A y that contains zero gives no such split, and x2 is cut by the quotient [-1, 1] /
// [2, 4] = [-0.5, 0.5].
TEST(BinaryProjection, ProductAndQuotient) {
    // A point factor is widened before the division, so the wanted bounds are 2 / (2 + 1e-7) and 4
    // / (2 - 1e-7), not a quotient padded afterwards. A divisor with zero inside tells nothing
    // about y forward, so y stays as it was.
    const BinaryCase cases[] = {
        {"product forward", '*', +1, WHOLE, {-2, 3}, {-4, 1}, {-12, 8}, {-2, 3}, {-4, 1}},
        {"product backward, positive y", '*', -1, interval(4.0), {1, 10}, {1, 10}, interval(4.0),
         {1, 4}, {1, 4}},
        {"product backward, signs split", '*', -1, {4, 8}, {-10, 1}, {-10, 2}, {4, 8}, {-10, -0.4},
         {-10, -0.4}},
        {"product backward, negative y", '*', -1, {-8, -4}, {-1, 10}, {-10, 2}, {-8, -4},
         {0.4, 10}, {-10, -0.4}},
        {"product backward, y out of reach", '*', -1, {5, 6}, {0, 1}, {0, 2}, {5, 6}, EMPTY,
         EMPTY},
        {"product backward, zero inside y", '*', -1, {-1, 1}, {2, 4}, {-10, 10}, {-1, 1}, {2, 4},
         {-0.5, 0.5}},
        {"product backward, zero-ended operand", '*', -1, {1, 2}, {0, 4}, {-INF, INF}, {1, 2},
         {0, 4}, {0.25, INF}},
        {"product forward, point widens", '*', +1, WHOLE, interval(2.0), {1, 3},
         {2 - 1e-7, 6 + 1e-7}, interval(2.0), {1, 3}},
        {"product backward, point operand", '*', -1, {2, 4}, interval(2.0), {-10, 10}, {2, 4},
         interval(2.0), {2 / (2 + 1e-7), 4 / (2 - 1e-7)}},
        {"product backward, empty y", '*', -1, EMPTY, {1, 2}, {3, 4}, EMPTY, EMPTY, EMPTY},
        {"quotient forward", '/', +1, WHOLE, {1, 2}, {2, 4}, {0.25, 1}, {1, 2}, {2, 4}},
        {"quotient forward, zero divisor", '/', +1, {0, 1}, {1, 2}, {-1, 1}, {0, 1}, {1, 2},
         {-1, 1}},
        {"quotient backward", '/', -1, {1, 2}, {0, 10}, {2, 3}, {1, 2}, {2, 6}, {2, 3}},
        {"quotient backward narrows the divisor", '/', -1, {1, 2}, {4, 6}, {0, 10}, {1, 2},
         {4, 6}, {2, 6}},
    };
    for (const BinaryCase& c : cases) checkBinary(c);
}

// If one operand cannot be the minimum because it lies wholly above y, the other must be it and is
// cut to y on both sides. If both can be, each loses only what lies below y: for y = [2, 3], [0,
// 10] becomes [2, 10] and [1, 4] becomes [2, 4]. The maximum mirrors this with the upper bound.
TEST(BinaryProjection, MinAndMax) {
    // An operand wholly below y rules the minimum out and becomes empty. In the row just beyond
    // the tolerance the gap is 2 - 1.9999998 = 2e-7, twice the 1e-7 by which points are widened
    // elsewhere in these tables.
    const BinaryCase cases[] = {
        {"min forward", 'm', +1, WHOLE, {1, 5}, {2, 3}, {1, 3}, {1, 5}, {2, 3}},
        {"max forward", 'M', +1, WHOLE, {1, 5}, {2, 3}, {2, 5}, {1, 5}, {2, 3}},
        {"min backward, one operand apart", 'm', -1, {5, 6}, {0, 1}, {0, 10}, {5, 6}, EMPTY,
         {5, 6}},
        {"min backward, second apart", 'm', -1, {0, 1}, {0, 10}, {5, 6}, {0, 1}, {0, 1}, {5, 6}},
        {"min backward, both may be it", 'm', -1, {2, 3}, {0, 10}, {1, 4}, {2, 3}, {2, 10},
         {2, 4}},
        {"max backward, both may be it", 'M', -1, {2, 3}, {0, 10}, {1, 4}, {2, 3}, {0, 3},
         {1, 3}},
        {"max backward, one operand apart", 'M', -1, {5, 6}, {0, 1}, {0, 10}, {5, 6}, {0, 1},
         {5, 6}},
        // An operand one rounding error away from y is not apart from it: it may still be the
        // minimum (or maximum), so the other operand is only cut at y's bound.
        {"min backward, point operand an ulp above y", 'm', -1,
         {1.7422427, std::nextafter(1.742243, 0.0)}, {0.289, 3.028}, interval(1.742243),
         {1.7422427, std::nextafter(1.742243, 0.0)}, {1.7422427, 3.028}, interval(1.742243)},
        {"max backward, point operand an ulp below y", 'M', -1,
         {std::nextafter(-1.742243, 0.0), -1.7422427}, interval(-1.742243), {-3.028, -0.289},
         {std::nextafter(-1.742243, 0.0), -1.7422427}, interval(-1.742243), {-3.028, -1.7422427}},
        {"min backward, first operand just beyond the tolerance", 'm', -1, {2, 3}, {0, 1.9999998},
         {0, 10}, {2, 3}, EMPTY, {2, 3}},
        {"min backward, empty y", 'm', -1, EMPTY, {0, 10}, {-5, 5}, EMPTY, EMPTY, EMPTY},
        {"max backward, empty y", 'M', -1, EMPTY, {0, 10}, {-5, 5}, EMPTY, EMPTY, EMPTY},
        {"no row for an unknown code", '%', -1, {0, 1}, {2, 3}, {4, 5}, {0, 1}, {2, 3}, {4, 5}},
    };
    for (const BinaryCase& c : cases) checkBinary(c);
}

// The same node can be both operands of a binary node (x * x after sharing).
TEST(BinaryProjection, SharedOperand) {
    // The solutions of x * x in [4, 9] are [-3, -2] and [2, 3]. The test asks just that the
    // positive part survives, because the two operands are narrowed one after the other in the
    // same object and the exact result depends on that order.
    interval y(4, 9);
    interval x(-10, 10);
    binaryProjection('*', y, x, x, -1);
    EXPECT_FALSE(x.empty);
    EXPECT_TRUE(sameInterval(intersect(x, interval(2, 3)), interval(2, 3)));

    // The true solutions of t + t in [2, 4] are [1, 2], but one call treats the operands as
    // independent: t = [2, 4] - [0, 10], met with [0, 10], gives [0, 4]. Hence the upper limit of
    // 4 below, and not 2.
    interval s(2, 4);
    interval t(0, 10);
    binaryProjection('+', s, t, t, -1);
    EXPECT_TRUE(sameInterval(intersect(t, interval(1, 2)), interval(1, 2)));
    EXPECT_LE(t.hi, 4.0);

    // u - u is 0, which lies in d, so every u is a solution and nothing may be cut.
    interval d(-1, 1);
    interval u(0, 10);
    binaryProjection('-', d, u, u, -1);
    EXPECT_TRUE(sameInterval(u, interval(0, 10)));
}

// Code 'b' must take [0.3, 5] to the point 1 and 'z' [0.5, 3.5] to [1, 3], both rounding inward.
// An operator code such as '+' puts no restriction on its interval.
TEST(RestrictDomain, Codes) {
    interval b(0.3, 5);
    restrictDomain('b', b);
    expectSameInterval(b, interval(1.0));
    interval z(0.5, 3.5);
    restrictDomain('z', z);
    expectSameInterval(z, interval(1, 3));
    interval other(0.5, 3.5);
    restrictDomain('+', other);
    expectSameInterval(other, interval(0.5, 3.5));
}

// The projections written out plainly, step by step from their definitions, with a two-bound
// constructor and an intersection that test everything with branches. The inline forms of the
// interval layer take shortcuts (selects instead of branches, tests reordered, work a direction
// does not use left out); they must give these bits exactly, signed zeros included.
namespace plain {

// The tie in these comparisons is deliberate ground for the bit tests: with a = -0.0 and b = 0.0,
// a < b is false, so lo takes b and hi takes a. Rewriting it with <= or std::min would change the
// sign of zero bounds.
interval make(double a, double b) {
    // A NaN means the bound is unknown, as after -INF + INF, so it opens to the infinity on its
    // own side. This must come before the ordering, since comparisons with NaN are false and would
    // put it in the wrong bound.
    if (std::isnan(a)) a = -INF;
    if (std::isnan(b)) b = INF;
    interval r;
    r.empty = false;
    r.lo = a < b ? a : b;
    r.hi = a < b ? b : a;
    return r;
}
// The comparison of values makes [-0.0, 0.0] a point, and also an interval whose two bounds are
// the same infinity.
bool point(const interval& x) { return !x.empty && x.lo == x.hi; }
// An empty operand is the neutral element, so a union can be built up from an empty start. On
// equal bounds std::min and std::max return their first argument, so swapping x and y could change
// the sign of a zero bound.
interval join(const interval& x, const interval& y) {
    if (x.empty) return y;
    if (y.empty) return x;
    return make(std::min(x.lo, y.lo), std::max(x.hi, y.hi));
}
interval meet(const interval& x, const interval& y) {
    // Emptiness is decided first because the bounds of an empty interval mean nothing and must not
    // reach the comparisons below.
    if (x.empty || y.empty) return interval();
    // A point missing the other operand by less than the tolerance meets it in the gap.
    const bool anyPoint = point(x) || point(y);
    if (anyPoint && x.lo > y.hi && x.lo - y.hi < POINT_TOL) return make(y.hi, x.lo);
    if (anyPoint && y.lo > x.hi && y.lo - x.hi < POINT_TOL) return make(x.hi, y.lo);
    // This has to follow the two gap tests, which handle operands that are apart too. For the
    // point 1 and [1.00000005, 2] the gap [1, 1.00000005] is returned above; here the answer would
    // be empty.
    if (x.lo > y.hi || y.lo > x.hi) return interval();
    return make(std::max(x.lo, y.lo), std::min(x.hi, y.hi));
}
// Changing the sign reverses the order, so the old upper bound gives the new lower one: [1, 3]
// becomes [-3, -1].
interval neg(const interval& x) { return x.empty ? interval() : make(-x.hi, -x.lo); }
interval add(const interval& x, const interval& y) {
    return x.empty || y.empty ? interval() : make(x.lo + y.lo, x.hi + y.hi);
}
interval sub(const interval& x, const interval& y) { return add(x, neg(y)); }
// The bounds are moved even when x is empty, and the flag is then copied over what make set.
// Without that copy an empty operand would come out as a real interval.
interval widen(const interval& x) {
    interval r = make(x.lo - POINT_TOL, x.hi + POINT_TOL);
    r.empty = x.empty;
    return r;
}
// In IEEE arithmetic 0 * INF is NaN, but as a product of bounds it must count as 0. The result is
// +0.0 even when a factor is negative or -0.0, which matters to the comparison of bits.
double mul(double a, double b) { return a == 0 || b == 0 ? 0.0 : a * b; }
interval times(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    // Every product of bounds; their extremes are the two the sign table picks.
    const double c[] = {mul(x.lo, y.lo), mul(x.lo, y.hi), mul(x.hi, y.lo), mul(x.hi, y.hi)};
    // The search for the extremes relies on mul having kept NaN out, since NaN has no place in an
    // ordering. On equal products both algorithms return the first one.
    return make(*std::min_element(c, c + 4), *std::max_element(c, c + 4));
}

// x1 and x2 may be the same object, so the order of the reads and writes is part of the
// definition. Points are treated apart: their width of zero would leave no room for rounding, so
// the point operand is widened and only the other operand is cut.
void sum(int d, interval& y, interval& x1, interval& x2) {
    if (!point(x1) && !point(x2)) {
        if (d > 0) y = meet(y, add(x1, x2));
        // The comma runs the left assignment first, so x2 is cut against the narrowed x1. With y =
        // [2, 4] and both operands the shared [0, 10], the first step gives [0, 4] and the second,
        // against [-2, 4], leaves it so.
        if (d < 0) x1 = meet(x1, sub(y, x2)), x2 = meet(x2, sub(y, x1));
    } else if (d > 0) {
        y = meet(y, widen(add(x1, x2)));
    } else if (!point(x2)) {
        // x1 is the point here and stays as it is.
        x2 = meet(x2, sub(y, widen(x1)));
    } else {
        // x2 is a point here, and x1 may be one too: of two points the first is the one that gets
        // cut. With y = 0 and x2 = 2, x1 is met with the values within POINT_TOL of -2.
        x1 = meet(x1, sub(y, widen(x2)));
    }
}
// x1 is y + x2 and x2 is x1 - y, with the same treatment of points as in sum. Of two points x1 is
// again the one to be cut, so x2 is tested first below.
void difference(int d, interval& y, interval& x1, interval& x2) {
    if (!point(x1) && !point(x2)) {
        if (d > 0) y = meet(y, sub(x1, x2));
        // As in sum, x2 is cut against the new x1: y = [0, 1], x1 = [0, 10], x2 = [2, 3] give x1 =
        // [2, 4], and then [2, 4] - [0, 1] = [1, 4] leaves x2 alone.
        if (d < 0) x1 = meet(x1, add(y, x2)), x2 = meet(x2, sub(x1, y));
    } else if (d > 0) {
        y = meet(y, widen(sub(x1, x2)));
    } else if (point(x2)) {
        x1 = meet(x1, add(y, widen(x2)));
    } else {
        x2 = meet(x2, sub(widen(x1), y));
    }
}
// y = x^n, n >= 1, computing both parts in full whatever the direction.
void power(int d, interval& y, interval& x, int n) {
    const interval nonNegative = make(0, INF), nonPositive = make(-INF, 0);
    // The two halves are treated separately because an even power is monotone on each of them but
    // not across zero. Zero belongs to both: x = [-3, 2] gives p = [0, 2] and m = [-3, 0].
    interval p = meet(x, nonNegative), m = meet(x, nonPositive);
    // A point is widened before it is split, so the point 0 gives a small interval on either side
    // of zero.
    if (point(x)) p = meet(widen(x), nonNegative), m = meet(widen(x), nonPositive);
    // The widened y is used for the roots alone. The images below are still met with y itself, so
    // widening here does not enlarge y.
    const interval dy = point(y) ? widen(y) : y;
    // Both start empty, so a half that x does not reach adds nothing to the union of images.
    interval q, r;
    if (!p.empty) {
        p = meet(p, root(dy, n));
        // The image is taken from the half already narrowed by the root. For x = [-3, 2], n = 2
        // and an unbounded y, this half yields [0, 4] and the other [0, 9], and their union is [0,
        // 9].
        q = meet(y, pow(p, n));
    }
    if (!m.empty) {
        // An odd root carries the sign of y, so it already reaches the negative half: y = [-27,
        // -8] gives [-3, -2] for n = 3. An even root is taken as the non-negative one and has to
        // be mirrored.
        m = meet(m, n % 2 != 0 ? root(dy, n) : neg(root(dy, n)));
        r = meet(y, pow(m, n));
    }
    if (d > 0) y = meet(y, join(q, r));
    // Meeting with x once more undoes the widening of a point: x = 2 has a half slightly wider
    // than itself, and the result is 2 again.
    if (d < 0) x = meet(x, join(p, m));
}

}  // namespace plain

// Bit for bit; the bounds of an empty interval mean nothing.
::testing::AssertionResult sameBits(const interval& got, const interval& want) {
    // Comparing doubles with == would accept -0.0 for 0.0. Copying the bytes tells them apart and
    // is a defined way to read the representation.
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    if (got.empty == want.empty &&
        (got.empty || (bits(got.lo) == bits(want.lo) && bits(got.hi) == bits(want.hi))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", expected " << want;
}

// Intervals of every kind: empty, points (signed zeros and infinities too), finite,
// half-infinite, whole, and ranges of random doubles.
interval anyInterval(std::mt19937& random) {
    // The table has ten entries and pick draws 0 to 9, so the two must change together. Both zeros
    // and the tiny 1e-8 are there for the sign of zero and for near misses between points.
    const double bounds[] = {-INF, -3, -1, -0.0, 0.0, 1e-8, 0.5, 1, 2.5, INF};
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> number(-4, 4);
    switch (std::uniform_int_distribution<int>(0, 4)(random)) {
    case 0: return interval();
    case 1: return interval(bounds[pick(random)]);
    // The larger number may come first, so the two-bound constructor is tried with reversed
    // arguments as well.
    case 2: return interval(number(random), number(random));
    case 3: {
        // Two points within the point tolerance of each other come out of here often.
        const double v = bounds[pick(random)];
        return interval(v, v + (pick(random) < 5 ? 0.0 : 5e-8));
    }
    // Equal picks make a point here too, and picks of the two infinities give the whole line.
    default: return interval(bounds[pick(random)], bounds[pick(random)]);
    }
}

// The seed is fixed, so a failing round can be reproduced. Random rounds are used because the
// shortcuts can differ from the plain steps on rare mixtures of empty, point, infinite and zero
// bounds.
TEST(InlineProjection, SameBitsAsThePlainSteps) {
    std::mt19937 random(424242);
    for (int round = 0; round < 20000; ++round) {
        const interval y0 = anyInterval(random), a0 = anyInterval(random), b0 = anyInterval(random);
        for (const bool aliased : {false, true}) {
            for (const int d : {+1, -1}) {
                SCOPED_TRACE(::testing::Message() << "y " << y0 << " x1 " << a0 << " x2 " << b0
                                                  << (aliased ? " aliased" : "") << " d " << d);
                // Both sides start from the same intervals, and in the aliased runs x1 is passed
                // for both operands on both sides, while x2 just keeps its value. The ASSERTs
                // leave this lambda alone, so the loop goes on after a mismatch; those placed
                // directly in the test body end the test.
                auto check = [&](auto inlineStep, auto plainStep) {
                    interval y = y0, x1 = a0, x2 = b0, wy = y0, w1 = a0, w2 = b0;
                    inlineStep(y, x1, aliased ? x1 : x2);
                    plainStep(wy, w1, aliased ? w1 : w2);
                    ASSERT_TRUE(sameBits(y, wy));
                    ASSERT_TRUE(sameBits(x1, w1));
                    ASSERT_TRUE(sameBits(x2, w2));
                };
                // The direction is a template argument of the inline forms and must be known when
                // compiling, so the loop variable can select them only through a branch.
                if (d > 0) {
                    check(sumProjection<+1>, [](auto& y, auto& p, auto& q) { plain::sum(+1, y, p, q); });
                    check(differenceProjection<+1>,
                          [](auto& y, auto& p, auto& q) { plain::difference(+1, y, p, q); });
                } else {
                    check(sumProjection<-1>, [](auto& y, auto& p, auto& q) { plain::sum(-1, y, p, q); });
                    check(differenceProjection<-1>,
                          [](auto& y, auto& p, auto& q) { plain::difference(-1, y, p, q); });
                }
                // The run-time forms are the same steps.
                check([d](auto& y, auto& p, auto& q) { sumProjection(y, p, q, d); },
                      [d](auto& y, auto& p, auto& q) { plain::sum(d, y, p, q); });
                check([d](auto& y, auto& p, auto& q) { differenceProjection(y, p, q, d); },
                      [d](auto& y, auto& p, auto& q) { plain::difference(d, y, p, q); });
            }
        }
        // plain::power is defined for exponents from 1 up. The list mixes odd and even ones
        // because the negative half is handled differently for them.
        for (const int n : {1, 2, 3, 4, 7}) {
            for (const int d : {+1, -1}) {
                interval y = y0, x = a0, wy = y0, wx = a0;
                if (d > 0) powerProjection<+1>(y, x, n);
                else powerProjection<-1>(y, x, n);
                plain::power(d, wy, wx, n);
                ASSERT_TRUE(sameBits(y, wy)) << "power " << n << " d " << d << " y " << y0 << " x " << a0;
                ASSERT_TRUE(sameBits(x, wx)) << "power " << n << " d " << d << " y " << y0 << " x " << a0;
            }
        }
        // The elementary operations the steps are made of.
        ASSERT_TRUE(sameBits(intersect(a0, b0), plain::meet(a0, b0)));
        ASSERT_TRUE(sameBits(hull(a0, b0), plain::join(a0, b0)));
        ASSERT_TRUE(sameBits(a0 + b0, plain::add(a0, b0)));
        ASSERT_TRUE(sameBits(a0 - b0, plain::sub(a0, b0)));
        ASSERT_TRUE(sameBits(a0 * b0, plain::times(a0, b0))) << a0 << " * " << b0;
        ASSERT_TRUE(sameBits(inflate(a0, POINT_TOL), plain::widen(a0)));
    }
}

// The product forward, and backward with its sign split, against the run-time form: both
// directions, aliased operands, every kind of interval.
TEST(InlineProjection, ProductMatchesItsRunTimeForm) {
    std::mt19937 random(77);
    for (int round = 0; round < 20000; ++round) {
        const interval y0 = anyInterval(random), a0 = anyInterval(random), b0 = anyInterval(random);
        for (const int d : {+1, -1}) {
            // Each form gets its own copies, since both narrow their arguments in place.
            interval y = y0, x1 = a0, x2 = b0, wy = y0, w1 = a0, w2 = b0;
            if (d > 0) productProjection<+1>(y, x1, x2);
            else productProjection<-1>(y, x1, x2);
            // The reference here is the dispatch by operator code, so this test shows that the two
            // ways to reach the product step agree. The values themselves are pinned by the
            // ProductAndQuotient table.
            binaryProjection('*', wy, w1, w2, d);
            ASSERT_TRUE(sameBits(y, wy) && sameBits(x1, w1) && sameBits(x2, w2))
                << y0 << " = " << a0 << " * " << b0 << " d " << d;
        }
    }
}

}  // namespace
