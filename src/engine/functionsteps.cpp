// The steps of functionsteps.h. A monotone piece of a function is cut at the function's (or its
// inverse's) values at the bounds; even functions split their operand at 0 as the square does.
#include "engine/functionsteps.h"

#include <algorithm>
#include <cmath>

#include "engine/outward.h"
#include "interval/projections.h"

namespace quarvane::functionsteps {

namespace {

constexpr double INF = INTERVAL_INF;
// The doubles nearest pi and pi/2, both below the real constants (by less than a unit).
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;

// The sweep's arithmetic: library values as they come, meets with the point tolerance.
struct sweepArithmetic {
    static double down(double v, int = 0) { return v; }
    static double up(double v, int = 0) { return v; }
    // The bounds of one monotone piece, ordered if a rounding crossed them.
    static void meet(interval& x, double lo, double hi) {
        if (x.empty) return;
        x = intersect(x, interval(lo, hi));
    }
    static void meetWith(interval& x, const interval& v) { x = intersect(x, v); }
    static interval times(const interval& a, const interval& b) { return a * b; }
    static void log(interval& y, interval& x, int d) { logarithmProjection(y, x, d); }
    static void exp(interval& y, interval& x, int d) { exponentialProjection(y, x, d); }
    static void product(interval& y, interval& a, interval& b, int d) { productProjection(y, a, b, d); }
};

// The outward arithmetic: every library value moved out by LIBRARY_ULPS, exact cuts.
struct outwardArithmetic {
    // `extra` units more for a function whose library error may exceed LIBRARY_ULPS.
    static double down(double v, int extra = 0) {
        v = outward::libraryDown(v);
        for (int i = 0; i < extra; ++i) v = outward::nextDown(v);
        return v;
    }
    static double up(double v, int extra = 0) {
        v = outward::libraryUp(v);
        for (int i = 0; i < extra; ++i) v = outward::nextUp(v);
        return v;
    }
    static void meet(interval& x, double lo, double hi) { outward::cut(x, lo, hi); }
    static void meetWith(interval& x, const interval& v) { outward::meet(x, v); }
    static interval times(const interval& a, const interval& b) {
        interval r(-INF, INF);
        if (a.empty || b.empty) return interval();
        outward::cutByProduct<outward::anyDirection>(r, a, b);
        return r;
    }
    static void log(interval& y, interval& x, int d) {
        if (d > 0) outward::steps::logarithm<+1>(y, x, x, 0);
        else outward::steps::logarithm<-1>(y, x, x, 0);
    }
    static void exp(interval& y, interval& x, int d) {
        if (d > 0) outward::steps::exponential<+1>(y, x, x, 0);
        else outward::steps::exponential<-1>(y, x, x, 0);
    }
    static void product(interval& y, interval& a, interval& b, int d) {
        if (d > 0) outward::steps::product<+1>(y, a, b, 0);
        else outward::steps::product<-1>(y, a, b, 0);
    }
};

// An increasing function f from [domLo, domHi] onto [rangeLo, rangeHi], with its inverse g.
struct increasingPiece {
    double (*f)(double);
    double (*g)(double);
    double domLo, domHi, rangeLo, rangeHi;
    int extraUlps = 0;   // outward: units beyond LIBRARY_ULPS by which f's values are moved
};

template <class R, int D> void increasing(const increasingPiece& m, interval& y, interval& x) {
    if constexpr (D > 0) {
        interval d = x;
        R::meet(d, m.domLo, m.domHi);
        if (d.empty) {
            y = interval();
            return;
        }
        R::meet(y, std::max(m.rangeLo, R::down(m.f(d.lo), m.extraUlps)),
                std::min(m.rangeHi, R::up(m.f(d.hi), m.extraUlps)));
    } else {
        R::meet(x, m.domLo, m.domHi);
        interval v = y;
        R::meet(v, m.rangeLo, m.rangeHi);
        if (v.empty || x.empty) {
            x = interval();
            return;
        }
        R::meet(x, R::down(m.g(v.lo)), R::up(m.g(v.hi)));
    }
}

double sinhOf(double v) { return std::sinh(v); }
double coshOf(double v) { return std::cosh(v); }
double tanhOf(double v) { return std::tanh(v); }
double asinhOf(double v) { return std::asinh(v); }
double acoshOf(double v) { return std::acosh(v); }
double atanhOf(double v) { return std::atanh(v); }
double log10Of(double v) { return std::log10(v); }
double tenTo(double v) { return std::pow(10.0, v); }
double cbrtOf(double v) { return std::cbrt(v); }
double cubeOf(double v) { return std::pow(v, 3.0); }

constexpr increasingPiece SINH{sinhOf, asinhOf, -INF, INF, -INF, INF};
constexpr increasingPiece ASINH{asinhOf, sinhOf, -INF, INF, -INF, INF};
constexpr increasingPiece TANH{tanhOf, atanhOf, -INF, INF, -1.0, 1.0};
constexpr increasingPiece ATANH{atanhOf, tanhOf, -1.0, 1.0, -INF, INF};
constexpr increasingPiece ACOSH{acoshOf, coshOf, 1.0, INF, 0.0, INF};
constexpr increasingPiece LOG10{log10Of, tenTo, 0.0, INF, -INF, INF};
// The C library's cube root takes CBRT_EXTRA_ULPS more (outward.h).
constexpr increasingPiece CBRT{cbrtOf, cubeOf, -INF, INF, -INF, INF, outward::CBRT_EXTRA_ULPS};

// y = asin(x) in [-pi/2, pi/2]: backward the sine of angles inside the branch, 1 (or -1) where
// the angle may reach its end.
template <class R, int D> void arcSineStep(interval& y, interval& x) {
    if constexpr (D > 0) {
        interval d = x;
        R::meet(d, -1.0, 1.0);
        if (d.empty) {
            y = interval();
            return;
        }
        R::meet(y, R::down(std::asin(d.lo)), R::up(std::asin(d.hi)));
    } else {
        R::meet(x, -1.0, 1.0);
        // HALF_PI is below pi/2, so an angle inside it is inside the branch.
        R::meet(y, -R::up(HALF_PI), R::up(HALF_PI));
        if (y.empty || x.empty) {
            x = interval();
            return;
        }
        const double lo = y.lo <= -HALF_PI ? -1.0 : R::down(std::sin(y.lo));
        const double hi = y.hi >= HALF_PI ? 1.0 : R::up(std::sin(y.hi));
        R::meet(x, lo, hi);
    }
}

// y = acos(x) in [0, pi], decreasing.
template <class R, int D> void arcCosineStep(interval& y, interval& x) {
    if constexpr (D > 0) {
        interval d = x;
        R::meet(d, -1.0, 1.0);
        if (d.empty) {
            y = interval();
            return;
        }
        R::meet(y, R::down(std::acos(d.hi)), R::up(std::acos(d.lo)));
    } else {
        R::meet(x, -1.0, 1.0);
        R::meet(y, 0.0, R::up(PI));
        if (y.empty || x.empty) {
            x = interval();
            return;
        }
        const double lo = y.hi >= PI ? -1.0 : R::down(std::cos(y.hi));
        const double hi = y.lo <= 0.0 ? 1.0 : R::up(std::cos(y.lo));
        R::meet(x, lo, hi);
    }
}

// y = cosh(x), even, at least 1: like the square, the two signs of x cut to acosh of y.
template <class R, int D> void hyperbolicCosineStep(interval& y, interval& x) {
    if constexpr (D > 0) {
        if (x.empty) {
            y = interval();
            return;
        }
        const double a = std::cosh(x.lo), b = std::cosh(x.hi);
        if (x.lo >= 0) R::meet(y, std::max(1.0, R::down(a)), R::up(b));
        else if (x.hi <= 0) R::meet(y, std::max(1.0, R::down(b)), R::up(a));
        else R::meet(y, 1.0, R::up(std::max(a, b)));
    } else {
        interval v = y;
        R::meet(v, 1.0, INF);
        if (v.empty || x.empty) {
            x = interval();
            return;
        }
        const double r = R::up(std::acosh(v.hi));
        const double s = v.lo > 1.0 ? std::max(0.0, R::down(std::acosh(v.lo))) : 0.0;
        interval p = x, m = x;
        R::meet(p, s, r);
        R::meet(m, -r, -s);
        x = hull(p, m);
    }
}

// y = x^e for x >= 0, as exp(e log x): the steps of the logarithm, the product and the
// exponential on the intermediate values, forward then backward. 0^e is 0 for e > 0.
template <class R, int D> void realPowerStep(interval& y, interval& x, interval& e) {
    interval base = x;
    R::meet(base, 0.0, INF);
    if (base.empty || e.empty) {
        if constexpr (D > 0) y = interval();
        else x = e = interval();
        return;
    }
    interval l(-INF, INF), p(-INF, INF);
    R::log(l, base, +1);
    R::product(p, e, l, +1);
    if constexpr (D > 0) {
        R::exp(y, p, +1);
    } else {
        x = base;
        R::exp(y, p, -1);
        if (&x == &e) {
            // x^x: the exponent is the base, narrowed through the logarithm alone.
            R::log(l, x, -1);
            return;
        }
        R::product(p, e, l, -1);
        R::log(l, x, -1);
    }
}

// theta = atan2(a, b), the angle of the point (b, a) in [-pi, pi]; none at the origin alone.
// Forward: where the box may
// hold the origin or the half line b < 0, a = 0 (where the angle jumps), the whole range;
// elsewhere the angle is continuous and its extremes are at the box's corners. Backward: the
// signs the angle gives a and b, and a within b * tan(theta) where b > 0.
template <class R, int D> void arcTangent2Step(interval& theta, interval& a, interval& b) {
    const double top = R::up(PI);
    if constexpr (D > 0) {
        if (a.empty || b.empty) {
            theta = interval();
            return;
        }
        // The origin alone has no angle.
        if (a.lo == 0 && a.hi == 0 && b.lo == 0 && b.hi == 0) {
            theta = interval();
            return;
        }
        if (b.lo <= 0 && a.lo <= 0 && a.hi >= 0) {
            R::meet(theta, -top, top);
            return;
        }
        const double c[] = {std::atan2(a.lo, b.lo), std::atan2(a.lo, b.hi), std::atan2(a.hi, b.lo),
                            std::atan2(a.hi, b.hi)};
        R::meet(theta, R::down(*std::min_element(c, c + 4)), R::up(*std::max_element(c, c + 4)));
    } else {
        R::meet(theta, -top, top);
        if (theta.empty || a.empty || b.empty) {
            a = b = interval();
            return;
        }
        if (theta.lo > 0) R::meet(a, 0.0, INF);
        if (theta.hi < 0) R::meet(a, -INF, 0.0);
        // nextUp(HALF_PI) is above pi/2: beyond it on either side the point has b <= 0.
        const double beyond = outward::nextUp(HALF_PI);
        if (theta.lo > beyond || theta.hi < -beyond) R::meet(b, -INF, 0.0);
        if (theta.lo > -HALF_PI && theta.hi < HALF_PI) {
            R::meet(b, 0.0, INF);
            if (b.empty) {
                a = interval();
                return;
            }
            const interval slope(R::down(std::tan(theta.lo)), R::up(std::tan(theta.hi)));
            R::meetWith(a, R::times(b, slope));
        }
    }
}

}  // namespace

#define QUARVANE_UNARY(name, body)                                                                          \
    template <int D> void name(interval& y, interval& a, interval&, int) { body<sweepArithmetic, D>(y, a); } \
    template <int D> void outward_##name(interval& y, interval& a, interval&, int) {                         \
        body<outwardArithmetic, D>(y, a);                                                                   \
    }                                                                                                       \
    template void name<+1>(interval&, interval&, interval&, int);                                           \
    template void name<-1>(interval&, interval&, interval&, int);                                           \
    template void outward_##name<+1>(interval&, interval&, interval&, int);                                 \
    template void outward_##name<-1>(interval&, interval&, interval&, int);
