// Inline bodies of the projections that make up most nodes of a problem: sum, difference,
// product, integer power, and the leaves' intersections. Included at the foot of projections.h.
// Each comes as a template on the direction (+1 narrows the node's value, -1 its operands), so
// that a caller with a fixed direction carries no test of it; the run-time forms in
// projections.cpp dispatch to these, so every caller gets the same bits.
#pragma once

#include "interval/elementary.h"

namespace quarvane {

namespace interval_detail {

// widen(v) = inflate(v, POINT_TOL): a point stands for a value known only to the point
// tolerance. No bound is NaN, empty or not, so neither candidate can be: the constructor's NaN
// guards would change nothing and are left out.
inline interval widened(const interval& v) {
    interval r = orderedBounds(v.lo - POINT_TOL, v.hi + POINT_TOL);
    r.empty = v.empty;
    return r;
}

// x + y and x - y for operands that are not points (empty ones give the empty interval). Neither
// operand then has a lower bound of +oo or an upper bound of -oo, so no bound sum is NaN; and the
// bound sums are ordered, equal only when they have the same bits (a -0 lower sum needs two -0
// lower bounds and then the upper sum is above 0). The two-bound constructor would change
// nothing, and is left out.
inline interval sumOfNonPoints(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    interval r;
    r.lo = x.lo + y.lo;
    r.hi = x.hi + y.hi;
    r.empty = false;
    return r;
}
inline interval differenceOfNonPoints(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    interval r;
    r.lo = x.lo - y.hi;
    r.hi = x.hi - y.lo;
    r.empty = false;
    return r;
}

// The backward product's narrowing by the signs of the operands, for a y that keeps away from 0
// (containsNear(0, y) false). Out of line: it is long and needed only then.
void productSignSplit(const interval& y, interval& x1, interval& x2);

// y = x^n for n >= 1. x's non-negative and non-positive parts (of widen(x) for a point x) are cut
// to the n-th root of y (of widen(y) for a point y), taken once for both; forward, y is cut to
// the hull of the powers of those parts, backward x to the hull of the parts.
template <int Direction>
inline void positivePowerProjection(interval& y, interval& x, long long n) {
    const interval nonNegative(0.0, INTERVAL_INF);
    const interval nonPositive(-INTERVAL_INF, 0.0);
    const interval base = isPoint(x) ? widened(x) : x;
    interval p = intersect(base, nonNegative);
    interval m = intersect(base, nonPositive);
    if (p.empty && m.empty) {
        // Neither part exists (x is empty): the hull below would be empty.
        if constexpr (Direction > 0) y = interval();
        else x = interval();
        return;
    }
    const interval d = isPoint(y) ? widened(y) : y;
    const interval rootOfY = rootWide(d, n);
    interval q;
    interval r;
    if (!p.empty) {
        p = intersect(p, rootOfY);
        if constexpr (Direction > 0) q = intersect(y, powWide(p, n));
    }
    if (!m.empty) {
        m = intersect(m, n % 2 != 0 ? rootOfY : -rootOfY);
        if constexpr (Direction > 0) r = intersect(y, powWide(m, n));
    }
    if constexpr (Direction > 0) y = intersect(y, hull(q, r));
    else x = intersect(x, hull(p, m));
}

}  // namespace interval_detail

template <int Direction>
inline void sumProjection(interval& y, interval& x1, interval& x2) {
    using interval_detail::widened;
    if (!isPoint(x1) && !isPoint(x2)) {
        if constexpr (Direction > 0) {
            y = intersect(y, interval_detail::sumOfNonPoints(x1, x2));
        } else {
            x1 = intersect(x1, y - x2);
            x2 = intersect(x2, y - x1);
        }
    } else if constexpr (Direction > 0) {
        y = intersect(y, widened(x1 + x2));
    } else if (!isPoint(x2)) {
        // x1 is the point: only x2 is narrowed.
        x2 = intersect(x2, y - widened(x1));
    } else {
        x1 = intersect(x1, y - widened(x2));
    }
}

template <int Direction>
inline void differenceProjection(interval& y, interval& x1, interval& x2) {
    using interval_detail::widened;
    if (!isPoint(x1) && !isPoint(x2)) {
        if constexpr (Direction > 0) {
            y = intersect(y, interval_detail::differenceOfNonPoints(x1, x2));
        } else {
            x1 = intersect(x1, y + x2);
            x2 = intersect(x2, x1 - y);
        }
    } else if constexpr (Direction > 0) {
        y = intersect(y, widened(x1 - x2));
    } else if (isPoint(x2)) {
        x1 = intersect(x1, y + widened(x2));
    } else {
        x2 = intersect(x2, widened(x1) - y);
    }
}

template <int Direction>
inline void productProjection(interval& y, interval& x1, interval& x2) {
    using interval_detail::widened;
    if (isPoint(x1) || isPoint(x2)) {
        if constexpr (Direction > 0) y = intersect(y, widened(x1 * x2));
        else if (!isPoint(x2)) x2 = intersect(x2, y / widened(x1));
        else x1 = intersect(x1, y / widened(x2));
    } else if constexpr (Direction > 0) {
        y = intersect(y, x1 * x2);
    } else {
        if (!containsNear(0.0, y)) interval_detail::productSignSplit(y, x1, x2);
        x1 = intersect(x1, y / x2);
        x2 = intersect(x2, y / x1);
    }
}

// Exponents from 1 up are done here; 0 and the negative ones by the run-time form.
template <int Direction>
inline void powerProjection(interval& y, interval& x, int n) {
    if (n >= 1)
        interval_detail::positivePowerProjection<Direction>(y, x, n);
    else
        powerProjection(y, x, n, Direction);
}

// A node whose value is a variable's, y = v: forward narrows y, backward v.
template <int Direction>
inline void variableProjection(interval& y, interval& v) {
    if constexpr (Direction > 0) y = intersect(y, v);
    else v = intersect(v, y);
}

// A node y standing for a variable v defined by the expression x, y = v = x: forward v is cut by
// x and then y by v, backward v by y and then x by v.
template <int Direction>
inline void definitionProjection(interval& y, interval& v, interval& x) {
    if constexpr (Direction > 0) {
        v = intersect(v, x);
        y = intersect(y, v);
    } else {
        v = intersect(v, y);
        x = intersect(x, v);
    }
}

}  // namespace quarvane
