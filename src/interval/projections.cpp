// Projections of the arithmetic operators and elementary functions, and their dispatch.
#include "interval/projections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interval/elementary.h"
#include "interval/piecewise.h"

namespace quarvane {

namespace {

constexpr double INF = INTERVAL_INF;

const interval NON_NEGATIVE(0.0, INF);
const interval NON_POSITIVE(-INF, 0.0);
const interval UNIT(-1.0, 1.0);

interval widen(const interval& v) { return inflate(v, POINT_TOL); }
interval positivePart(const interval& x) { return intersect(x, NON_NEGATIVE); }
interval negativePart(const interval& x) { return intersect(x, NON_POSITIVE); }

void narrow(interval& x, const interval& by) { x = intersect(x, by); }

// k * 2pi + offset for the 32-bit k = ceil (or floor) of q; false when q is out of that range.
bool sineCandidate(double q, double offset, bool up, double& angle) {
    const double whole = up ? std::ceil(q) : std::floor(q);
    if (!(whole >= static_cast<double>(INT32_MIN) && whole <= static_cast<double>(INT32_MAX)))
        return false;
    const std::int32_t k = static_cast<std::int32_t>(whole);
    angle = offset + k * TWO_PI;
    return true;
}

// The first angle at or above `from` (up) or the last at or below it (down) where the sine meets
// asin value a or b. False when a period count leaves the 32-bit range: the bound stays.
bool sineCrossing(double from, double a, double b, bool up, double& result) {
    const double offsets[2] = {a, b};
    bool found = false;
    for (const double c : offsets) {
        double first = 0.0;
        double second = 0.0;
        if (!sineCandidate((from - c) / TWO_PI, c, up, first)) return false;
        if (!sineCandidate((from + c - PI) / TWO_PI, PI - c, up, second)) return false;
        const double best = up ? std::min(first, second) : std::max(first, second);
        result = !found ? best : (up ? std::min(result, best) : std::max(result, best));
        found = true;
    }
    return true;
}

void sineBackward(interval& y, interval& x) {
    y = intersect(y, UNIT);
    if (y.empty) {
        x = interval();
        return;
    }
    if (x.empty) return;
    const interval r = intersect(inflate(y, SINE_BACKWARD_TOL), UNIT);
    const double a = std::asin(r.lo);
    const double b = std::asin(r.hi);

    double s = x.lo;
    if (!containsNear(std::sin(x.lo), r) && !sineCrossing(x.lo, a, b, true, s)) s = x.lo;
    if (s > x.hi) {
        x = interval();
        return;
    }
    double u = x.hi;
    if (!containsNear(std::sin(x.hi), r) && !sineCrossing(x.hi, a, b, false, u)) u = x.hi;
    narrow(x, interval(s, u));
}

// Tangent backward for angle = atan(value) in its periodic form: narrows the angle from the
// tangent's value. An empty value empties the angle.
void tangentBackward(interval& value, interval& angle) {
    if (value.empty) {
        angle = interval();
        return;
    }
    if (angle.empty) return;
    const double a = std::atan(value.lo);
    const double b = std::atan(value.hi);
    // The period counts stay doubles, whatever their size: no integer conversion is made, so
    // none can overflow. An infinite bound gives an infinite candidate, which keeps it.
    double s = angle.lo;
    if (!containsNear(std::tan(angle.lo), value)) s = std::ceil((angle.lo - a) / PI) * PI + a;
    if (s > angle.hi) {
        angle = interval();
        return;
    }
    double u = angle.hi;
    if (!containsNear(std::tan(angle.hi), value)) u = std::floor((angle.hi - b) / PI) * PI + b;
    narrow(angle, interval(s, u));
}

}  // namespace

void sineProjection(interval& y, interval& x, int direction) {
    if (isPoint(x)) {
        if (direction > 0) narrow(y, widen(sin(x)));
        // Nothing to narrow in a point, except that no value leaves no angle.
        else if (direction < 0 && y.empty) x = interval();
        return;
    }
    if (isPoint(y)) return;
    if (direction > 0)
        narrow(y, sin(x));
    else if (direction < 0)
        sineBackward(y, x);
}

void cosineProjection(interval& y, interval& x, int direction) {
    if (isPoint(x)) {
        if (direction > 0) narrow(y, widen(cos(x)));
        else if (direction < 0 && y.empty) x = interval();
        return;
    }
    if (direction > 0) {
        narrow(y, cos(x));
    } else if (direction < 0) {
        const interval quarter(HALF_PI);
        interval q = x + quarter;
        sineProjection(y, q, -1);
        narrow(x, q - quarter);
    }
}

void tangentProjection(interval& y, interval& x, int direction) {
    if (direction > 0)
        narrow(y, tan(x));
    else if (direction < 0)
        tangentBackward(y, x);
}

void arcTangentProjection(interval& y, interval& x, int direction) {
    // The angle y and the value x swap the tangent's roles; the angle is not kept to one branch.
    if (direction > 0)
        tangentBackward(x, y);
    else if (direction < 0)
        narrow(x, tan(y));
}

void squareProjection(interval& y, interval& x, int direction) {
    interval p = positivePart(x);
    interval n = negativePart(x);
    interval q;
    interval r;
    if (!p.empty) {
        narrow(p, sqrt(y));
        q = intersect(y, sqr(p));
    }
    if (!n.empty) {
        narrow(n, -sqrt(y));
        r = intersect(y, sqr(n));
    }
    if (direction > 0)
        narrow(y, hull(q, r));
    else if (direction < 0)
        narrow(x, hull(p, n));
}

void squareRootProjection(interval& y, interval& x, int direction) {
    if (direction > 0)
        narrow(y, sqrt(x));
    else if (direction < 0)
        squareProjection(x, y, +1);  // x is the square of y
}

void absProjection(interval& y, interval& x, int direction) {
    if (direction > 0) {
        y = hull(intersect(y, positivePart(x)), intersect(y, -negativePart(x)));
    } else if (direction < 0) {
        x = hull(intersect(positivePart(x), y), intersect(negativePart(x), -y));
    }
}

void powerProjection(interval& y, interval& x, int n, int direction) {
    if (n == 0) {
        // x^0 is 1 for every x: forward pins y, backward can only find that nothing fits.
        if (direction > 0)
            narrow(y, x.empty ? interval() : interval(1.0));
        else if (direction < 0 && intersect(y, interval(1.0)).empty)
            x = interval();
        return;
    }
    if (n > 0) {
        if (direction > 0) interval_detail::positivePowerProjection<+1>(y, x, n);
        else if (direction < 0) interval_detail::positivePowerProjection<-1>(y, x, n);
        return;
    }
    const long long magnitude = -static_cast<long long>(n);
    interval q = interval_detail::powWide(x, magnitude);
    interval one(1.0);
    if (direction > 0) {
        interval_detail::positivePowerProjection<+1>(q, x, magnitude);
        quotientProjection(y, one, q, +1);
    } else if (direction < 0) {
        quotientProjection(y, one, q, -1);
        interval_detail::positivePowerProjection<-1>(q, x, magnitude);
    }
}

void sumProjection(interval& y, interval& x1, interval& x2, int direction) {
    if (direction > 0) sumProjection<+1>(y, x1, x2);
    else if (direction < 0) sumProjection<-1>(y, x1, x2);
}

void differenceProjection(interval& y, interval& x1, interval& x2, int direction) {
    if (direction > 0) differenceProjection<+1>(y, x1, x2);
    else if (direction < 0) differenceProjection<-1>(y, x1, x2);
}

// Backward product for a y that keeps away from 0: only operands of matching signs (y > 0) or
// opposite signs (y < 0) can reach it, and each such pair of parts is cut against y's bound.
void interval_detail::productSignSplit(const interval& y, interval& x1, interval& x2) {
    interval am = negativePart(x1);
    interval ap = positivePart(x1);
    interval bm = negativePart(x2);
    interval bp = positivePart(x2);
    if (y.lo > 0) {
        if (mulBound(ap.hi, bp.hi) < y.lo) {
            ap = bp = interval();
        } else if (ap.hi != 0 && bp.hi != 0) {
            narrow(bp, interval(y.lo / ap.hi, INF));
            narrow(ap, interval(y.lo / bp.hi, INF));
        }
        if (mulBound(bm.lo, am.lo) < y.lo) {
            bm = am = interval();
        } else if (bm.lo != 0 && am.lo != 0) {
            narrow(bm, interval(-INF, y.lo / am.lo));
            narrow(am, interval(-INF, y.lo / bm.lo));
        }
    } else if (y.hi < 0) {
        if (y.hi < mulBound(bm.lo, ap.hi)) {
            bm = ap = interval();
        } else if (bm.lo != 0 && ap.hi != 0) {
            narrow(bm, interval(-INF, y.hi / ap.hi));
            narrow(ap, interval(y.hi / bm.lo, INF));
        }
        if (mulBound(bp.hi, am.lo) > y.hi) {
            bp = am = interval();
        } else if (bp.hi != 0 && am.lo != 0) {
            narrow(bp, interval(y.hi / am.lo, INF));
            narrow(am, interval(-INF, y.hi / bp.hi));
        }
    } else {
        return;
    }
    narrow(x2, hull(bp, bm));
    narrow(x1, hull(ap, am));
}

void productProjection(interval& y, interval& x1, interval& x2, int direction) {
    if (direction > 0) productProjection<+1>(y, x1, x2);
    else if (direction < 0) productProjection<-1>(y, x1, x2);
}

void quotientProjection(interval& y, interval& x1, interval& x2, int direction) {
    if (direction > 0) {
        narrow(y, x1 / x2);
    } else if (direction < 0) {
        narrow(x1, y * x2);
        narrow(x2, x1 / y);
    }
}

void minProjection(interval& y, interval& x1, interval& x2, int direction) {
    if (direction > 0) {
        narrow(y, min(x1, x2));
        return;
    }
    if (direction >= 0) return;
    // No value of the minimum leaves no operands; the bounds of an empty y would cut at random.
    if (y.empty) {
        x1 = x2 = interval();
        return;
    }
    // The operand that cannot be the minimum leaves it to the other one. An operand counts as
    // apart from y only when it keeps apart from it by the point tolerance: one rounding error
    // must not decide which operand is the minimum.
    if (disjoint(y, widen(x1)))
        narrow(x2, y);
    else if (disjoint(y, widen(x2)))
        narrow(x1, y);
    narrow(x1, interval(y.lo, INF));
    narrow(x2, interval(y.lo, INF));
}

void maxProjection(interval& y, interval& x1, interval& x2, int direction) {
    if (direction > 0) {
        narrow(y, max(x1, x2));
        return;
    }
    if (direction >= 0) return;
    if (y.empty) {
        x1 = x2 = interval();
        return;
    }
    if (disjoint(y, widen(x1)))
        narrow(x2, y);
    else if (disjoint(y, widen(x2)))
        narrow(x1, y);
    narrow(x1, interval(-INF, y.hi));
    narrow(x2, interval(-INF, y.hi));
}

namespace {

// The forward assignments: y overwritten by what `of` reads from a non-empty x.
template <typename Of> void assign(interval& y, const interval& x, int direction, Of&& of) {
    if (direction <= 0) return;
    y = x.empty ? interval() : of(x);
}

}  // namespace

void constProjection(interval& y, interval& x, int direction) {
    assign(y, x, direction, [](const interval& v) { return v; });
}
void centreProjection(interval& y, interval& x, int direction) {
    assign(y, x, direction, [](const interval& v) { return interval(midpoint(v)); });
}
void lowerBoundProjection(interval& y, interval& x, int direction) {
    assign(y, x, direction, [](const interval& v) { return interval(v.lo); });
}
void upperBoundProjection(interval& y, interval& x, int direction) {
    assign(y, x, direction, [](const interval& v) { return interval(v.hi); });
}

void exponentialProjection(interval& y, interval& x, int direction) {
    if (direction > 0) narrow(y, exp(x));
    else if (direction < 0) narrow(x, log(y));
}

void logarithmProjection(interval& y, interval& x, int direction) {
    if (direction > 0) narrow(y, log(x));
    else if (direction < 0) narrow(x, exp(y));
}

void negationProjection(interval& y, interval& x, int direction) {
    if (direction > 0) narrow(y, -x);
    else if (direction < 0) narrow(x, -y);
}

void unaryProjection(char code, interval& y, interval& x, int direction, int exponent) {
    switch (code) {
    case 'c': centreProjection(y, x, direction); return;
    case 'f': lowerBoundProjection(y, x, direction); return;
    case 'p': upperBoundProjection(y, x, direction); return;
    case 't': constProjection(y, x, direction); return;
    case 'S': sineProjection(y, x, direction); return;
    case 'C': cosineProjection(y, x, direction); return;
    case 'E': exponentialProjection(y, x, direction); return;
    case 'T': tangentProjection(y, x, direction); return;
    case '2': squareProjection(y, x, direction); return;
    case 'R': squareRootProjection(y, x, direction); return;
    case 'L': logarithmProjection(y, x, direction); return;
    case 'A': arcTangentProjection(y, x, direction); return;
    case '_': negationProjection(y, x, direction); return;
    case 'B': absProjection(y, x, direction); return;
    case '^': powerProjection(y, x, exponent, direction); return;
    case 'd': rectangleProjection(y, x, direction); return;
    case 'r': rampProjection(y, x, direction); return;
    case 's': sincProjection(y, x, direction); return;
    case 'w': triangleProjection(y, x, direction); return;
    case 'g': signProjection(y, x, direction); return;
    case 'h': heavisideProjection(y, x, direction); return;
    case 'u': stepProjection(y, x, direction); return;
    default: return;  // a code with no unary projection: nothing to narrow
    }
}

void binaryProjection(char code, interval& y, interval& x1, interval& x2, int direction) {
    switch (code) {
    case '+': sumProjection(y, x1, x2, direction); return;
    case '-': differenceProjection(y, x1, x2, direction); return;
    case '*': productProjection(y, x1, x2, direction); return;
    case '/': quotientProjection(y, x1, x2, direction); return;
    case 'm': minProjection(y, x1, x2, direction); return;
    case 'M': maxProjection(y, x1, x2, direction); return;
    default: return;
    }
}

void restrictDomain(char code, interval& x) {
    if (code == 'b')
        toBoolean(x);
    else if (code == 'z')
        toInteger(x);
}

}  // namespace quarvane
