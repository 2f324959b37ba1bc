// Tests of the worklist's own steps and of what its contractions leave to their callers.
#include "engine/schedule.h"
#include "engine/outward.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/interval_testing.h"

using namespace quarvane;
using quarvane_testing::inside;
using quarvane_testing::makeBox;

namespace {

const double INF = INTERVAL_INF;
const interval WHOLE(-INF, INF);

TEST(OutwardSteps, NextUpAndNextDownAreTheNeighbouringDoubles) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double big = std::numeric_limits<double>::max();
    // In every rounding direction: -0 + 0 is -0 when rounding downward.
    for (const int direction : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(direction);
        for (const double x : {0.0, -0.0, tiny, -tiny, 1.0, -1.0, 0.1, -3e300, 2.2250738585072014e-308, big, -big}) {
            SCOPED_TRACE(x);
            EXPECT_EQ(outward::nextUp(x), std::nextafter(x, INF));
            EXPECT_EQ(outward::nextDown(x), std::nextafter(x, -INF));
        }
        std::fesetround(FE_TONEAREST);
    }
    EXPECT_EQ(outward::nextUp(INF), INF);
    EXPECT_EQ(outward::nextDown(-INF), -INF);
    EXPECT_EQ(outward::nextUp(-INF), -big);
}

// The rounding direction upward while it lives, as the worklist's revisions run.
struct upwardScope {
    upwardScope() { std::fesetround(FE_UPWARD); }
    ~upwardScope() { std::fesetround(FE_TONEAREST); }
};

// Random intervals of [-4, 4] (points and zero-straddling ones included), with now and then an
// infinite bound.
interval randomInterval(std::mt19937& random) {
    const auto number = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const double c = number(-4, 4);
    const double kind = number(0, 1);
    if (kind < 0.15) return interval(c);
    if (kind < 0.2) return interval(c, INF);
    if (kind < 0.25) return interval(-INF, c);
    return interval(c, c + number(0, 4));
}

double sampleOf(std::mt19937& random, const interval& x) {
    const double lo = std::max(x.lo, -1e6), hi = std::min(x.hi, 1e6);
    return std::uniform_real_distribution<double>(lo, hi)(random);
}

// The upward forms of sum, difference, product and square: forward, the value of every sampled
// operand pair rounded to nearest stays in the node; backward, from a node holding that value
// (with a little slack for its rounding), both operands keep the pair.
TEST(OutwardSteps, UpwardStepsKeepEverySampledImageAndPreimage) {
    using step = void (*)(interval&, interval&, interval&, int);
    struct Case {
        const char* name;
        step forward, backward;
        double (*value)(double, double);
        bool unary;
    };
    using U = outward::upwardDirection;
    const Case cases[] = {
        {"sum", [](interval& y, interval& a, interval& b, int) { outward::sum<U, +1>(y, a, b); },
         [](interval& y, interval& a, interval& b, int) { outward::sum<U, -1>(y, a, b); },
         [](double x, double z) { return x + z; }, false},
        {"difference", [](interval& y, interval& a, interval& b, int) { outward::difference<U, +1>(y, a, b); },
         [](interval& y, interval& a, interval& b, int) { outward::difference<U, -1>(y, a, b); },
         [](double x, double z) { return x - z; }, false},
        {"product", [](interval& y, interval& a, interval& b, int) { outward::product<U, +1>(y, a, b); },
         [](interval& y, interval& a, interval& b, int) { outward::product<U, -1>(y, a, b); },
         [](double x, double z) { return x * z; }, false},
        {"square", [](interval& y, interval& a, interval&, int) { outward::square<U, +1>(y, a); },
         [](interval& y, interval& a, interval&, int) { outward::square<U, -1>(y, a); },
         [](double x, double) { return x * x; }, true},
    };
    std::mt19937 random(2026);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int narrowed = 0;
        for (int round = 0; round < 3000; ++round) {
            const interval a0 = randomInterval(random);
            const interval b0 = c.unary ? a0 : randomInterval(random);
            const double x = sampleOf(random, a0), z = c.unary ? x : sampleOf(random, b0);
            const double image = c.value(x, z);
            const double slack = 1e-12 * (1 + std::fabs(image));
            interval y = WHOLE, a = a0, b = b0;
            interval y1(image - slack, image + slack), a1 = a0, b1 = b0;
            {
                const upwardScope upward;
                c.forward(y, a, c.unary ? a : b, 2);
                c.backward(y1, a1, c.unary ? a1 : b1, 2);
            }
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_TRUE(inside(image, y)) << image << " not in [" << y.lo << ", " << y.hi << "]";
            ASSERT_TRUE(inside(x, a1)) << x << " not in [" << a1.lo << ", " << a1.hi << "]";
            if (!c.unary) {
                ASSERT_TRUE(inside(z, b1)) << z << " not in [" << b1.lo << ", " << b1.hi << "]";
            }
            if (a1.lo > a0.lo || a1.hi < a0.hi) ++narrowed;
        }
        // The property must not hold vacuously: the backward steps do narrow.
        EXPECT_GT(narrowed, 1000);
    }
}

