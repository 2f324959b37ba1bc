// Tests of the piecewise projections, reached through their node codes.
#include "interval/piecewise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "interval/projections.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Pins the projections that narrow a pair y and x under y = f(x), for step, sign, ramp, rectangle,
// triangle and sine cardinal functions. Each row names the function by a code letter and goes
// through unaryProjection: direction +1 narrows y from x, and -1 narrows x from y. Both intervals
// are compared afterwards, because a projection may also cut or empty the side it reads from.
constexpr double INF = INTERVAL_INF;
const interval EMPTY;
const interval WHOLE(-INF, INF);

// y and x are the intervals before the projection, wantY and wantX the same two after it.
struct Case {
    const char* name;
    char code;
    int direction;
    interval y, x;
    interval wantY, wantX;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    // The projection writes into its arguments, so it works on copies and the row keeps its
    // original values.
    interval y = c.y;
    interval x = c.x;
    unaryProjection(c.code, y, x, c.direction);
    EXPECT_TRUE(sameInterval(y, c.wantY)) << "y";
    EXPECT_TRUE(sameInterval(x, c.wantX)) << "x";
}

TEST(PiecewiseProjection, Heaviside) {
    // y can only be 0 or 1, so [0.2, 0.8] holds no value and is emptied; going forward, x is left
    // as it was. Backward, y = 1 keeps the part of x from 0 up and y = 0 the part up to 0, with
    // the boundary 0 kept in both. If y holds both values, x cannot be narrowed.
    const Case cases[] = {
        {"non-negative x", 'h', +1, WHOLE, {0, 3}, interval(1.0), {0, 3}},
        {"x across the step", 'h', +1, WHOLE, {-1, 3}, {0, 1}, {-1, 3}},
        {"negative x", 'h', +1, WHOLE, {-3, -1}, interval(0.0), {-3, -1}},
        {"y holding neither value", 'h', +1, {0.2, 0.8}, {-1, 3}, EMPTY, {-1, 3}},
        {"empty x", 'h', +1, WHOLE, EMPTY, EMPTY, EMPTY},
        {"backward, y is 1", 'h', -1, interval(1.0), {-2, 5}, interval(1.0), {0, 5}},
        {"backward, y is 0", 'h', -1, interval(0.0), {-2, 5}, interval(0.0), {-2, 0}},
        {"backward, y holding neither", 'h', -1, {0.2, 0.8}, {-2, 5}, EMPTY, EMPTY},
        {"backward, y holding both", 'h', -1, {0, 1}, {-2, 5}, {0, 1}, {-2, 5}},
    };
    for (const Case& c : cases) check(c);
}

TEST(PiecewiseProjection, UnitStep) {
    // Unlike code h, the step at exactly 0 takes the whole range [0, 1]. A y strictly between 0
    // and 1 therefore forces x to the point 0, and empties x when 0 is not in it.
    const Case cases[] = {
        {"positive x", 'u', +1, WHOLE, {1, 2}, interval(1.0), {1, 2}},
        {"negative x", 'u', +1, WHOLE, {-2, -1}, interval(0.0), {-2, -1}},
        {"x across 0", 'u', +1, WHOLE, {-1, 1}, {0, 1}, {-1, 1}},
        {"x at 0", 'u', +1, WHOLE, interval(0.0), {0, 1}, interval(0.0)},
        {"empty x", 'u', +1, WHOLE, EMPTY, EMPTY, EMPTY},
        {"backward, y is 1", 'u', -1, interval(1.0), {-2, 5}, interval(1.0), {0, 5}},
        {"backward, y is 0", 'u', -1, interval(0.0), {-2, 5}, interval(0.0), {-2, 0}},
        {"backward, y strictly between", 'u', -1, {0.3, 0.7}, {-2, 5}, {0.3, 0.7},
         interval(0.0)},
        {"backward, y strictly between, x apart from 0", 'u', -1, {0.3, 0.7}, {1, 5}, {0.3, 0.7},
         EMPTY},
        {"backward, y out of range", 'u', -1, {2, 3}, {-2, 5}, EMPTY, EMPTY},
        {"backward, empty y", 'u', -1, EMPTY, {-2, 5}, EMPTY, EMPTY},
    };
    for (const Case& c : cases) check(c);
}

TEST(PiecewiseProjection, Sign) {
    // The steps are -1 and 1, and an x across 0 gives the whole [-1, 1]. For an unreachable y such
    // as [2, 3], the backward projection empties x but leaves y alone, where the unit step empties
    // both.
    const Case cases[] = {
        {"positive x", 'g', +1, WHOLE, {1, 2}, interval(1.0), {1, 2}},
        {"x across 0", 'g', +1, WHOLE, {-1, 2}, {-1, 1}, {-1, 2}},
        {"negative x", 'g', +1, WHOLE, {-2, -1}, interval(-1.0), {-2, -1}},
        {"backward, y is 1", 'g', -1, interval(1.0), {-2, 5}, interval(1.0), {0, 5}},
        {"backward, y is -1", 'g', -1, interval(-1.0), {-2, 5}, interval(-1.0), {-2, 0}},
        {"backward, y out of range", 'g', -1, {2, 3}, {-2, 5}, {2, 3}, EMPTY},
    };
    for (const Case& c : cases) check(c);
}

