// The outward-rounded step of every node code, valid in any rounding direction (outward.h).
#include <algorithm>
#include <cmath>

#include "engine/outward.h"

namespace quarvane::outward {

namespace {

constexpr double INF = INTERVAL_INF;
const interval WHOLE(-INF, INF);
using P = anyDirection;

// The doubles nearest pi, pi/2 and 2 pi; each is within one unit of the real constant, far below
// the margins of the angle steps.
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double TWO_PI = 6.283185307179586;

// How far an angle computed from a period count and a library value may be from the real one:
// the period count times the error of 2 pi, the rounding of the sum, and the library's error on
// the offset, all far below 1e-13 of the angle (or of 1 near 0).
double angleMargin(double t) { return 1e-13 * std::max(1.0, std::fabs(t)); }
// Angles beyond this are left alone: their period count loses its last units.
constexpr double LARGEST_ANGLE = 1e15;

// True when [lo, hi] (finite, at most 8 wide) may hold c + k * period for an integer k: every
// candidate near the bounds is tested, within the margin.
bool mayHoldAngle(double lo, double hi, double c, double period) {
    const double m = angleMargin(std::max(std::fabs(lo), std::fabs(hi)));
    const double k0 = std::floor((lo - c) / period);
    for (double k = k0 - 1; k <= k0 + 4; ++k) {
        const double t = c + k * period;
        if (t >= lo - m && t <= hi + m) return true;
    }
    return false;
}

// The smallest o + k * period at or above `from`, and one period lower when that one, with the
// margin, is still there: a period count rounded up by one must not skip an angle.
double firstAtOrAbove(double from, double o, double period) {
    const double k = std::ceil((from - o) / period);
    const double t = o + k * period;
    const double earlier = o + (k - 1) * period;
    return earlier >= from - angleMargin(from) ? earlier : t;
}
double lastAtOrBelow(double from, double o, double period) {
    const double k = std::floor((from - o) / period);
    const double t = o + k * period;
    const double later = o + (k + 1) * period;
    return later <= from + angleMargin(from) ? later : t;
}

// x cut to the angles of a periodic function whose admissible angles are the pieces
// [start1, end1] and [start2, end2] shifted by every multiple of the period: a bound of x that
// is admissible (`admissible` says so with room for the library's error) stays, any other moves
// to the next piece's start (above) or the previous piece's end (below), moved out by the
// margin. Unbounded or very large angles are left alone.
template <typename Admissible>
void cutToPieces(interval& x, double start1, double end1, double start2, double end2, double period,
                 Admissible&& admissible) {
    if (x.empty || !(std::fabs(x.lo) <= LARGEST_ANGLE) || !(std::fabs(x.hi) <= LARGEST_ANGLE)) return;
    double s = x.lo;
    if (!admissible(x.lo))
        s = std::min(firstAtOrAbove(x.lo, start1, period), firstAtOrAbove(x.lo, start2, period)) -
            angleMargin(x.lo);
    double u = x.hi;
    if (!admissible(x.hi))
        u = std::max(lastAtOrBelow(x.hi, end1, period), lastAtOrBelow(x.hi, end2, period)) + angleMargin(x.hi);
    cut(x, s, u);
}

// The library's value at v is within its error of the real one: a value that far outside y may
// still be a real value inside it.
constexpr double UNIT_VALUE_SLACK = 1e-15;

void sineForward(interval& y, const interval& x) {
    if (x.empty) {
        y = interval();
        return;
    }
    double lo = -1.0, hi = 1.0;
    if (x.hi - x.lo <= 8.0 && std::fabs(x.lo) <= LARGEST_ANGLE && std::fabs(x.hi) <= LARGEST_ANGLE) {
        const double a = std::sin(x.lo), b = std::sin(x.hi);
        if (!mayHoldAngle(x.lo, x.hi, HALF_PI, TWO_PI)) hi = std::min(1.0, libraryUp(std::max(a, b)));
        if (!mayHoldAngle(x.lo, x.hi, -HALF_PI, TWO_PI)) lo = std::max(-1.0, libraryDown(std::min(a, b)));
    }
    cut(y, lo, hi);
}

void cosineForward(interval& y, const interval& x) {
    if (x.empty) {
        y = interval();
        return;
    }
    double lo = -1.0, hi = 1.0;
    if (x.hi - x.lo <= 8.0 && std::fabs(x.lo) <= LARGEST_ANGLE && std::fabs(x.hi) <= LARGEST_ANGLE) {
        const double a = std::cos(x.lo), b = std::cos(x.hi);
        if (!mayHoldAngle(x.lo, x.hi, 0.0, TWO_PI)) hi = std::min(1.0, libraryUp(std::max(a, b)));
        if (!mayHoldAngle(x.lo, x.hi, PI, TWO_PI)) lo = std::max(-1.0, libraryDown(std::min(a, b)));
    }
    cut(y, lo, hi);
}

// x cut to the angles whose sine lies in y: rising pieces [asin(y.lo), asin(y.hi)] and falling
// ones [pi - asin(y.hi), pi - asin(y.lo)], every 2 pi.
void sineBackward(interval& y, interval& x) {
    cut(y, -1.0, 1.0);
    if (y.empty) {
        x = interval();
        return;
    }
    const double a = std::asin(y.lo), b = std::asin(y.hi);
    const double ylo = y.lo, yhi = y.hi;
    cutToPieces(x, a, b, PI - b, PI - a, TWO_PI, [&](double t) {
        const double v = std::sin(t);
        return v >= ylo - UNIT_VALUE_SLACK && v <= yhi + UNIT_VALUE_SLACK;
    });
}

// x cut to the angles whose cosine lies in y: [-acos(y.lo), -acos(y.hi)] and
// [acos(y.hi), acos(y.lo)], every 2 pi.
void cosineBackward(interval& y, interval& x) {
    cut(y, -1.0, 1.0);
    if (y.empty) {
        x = interval();
        return;
    }
    const double a = std::acos(y.lo), b = std::acos(y.hi);
    const double ylo = y.lo, yhi = y.hi;
    cutToPieces(x, -a, -b, b, a, TWO_PI, [&](double t) {
        const double v = std::cos(t);
        return v >= ylo - UNIT_VALUE_SLACK && v <= yhi + UNIT_VALUE_SLACK;
    });
}

// The tangent on x: increasing between poles, the whole line when a pole may lie in x.
void tangentForward(interval& y, const interval& x) {
    if (x.empty) {
        y = interval();
        return;
    }
    if (!(x.hi - x.lo <= 3.0) || !(std::fabs(x.lo) <= LARGEST_ANGLE) || !(std::fabs(x.hi) <= LARGEST_ANGLE) ||
        mayHoldAngle(x.lo, x.hi, HALF_PI, PI))
        return;
    cut(y, libraryDown(std::tan(x.lo)), libraryUp(std::tan(x.hi)));
}

// x cut to the angles whose tangent lies in v: [atan(v.lo), atan(v.hi)] every pi.
void tangentBackward(const interval& v, interval& x) {
    if (v.empty) {
        x = interval();
        return;
    }
    const double a = std::atan(v.lo), b = std::atan(v.hi);
    const double vlo = v.lo, vhi = v.hi;
    cutToPieces(x, a, b, a, b, PI, [&](double t) {
        const double w = std::tan(t);
        const double slack = 1e-15 * std::max(1.0, std::fabs(w));
        return w >= vlo - slack && w <= vhi + slack;
    });
}

// Roots for the backward power: the square root correctly rounded, the cube root and the others
// from the library. pow(v, 1.0 / n) uses an exponent off by up to a unit of 1/n, which changes
// the result by a share of at most |log v| * 2^-53 / n (below 1e-13 for every double), beyond
// the library's own error.
double rootUp(double v, long long n) {
    if (n == 2) return P::sqrtUp(v);
    if (n == 3) {
        double r = libraryUp(std::cbrt(v));
        for (int i = 0; i < CBRT_EXTRA_ULPS; ++i) r = nextUp(r);
        return r;
    }
    const double r = std::pow(v, 1.0 / static_cast<double>(n));
    return nextUp(r + r * 1e-13);
}
double rootDown(double v, long long n) {
    if (v <= 0.0) return 0.0;
    if (n == 2) return P::sqrtDown(v);
    if (n == 3) {
        double r = libraryDown(std::cbrt(v));
        for (int i = 0; i < CBRT_EXTRA_ULPS; ++i) r = nextDown(r);
        return std::max(0.0, r);
    }
    const double r = std::pow(v, 1.0 / static_cast<double>(n));
    return std::max(0.0, nextDown(r - r * 1e-13));
}
double signedRootDown(double v, long long n) { return v >= 0.0 ? rootDown(v, n) : -rootUp(-v, n); }
double signedRootUp(double v, long long n) { return v >= 0.0 ? rootUp(v, n) : -rootDown(-v, n); }

// |v|^n bounds from the library's power (exact for small cases, within its error otherwise).
double powerDown(double v, long long n) { return libraryDown(std::pow(v, static_cast<double>(n))); }
double powerUp(double v, long long n) { return libraryUp(std::pow(v, static_cast<double>(n))); }

// x^n for n >= 1.
template <int D> void positivePower(interval& y, interval& x, long long n) {
    if (n == 1) {
        if constexpr (D > 0) meet(y, x);
        else meet(x, y);
        return;
    }
    if (n == 2) {
        square<P, D>(y, x);
        return;
    }
    if constexpr (D > 0) {
        if (x.empty) {
            y = interval();
            return;
        }
        if (n % 2 != 0) {
            cut(y, powerDown(x.lo, n), powerUp(x.hi, n));
        } else if (x.lo >= 0) {
            cut(y, std::max(0.0, powerDown(x.lo, n)), powerUp(x.hi, n));
        } else if (x.hi <= 0) {
            cut(y, std::max(0.0, powerDown(x.hi, n)), powerUp(x.lo, n));
        } else {
            cut(y, 0.0, std::max(powerUp(x.lo, n), powerUp(x.hi, n)));
        }
    } else {
        if (y.empty) {
            x = interval();
            return;
        }
        if (n % 2 != 0) {
            cut(x, signedRootDown(y.lo, n), signedRootUp(y.hi, n));
            return;
        }
        if (y.hi < 0) {
            x = interval();
            return;
        }
        const double r = rootUp(y.hi, n);
        const double s = y.lo > 0 ? rootDown(y.lo, n) : 0.0;
        interval p = x, m = x;
        cut(p, s, r);
        cut(m, -r, -s);
        x = hull(p, m);
    }
}

// Operands widened for a step computed in the interval layer's arithmetic: a share of 1e-13 and
// 1e-14 more, far above the few roundings of its steps.
double piecewiseMargin(double v) { return 1e-13 * std::fabs(v) + 1e-14; }
interval widenForStep(const interval& x) {
    if (x.empty) return x;
    interval r = x;
    if (std::isfinite(x.lo)) r.lo = nextDown(x.lo - piecewiseMargin(x.lo));
    if (std::isfinite(x.hi)) r.hi = nextUp(x.hi + piecewiseMargin(x.hi));
    return r;
}

}  // namespace

namespace steps {

void inputForward(interval& y, interval& a, interval&, int) { meet(y, a); }
void inputBackward(interval& y, interval& a, interval&, int) { meet(a, y); }
void literalForward(interval& y, interval& a, interval&, int) { meet(y, a); }
void outputForward(interval& y, interval& a, interval& b, int) { definition<+1>(y, a, b); }
void outputBackward(interval& y, interval& a, interval& b, int) { definition<-1>(y, a, b); }

template <int D> void sum(interval& y, interval& a, interval& b, int) { outward::sum<P, D>(y, a, b); }
template <int D> void difference(interval& y, interval& a, interval& b, int) { outward::difference<P, D>(y, a, b); }
template <int D> void product(interval& y, interval& a, interval& b, int) { outward::product<P, D>(y, a, b); }
template <int D> void quotient(interval& y, interval& a, interval& b, int) { outward::quotient<P, D>(y, a, b); }

// y = min(a, b) (Min) or max(a, b): the operand that cannot be y leaves y to the other one, and
// neither lies beyond y's bound on its side. One operand in both places is y itself.
template <bool Min, int D> void extremum(interval& y, interval& a, interval& b) {
    if constexpr (D > 0) {
        meet(y, Min ? min(a, b) : max(a, b));
        return;
    }
    if (&a == &b) {
        meet(a, y);
        return;
    }
    if (y.empty) {
        a = b = interval();
        return;
    }
    if (disjoint(y, a)) meet(b, y);
    else if (disjoint(y, b)) meet(a, y);
    if constexpr (Min) {
        cut(a, y.lo, INF);
        cut(b, y.lo, INF);
    } else {
        cut(a, -INF, y.hi);
        cut(b, -INF, y.hi);
    }
}
template <int D> void minimum(interval& y, interval& a, interval& b, int) { extremum<true, D>(y, a, b); }
template <int D> void maximum(interval& y, interval& a, interval& b, int) { extremum<false, D>(y, a, b); }

template <int D> void integerPower(interval& y, interval& x, int n) {
    if (n == 0) {
        // x^0 is 1 for every x.
        if constexpr (D > 0) {
            if (x.empty) y = interval();
            else cut(y, 1.0, 1.0);
        } else if (y.empty || !(y.lo <= 1.0 && 1.0 <= y.hi)) {
            x = interval();
        }
        return;
    }
    if (n > 0) {
        positivePower<D>(y, x, n);
        return;
    }
    // y = 1 / x^m.
    const long long m = -static_cast<long long>(n);
    const interval one(1.0);
    interval q = WHOLE;
    positivePower<+1>(q, x, m);
    if constexpr (D > 0) {
        cutByQuotient<P>(y, one, q);
    } else {
        if (y.empty) {
            x = interval();
            return;
        }
        cutByQuotient<P>(q, one, y);
        positivePower<-1>(q, x, m);
    }
}
template <int D> void power(interval& y, interval& a, interval&, int e) { integerPower<D>(y, a, e); }

template <int D> void negation(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) meet(y, -a);
    else meet(a, -y);
}

template <int D> void sine(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) sineForward(y, a);
    else sineBackward(y, a);
}
template <int D> void cosine(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) cosineForward(y, a);
    else cosineBackward(y, a);
}
template <int D> void tangent(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) tangentForward(y, a);
    else tangentBackward(y, a);
}