// x1^2 + x2^2 = 1 and x1 + x2 = 1 on [-10, 10]^2: two constraints over shared variables, x1
// and x2 in both, so that the worklist revises more than once.
struct Circle {
    dag nodes = {{'i', 1, -1}, {'i', 2, -1}, {'^', 0, 2}, {'^', 1, 2}, {'+', 2, 3}, {'o', 1, 4},
                 {'+', 0, 1},  {'o', 2, 6}};
    box constants;
    contractionProblem problem{nodes, constants};
    box inputs = makeBox({interval(-10, 10), interval(-10, 10)});
    box outputs = makeBox({interval(1), interval(1)});
};

// The revisions round upward; the caller's direction holds again for the observer and after the
// contraction, whichever it was.
TEST(Worklist, CallersRoundingDirectionHoldsForTheObserverAndAfter) {
    for (const int direction : {FE_TONEAREST, FE_TOWARDZERO}) {
        Circle c;
        contractionWorkspace workspace(c.problem);
        contractionOptions options;
        options.schedule = scheduleKind::worklist;
        int reports = 0;
        options.observer = [&](const passReport&) {
            EXPECT_EQ(std::fegetround(), direction);
            ++reports;
            return true;
        };
        std::fesetround(direction);
        const contractionResult result = workspace.contract(c.inputs, c.outputs, options);
        const int after = std::fegetround();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(after, direction);
        EXPECT_GT(reports, 0);
        EXPECT_FALSE(result.empty);
        EXPECT_TRUE(inside(0.0, c.inputs.item(1)) && inside(1.0, c.inputs.item(1)));
    }
}

// Each report's movement is the box movement from the boxes of the report before (the boxes on
// entry for the first), and the last report shows the boxes the contraction ends with.
TEST(Worklist, ReportedMovementIsTheBoxMovementSinceTheLastReport) {
    // x^2 = y and y^2 = x on [0.5, 2]^2: the worklist closes in on (1, 1) a little each
    // revision, over many passes' worth of steps.
    struct {
        dag nodes = {{'i', 1, -1}, {'i', 2, -1}, {'^', 0, 2}, {'-', 2, 1}, {'o', 1, 3},
                     {'^', 1, 2},  {'-', 5, 0},  {'o', 2, 6}};
        box constants;
        contractionProblem problem{nodes, constants};
        box inputs = makeBox({interval(0.5, 2), interval(0.5, 2)});
        box outputs = makeBox({interval(0), interval(0)});
    } c;
    box previousInputs = c.inputs, previousOutputs = c.outputs;
    contractionWorkspace workspace(c.problem);
    contractionOptions options;
    options.schedule = scheduleKind::worklist;
    int reports = 0;
    options.observer = [&](const passReport& r) {
        EXPECT_EQ(r.movement, boxMovement(previousInputs, r.inputs, previousOutputs, r.outputs)) << r.pass;
        previousInputs = r.inputs;
        previousOutputs = r.outputs;
        ++reports;
        return true;
    };
    const contractionResult result = workspace.contract(c.inputs, c.outputs, options);
    EXPECT_GT(reports, 3);
    EXPECT_LT(width(c.inputs.item(1)), 1e-6) << result.revisions;
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(c.inputs.item(k).lo, previousInputs.item(k).lo) << k;
        EXPECT_EQ(c.inputs.item(k).hi, previousInputs.item(k).hi) << k;
    }
}

}  // namespace