TEST(PiecewiseProjection, Ramp) {
    // Negative x maps to 0 and positive x to itself. Backward, a y of [1, 2] carries straight over
    // to x, but once y includes 0 any negative x is possible: from [-3, 5] only the upper end is
    // cut, to 2.
    const Case cases[] = {
        {"forward", 'r', +1, WHOLE, {-3, 2}, {0, 2}, {-3, 2}},
        {"forward, y cut", 'r', +1, {1, 5}, {-3, 2}, {1, 2}, {-3, 2}},
        {"forward, negative x", 'r', +1, WHOLE, {-3, -1}, interval(0.0), {-3, -1}},
        {"backward, positive y", 'r', -1, {1, 2}, {-3, 5}, {1, 2}, {1, 2}},
        {"backward, y from 0", 'r', -1, {0, 2}, {-3, 5}, {0, 2}, {-3, 2}},
        {"backward, negative y", 'r', -1, {-2, -1}, {-3, 5}, EMPTY, EMPTY},
    };
    for (const Case& c : cases) check(c);
}

TEST(PiecewiseProjection, Rectangle) {
    // x is first restricted to non-negative values in both directions, so a wholly negative x
    // empties the pair. The edge lies at 0.5, and the backward bound for y = 1 is widened by 1e-7
    // beyond it.
    const Case cases[] = {
        {"x cut to non-negative, inside", 'd', +1, WHOLE, {-1, 0.2}, interval(1.0), {0, 0.2}},
        {"outside", 'd', +1, WHOLE, {1, 2}, interval(0.0), {1, 2}},
        {"across the edge", 'd', +1, WHOLE, {0, 1}, {0, 1}, {0, 1}},
        {"negative x only", 'd', +1, WHOLE, {-2, -1}, EMPTY, EMPTY},
        {"backward, y is 1", 'd', -1, interval(1.0), {0, 3}, interval(1.0), {0, 0.5 + 1e-7}},
        {"backward, y is 0", 'd', -1, interval(0.0), {0, 3}, interval(0.0), {0, 3}},
        {"backward cuts x too", 'd', -1, {0, 1}, {-1, 3}, {0, 1}, {0, 3}},
    };
    for (const Case& c : cases) check(c);
}

TEST(PiecewiseProjection, Triangle) {
    // The rows follow y = 1 - 2|x| within half a unit of 0 and y = 0 beyond. Backward, y = 0.5
    // gives |x| = 0.25, and x becomes the span [-0.25, 0.25]. With x in [0.1, 0.2], y would lie
    // between 0.6 and 0.8, so a y of [0, 0.5] cannot be reached and x is emptied.
    const Case cases[] = {
        {"beyond the half-width", 'w', +1, WHOLE, {2, 3}, interval(0.0), {2, 3}},
        {"inside only", 'w', +1, WHOLE, {0, 0.25}, {0.5, 1}, {0, 0.25}},
        {"both sides", 'w', +1, WHOLE, {-1, 0.25}, {0, 1}, {-1, 0.25}},
        {"backward, positive y", 'w', -1, interval(0.5), {-2, 2}, interval(0.5), {-0.25, 0.25}},
        {"backward, y from 0", 'w', -1, {0, 0.5}, {-2, 2}, {0, 0.5}, {-2, 2}},
        {"backward, unreachable y", 'w', -1, {0, 0.5}, {0.1, 0.2}, {0, 0.5}, EMPTY},
        {"backward, y above 1", 'w', -1, {2, 3}, {-2, 2}, EMPTY, EMPTY},
    };
    for (const Case& c : cases) check(c);
}

TEST(PiecewiseProjection, SineCardinal) {
    // For x in [1, 2] the forward bounds come from dividing the range of sin by x: at least sin(1)
    // / 2 and at most 1 / 1. Near 0 the parabola 1 - x * x / 6 gives a tighter lower bound, about
    // 0.9583 at x = 0.5, lowered by 1e-7. Backward, y >= 0.9 and x >= 1 require sin(x) >= 0.9,
    // which lifts the lower bound of x to about asin(0.9), less a small slack.
    const Case cases[] = {
        {"x across 0 adds nothing to the range", 's', +1, WHOLE, {-10, 10}, {-0.3, 1}, {-10, 10}},
        {"positive x", 's', +1, WHOLE, {1, 2}, {std::sin(1.0) / 2, 1}, {1, 2}},
        {"small x is held by the parabola", 's', +1, WHOLE, {-0.5, 0.5},
         {1 - 0.25 / 6 - 1e-7, 1}, {-0.5, 0.5}},
        {"empty x", 's', +1, WHOLE, EMPTY, EMPTY, EMPTY},
        {"backward keeps y", 's', -1, {0.9, 1}, {1, 2}, {0.9, 1}, {std::asin(0.9 - 1e-5), 2}},
        {"backward, empty y", 's', -1, EMPTY, {1, 2}, EMPTY, EMPTY},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
