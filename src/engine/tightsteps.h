// The worklist's own steps for the codes whose sweep steps it tightens: every bound computed by
// one operation rounded to nearest and moved outward by one unit in the last place. Inline, so
// that the worklist's revisions run them without a call; the registry's entries wrap them.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "interval/interval.h"
#include "interval/projections.h"

namespace quarvane::tight {

// Each bound moved outward by one unit in the last place covers the rounding to nearest of one
// operation, points or not.
// The next double above x (x not NaN; +oo stays), on the bits and without a branch: -0 turns +0
// first, so that every x below +oo moves one step of its bit pattern up (away from 0 when
// positive, towards it when negative). The library's nextafter is a call that costs as much as
// the step around it.
inline double nextUp(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x + 0.0);
    const double up = std::bit_cast<double>(bits + ((bits >> 63) | 1));
    return x == INTERVAL_INF ? x : up;
}
inline double nextDown(double x) { return -nextUp(-x); }

inline interval outward(const interval& v) {
    if (v.empty) return v;
    interval r = v;
    r.lo = nextDown(v.lo);
    r.hi = nextUp(v.hi);
    return r;
}

template <int D> inline void sum(interval& y, interval& a, interval& b, int) {
    if constexpr (D > 0) {
        y = intersect(y, outward(a + b));
    } else {
        a = intersect(a, outward(y - b));
        b = intersect(b, outward(y - a));
    }
}
template <int D> inline void difference(interval& y, interval& a, interval& b, int) {
    if constexpr (D > 0) {
        y = intersect(y, outward(a - b));
    } else {
        a = intersect(a, outward(y + b));
        b = intersect(b, outward(a - y));
    }
}
template <int D> inline void product(interval& y, interval& a, interval& b, int) {
    if constexpr (D > 0) {
        y = intersect(y, outward(a * b));
    } else {
        if (!isPoint(a) && !isPoint(b) && !containsNear(0.0, y)) interval_detail::productSignSplit(y, a, b);
        a = intersect(a, outward(y / b));
        b = intersect(b, outward(y / a));
    }
}

// The worklist's square: the parts of x at or above and at or below 0 cut to the square root of
// y, and y to the hull of their squares, each bound computed by one correctly rounded operation
// (a product, a square root) and moved outward by one unit in the last place. Other exponents
// take the power step.
template <int D> inline void power(interval& y, interval& a, interval&, int e) {
    if (e != 2) {
        powerProjection<D>(y, a, e);
        return;
    }
    interval p = intersect(a, interval(0.0, INTERVAL_INF));
    interval m = intersect(a, interval(-INTERVAL_INF, 0.0));
    if (p.empty && m.empty) {
        if constexpr (D > 0) y = interval();
        else a = interval();
        return;
    }
    interval rootOfY;
    if (!y.empty && y.hi >= 0)
        rootOfY = interval(y.lo > 0 ? nextDown(std::sqrt(y.lo)) : 0.0, nextUp(std::sqrt(y.hi)));
    p = intersect(p, rootOfY);
    m = intersect(m, -rootOfY);
    if constexpr (D > 0) {
        interval q, r;
        if (!p.empty) q = interval(std::max(0.0, nextDown(p.lo * p.lo)), nextUp(p.hi * p.hi));
        if (!m.empty) r = interval(std::max(0.0, nextDown(m.hi * m.hi)), nextUp(m.lo * m.lo));
        y = intersect(y, hull(q, r));
    } else {
        a = intersect(a, hull(p, m));
    }
}

