// Inline bodies of the interval operations; included at the foot of interval.h.
#pragma once

#include <algorithm>
#include <type_traits>

namespace quarvane {

namespace interval_detail {
// a < b ? a : b and a > b ? a : b, exactly so: on a tie or a NaN the second argument comes out.
// These are the semantics of the x86-64 minimum and maximum instructions (minsd, maxsd), used
// there so that each select is one instruction and never a branch; compilers left to themselves
// turn these selects into branches.
constexpr double lessOf(double a, double b) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (!std::is_constant_evaluated()) {
        __asm__("minsd %1, %0" : "+x"(a) : "x"(b));
        return a;
    }
#endif
    return a < b ? a : b;
}
constexpr double greaterOf(double a, double b) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (!std::is_constant_evaluated()) {
        __asm__("maxsd %1, %0" : "+x"(a) : "x"(b));
        return a;
    }
#endif
    return a > b ? a : b;
}

// [a, b] ordered as the two-bound constructor orders it (on a tie lo takes b, hi takes a), for
// candidates that cannot be NaN: bounds of non-empty intervals and their minimum or maximum.
constexpr interval orderedBounds(double a, double b) {
    interval r;
    r.lo = lessOf(a, b);     // a < b ? a : b
    r.hi = greaterOf(b, a);  // a < b ? b : a
    r.empty = false;
    return r;
}
}  // namespace interval_detail

constexpr interval::interval(double v) : interval(v, v) {}

constexpr interval::interval(double a, double b) : empty(false) {
    // A NaN fails every comparison, so the first select turns a NaN lower candidate into -oo and
    // the second a NaN upper one into +oo; every other value stays, signed zeros included.
    a = interval_detail::greaterOf(a, -INTERVAL_INF);
    b = interval_detail::lessOf(b, INTERVAL_INF);
    lo = interval_detail::lessOf(a, b);
    hi = interval_detail::greaterOf(b, a);
}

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
    // The bounds of x are not NaN, so neither are these: only the ordering of a tie is needed.
    return interval_detail::orderedBounds(-x.hi, -x.lo);
}

inline interval operator-(const interval& x, const interval& y) { return x + (-y); }

inline interval operator*(const interval& x, const interval& y) {
    using interval_detail::mulBound;
    // mulBound is never NaN (0 times an infinity is 0), so only the ordering of the constructor
    // is needed.
    using interval_detail::orderedBounds;
    if (x.empty || y.empty) return interval();
    // Only the two products that can be extreme are formed, chosen by the signs of the bounds.
    if (x.lo >= 0) {
        if (y.lo >= 0) return orderedBounds(mulBound(x.lo, y.lo), mulBound(x.hi, y.hi));
        if (y.hi > 0) return orderedBounds(mulBound(x.hi, y.lo), mulBound(x.hi, y.hi));
        return orderedBounds(mulBound(x.hi, y.lo), mulBound(x.lo, y.hi));
    }
    if (x.hi > 0) {
        if (y.lo >= 0) return orderedBounds(mulBound(x.lo, y.hi), mulBound(x.hi, y.hi));
        if (y.hi > 0)
            return orderedBounds(std::min(mulBound(x.lo, y.hi), mulBound(x.hi, y.lo)),
                                 std::max(mulBound(x.lo, y.lo), mulBound(x.hi, y.hi)));
        return orderedBounds(mulBound(x.hi, y.lo), mulBound(x.lo, y.lo));
    }
    if (y.lo >= 0) return orderedBounds(mulBound(x.lo, y.hi), mulBound(x.hi, y.lo));
    if (y.hi > 0) return orderedBounds(mulBound(x.lo, y.hi), mulBound(x.lo, y.lo));
    return orderedBounds(mulBound(x.hi, y.hi), mulBound(x.lo, y.lo));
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

// lo == hi, tested as !(lo < hi): the same for lo <= hi without NaN, and one branch fewer.
inline bool isPoint(const interval& x) { return !x.empty && !(x.lo < x.hi); }

// std::min(a, b) is lessOf(b, a) and std::max(a, b) is greaterOf(b, a): on a tie the first bound,
// x's, is kept.
inline interval hull(const interval& x, const interval& y) {
    using namespace interval_detail;
    if (x.empty) return y;
    if (y.empty) return x;
    return orderedBounds(lessOf(y.lo, x.lo), greaterOf(y.hi, x.hi));
}

inline interval intersect(const interval& x, const interval& y) {
    using namespace interval_detail;
    if (x.empty || y.empty) return interval();
    const double lo = greaterOf(y.lo, x.lo);
    const double hi = lessOf(y.hi, x.hi);
    // With lo <= hi in both operands and no NaN bound, lo > hi exactly when they lie apart.
    if (lo > hi) {
        // A point and an interval (or two points) that miss each other by less than the
        // tolerance meet in the short interval between them, [hi, lo]: the hull of the point and
        // the nearest bound of the other operand. A point that does not lie apart from the other
        // operand is inside it, and then the ordinary intersection is that point, so the rule
        // is tested only here. lo - hi is not NaN: lo > hi rules out two equal infinities.
        if ((x.lo == x.hi || y.lo == y.hi) && lo - hi < POINT_TOL) return orderedBounds(hi, lo);
        return interval();
    }
    // lo < hi: already ordered. On a tie the ordering picks the signs of two zeros ([-0, +0]);
    // testing for it, rather than ordering every time, keeps the selects off the path from the
    // operands to the result.
    if (lo == hi) return orderedBounds(lo, hi);
    interval r;
    r.lo = lo;
    r.hi = hi;
    r.empty = false;
    return r;
}

inline interval min(const interval& x, const interval& y) {
    using namespace interval_detail;
    if (x.empty || y.empty) return interval();
    return orderedBounds(lessOf(y.lo, x.lo), lessOf(y.hi, x.hi));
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
    // inflate(x, NEAR_TOL): no bound is NaN, so the widened ones are not either.
    if (x.empty) return false;
    const interval wide = interval_detail::orderedBounds(x.lo - NEAR_TOL, x.hi + NEAR_TOL);
    return wide.lo <= v && v <= wide.hi;
}

}  // namespace quarvane
