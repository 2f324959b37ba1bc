// Outward-rounded steps: every bound they compute holds the exact real bound, so that a
// contraction made of them never removes a real solution. The worklist schedule and everything
// beyond the sweep run on them; the sweep keeps the interval layer's arithmetic (rounding to
// nearest with the point tolerance), and nothing here is used by it.
//
// This is one arithmetic, each step written once as a template on the rounding policy P that
// gives the bounds of one correctly rounded operation (addDown, addUp, ..., sqrtUp). Two
// policies exist because the callers differ in the rounding direction they run in:
//  - anyDirection: the operation in whatever direction is in force, then moved one unit in the
//    last place outward (the error of one correctly rounded operation is below one unit in
//    every direction). The registry's outward steps use it, so that they hold in the caller's
//    direction: recorded runs, explanations, the paver's inner test.
//  - upwardDirection: for code that runs with the direction set upward (FE_UPWARD), an upper
//    bound is the operation itself and a lower one the negation of the operation on negated
//    operands, each exact to the last unit; the file that uses it is compiled with
//    -frounding-math, or its compiler may fold -((-x) * y) into x * y. The worklist's
//    unrecorded revisions use it for the steps they inline.
// Both give bounds that hold the exact result; upwardDirection's are one unit tighter where the
// operation is not exact.
// The library's elementary functions are not correctly rounded; their bounds are moved by
// LIBRARY_ULPS units (docs/ROUNDING.md gives the source of that bound).
//
// Cuts never use the point tolerance: x is intersected with the candidate bounds exactly, a NaN
// candidate (oo - oo) leaves its bound as it is, and a point is narrowed only to empty.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

#include "interval/interval.h"

