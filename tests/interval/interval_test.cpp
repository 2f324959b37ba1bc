// Tests of the interval value: construction, arithmetic, intersection and hull, measures, text.
#include "interval/interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <type_traits>

#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Pins the interval value type: how bounds are normalised on construction, how arithmetic treats
// zeros, infinities and emptiness, and how intersection, hull, measures and text output behave at
// their edges. Emptiness is carried by a flag and passes through arithmetic, while hull ignores an
// empty operand. Results that would be NaN in plain floating point are expected as definite
// intervals instead. Intersection and containsNear each allow a small tolerance, and the tables
// bracket both from either side.
constexpr double INF = INTERVAL_INF;
const interval EMPTY;
const interval WHOLE(-INF, INF);

// Stops the build if interval gains a copy operation or member that rules out copying it as raw
// bytes.
static_assert(std::is_trivially_copyable_v<interval>);

std::string text(const interval& x) {
    std::ostringstream out;
    out << x;
    return out.str();
}

TEST(Interval, Construction) {
    EXPECT_TRUE(interval().empty);
    // An empty interval has the same bounds as the point 0, so code must test the empty flag and
    // never infer emptiness from lo and hi.
    EXPECT_EQ(interval().lo, 0.0);
    EXPECT_EQ(interval().hi, 0.0);
    // Bounds given in reverse are swapped; they do not mean an empty interval.
    expectSameInterval(interval(3, 1), interval(1, 3));
    const interval p(2.5);
    EXPECT_FALSE(p.empty);
    EXPECT_EQ(p.lo, 2.5);
    EXPECT_EQ(p.hi, 2.5);
    // A NaN argument widens the bound it stands for.
    const double nan = std::nan("");
    expectSameInterval(interval(nan, 2), interval(-INF, 2));
    expectSameInterval(interval(1, nan), interval(1, INF));
    expectSameInterval(interval(nan), WHOLE);
}

