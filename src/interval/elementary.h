// Interval images of the elementary functions, integer powers and roots, and domain restrictions.
#pragma once

#include "interval/interval.h"

namespace quarvane {

constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double THREE_HALF_PI = 3 * HALF_PI;
constexpr double FIVE_HALF_PI = 5 * HALF_PI;
constexpr double SEVEN_HALF_PI = 7 * HALF_PI;
constexpr double TWO_PI = 4 * HALF_PI;

// Every function below gives the empty interval for an empty argument.
[[nodiscard]] interval abs(const interval& x);
[[nodiscard]] interval sqr(const interval& x);
// Square root of the non-negative part; empty when x is negative.
[[nodiscard]] interval sqrt(const interval& x);
[[nodiscard]] interval exp(const interval& x);
// Natural logarithm; empty when hi <= 0, lower bound -oo when lo <= NEAR_TOL.
[[nodiscard]] interval log(const interval& x);
// Sine, cosine and tangent (radians). Non-point intervals with an infinite or huge bound give
// [-1, 1] for sine and cosine and [-oo, +oo] for the tangent; so does a point at infinity.
[[nodiscard]] interval sin(const interval& x);
[[nodiscard]] interval cos(const interval& x);
[[nodiscard]] interval tan(const interval& x);
// x to the integer power n; pow(x, 0) is [1, 1].
[[nodiscard]] interval pow(const interval& x, int n);
// Real n-th root, n >= 1: non-negative root for even n, signed root for odd n.
// An n below 1 gives [-oo, +oo] for a non-empty x.
[[nodiscard]] interval root(const interval& x, int n);
// x moved by a whole number of periods p > 0 so that its lower bound falls in [0, p).
// x comes back unchanged when the number of periods is not finite or leaves the 32-bit range.
[[nodiscard]] interval shiftPeriod(const interval& x, double p);

namespace interval_detail {
// pow and root with a wide exponent, so that |n| of any int can be formed without overflow.
[[nodiscard]] interval powWide(const interval& x, long long n);
[[nodiscard]] interval rootWide(const interval& x, long long n);
}  // namespace interval_detail

// x restricted in place to the integers it holds (empty when none).
void toInteger(interval& x);
// x restricted in place to what it holds of {0, 1}, with the point tolerance of intersect.
void toBoolean(interval& x);

}  // namespace quarvane
