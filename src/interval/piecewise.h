// Projections of the piecewise functions, reached through unaryProjection under their codes:
// 's' sine cardinal, 'h' Heaviside, 'u' unit step, 'g' sign, 'r' ramp, 'd' rectangle, 'w' triangle.
#pragma once

#include "interval/interval.h"

namespace quarvane {

// y = sin(x)/x, with y kept in [-0.3, 1] and above 1 - x^2/6. Backward leaves y unchanged.
void sincProjection(interval& y, interval& x, int direction);
// y = 1 for x >= 0, 0 for x < 0.
void heavisideProjection(interval& y, interval& x, int direction);
// y in [0, 1]: 1 for x > 0, 0 for x < 0, anything in [0, 1] at x = 0.
void stepProjection(interval& y, interval& x, int direction);
// y = 2 step(x) - 1.
void signProjection(interval& y, interval& x, int direction);
// y = max(x, 0).
void rampProjection(interval& y, interval& x, int direction);
// y = step(x + 1/2) - step(x - 1/2), with x taken as non-negative (x is cut to [0, +oo] first).
void rectangleProjection(interval& y, interval& x, int direction);
// y = 1 - 2|x| for |x| <= 0.5, 0 elsewhere.
void triangleProjection(interval& y, interval& x, int direction);

}  // namespace quarvane