TEST(Interval, Arithmetic) {
    struct Case { const char* name; char op; interval x, y, want; };
    // A product spans the smallest and largest of the four bound products: [-2, 3] times [-4, 1]
    // gives 8, -2, -12 and 3, hence [-12, 8]. Zero times an infinite bound must count as 0, where
    // floating point gives NaN. Opposite infinities added together widen to the whole line. A
    // divisor that contains or merely touches zero also gives the whole line, unless an operand is
    // empty, since emptiness takes precedence.
    const Case cases[] = {
        {"sum", '+', {1, 2}, {-3, 5}, {-2, 7}},
        {"difference", '-', {1, 2}, {-3, 5}, {-4, 5}},
        {"sum of infinities", '+', {-INF, 1}, {2, INF}, WHOLE},
        {"opposite infinite points", '+', interval(INF), interval(-INF), WHOLE},
        {"product straddling both", '*', {-2, 3}, {-4, 1}, {-12, 8}},
        {"product positive", '*', {1, 2}, {3, 4}, {3, 8}},
        {"product positive by straddling", '*', {1, 2}, {-3, 4}, {-6, 8}},
        {"product positive by negative", '*', {1, 2}, {-4, -3}, {-8, -3}},
        {"product straddling by positive", '*', {-1, 2}, {3, 4}, {-4, 8}},
        {"product straddling by negative", '*', {-1, 2}, {-4, -3}, {-8, 4}},
        {"product negative by positive", '*', {-2, -1}, {3, 4}, {-8, -3}},
        {"product negative by straddling", '*', {-2, -1}, {-3, 4}, {-8, 6}},
        {"product negative by negative", '*', {-2, -1}, {-4, -3}, {3, 8}},
        {"zero times everything", '*', interval(0.0), WHOLE, interval(0.0)},
        {"everything times zero", '*', WHOLE, interval(0.0), interval(0.0)},
        {"zero-ended times half-line", '*', {0, 2}, {1, INF}, {0, INF}},
        {"quotient", '/', {1, 2}, {2, 4}, {0.25, 1}},
        {"quotient negative numerator", '/', {-2, -1}, {2, 4}, {-1, -0.25}},
        {"quotient straddling numerator", '/', {-2, 1}, {2, 4}, {-1, 0.5}},
        {"quotient by negative", '/', {1, 2}, {-4, -2}, {-1, -0.25}},
        {"quotient negative by negative", '/', {-2, -1}, {-4, -2}, {0.25, 1}},
        {"quotient straddling by negative", '/', {-2, 1}, {-4, -2}, {-0.5, 1}},
        {"divisor with zero upper bound", '/', {1, 2}, {-1, 0}, WHOLE},
        {"divisor with zero lower bound", '/', {1, 2}, {0, 4}, WHOLE},
        {"divisor zero", '/', {1, 2}, interval(0.0), WHOLE},
        {"infinite over infinite", '/', interval(INF), interval(INF), WHOLE},
        {"empty left", '+', EMPTY, {1, 2}, EMPTY},
        {"empty right", '*', {1, 2}, EMPTY, EMPTY},
        {"empty over zero divisor", '/', EMPTY, {-1, 1}, EMPTY},
        {"min", 'm', {1, 5}, {2, 3}, {1, 3}},
        {"max", 'M', {1, 5}, {2, 3}, {2, 5}},
        {"max with infinities", 'M', {-INF, 1}, {0, INF}, {0, INF}},
        {"min of empty", 'm', EMPTY, {2, 3}, EMPTY},
        {"max of empty", 'M', {2, 3}, EMPTY, EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interval got;
        // The letters m and M stand for min and max; max is the default branch, so a mistyped
        // operator in a row would be run as max.
        switch (c.op) {
        case '+': got = c.x + c.y; break;
        case '-': got = c.x - c.y; break;
        case '*': got = c.x * c.y; break;
        case '/': got = c.x / c.y; break;
        case 'm': got = min(c.x, c.y); break;
        default: got = max(c.x, c.y); break;
        }
        EXPECT_TRUE(sameInterval(got, c.want));
    }
    expectSameInterval(-interval(1, 2), interval(-2, -1));
    EXPECT_TRUE((-EMPTY).empty);
}

TEST(Interval, IntersectAndHull) {
    struct Case { const char* name; interval x, y, meet, join; };
    // The tolerance applies when at least one operand is a point: 2 and 2.00000005 meet in the gap
    // between them, but 2 and 2.001 do not. Two proper intervals 0.00000001 apart stay disjoint.
    // Hull spans any gap, so [0, 1] and [1.5, 5] join to [0, 5].
    const Case cases[] = {
        {"overlap", {0, 2}, {1, 3}, {1, 2}, {0, 3}},
        {"touching", {0, 1}, {1, 5}, interval(1.0), {0, 5}},
        {"apart", {0, 1}, {1.5, 5}, EMPTY, {0, 5}},
        {"close points", interval(2.0), interval(2.00000005), {2, 2.00000005}, {2, 2.00000005}},
        {"close points swapped", interval(2.00000005), interval(2.0), {2, 2.00000005},
         {2, 2.00000005}},
        {"far points", interval(2.0), interval(2.001), EMPTY, {2, 2.001}},
        // A point and an interval that miss each other by less than the point tolerance meet
        // in the gap between them; a point inside an interval is the point.
        {"point near an interval", interval(1.00000001), {0, 1}, {1, 1.00000001}, {0, 1.00000001}},
        {"point near a lower bound", interval(-2.00000005), {-2, 3}, {-2.00000005, -2},
         {-2.00000005, 3}},
        {"point near a half-line", interval(-1e-8), {0, INF}, {-1e-8, 0}, {-1e-8, INF}},
        {"point farther than the tolerance", interval(1.0000002), {0, 1}, EMPTY, {0, 1.0000002}},
        {"point inside", interval(0.5), {0, 1}, interval(0.5), {0, 1}},
        {"intervals just apart", {0, 1}, {1.00000001, 2}, EMPTY, {0, 2}},
        {"point at infinity near nothing", interval(INF), {0, 1}, EMPTY, {0, INF}},
        {"empty and interval", EMPTY, {1, 2}, EMPTY, {1, 2}},
        {"both empty", EMPTY, EMPTY, EMPTY, EMPTY},
        {"points at infinity", interval(INF), interval(INF), interval(INF), interval(INF)},
        {"half-lines", {-INF, 1}, {0, INF}, {0, 1}, WHOLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameInterval(intersect(c.x, c.y), c.meet, 1e-15));
        // Intersection must not depend on operand order, which matters for the rows where just one
        // operand is a point.
        EXPECT_TRUE(sameInterval(intersect(c.y, c.x), c.meet, 1e-15));
        EXPECT_TRUE(sameInterval(hull(c.x, c.y), c.join, 1e-15));
    }
    EXPECT_TRUE(disjoint(EMPTY, WHOLE));
    EXPECT_TRUE(disjoint({0, 1}, {2, 3}));
    EXPECT_TRUE(disjoint({2, 3}, {0, 1}));
    // Bounds are closed: intervals sharing the single value 1 are not disjoint.
    EXPECT_FALSE(disjoint({0, 1}, {1, 3}));
}

TEST(Interval, Measures) {
    // A width of -1 separates an empty interval from a point, whose width is 0.
    EXPECT_EQ(width(EMPTY), -1.0);
    EXPECT_EQ(width(interval(-INF, 0)), INF);
    EXPECT_EQ(width(interval(1, 3.5)), 2.5);
    // A point at infinity needs its own answer, because INF - INF is NaN.
    EXPECT_EQ(width(interval(INF)), 0.0);
    // An empty interval has no midpoint and reports INF, so callers must check emptiness before
    // using the result.
    EXPECT_EQ(midpoint(EMPTY), INF);
    // The whole line is centred on 0 by rule, as averaging -INF and INF would give NaN.
    EXPECT_EQ(midpoint(WHOLE), 0.0);
    EXPECT_EQ(midpoint(interval(-INF, 3)), -INF);
    EXPECT_EQ(midpoint(interval(1, 4)), 2.5);
    EXPECT_TRUE(isPoint(interval(INF)));
    EXPECT_FALSE(isPoint(EMPTY));

    // The amount is applied to each side, so the width grows by twice 0.5, from 1 to 2.
    const interval wide = inflate(interval(1, 2), 0.5);
    expectSameInterval(wide, interval(0.5, 2.5));
    EXPECT_TRUE(inflate(EMPTY, 1.0).empty);

    // A value may miss a bound slightly: 0.0000005 and 0.0000009 are accepted, 0.000002 is not.
    // This is looser than the point tolerance of intersect, which already rejects a gap of
    // 0.0000002.
    EXPECT_TRUE(containsNear(0, interval(0.0000005, 1)));
    EXPECT_FALSE(containsNear(0, interval(0.000002, 1)));
    EXPECT_TRUE(containsNear(1.0000009, interval(0, 1)));
    EXPECT_FALSE(containsNear(0, EMPTY));
    EXPECT_FALSE(containsNear(std::nan(""), WHOLE));
}

TEST(Interval, TextForm) {
    struct Case { interval x; const char* want; };
    // A proper interval prints in brackets with a trailing space, while a point prints as a bare
    // number and emptiness as a word. Numbers carry at most 14 significant digits, so 1/3 shows
    // fourteen threes.
    const Case cases[] = {
        {EMPTY, "EmptyInterval"},
        {{1, 2.5}, "[1, 2.5] "},
        {{-INF, 3}, "[-oo, 3] "},
        {{-1, INF}, "[-1, oo] "},
        {WHOLE, "[-oo, oo] "},
        {interval(0.1), "0.1"},
        {interval(0.0), "0"},
        {{1.0 / 3, 2}, "[0.33333333333333, 2] "},
        {interval(123456789012345678.0), "1.2345678901235e+17"},
        {interval(INF), "oo"},
        {interval(-INF), "-oo"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.x), c.want);

    std::ostringstream out;
    out << interval(1, 2);
    // Printing an interval leaves the stream's precision at 14 instead of restoring the default 6,
    // so later numbers on the same stream are affected.
    EXPECT_EQ(out.precision(), 14);
}

}  // namespace