namespace quarvane::outward {

// The next double above x (x not NaN; +oo stays), on the bits: -0 counts as +0 (in every
// rounding direction), then every x below +oo moves one step of its bit pattern up (away from 0
// when positive, towards it when negative). The library's nextafter is a call that costs as much
// as the step around it.
inline double nextUp(double x) {
    const std::uint64_t bits = x == 0.0 ? 0 : std::bit_cast<std::uint64_t>(x);
    const std::uint64_t step = (bits >> 63) != 0 ? ~std::uint64_t{0} : 1;
    const double up = std::bit_cast<double>(bits + step);
    return x == INTERVAL_INF ? x : up;
}
inline double nextDown(double x) { return -nextUp(-x); }

// Units in the last place by which a bound of the C library's exp, log, sin, cos, tan, atan,
// asin, acos, cbrt and pow is moved outward: the C library gives them within a few units in every
// rounding direction (docs/ROUNDING.md), and the tests check 4 against multiple precision.
constexpr int LIBRARY_ULPS = 4;
// The C library's cube root is at the edge of LIBRARY_ULPS in the directed roundings (4 units
// from the nearest double of the real root, measured against multiple precision, and the tests
// found a bound it crossed): its bounds move this many units more.
constexpr int CBRT_EXTRA_ULPS = 8;

inline double libraryDown(double v) {
    for (int i = 0; i < LIBRARY_ULPS; ++i) v = nextDown(v);
    return v;
}
inline double libraryUp(double v) {
    for (int i = 0; i < LIBRARY_ULPS; ++i) v = nextUp(v);
    return v;
}

// A bound product where 0 times an infinity counts as 0, as for the bounds of closed intervals.
inline bool zeroFactor(double p, double q) { return p == 0.0 || q == 0.0; }

// A sum or difference with a zero operand is exact: it keeps its bound, so that a sum of values
// that are at least 0 is at least 0 (an inequality `... in [0, c]` can then be proven).
struct anyDirection {
    static double addDown(double a, double b) { return b == 0.0 ? a : a == 0.0 ? b : nextDown(a + b); }
    static double addUp(double a, double b) { return b == 0.0 ? a : a == 0.0 ? b : nextUp(a + b); }
    static double subDown(double a, double b) { return b == 0.0 ? a : a == 0.0 ? -b : nextDown(a - b); }
    static double subUp(double a, double b) { return b == 0.0 ? a : a == 0.0 ? -b : nextUp(a - b); }
    static double mulDown(double a, double b) { return zeroFactor(a, b) ? 0.0 : nextDown(a * b); }
    static double mulUp(double a, double b) { return zeroFactor(a, b) ? 0.0 : nextUp(a * b); }
    static double divDown(double a, double b) { return nextDown(a / b); }
    static double divUp(double a, double b) { return nextUp(a / b); }
    static double sqrtDown(double a) { return a <= 0.0 ? 0.0 : nextDown(std::sqrt(a)); }
    static double sqrtUp(double a) { return nextUp(std::sqrt(a)); }
};

struct upwardDirection {
    static double addDown(double a, double b) { return -(-a - b); }
    static double addUp(double a, double b) { return a + b; }
    static double subDown(double a, double b) { return -(b - a); }
    static double subUp(double a, double b) { return a - b; }
    static double mulDown(double a, double b) { return zeroFactor(a, b) ? 0.0 : -((-a) * b); }
    static double mulUp(double a, double b) { return zeroFactor(a, b) ? 0.0 : a * b; }
    static double divDown(double a, double b) { return -((-a) / b); }
    static double divUp(double a, double b) { return a / b; }
    // Rounded up, the square root is at or above the exact one, and its neighbour below is under it.
    static double sqrtDown(double a) { return a <= 0.0 ? 0.0 : nextDown(std::sqrt(a)); }
    static double sqrtUp(double a) { return std::sqrt(a); }
};

// x cut to [lo, hi] exactly. A NaN candidate leaves its bound; an empty x stays empty.
[[gnu::always_inline]] inline void cut(interval& x, double lo, double hi) {
    if (x.empty) return;
    const double l = lo > x.lo ? lo : x.lo;
    const double h = hi < x.hi ? hi : x.hi;
    if (l > h) {
        x = interval();
        return;
    }
    x.lo = l;
    x.hi = h;
}

// x intersected with y exactly: no point tolerance.
[[gnu::always_inline]] inline void meet(interval& x, const interval& y) {
    if (y.empty) x = interval();
    else cut(x, y.lo, y.hi);
}

// The halves the sum and difference steps are made of: x cut to a + b, or to a - b (an empty
// operand leaves no x). A step with a constant operand runs only the half that narrows the
// other one.
template <class P> [[gnu::always_inline]] inline void cutBySum(interval& x, const interval& a, const interval& b) {
    if (a.empty || b.empty) x = interval();
    else cut(x, P::addDown(a.lo, b.lo), P::addUp(a.hi, b.hi));
}
template <class P>
[[gnu::always_inline]] inline void cutByDifference(interval& x, const interval& a, const interval& b) {
    if (a.empty || b.empty) x = interval();
    else cut(x, P::subDown(a.lo, b.hi), P::subUp(a.hi, b.lo));
}

// y = a + b; a + a backward is y halved.
template <class P, int D> inline void sum(interval& y, interval& a, interval& b) {
    if constexpr (D < 0) {
        if (&a == &b) {
            if (y.empty) a = interval();
            else cut(a, P::mulDown(y.lo, 0.5), P::mulUp(y.hi, 0.5));
            return;
        }
    }
    if constexpr (D > 0) {
        cutBySum<P>(y, a, b);
    } else {
        cutByDifference<P>(a, y, b);
        cutByDifference<P>(b, y, a);
    }
}

// y = a - b; a - a is 0 whatever a is.
template <class P, int D> inline void difference(interval& y, interval& a, interval& b) {
    if (&a == &b) {
        if constexpr (D > 0) {
            if (a.empty) y = interval();
            else cut(y, 0.0, 0.0);
        } else if (y.empty || !(y.lo <= 0.0 && 0.0 <= y.hi)) {
            a = interval();
        }
        return;
    }
    if constexpr (D > 0) {
        cutByDifference<P>(y, a, b);
    } else {
        cutBySum<P>(a, y, b);
        cutByDifference<P>(b, a, y);
    }
}

// x cut to the image of a * b (both not empty).
template <class P> inline void cutByProduct(interval& x, const interval& a, const interval& b) {
    using interval_detail::greaterOf;
    using interval_detail::lessOf;
    const double lo = lessOf(lessOf(P::mulDown(a.lo, b.lo), P::mulDown(a.lo, b.hi)),
                             lessOf(P::mulDown(a.hi, b.lo), P::mulDown(a.hi, b.hi)));
    const double hi = greaterOf(greaterOf(P::mulUp(a.lo, b.lo), P::mulUp(a.lo, b.hi)),
                                greaterOf(P::mulUp(a.hi, b.lo), P::mulUp(a.hi, b.hi)));
    cut(x, lo, hi);
}

// x cut to the image of n / d, as the interval layer's division forms it (the bound pairs by the
// signs; nothing when d holds 0).
template <class P> inline void cutByQuotient(interval& x, const interval& n, const interval& d) {
    if (n.empty || d.empty) {
        x = interval();
        return;
    }
    if (d.lo > 0) {
        if (n.lo >= 0) cut(x, P::divDown(n.lo, d.hi), P::divUp(n.hi, d.lo));
        else if (n.hi < 0) cut(x, P::divDown(n.lo, d.lo), P::divUp(n.hi, d.hi));
        else cut(x, P::divDown(n.lo, d.lo), P::divUp(n.hi, d.lo));
    } else if (d.hi < 0) {
        if (n.lo >= 0) cut(x, P::divDown(n.hi, d.hi), P::divUp(n.lo, d.lo));
        else if (n.hi < 0) cut(x, P::divDown(n.hi, d.lo), P::divUp(n.lo, d.hi));
        else cut(x, P::divDown(n.hi, d.hi), P::divUp(n.lo, d.hi));
    }
}

// Backward product for a y that keeps away from 0: only operand parts of matching signs (y > 0)
// or opposite signs (y < 0) can reach it, and each such pair is cut against y's bound nearer 0.
template <class P> inline void productSignSplit(const interval& y, interval& a, interval& b) {
    if (!(y.lo > 0 || y.hi < 0)) return;
    interval am = a, ap = a, bm = b, bp = b;
    cut(am, -INTERVAL_INF, 0.0);
    cut(ap, 0.0, INTERVAL_INF);
    cut(bm, -INTERVAL_INF, 0.0);
    cut(bp, 0.0, INTERVAL_INF);
    if (y.lo > 0) {
        // ap * bp >= y.lo: each factor at least y.lo over the other's largest value.
        if (ap.empty || bp.empty || P::mulUp(ap.hi, bp.hi) < y.lo) {
            ap = bp = interval();
        } else {
            cut(bp, P::divDown(y.lo, ap.hi), INTERVAL_INF);
            cut(ap, P::divDown(y.lo, bp.hi), INTERVAL_INF);
        }
        // am * bm >= y.lo: each factor at most y.lo over the other's most negative value.
        if (am.empty || bm.empty || P::mulUp(am.lo, bm.lo) < y.lo) {
            am = bm = interval();
        } else {
            cut(bm, -INTERVAL_INF, P::divUp(y.lo, am.lo));
            cut(am, -INTERVAL_INF, P::divUp(y.lo, bm.lo));
        }
    } else {
        // bm * ap <= y.hi < 0.
        if (bm.empty || ap.empty || P::mulDown(bm.lo, ap.hi) > y.hi) {
            bm = ap = interval();
        } else {
            cut(bm, -INTERVAL_INF, P::divUp(y.hi, ap.hi));
            cut(ap, P::divDown(y.hi, bm.lo), INTERVAL_INF);
        }
        // bp * am <= y.hi < 0.
        if (bp.empty || am.empty || P::mulDown(bp.hi, am.lo) > y.hi) {
            bp = am = interval();
        } else {
            cut(bp, P::divDown(y.hi, am.lo), INTERVAL_INF);
            cut(am, -INTERVAL_INF, P::divUp(y.hi, bp.hi));
        }
    }
    meet(b, hull(bp, bm));
    meet(a, hull(ap, am));
}

// y = a * b. Backward, the sign split where y keeps away from 0, then each operand cut to y
// over the other (nothing where the other holds 0).
template <class P, int D> inline void square(interval& y, interval& x);
template <class P, int D> inline void product(interval& y, interval& a, interval& b) {
    // x * x is the square of x, whose steps know the operands are one value.
    if (&a == &b) {
        square<P, D>(y, a);
        return;
    }
    if constexpr (D > 0) {
        if (a.empty || b.empty) y = interval();
        else cutByProduct<P>(y, a, b);
    } else {
        if (y.empty) {
            a = b = interval();
            return;
        }
        productSignSplit<P>(y, a, b);
        cutByQuotient<P>(a, y, b);
        cutByQuotient<P>(b, y, a);
    }
}

// y = a / b: forward y cut to the quotient; backward a to y * b, then b to a / y. a / a is 1
// for an a without 0; with 0 in a it is left to the division rule, which cuts nothing (the
// compiler forms 0 / 0 from an equation 0 * e = 0).
template <class P, int D> inline void quotient(interval& y, interval& a, interval& b) {
    if (&a == &b && !a.empty && (a.lo > 0 || a.hi < 0)) {
        if constexpr (D > 0) {
            if (a.empty) y = interval();
            else cut(y, 1.0, 1.0);
        } else if (y.empty || !(y.lo <= 1.0 && 1.0 <= y.hi)) {
            a = interval();
        }
        return;
    }
    if constexpr (D > 0) {
        cutByQuotient<P>(y, a, b);
    } else {
        if (y.empty || b.empty) {
            a = b = interval();
            return;
        }
        cutByProduct<P>(a, y, b);
        cutByQuotient<P>(b, a, y);
    }
}

// y = x^2: the parts of x at or above and at or below 0 cut to the square root of y, y to the
// hull of their squares.
template <class P, int D> inline void square(interval& y, interval& x) {
    if constexpr (D > 0) {
        if (x.empty) {
            y = interval();
            return;
        }
        if (x.lo >= 0) cut(y, P::mulDown(x.lo, x.lo), P::mulUp(x.hi, x.hi));
        else if (x.hi <= 0) cut(y, P::mulDown(x.hi, x.hi), P::mulUp(x.lo, x.lo));
        else cut(y, 0.0, interval_detail::greaterOf(P::mulUp(x.lo, x.lo), P::mulUp(x.hi, x.hi)));
    } else {
        if (y.empty || y.hi < 0) {
            x = interval();
            return;
        }
        const double r = P::sqrtUp(y.hi);
        const double s = y.lo > 0 ? P::sqrtDown(y.lo) : 0.0;
        interval p = x, m = x;
        cut(p, s, r);
        cut(m, -r, -s);
        x = hull(p, m);
    }
}

// y = v = x for the node y of a variable v defined by the expression x: forward v is cut to x and
// then y to v, backward v to y and then x to v.
template <int D> [[gnu::always_inline]] inline void definition(interval& y, interval& v, interval& x) {
    if constexpr (D > 0) {
        meet(v, x);
        meet(y, v);
    } else {
        meet(v, y);
        meet(x, v);
    }
}

// The steps of every node code in outward rounding, valid in any rounding direction: the
// worklist's registry entries (nodecodes.cpp) and its steps for the codes its loop does not
// inline. y is the node's value, a and b its operand places (b is a again for one operand).
namespace steps {
void inputForward(interval& y, interval& a, interval& b, int e);
void inputBackward(interval& y, interval& a, interval& b, int e);
void literalForward(interval& y, interval& a, interval& b, int e);
void outputForward(interval& y, interval& a, interval& b, int e);
void outputBackward(interval& y, interval& a, interval& b, int e);
template <int D> void sum(interval& y, interval& a, interval& b, int e);
template <int D> void difference(interval& y, interval& a, interval& b, int e);
template <int D> void product(interval& y, interval& a, interval& b, int e);
template <int D> void quotient(interval& y, interval& a, interval& b, int e);
template <int D> void maximum(interval& y, interval& a, interval& b, int e);
template <int D> void minimum(interval& y, interval& a, interval& b, int e);
template <int D> void power(interval& y, interval& a, interval& b, int e);
template <int D> void negation(interval& y, interval& a, interval& b, int e);
template <int D> void sine(interval& y, interval& a, interval& b, int e);
template <int D> void cosine(interval& y, interval& a, interval& b, int e);
template <int D> void tangent(interval& y, interval& a, interval& b, int e);
template <int D> void arcTangent(interval& y, interval& a, interval& b, int e);
template <int D> void exponential(interval& y, interval& a, interval& b, int e);
template <int D> void logarithm(interval& y, interval& a, interval& b, int e);
template <int D> void squareRoot(interval& y, interval& a, interval& b, int e);
template <int D> void squareStep(interval& y, interval& a, interval& b, int e);
template <int D> void absolute(interval& y, interval& a, interval& b, int e);
// A piecewise function of one operand (sinc, Heaviside, sign, ramp, rectangle, unit step,
// triangle) through the interval layer's projection of it, in direction d: the projection runs
// on operands widened by a margin that covers its few roundings, its result is widened by the
// same margin, then met with the value it narrows.
void piecewise(void (*projection)(interval& y, interval& x, int direction), int d, interval& y, interval& a);
void restrictBoolean(interval& y, interval& a, interval& b, int e);
void restrictInteger(interval& y, interval& a, interval& b, int e);

// The integer power y = x^n alone, for callers with their own operands.
template <int D> void integerPower(interval& y, interval& x, int n);
}  // namespace steps

// The literal as the worklist holds it: an integer of at most 2^53 in magnitude stays the point
// it is; any other literal becomes the two doubles around it, which hold every decimal number
// that reads as it (its text is not kept).
[[nodiscard]] interval literalEnclosure(const interval& literal);

}  // namespace quarvane::outward
