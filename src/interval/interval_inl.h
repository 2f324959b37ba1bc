// Inline bodies of the interval operations; included at the foot of interval.h.
#pragma once

#include <algorithm>

constexpr interval::interval(double v) : interval(v, v) {}

constexpr interval::interval(double a, double b) : empty(false) {
    // A NaN fails every comparison, so these selects turn a NaN lower candidate into -oo and a NaN
    // upper one into +oo and keep every other value, signed zeros included. Written this way they
    // compile to one min or max instruction each, without a branch.
    a = a > -INTERVAL_INF ? a : -INTERVAL_INF;
    b = b < INTERVAL_INF ? b : INTERVAL_INF;
    lo = a < b ? a : b;
    hi = a < b ? b : a;
}

namespace interval_detail {
// [a, b] ordered as the two-bound constructor orders it (on a tie lo takes b, hi takes a), for
// candidates that cannot be NaN: bounds of non-empty intervals and their minimum or maximum.
constexpr interval orderedBounds(double a, double b) {
    interval r;
    r.lo = a < b ? a : b;
    r.hi = a < b ? b : a;
    r.empty = false;
    return r;
}
}  // namespace interval_detail

namespace interval_detail {
// Product of two bounds where 0 times an infinity counts as 0.
inline double mulBound(double a, double b) { return (a == 0.0 || b == 0.0) ? 0.0 : a * b; }
}  // namespace interval_detail

inline interval operator+(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    return interval(x.lo + y.lo, x.hi + y.hi);
}

inline interval operator-(const interval& x) {
    if (x.empty) return interval();
    return interval(-x.hi, -x.lo);
}

inline interval operator-(const interval& x, const interval& y) { return x + (-y); }

inline interval operator*(const interval& x, const interval& y) {
    using interval_detail::mulBound;
    if (x.empty || y.empty) return interval();
    // Only the two products that can be extreme are formed, chosen by the signs of the bounds.
    if (x.lo >= 0) {
        if (y.lo >= 0) return interval(mulBound(x.lo, y.lo), mulBound(x.hi, y.hi));
        if (y.hi > 0) return interval(mulBound(x.hi, y.lo), mulBound(x.hi, y.hi));
        return interval(mulBound(x.hi, y.lo), mulBound(x.lo, y.hi));
    }
    if (x.hi > 0) {
        if (y.lo >= 0) return interval(mulBound(x.lo, y.hi), mulBound(x.hi, y.hi));
        if (y.hi > 0)
            return interval(std::min(mulBound(x.lo, y.hi), mulBound(x.hi, y.lo)),
                            std::max(mulBound(x.lo, y.lo), mulBound(x.hi, y.hi)));
        return interval(mulBound(x.hi, y.lo), mulBound(x.lo, y.lo));
    }
    if (y.lo >= 0) return interval(mulBound(x.lo, y.hi), mulBound(x.hi, y.lo));
    if (y.hi > 0) return interval(mulBound(x.lo, y.hi), mulBound(x.lo, y.lo));
    return interval(mulBound(x.hi, y.hi), mulBound(x.lo, y.lo));
}

inline interval operator/(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    // In every branch the first quotient is the lower bound, so an undefined oo/oo widens soundly.
    if (y.lo > 0) {
        if (x.lo >= 0) return interval(x.lo / y.hi, x.hi / y.lo);
        if (x.hi < 0) return interval(x.lo / y.lo, x.hi / y.hi);
        return interval(x.lo / y.lo, x.hi / y.lo);
    }
    if (y.hi < 0) {
        if (x.lo >= 0) return interval(x.hi / y.hi, x.lo / y.lo);
        if (x.hi < 0) return interval(x.hi / y.lo, x.lo / y.hi);
        return interval(x.hi / y.hi, x.lo / y.hi);
    }
    // The divisor holds 0: no half-line or two-piece result is formed.
    return interval(-INTERVAL_INF, INTERVAL_INF);
}

inline bool isPoint(const interval& x) { return !x.empty && x.lo == x.hi; }

inline interval hull(const interval& x, const interval& y) {
    if (x.empty) return y;
    if (y.empty) return x;
    return interval_detail::orderedBounds(std::min(x.lo, y.lo), std::max(x.hi, y.hi));
}

inline interval intersect(const interval& x, const interval& y) {
    // An empty operand is tested first: it is never a point, so the point rule cannot apply.
    if (x.empty || y.empty) return interval();
    // Two points closer than the tolerance meet in the short interval between them (their hull).
    if (x.lo == x.hi && y.lo == y.hi && std::fabs(x.lo - y.lo) < POINT_TOL)
        return interval_detail::orderedBounds(std::min(x.lo, y.lo), std::max(x.hi, y.hi));
    if (x.lo > y.hi || y.lo > x.hi) return interval();
    return interval_detail::orderedBounds(std::max(x.lo, y.lo), std::min(x.hi, y.hi));
}

inline interval min(const interval& x, const interval& y) {
    if (x.empty || y.empty) return interval();
    return interval_detail::orderedBounds(std::min(x.lo, y.lo), std::min(x.hi, y.hi));
}

inline interval max(const interval& x, const interval& y) { return -min(-x, -y); }

inline bool disjoint(const interval& x, const interval& y) {
    return x.empty || y.empty || x.hi < y.lo || y.hi < x.lo;
}

inline double width(const interval& x) {
    if (x.empty) return -1.0;
    // A point at infinity would give oo - oo; it is a point like any other.
    if (x.lo == x.hi) return 0.0;
    return x.hi - x.lo;
}

inline double midpoint(const interval& x) {
    if (x.empty) return INTERVAL_INF;
    if (x.lo == -INTERVAL_INF && x.hi == INTERVAL_INF) return 0.0;
    return (x.hi + x.lo) * 0.5;
}

inline interval inflate(const interval& x, double d) {
    interval r(x.lo - d, x.hi + d);
    r.empty = x.empty;
    return r;
}

inline bool containsNear(double v, const interval& x) {
    const interval wide = inflate(x, NEAR_TOL);
    return !wide.empty && wide.lo <= v && v <= wide.hi;
}
