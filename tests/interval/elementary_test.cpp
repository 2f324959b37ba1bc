// Tests of the elementary interval functions, powers, roots and domain restrictions.
#include "interval/elementary.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Pins the ranges that the elementary functions, integer powers and roots return for an interval,
// and how the integer and boolean restrictions narrow one in place. Most checks are table rows of
// input and expected range, compared with a small tolerance where library functions round. The
// periodic functions are also covered through shiftPeriod, which moves an interval towards the
// first period. A last test compares the bounds of powers and roots bit for bit with std::pow.
constexpr double INF = INTERVAL_INF;
// Default construction gives the empty interval, so this constant needs no initializer.
const interval EMPTY;
const interval WHOLE(-INF, INF);
const interval UNIT(-1, 1);

TEST(Elementary, Table) {
    struct Case { const char* name; std::function<interval(const interval&)> f; interval x, want; };
    // A range must include extremes inside the interval, not just the values at its ends. For sin
    // over [1, 2] the peak at pi/2, about 1.571, lies inside, so the upper bound is 1 and the
    // lower is sin(1), about 0.841. Arguments outside a function's domain are dropped first: sqrt
    // of [-4, 9] is taken over [0, 9]. A lower bound of 0.0000005 counts as zero for log, giving
    // -INF rather than about -14.5.
    const Case cases[] = {
        {"abs straddling", [](const interval& x) { return abs(x); }, {-2, 3}, {0, 3}},
        {"abs negative", [](const interval& x) { return abs(x); }, {-3, -1}, {1, 3}},
        {"abs half-line", [](const interval& x) { return abs(x); }, {-INF, -1}, {1, INF}},
        {"sqr straddling", [](const interval& x) { return sqr(x); }, {-3, 2}, {0, 9}},
        {"sqr straddling, upper larger", [](const interval& x) { return sqr(x); }, {-2, 3}, {0, 9}},
        {"sqr negative", [](const interval& x) { return sqr(x); }, {-3, -2}, {4, 9}},
        {"sqrt drops the negative part", [](const interval& x) { return sqrt(x); }, {-4, 9}, {0, 3}},
        {"sqrt negative", [](const interval& x) { return sqrt(x); }, {-4, -1}, EMPTY},
        {"sqrt half-line", [](const interval& x) { return sqrt(x); }, {4, INF}, {2, INF}},
        {"exp", [](const interval& x) { return exp(x); }, {0, 1}, {1, std::exp(1.0)}},
        {"exp infinite", [](const interval& x) { return exp(x); }, WHOLE, {0, INF}},
        {"log near zero", [](const interval& x) { return log(x); }, {0.0000005, 1}, {-INF, 0}},
        {"log non-positive", [](const interval& x) { return log(x); }, {-1, 0}, EMPTY},
        {"log", [](const interval& x) { return log(x); }, {1, std::exp(1.0)}, {0, 1}},
        {"log straddling", [](const interval& x) { return log(x); }, {-1, 1}, {-INF, 0}},
        {"sin wider than a period", [](const interval& x) { return sin(x); }, {0, 7}, UNIT},
        {"sin rising to 1", [](const interval& x) { return sin(x); }, {1, 2}, {std::sin(1.0), 1}},
        {"sin point", [](const interval& x) { return sin(x); }, interval(2.0), interval(std::sin(2.0))},
        {"sin falling to -1", [](const interval& x) { return sin(x); }, {4, 5},
         {-1, std::sin(4.0)}},
        {"sin second period", [](const interval& x) { return sin(x); }, {7, 8},
         sin(interval(7 - TWO_PI, 8 - TWO_PI))},
        {"sin negative angles", [](const interval& x) { return sin(x); }, {-2, -1},
         {-1, std::sin(-1.0)}},
        {"sin half-line", [](const interval& x) { return sin(x); }, {-INF, 0}, UNIT},
        {"sin beyond the period range", [](const interval& x) { return sin(x); }, {1e12, 1e12 + 1},
         UNIT},
        {"sin of a huge point", [](const interval& x) { return sin(x); }, interval(1e12),
         interval(std::sin(1e12))},
        {"sin of a point at infinity", [](const interval& x) { return sin(x); }, interval(INF), UNIT},
        {"cos point", [](const interval& x) { return cos(x); }, interval(0.0), interval(1.0)},
        {"cos", [](const interval& x) { return cos(x); }, {0.5, 1}, {std::cos(1.0), std::cos(0.5)}},
        {"cos through pi", [](const interval& x) { return cos(x); }, {3, 4}, {-1, std::cos(4.0)}},
        {"cos of a point at infinity", [](const interval& x) { return cos(x); }, interval(-INF),
         UNIT},
        {"tan across a pole", [](const interval& x) { return tan(x); }, {1, 2}, WHOLE},
        {"tan", [](const interval& x) { return tan(x); }, {0, 1}, {0, std::tan(1.0)}},
        {"tan point", [](const interval& x) { return tan(x); }, interval(1.0),
         interval(std::tan(1.0))},
        {"tan beyond the period range", [](const interval& x) { return tan(x); },
         {1e12, 1e12 + 0.1}, WHOLE},
        {"tan half-line", [](const interval& x) { return tan(x); }, {0, INF}, WHOLE},
        {"tan of a point at infinity", [](const interval& x) { return tan(x); }, interval(INF),
         WHOLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameInterval(c.f(c.x), c.want, 1e-12));
        // Each function must also pass emptiness through, whatever range its own row expects.
        EXPECT_TRUE(c.f(EMPTY).empty);
    }
}

