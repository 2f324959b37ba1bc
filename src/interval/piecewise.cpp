// Projections of the piecewise functions, composed from the arithmetic and elementary ones.
#include "interval/piecewise.h"

#include "interval/elementary.h"
#include "interval/projections.h"

namespace quarvane {

namespace {

constexpr double INF = INTERVAL_INF;

// A local with nothing known yet.
interval fresh() { return interval(-INF, INF); }

// x can gain values it did not hold: when either operand is a point and the two miss each other by
// less than POINT_TOL, intersect returns the short gap between them, not the empty interval.
void narrow(interval& x, const interval& by) { x = intersect(x, by); }

const interval ZERO(0.0);
const interval ONE(1.0);
const interval TWO(2.0);
const interval ZERO_ONE(0.0, 1.0);
const interval NON_NEGATIVE(0.0, INF);
const interval NON_POSITIVE(-INF, 0.0);

}  // namespace

void sincProjection(interval& y, interval& x, int direction) {
    if (direction > 0) {
        // sin(x)/x stays above 1 - x^2/6 and inside [-0.3, 1].
        interval square = fresh();
        squareProjection(square, x, +1);
        interval one = ONE;
        interval drop = -(square / interval(6.0));
        interval h = fresh();
        sumProjection(h, one, drop, +1);
        narrow(y, interval(-0.3, 1.0));
        // Only the lower end is a bound: for x = [1, 2], h is about [0.33, 0.83], yet sin(1)/1 is
        // about 0.84.
        if (!h.empty) narrow(y, interval(h.lo, INF));
        interval r = fresh();
        sineProjection(r, x, +1);
        // If x holds 0 the division yields the whole line, so y keeps just the bounds cut above.
        quotientProjection(y, r, x, +1);
    } else if (direction < 0) {
        interval r = fresh();
        interval value = y;  // y is left as it is
        // r starts as the whole line and is first cut to value * x; the sine step needs that r to
        // narrow x.
        quotientProjection(value, r, x, -1);
        sineProjection(r, x, -1);
    }
}

void heavisideProjection(interval& y, interval& x, int direction) {
    const interval z0 = intersect(y, ZERO);
    const interval z1 = intersect(y, ONE);
    if (direction > 0) {
        if (x.empty || (z0.empty && z1.empty)) {
            y = interval();
            return;
        }
        narrow(y, hull(z0, z1));
        // The tests differ at 0 because the function is 1 there: x = [-1, 0] can give both values
        // and leaves y alone.
        if (x.lo >= 0)
            narrow(y, ONE);
        else if (x.hi < 0)
            narrow(y, ZERO);
    } else if (direction < 0) {
        if (z0.empty && z1.empty) {
            y = interval();
            x = interval();
            return;
        }
        if (z0.empty) narrow(x, NON_NEGATIVE);
        if (z1.empty) narrow(x, NON_POSITIVE);
    }
}

void stepProjection(interval& y, interval& x, int direction) {
    narrow(y, ZERO_ONE);
    if (direction > 0) {
        if (x.empty) {
            y = interval();
            return;
        }
        if (x.lo > 0) narrow(y, ONE);
        if (x.hi < 0) narrow(y, ZERO);
    } else if (direction < 0) {
        if (y.empty) {
            x = interval();
            return;
        }
        // The graph is split into x <= 0 with y = 0 and x >= 0 with y = 1, joined at x = 0. For y
        // = [0.5, 1] and x = [-2, 3], z0 is empty, lower shrinks to 0, upper is [0, 3], and x
        // becomes [0, 3].
        const interval z1 = intersect(y, ONE);
        const interval z0 = intersect(y, ZERO);
        interval lower = intersect(x, NON_POSITIVE);
        interval upper = intersect(x, NON_NEGATIVE);
        // Without the value 1 only x = 0 is left of the upper side, and likewise below.
        if (z1.empty) narrow(upper, NON_POSITIVE);
        if (z0.empty) narrow(lower, NON_NEGATIVE);
        narrow(x, hull(lower, upper));
    }
}

void signProjection(interval& y, interval& x, int direction) {
    if (direction > 0) {
        interval s = fresh();
        stepProjection(s, x, +1);
        narrow(y, TWO * s - ONE);
    } else if (direction < 0) {
        // The caller's y is not written; an empty y makes v empty, and the step then empties x.
        interval v = (y + ONE) / TWO;
        stepProjection(v, x, -1);
    }
}

void rampProjection(interval& y, interval& x, int direction) {
    narrow(y, NON_NEGATIVE);
    if (direction > 0) {
        interval threshold = ZERO;
        maxProjection(y, x, threshold, +1);
    } else if (direction < 0) {
        // With x = [-3, 5] and y = [0, 2], above becomes [0, 2], below stays [-3, 0] and x becomes
        // [-3, 2]; with y = [1, 2] below is dropped and x becomes [1, 2].
        interval above = intersect(x, NON_NEGATIVE);
        interval below = intersect(x, NON_POSITIVE);
        if (y.empty) {
            above = below = interval();
        } else {
            narrow(above, y);
            // Below the threshold the ramp is 0, which a positive y excludes.
            if (y.lo > 0) below = interval();
        }
        x = hull(above, below);
    }
}

void rectangleProjection(interval& y, interval& x, int direction) {
    narrow(x, NON_NEGATIVE);
    interval w = ONE;
    interval e = w / TWO;
    interval q = fresh();
    interval f = fresh();
    interval h = fresh();
    interval g = fresh();
    if (direction > 0) {
        narrow(q, x + e);
        stepProjection(f, q, +1);
        narrow(h, x - e);
        stepProjection(g, h, +1);
        narrow(y, f - g);
    } else if (direction < 0) {
        // y = f - g with f = step(x + e) and g = step(x - e); only x and y reach the caller.
        narrow(f, ZERO_ONE);
        narrow(g, ZERO_ONE);
        // f goes first because g is cut from the narrowed f. For y = 1, f becomes 1 and g becomes
        // 0, so q >= 0 and h <= 0, which limits x to [0, 0.5].
        narrow(f, y + g);
        narrow(g, f - y);
        stepProjection(f, q, -1);
        sumProjection(q, x, e, -1);
        narrow(w, TWO * e);
        narrow(e, w / TWO);
        stepProjection(g, h, -1);
        differenceProjection(h, x, e, -1);
        narrow(w, TWO * e);
    }
}

void triangleProjection(interval& y, interval& x, int direction) {
    interval left = intersect(x, interval(-INF, -0.5));
    interval right = intersect(x, interval(0.5, INF));
    interval mid = intersect(x, interval(-0.5, 0.5));
    narrow(y, ZERO_ONE);
    if (direction > 0) {
        const interval e = left.empty ? interval() : ZERO;
        const interval f = right.empty ? interval() : ZERO;
        // abs takes the whole x, not mid; the earlier cut of y to [0, 1] removes the excess: x =
        // [0.25, 2] gives [-3, 0.5], then [0, 0.5].
        const interval g = mid.empty ? interval() : intersect(y, ONE + (-TWO) * abs(x));
        narrow(y, hull(f, hull(e, g)));
    } else if (direction < 0) {
        if (y.empty) {
            x = interval();
            return;
        }
        // v is |x| solved from y = 1 - 2|x|: y = [0.5, 1] gives v = [0, 0.25], so mid is cut to
        // [-0.25, 0.25].
        interval v = intersect(fresh(), (ONE - y) / TWO);
        // A positive value is reached only where |x| < 0.5.
        if (y.lo > 0) left = right = interval();
        absProjection(v, mid, -1);
        narrow(x, hull(hull(left, mid), right));
    }
}

}  // namespace quarvane
