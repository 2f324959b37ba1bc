// Interval images of the elementary functions.
#include "interval/elementary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarvane {

namespace {

constexpr double INF = INTERVAL_INF;

// The whole number of periods p below v, when it is finite and fits a 32-bit integer.
bool periodCount(double v, double p, std::int32_t& k) {
    const double q = std::floor(v / p);
    if (!(q >= static_cast<double>(INT32_MIN) && q <= static_cast<double>(INT32_MAX))) return false;
    k = static_cast<std::int32_t>(q);
    return true;
}

// Strictly inside z.
bool strictlyInside(double c, const interval& z) { return z.lo < c && c < z.hi; }

// pow(v, e) for an exponent e > 0. A zero base needs no call: pow(+-0, e) is +-0 when e is an odd
// integer and +0 for any other e > 0 (IEC 60559, kept by the C library), so the result is the
// same. Zero bounds are common: the parts of an operand cut at 0 start or end there.
double powPositive(double v, double e, bool oddInteger) {
    if (v == 0) return oddInteger ? v : 0.0;
    return std::pow(v, e);
}

// x^|n| for a non-empty x, with n taken as a double so that no integer negation can overflow.
interval powMagnitude(const interval& x, double n, bool odd) {
    if (odd || x.lo >= 0 || x.hi <= 0)
        return interval(powPositive(x.lo, n, odd), powPositive(x.hi, n, odd));
    return interval(0.0, std::pow(std::max(std::fabs(x.lo), std::fabs(x.hi)), n));
}

}  // namespace

interval abs(const interval& x) {
    if (x.empty) return interval();
    if (x.lo >= 0 || x.hi <= 0) return interval(std::fabs(x.lo), std::fabs(x.hi));
    return interval(0.0, std::max(std::fabs(x.lo), std::fabs(x.hi)));
}

interval sqr(const interval& x) {
    if (x.empty) return interval();
    if (x.lo < 0 && 0 < x.hi) {
        if (std::fabs(x.hi) >= std::fabs(x.lo)) return interval(0.0, x.hi * x.hi);
        return interval(0.0, x.lo * x.lo);
    }
    return interval(x.lo * x.lo, x.hi * x.hi);
}

interval sqrt(const interval& x) {
    if (x.empty || x.hi < 0) return interval();
    if (x.lo >= 0) return interval(std::sqrt(x.lo), std::sqrt(x.hi));
    return interval(0.0, std::sqrt(x.hi));
}

interval exp(const interval& x) {
    if (x.empty) return interval();
    return interval(std::exp(x.lo), std::exp(x.hi));
}

interval log(const interval& x) {
    if (x.empty || x.hi <= 0) return interval();
    // A lower bound within the near tolerance of 0 already counts as 0.
    if (containsNear(0.0, x)) return interval(-INF, std::log(x.hi));
    return interval(std::log(x.lo), std::log(x.hi));
}

interval shiftPeriod(const interval& x, double p) {
    if (x.empty) return interval();
    if (0 <= x.lo && x.lo < p) return x;
    std::int32_t k = 0;
    if (!periodCount(x.lo, p, k)) return x;
    const double shift = k * p;
    return interval(x.lo - shift, x.hi - shift);
}

interval sin(const interval& x) {
    if (x.empty) return interval();
    if (x.lo == x.hi) {
        // A point at infinity has no sine; it could be anything.
        if (std::isinf(x.lo)) return interval(-1.0, 1.0);
        return interval(std::sin(x.lo));
    }
    std::int32_t k = 0;
    const bool shiftable = (0 <= x.lo && x.lo < TWO_PI) || periodCount(x.lo, TWO_PI, k);
    if (std::isinf(x.lo) || std::isinf(x.hi) || !shiftable) return interval(-1.0, 1.0);
    const interval z = shiftPeriod(x, TWO_PI);
    if (width(x) > TWO_PI) return interval(-1.0, 1.0);
    const double a = std::sin(z.lo);
    const double b = std::sin(z.hi);
    const double lower =
        (strictlyInside(THREE_HALF_PI, z) || strictlyInside(SEVEN_HALF_PI, z)) ? -1.0 : std::min(a, b);
    const double upper =
        (strictlyInside(HALF_PI, z) || strictlyInside(FIVE_HALF_PI, z)) ? 1.0 : std::max(a, b);
    return intersect(interval(-1.0, 1.0), interval(lower, upper));
}

interval cos(const interval& x) {
    if (x.empty) return interval();
    return sin(x + interval(HALF_PI));
}

interval tan(const interval& x) {
    if (x.empty) return interval();
    // Where sine or cosine can only say [-1, 1] the quotient is everything; decide it here so
    // that the result does not depend on which of the two shifts gives up first.
    if (x.lo != x.hi) {
        std::int32_t k = 0;
        if (std::isinf(x.lo) || std::isinf(x.hi) || !periodCount(x.lo, TWO_PI, k) ||
            !periodCount(x.lo + HALF_PI, TWO_PI, k))
            return interval(-INF, INF);
    }
    return sin(x) / cos(x);
}

interval interval_detail::powWide(const interval& x, long long n) {
    if (x.empty) return interval();
    if (n == 0) return interval(1.0);
    const bool odd = n % 2 != 0;
    if (n < 0) return interval(1.0) / powMagnitude(x, -static_cast<double>(n), odd);
    return powMagnitude(x, static_cast<double>(n), odd);
}

interval pow(const interval& x, int n) { return interval_detail::powWide(x, n); }

interval root(const interval& x, int n) { return interval_detail::rootWide(x, n); }

interval interval_detail::rootWide(const interval& x, long long n) {
    if (x.empty) return interval();
    if (n < 1) return interval(-INF, INF);
    const double e = 1.0 / static_cast<double>(n);
    // e is an odd integer only for n = 1 (e = 1); any other root has a fractional exponent.
    const bool oddInteger = n == 1;
    const auto rootOf = [e, oddInteger](double v) { return powPositive(v, e, oddInteger); };
    if (n % 2 != 0) {
        if (x.lo > 0) return interval(rootOf(x.lo), rootOf(x.hi));
        if (x.hi < 0) return interval(-rootOf(std::fabs(x.lo)), -rootOf(std::fabs(x.hi)));
        return interval(-rootOf(std::fabs(x.lo)), rootOf(x.hi));
    }
    if (x.lo >= 0) return interval(rootOf(x.lo), rootOf(x.hi));
    if (x.hi < 0) return interval();
    return interval(0.0, rootOf(x.hi));
}

void toInteger(interval& x) {
    if (x.empty) return;
    const double first = std::ceil(x.lo);
    const double last = std::floor(x.hi);
    if (first <= last)
        x = intersect(x, interval(first, last));
    else
        x = interval();
}

void toBoolean(interval& x) {
    x = intersect(x, hull(intersect(x, interval(0.0)), intersect(x, interval(1.0))));
}

}  // namespace quarvane