TEST(Elementary, PowersAndRoots) {
    struct Case { const char* name; interval x; int n; bool isRoot; interval want; };
    // An even power of an interval around zero has its minimum at zero, so [-3, 1] squared is [0,
    // 9] and not [1, 9]. A negative exponent with zero inside the base gives the whole line.
    // INT_MIN is listed because its negation does not fit in an int; the powers themselves
    // underflow to 0. Odd roots accept negative bounds, while even roots first lose the negative
    // part.
    const Case cases[] = {
        {"even power straddling", {-3, 1}, 2, false, {0, 9}},
        {"even power negative", {-3, -2}, 2, false, {4, 9}},
        {"odd power", {-2, 3}, 3, false, {-8, 27}},
        {"inverse", {2, 4}, -1, false, {0.25, 0.5}},
        {"inverse square with zero inside", {-1, 2}, -2, false, WHOLE},
        {"inverse cube of negatives", {-2, -1}, -3, false, {-1, -0.125}},
        {"power zero", {-5, 7}, 0, false, interval(1.0)},
        {"power zero of everything", WHOLE, 0, false, interval(1.0)},
        {"largest negative exponent", {2, 3}, INT_MIN, false, interval(0.0)},
        {"square root", {4, 9}, 2, true, {2, 3}},
        {"cube root straddling", {-8, 27}, 3, true, {-2, 3}},
        {"cube root negative", {-27, -8}, 3, true, {-3, -2}},
        {"cube root positive", {8, 27}, 3, true, {2, 3}},
        {"even root of negatives", {-9, -4}, 2, true, EMPTY},
        {"even root straddling", {-4, 9}, 2, true, {0, 3}},
        {"first root", {-4, 9}, 1, true, {-4, 9}},
        {"cube root of everything", WHOLE, 3, true, WHOLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag picks the function under test, so powers and roots can share one table and one
        // exponent column.
        const interval got = c.isRoot ? root(c.x, c.n) : pow(c.x, c.n);
        EXPECT_TRUE(sameInterval(got, c.want, 1e-12));
        EXPECT_TRUE((c.isRoot ? root(EMPTY, c.n) : pow(EMPTY, c.n)).empty);
    }
}

TEST(Elementary, ShiftPeriod) {
    expectSameInterval(shiftPeriod({1, 2}, 10), interval(1, 2));
    // Whole periods are removed until the lower bound lies in [0, period): 25 loses two periods of
    // 10, and the upper bound moves by the same amount, from 27 to 7. The width is therefore kept,
    // and the upper bound may pass the period.
    expectSameInterval(shiftPeriod({25, 27}, 10), interval(5, 7));
    // Negative intervals move up: adding one period of 10 turns [-3, -1] into [7, 9].
    expectSameInterval(shiftPeriod({-3, -1}, 10), interval(7, 9));
    // A lower bound equal to the period maps to 0, so the target range is half open.
    expectSameInterval(shiftPeriod({10, 11}, 10), interval(0, 1));
    // Out of the 32-bit range or infinite: nothing is shifted.
    expectSameInterval(shiftPeriod({1e12, 1e12 + 1}, 1), interval(1e12, 1e12 + 1));
    expectSameInterval(shiftPeriod({-INF, 0}, TWO_PI), interval(-INF, 0));
    expectSameInterval(shiftPeriod({INF, INF}, TWO_PI), interval(INF));
    EXPECT_TRUE(shiftPeriod(EMPTY, 1).empty);
}

TEST(Elementary, Restrictions) {
    struct Case { const char* name; interval x; interval integer; interval boolean; };
    // toInteger rounds the lower bound up and the upper bound down: [0.5, 3.5] becomes [1, 3],
    // while [0.2, 0.7] would become 1 and 0, which cross, so it is empty. toBoolean keeps
    // whichever of 0 and 1 the interval holds. A point just off 1 survives toBoolean with its own
    // value, yet toInteger empties it.
    const Case cases[] = {
        {"several integers", {0.5, 3.5}, {1, 3}, interval(1.0)},
        {"no integer", {0.2, 0.7}, EMPTY, EMPTY},
        {"holds 0 and 1", {-0.5, 1.5}, {0, 1}, {0, 1}},
        {"holds 0 only", {-2, 0.5}, {-2, 0}, interval(0.0)},
        {"holds 1 and more", {0.3, 5}, {1, 5}, interval(1.0)},
        {"point near 1", interval(1.00000005), EMPTY, interval(1.00000005)},
        {"integer point", interval(2.0), interval(2.0), EMPTY},
        {"half-line", {-INF, 2.5}, {-INF, 2}, {0, 1}},
        {"empty", EMPTY, EMPTY, EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both restrictions overwrite their argument, so each one starts from a fresh copy of the
        // row's input.
        interval integer = c.x;
        toInteger(integer);
        EXPECT_TRUE(sameInterval(integer, c.integer, 0));
        interval boolean = c.x;
        toBoolean(boolean);
        EXPECT_TRUE(sameInterval(boolean, c.boolean, 0));
    }
}

// Powers and roots give the library's own bits for every bound, signed zeros included: the
// library's pow formed each bound, written out here as the plain formulas.
TEST(Elementary, PowerAndRootBoundsAreTheLibrarys) {
    // Comparing bit patterns tells 0.0 from -0.0, which == treats as equal. Copying the bytes with
    // memcpy reads the representation without breaking the aliasing rules.
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    auto expectBits = [&](const interval& got, double lo, double hi) {
        // A failed ASSERT returns from this lambda alone, so the loops below go on with the next
        // exponent.
        ASSERT_FALSE(got.empty);
        // Building the expected interval through the constructor puts the bounds in order.
        // Squaring [-0.7, -0.3] gives about 0.49 for lo and 0.09 for hi, which must be swapped
        // before comparing.
        const interval want(lo, hi);
        EXPECT_EQ(bits(got.lo), bits(want.lo)) << got.lo << " vs " << want.lo;
        EXPECT_EQ(bits(got.hi), bits(want.hi)) << got.hi << " vs " << want.hi;
    };
    // Both signs of zero appear as points and as end bounds, since they separate formulas that
    // agree in value but not in bits.
    const interval cases[] = {interval(0.0),  interval(-0.0),       interval(0.0, 2.5),
                              interval(-0.0, 2.5), interval(-2.5, -0.0), interval(-2.5, 0.0),
                              interval(0.3, 0.7), interval(-0.7, -0.3), interval(1.0, INF)};
    for (const interval& x : cases) {
        for (int n = 1; n <= 9; ++n) {
            SCOPED_TRACE(::testing::Message() << "[" << x.lo << ", " << x.hi << "] n " << n);
            // 1.0 / n is rounded for exponents such as 3, so the expected bounds must use this
            // same quotient to match in the last bit.
            const double p = n, e = 1.0 / n;
            // The two bounds determine the range only if the power is monotonic over the interval:
            // an odd n, or an interval on one side of zero. For an even n around zero the minimum
            // would be 0, which neither formula gives.
            if (n % 2 != 0 || x.lo >= 0 || x.hi <= 0)
                expectBits(pow(x, n), std::pow(x.lo, p), std::pow(x.hi, p));
            if (n % 2 != 0 && x.lo > 0) {
                expectBits(root(x, n), std::pow(x.lo, e), std::pow(x.hi, e));
            } else if (n % 2 != 0 && x.hi < 0) {
                // std::pow of a negative base with a fractional exponent is NaN, so the root is
                // taken of the magnitude and the sign put back. This keeps the order, as -27 and
                // -8 give about -3 and -2.
                expectBits(root(x, n), -std::pow(std::fabs(x.lo), e), -std::pow(std::fabs(x.hi), e));
            } else if (n % 2 != 0) {
                // Here the interval touches or contains zero. A lower bound of 0.0 also goes
                // through the negated formula and becomes -0.0, a difference the bit comparison
                // sees.
                expectBits(root(x, n), -std::pow(std::fabs(x.lo), e), std::pow(x.hi, e));
            } else if (x.lo >= 0) {
                // Even roots are compared here for non-negative intervals; those reaching below
                // zero are covered by value in PowersAndRoots.
                expectBits(root(x, n), std::pow(x.lo, e), std::pow(x.hi, e));
            }
        }
    }
}

}  // namespace