// y = atan(x), in (-pi/2, pi/2): forward the arc tangent of the bounds; backward the tangent of
// an angle inside the branch, an infinite bound where the angle reaches the branch's end.
template <int D> void arcTangent(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) {
        if (a.empty) {
            y = interval();
            return;
        }
        cut(y, libraryDown(std::atan(a.lo)), libraryUp(std::atan(a.hi)));
    } else {
        cut(y, libraryDown(-HALF_PI), libraryUp(HALF_PI));
        if (y.empty) {
            a = interval();
            return;
        }
        // HALF_PI is below the real pi/2: an angle at or inside it is inside the branch.
        const double lo = y.lo >= -HALF_PI ? libraryDown(std::tan(y.lo)) : -INF;
        const double hi = y.hi <= HALF_PI ? libraryUp(std::tan(y.hi)) : INF;
        cut(a, lo, hi);
    }
}

template <int D> void exponential(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) {
        if (a.empty) {
            y = interval();
            return;
        }
        cut(y, std::max(0.0, libraryDown(std::exp(a.lo))), libraryUp(std::exp(a.hi)));
    } else {
        if (y.empty || y.hi <= 0) {
            a = interval();
            return;
        }
        cut(a, y.lo > 0 ? libraryDown(std::log(y.lo)) : -INF, libraryUp(std::log(y.hi)));
    }
}