#define QUARVANE_PIECE(name, piece)                                                                       \
    template <int D> void name(interval& y, interval& a, interval&, int) {                                \
        increasing<sweepArithmetic, D>(piece, y, a);                                                      \
    }                                                                                                     \
    template <int D> void outward_##name(interval& y, interval& a, interval&, int) {                      \
        increasing<outwardArithmetic, D>(piece, y, a);                                                    \
    }                                                                                                     \
    template void name<+1>(interval&, interval&, interval&, int);                                         \
    template void name<-1>(interval&, interval&, interval&, int);                                         \
    template void outward_##name<+1>(interval&, interval&, interval&, int);                               \
    template void outward_##name<-1>(interval&, interval&, interval&, int);
#define QUARVANE_BINARY(name, body)                                                                          \
    template <int D> void name(interval& y, interval& a, interval& b, int) { body<sweepArithmetic, D>(y, a, b); } \
    template <int D> void outward_##name(interval& y, interval& a, interval& b, int) {                        \
        body<outwardArithmetic, D>(y, a, b);                                                                 \
    }                                                                                                        \
    template void name<+1>(interval&, interval&, interval&, int);                                            \
    template void name<-1>(interval&, interval&, interval&, int);                                            \
    template void outward_##name<+1>(interval&, interval&, interval&, int);                                  \
    template void outward_##name<-1>(interval&, interval&, interval&, int);

QUARVANE_UNARY(arcSine, arcSineStep)
QUARVANE_UNARY(arcCosine, arcCosineStep)
QUARVANE_UNARY(hyperbolicCosine, hyperbolicCosineStep)
QUARVANE_PIECE(hyperbolicSine, SINH)
QUARVANE_PIECE(hyperbolicTangent, TANH)
QUARVANE_PIECE(areaSine, ASINH)
QUARVANE_PIECE(areaCosine, ACOSH)
QUARVANE_PIECE(areaTangent, ATANH)
QUARVANE_PIECE(decimalLogarithm, LOG10)
QUARVANE_PIECE(cubeRoot, CBRT)
QUARVANE_BINARY(realPower, realPowerStep)
QUARVANE_BINARY(arcTangent2, arcTangent2Step)

#undef QUARVANE_UNARY
#undef QUARVANE_PIECE
#undef QUARVANE_BINARY

}  // namespace quarvane::functionsteps
