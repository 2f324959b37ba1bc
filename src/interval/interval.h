// The interval value type: closed real intervals with double bounds, their arithmetic and text form.
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>

namespace quarvane {

// A point closer than this to another operand meets it instead of giving the empty set; points
// are widened by it.
constexpr double POINT_TOL = 1e-7;
// Slack of the tolerant membership test containsNear.
constexpr double NEAR_TOL = 1e-6;

constexpr double INTERVAL_INF = std::numeric_limits<double>::infinity();

// A closed interval [lo, hi]; infinite bounds are IEEE infinities. When empty is true the bounds
// mean nothing. A non-empty interval always has lo <= hi and never a NaN bound.
class interval {
public:
    double lo = 0.0;
    double hi = 0.0;
    bool empty = true;

    // The empty interval (bounds 0 and 0).
    constexpr interval() = default;
    // The point [v, v]; a NaN value gives [-oo, +oo].
    constexpr explicit interval(double v);
    // [min(a, b), max(a, b)], never empty. The first argument is the lower-bound candidate: a NaN
    // there counts as -oo, a NaN second argument as +oo, so no bound is ever NaN.
    constexpr interval(double a, double b);
};

// Arithmetic; every operation gives the empty interval as soon as one operand is empty.
[[nodiscard]] inline interval operator+(const interval& x, const interval& y);
[[nodiscard]] inline interval operator-(const interval& x);
[[nodiscard]] inline interval operator-(const interval& x, const interval& y);
// Product; a zero bound times an infinite bound counts as 0.
[[nodiscard]] inline interval operator*(const interval& x, const interval& y);
// Quotient; a divisor that contains 0 (even as a bound) gives [-oo, +oo].
[[nodiscard]] inline interval operator/(const interval& x, const interval& y);

// Intersection. A point and another operand (a point or not) that miss each other by less than
// POINT_TOL meet in the short interval between them instead of giving the empty set.
[[nodiscard]] inline interval intersect(const interval& x, const interval& y);
// Smallest interval holding both; an empty operand gives a copy of the other.
[[nodiscard]] inline interval hull(const interval& x, const interval& y);
// Interval minimum and maximum of two operands.
[[nodiscard]] inline interval min(const interval& x, const interval& y);
[[nodiscard]] inline interval max(const interval& x, const interval& y);

// True when x or y is empty, or they lie apart.
[[nodiscard]] inline bool disjoint(const interval& x, const interval& y);
// hi - lo; -1 for an empty interval, 0 for any point (a point at infinity too).
[[nodiscard]] inline double width(const interval& x);
// (hi + lo) / 2; +oo for an empty interval, 0 for [-oo, +oo].
[[nodiscard]] inline double midpoint(const interval& x);
// [lo - d, hi + d], keeping the empty flag (and the bounds) of an empty x.
[[nodiscard]] inline interval inflate(const interval& x, double d);
// True when x is not empty and lo - NEAR_TOL <= v <= hi + NEAR_TOL.
[[nodiscard]] inline bool containsNear(double v, const interval& x);
// True when x is a point: not empty, width exactly 0.
[[nodiscard]] inline bool isPoint(const interval& x);

// Text form used in every solver file: "EmptyInterval", a bare number for a point, or
// "[lo, hi] " with -oo and oo; sets the stream's precision to 14 and leaves it so.
std::ostream& operator<<(std::ostream& out, const interval& x);

}  // namespace quarvane

#include "interval/interval_inl.h"