// The same steps where the rounding direction is upward (FE_UPWARD), as the worklist's revisions
// run them; a file that calls them is compiled with -frounding-math, or its compiler may fold
// -((-x) * y) into x * y as rounding to nearest allows. In that direction an upper bound is the
// operation itself and a lower one the negation of the upward result of the negated operands:
// each bound is one operation rounded its way, and no step is spent moving it outward. A NaN
// candidate (oo - oo) leaves the bound it would cut as it is: intersect's selects give their
// second argument, the bound, on a NaN. The other steps of the registry stay sound in this
// direction, as they move every rounded bound outward.
namespace upward {

// x cut to the candidate bounds [lo, hi] of the image of operands that are not empty.
inline void cut(interval& x, double lo, double hi) {
    interval r;
    r.lo = lo;
    r.hi = hi;
    r.empty = false;
    x = intersect(x, r);
}

template <int D> inline void sum(interval& y, interval& a, interval& b, int) {
    if constexpr (D > 0) {
        if (a.empty || b.empty) y = interval();
        else cut(y, -(-a.lo - b.lo), a.hi + b.hi);
    } else {
        if (y.empty || b.empty) a = interval();
        else cut(a, -(b.hi - y.lo), y.hi - b.lo);
        if (y.empty || a.empty) b = interval();
        else cut(b, -(a.hi - y.lo), y.hi - a.lo);
    }
}
template <int D> inline void difference(interval& y, interval& a, interval& b, int) {
    if constexpr (D > 0) {
        if (a.empty || b.empty) y = interval();
        else cut(y, -(b.hi - a.lo), a.hi - b.lo);
    } else {
        if (y.empty || b.empty) a = interval();
        else cut(a, -(-y.lo - b.lo), y.hi + b.hi);
        if (y.empty || a.empty) b = interval();
        else cut(b, -(y.hi - a.lo), a.hi - y.lo);
    }
}

// A bound product in which 0 times an infinity is 0.
inline double productBound(double p, double q) { return (p == 0.0 || q == 0.0) ? 0.0 : p * q; }

// x cut to the quotient n / d, as the interval layer's division forms it (the bound pairs by the
// signs; nothing when d holds 0), each bound rounded its way.
inline void cutByQuotient(interval& x, const interval& n, const interval& d) {
    if (n.empty || d.empty) {
        x = interval();
        return;
    }
    double lo = 0, hi = 0;
    if (d.lo > 0) {
        if (n.lo >= 0) lo = -(-n.lo / d.hi), hi = n.hi / d.lo;
        else if (n.hi < 0) lo = -(-n.lo / d.lo), hi = n.hi / d.hi;
        else lo = -(-n.lo / d.lo), hi = n.hi / d.lo;
    } else if (d.hi < 0) {
        if (n.lo >= 0) lo = -(-n.hi / d.hi), hi = n.lo / d.lo;
        else if (n.hi < 0) lo = -(-n.hi / d.lo), hi = n.lo / d.hi;
        else lo = -(-n.hi / d.hi), hi = n.lo / d.hi;
    } else {
        return;
    }
    cut(x, lo, hi);
}

// Forward, the four bound products each way (no branch on the signs); backward, the quotients
// of the step above, each rounded its way.
template <int D> inline void product(interval& y, interval& a, interval& b, int) {
    if constexpr (D > 0) {
        if (a.empty || b.empty) {
            y = interval();
            return;
        }
        using interval_detail::greaterOf;
        const double hi = greaterOf(greaterOf(productBound(a.lo, b.lo), productBound(a.lo, b.hi)),
                                    greaterOf(productBound(a.hi, b.lo), productBound(a.hi, b.hi)));
        const double negatedLo = greaterOf(greaterOf(productBound(-a.lo, b.lo), productBound(-a.lo, b.hi)),
                                           greaterOf(productBound(-a.hi, b.lo), productBound(-a.hi, b.hi)));
        cut(y, -negatedLo, hi);
    } else {
        if (!isPoint(a) && !isPoint(b) && !containsNear(0.0, y)) interval_detail::productSignSplit(y, a, b);
        cutByQuotient(a, y, b);
        cutByQuotient(b, y, a);
    }
}

// The square forward by the signs of x (each bound one product rounded its way); every other
// exponent, and the backward step, as the step above.
template <int D> inline void power(interval& y, interval& a, interval& b, int e) {
    if constexpr (D > 0) {
        if (e == 2) {
            if (a.empty) {
                y = interval();
                return;
            }
            if (a.lo >= 0) cut(y, -((-a.lo) * a.lo), a.hi * a.hi);
            else if (a.hi <= 0) cut(y, -((-a.hi) * a.hi), a.lo * a.lo);
            else cut(y, 0.0, interval_detail::greaterOf(a.lo * a.lo, a.hi * a.hi));
            return;
        }
    }
    tight::power<D>(y, a, b, e);
}

}  // namespace upward

}  // namespace quarvane::tight