template <int D> void logarithm(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) {
        if (a.empty || a.hi <= 0) {
            y = interval();
            return;
        }
        cut(y, a.lo > 0 ? libraryDown(std::log(a.lo)) : -INF, libraryUp(std::log(a.hi)));
    } else {
        if (y.empty) {
            a = interval();
            return;
        }
        cut(a, std::max(0.0, libraryDown(std::exp(y.lo))), libraryUp(std::exp(y.hi)));
    }
}

template <int D> void squareRoot(interval& y, interval& a, interval&, int) {
    if constexpr (D > 0) {
        if (a.empty || a.hi < 0) {
            y = interval();
            return;
        }
        cut(y, a.lo > 0 ? P::sqrtDown(a.lo) : 0.0, P::sqrtUp(a.hi));
    } else {
        // a is the square of y, which is at or above 0.
        cut(y, 0.0, INF);
        square<P, +1>(a, y);
    }
}

template <int D> void squareStep(interval& y, interval& a, interval&, int) { square<P, D>(y, a); }

template <int D> void absolute(interval& y, interval& a, interval&, int) {
    interval p = a, n = a;
    cut(p, 0.0, INF);
    cut(n, -INF, 0.0);
    if constexpr (D > 0) {
        interval up = y, down = y;
        meet(up, p);
        meet(down, -n);
        y = hull(up, down);
    } else {
        meet(p, y);
        meet(n, -y);
        a = hull(p, n);
    }
}

