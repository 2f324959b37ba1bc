// Tests of the projections of arithmetic operators and elementary functions, by node code.
#include "interval/projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "interval/elementary.h"
#include "support/interval_testing.h"

namespace {

constexpr double INF = INTERVAL_INF;
const interval EMPTY;
const interval WHOLE(-INF, INF);

struct UnaryCase {
    const char* name;
    char code;
    int direction;
    interval y, x;
    interval wantY, wantX;
    int exponent = 0;
    double tol = 1e-9;
};

void checkUnary(const UnaryCase& c) {
    SCOPED_TRACE(c.name);
    interval y = c.y;
    interval x = c.x;
    unaryProjection(c.code, y, x, c.direction, c.exponent);
    EXPECT_TRUE(sameInterval(y, c.wantY, c.tol)) << "y";
    EXPECT_TRUE(sameInterval(x, c.wantX, c.tol)) << "x";
}

struct BinaryCase {
    const char* name;
    char code;
    int direction;
    interval y, x1, x2;
    interval wantY, want1, want2;
};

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

TEST(UnaryProjection, Elementary) {
    const double quarterPi = std::atan(1.0);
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
        {"no row for the input leaf code", 'i', +1, {0, 1}, {5, 6}, {0, 1}, {5, 6}},
        {"no row for an unknown code", 'Q', -1, {0, 1}, {5, 6}, {0, 1}, {5, 6}},
    };
    for (const UnaryCase& c : cases) checkUnary(c);
}

TEST(UnaryProjection, SineAndCosine) {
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

TEST(UnaryProjection, Power) {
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

TEST(BinaryProjection, ProductAndQuotient) {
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

TEST(BinaryProjection, MinAndMax) {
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
        {"min backward, empty y", 'm', -1, EMPTY, {0, 10}, {-5, 5}, EMPTY, EMPTY, EMPTY},
        {"max backward, empty y", 'M', -1, EMPTY, {0, 10}, {-5, 5}, EMPTY, EMPTY, EMPTY},
        {"no row for an unknown code", '%', -1, {0, 1}, {2, 3}, {4, 5}, {0, 1}, {2, 3}, {4, 5}},
    };
    for (const BinaryCase& c : cases) checkBinary(c);
}

// The same node can be both operands of a binary node (x * x after sharing).
TEST(BinaryProjection, SharedOperand) {
    interval y(4, 9);
    interval x(-10, 10);
    binaryProjection('*', y, x, x, -1);
    EXPECT_FALSE(x.empty);
    EXPECT_TRUE(sameInterval(intersect(x, interval(2, 3)), interval(2, 3)));

    interval s(2, 4);
    interval t(0, 10);
    binaryProjection('+', s, t, t, -1);
    EXPECT_TRUE(sameInterval(intersect(t, interval(1, 2)), interval(1, 2)));
    EXPECT_LE(t.hi, 4.0);

    interval d(-1, 1);
    interval u(0, 10);
    binaryProjection('-', d, u, u, -1);
    EXPECT_TRUE(sameInterval(u, interval(0, 10)));
}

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

}  // namespace