void piecewise(void (*projection)(interval&, interval&, int), int d, interval& y, interval& a) {
    if (d > 0) {
        interval image = WHOLE;
        interval x = widenForStep(a);
        projection(image, x, +1);
        meet(y, widenForStep(image));
    } else {
        interval value = widenForStep(y);
        interval x = widenForStep(a);
        projection(value, x, -1);
        meet(a, widenForStep(x));
    }
}

void restrictBoolean(interval&, interval& a, interval&, int) {
    interval zero = a, one = a;
    cut(zero, 0.0, 0.0);
    cut(one, 1.0, 1.0);
    a = hull(zero, one);
}
void restrictInteger(interval&, interval& a, interval&, int) {
    if (a.empty) return;
    cut(a, std::ceil(a.lo), std::floor(a.hi));
}

#define QUARVANE_BOTH_DIRECTIONS(step)                                  \
    template void step<+1>(interval&, interval&, interval&, int);       \
    template void step<-1>(interval&, interval&, interval&, int);
QUARVANE_BOTH_DIRECTIONS(sum)
QUARVANE_BOTH_DIRECTIONS(difference)
QUARVANE_BOTH_DIRECTIONS(product)
QUARVANE_BOTH_DIRECTIONS(quotient)
QUARVANE_BOTH_DIRECTIONS(maximum)
QUARVANE_BOTH_DIRECTIONS(minimum)
QUARVANE_BOTH_DIRECTIONS(power)
QUARVANE_BOTH_DIRECTIONS(negation)
QUARVANE_BOTH_DIRECTIONS(sine)
QUARVANE_BOTH_DIRECTIONS(cosine)
QUARVANE_BOTH_DIRECTIONS(tangent)
QUARVANE_BOTH_DIRECTIONS(arcTangent)
QUARVANE_BOTH_DIRECTIONS(exponential)
QUARVANE_BOTH_DIRECTIONS(logarithm)
QUARVANE_BOTH_DIRECTIONS(squareRoot)
QUARVANE_BOTH_DIRECTIONS(squareStep)
QUARVANE_BOTH_DIRECTIONS(absolute)
#undef QUARVANE_BOTH_DIRECTIONS
template void integerPower<+1>(interval&, interval&, int);
template void integerPower<-1>(interval&, interval&, int);

}  // namespace steps

interval literalEnclosure(const interval& literal) {
    if (literal.empty) return literal;
    constexpr double EXACT_INTEGERS = 9007199254740992.0;   // 2^53
    if (literal.lo == literal.hi && std::fabs(literal.lo) <= EXACT_INTEGERS && std::trunc(literal.lo) == literal.lo)
        return literal;
    interval r = literal;
    r.lo = nextDown(literal.lo);
    r.hi = nextUp(literal.hi);
    return r;
}

}  // namespace quarvane::outward
