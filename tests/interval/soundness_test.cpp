// Property tests: random intervals and random points that satisfy each relation. Every function
// must enclose the image of its sample points, and every projection, in both directions, must
// keep every such point (up to rounding, since nothing rounds outward) and never make a NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interval/elementary.h"
#include "interval/interval.h"
#include "interval/projections.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

constexpr double INF = INTERVAL_INF;
// Counted per law and direction, and per function or operation in the enclosure tests. The tests
// of projections also derive from it how many samples must really have been checked.
constexpr int TRIALS = 4000;
// Sample points are drawn from this range, so that every relation can be computed in doubles.
constexpr double SAMPLE_LIMIT = 1e4;
// Allowed rounding, relative to the magnitudes of one sample.
constexpr double ROUNDING = 1e-12;

// Source of random intervals and sample points. Each test builds its own with a fixed seed, so a
// failure can be reproduced, and adding a draw in one place shifts everything drawn after it in
// that test.
class Random {
public:
    explicit Random(unsigned seed) : gen_(seed) {}

    // a must not exceed b, as the standard distribution requires.
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen_); }
    // Gives 0 to n - 1, so n must be at least 1. Callers that index a vector have to rule out an
    // empty one first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
    bool chance(double p) { return uniform(0, 1) < p; }

    // A number of varied magnitude, with a fair share of small integers and zero.
    double number() {
        // One draw in ten gives zero and two in ten an integer from -5 to 5. The rest have
        // magnitudes from 1e-3 to 1e4 with either sign, spread evenly over the powers of ten.
        const int kind = below(10);
        if (kind == 0) return 0.0;
        if (kind <= 2) return static_cast<double>(below(11) - 5);
        const double magnitude = std::pow(10.0, uniform(-3, 4));
        return chance(0.5) ? magnitude : -magnitude;
    }

    interval anyInterval() {
        // The limits below are cumulative percentages: 6 percent empty, 12 percent points, 1
        // percent points at infinity, 25 percent half-lines or the whole line, 8 percent with zero
        // as a bound, 8 percent very thin, and the remaining 40 percent from two unrelated
        // numbers.
        const int kind = below(100);
        if (kind < 6) return interval();
        if (kind < 18) return interval(number());
        // A point at infinity has no finite samples. It serves the checks for NaN and for growth.
        if (kind < 19) return interval(chance(0.5) ? INF : -INF);
        if (kind < 29) return interval(-INF, number());
        if (kind < 39) return interval(number(), INF);
        if (kind < 44) return interval(-INF, INF);
        if (kind < 52) {
            const double v = std::fabs(number());
            return chance(0.5) ? interval(0.0, v) : interval(-v, 0.0);
        }
        if (kind < 60) {
            const double v = number();
            // The relative part scales with v, and the constant keeps the width above zero at v =
            // 0. For v = 1000 the width is about 1e-6, so this is almost a point but is not
            // treated as one.
            return interval(v, v + std::fabs(v) * 1e-9 + 1e-12);
        }
        return interval(number(), number());
    }

    // Finite points of x: its finite bounds, 0 when inside, and random points.
    std::vector<double> pointsOf(const interval& x) {
        std::vector<double> points;
        if (x.empty) return points;
        // Random samples are drawn from x cut to the sampling range. An infinite bound thus
        // becomes a finite one that can be passed to uniform.
        const double lo = std::max(x.lo, -SAMPLE_LIMIT);
        const double hi = std::min(x.hi, SAMPLE_LIMIT);
        // Happens when x lies wholly outside the sampling range, as the points at infinity do.
        if (lo > hi) return points;
        // The test is on the bound of x, not on the clipped one: the edge of the sampling range is
        // no bound of x and deserves no special sample.
        if (std::isfinite(x.lo)) points.push_back(x.lo);
        if (std::isfinite(x.hi)) points.push_back(x.hi);
        // Zero is where signs split, reciprocals have their pole and steps have their threshold,
        // and a random draw would hardly hit it.
        if (x.lo <= 0 && 0 <= x.hi) points.push_back(0.0);
        for (int i = 0; i < 4; ++i) points.push_back(lo == hi ? lo : uniform(lo, hi));
        // Points near the middle of a half-line or the whole line are the interesting ones.
        if (!std::isfinite(x.lo) || !std::isfinite(x.hi)) {
            // A uniform draw over thousands seldom falls near zero, while number() favours small
            // magnitudes. Draws outside x are dropped, so fewer than three may be added.
            for (int i = 0; i < 3; ++i) {
                const double v = number();
                if (x.lo <= v && v <= x.hi) points.push_back(v);
            }
        }
        return points;
    }

    // A value interval for the relation: unrelated, around some image values, a point, or all.
    interval valueInterval(const std::vector<double>& images) {
        const int kind = below(10);
        // Without images there is nothing to build on, and below(0) further down would be an
        // invalid range, so this test has to come first. Otherwise three draws in ten ignore the
        // images, which covers values that contradict x.
        if (images.empty() || kind < 3) return anyInterval();
        if (kind < 5) return interval(images[static_cast<std::size_t>(below(static_cast<int>(images.size())))]);
        if (kind < 6) return interval(-INF, INF);
        // Starts empty, so the first hull gives just the first image. If the same image is drawn
        // twice, the result is a point.
        interval around;
        for (int i = 0; i < 2; ++i) {
            const double v = images[static_cast<std::size_t>(below(static_cast<int>(images.size())))];
            around = hull(around, interval(v));
        }
        // The extra room is at most one hundredth of a random number, so about half of these
        // intervals have images exactly on their bounds and the others have them a little inside.
        if (chance(0.5)) around = inflate(around, std::fabs(number()) * 0.01);
        return around;
    }

private:
    std::mt19937_64 gen_;
};

// The bounds are looked at even when x is empty, so a NaN left behind in an empty result counts as
// well.
bool hasNaN(const interval& x) { return std::isnan(x.lo) || std::isnan(x.hi); }

// Exact, for results that involve no rounding; insideNear is the form for computed bounds.
bool inside(double v, const interval& x) { return !x.empty && x.lo <= v && v <= x.hi; }

bool insideNear(double v, const interval& x, double tol) {
    return !x.empty && x.lo - tol <= v && v <= x.hi + tol;
}

// inner lies within outer, allowing the point tolerance of intersections.
bool withinNear(const interval& inner, const interval& outer) {
    // Narrowing down to nothing is allowed, whereas making something out of an empty interval is
    // growth. The order of these two tests lets empty within empty pass.
    if (inner.empty) return true;
    if (outer.empty) return false;
    // Meeting a point in the gap next to an interval may put a bound outside by up to the point
    // tolerance. The slack grows with the bound, so that rounding of large bounds is covered as
    // well.
    auto slack = [](double bound) { return 2 * POINT_TOL * (1 + std::fabs(bound)); };
    // An infinite bound gets no slack, since a tolerance has no meaning there. A lower bound of
    // -INF admits everything by the first comparison.
    const bool lowOk =
        inner.lo >= outer.lo || (std::isfinite(outer.lo) && inner.lo >= outer.lo - slack(outer.lo));
    const bool highOk =
        inner.hi <= outer.hi || (std::isfinite(outer.hi) && inner.hi <= outer.hi + slack(outer.hi));
    return lowOk && highOk;
}

// v lies in x with room to spare: computed bounds may miss v by rounding only when v is that
// close to one of them, so only such points can be asked to survive. A point interval holds
// only its own value.
bool insideWithMargin(double v, const interval& x, double margin) {
    // A point has no room for a margin: with one, its own value would fail the test and no sample
    // on a point would ever be checked.
    if (isPoint(x)) return v == x.lo;
    // For x = [0, 1] and a margin of 1e-12 the sample 0 is not required to survive, but 0.5 is.
    // Infinite bounds stay infinite, so a half-line asks for room at its finite end alone.
    return !x.empty && x.lo + margin <= v && v <= x.hi - margin;
}

// Seventeen significant digits identify a double exactly, so a reported interval can be pasted
// into a test row and gives the same bounds.
std::string show(const interval& x) {
    if (x.empty) return "EmptyInterval";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "[%.17g, %.17g]", x.lo, x.hi);
    return buffer;
}

// ---- Relations y = f(x): false when x is outside f's domain (or f's value would not be exact in
// doubles); set-valued points (a step at its threshold) pick one of their values.

using UnaryRelation = std::function<bool(double x, Random& random, double& y)>;

// A computed value stands for the true one only when it is finite and not subnormal.
bool picked(double value, double& y) {
    // y is written even when the answer is false, so callers must look at the result before they
    // use it.
    y = value;
    return std::isfinite(y) && (y == 0 || std::fabs(y) >= std::numeric_limits<double>::min());
}

// Step with values 0 and 1. At the threshold itself the relation holds for the whole segment from
// 0 to 1, so the sample takes either end or a value between them, and a projection has to keep
// whichever was drawn.
bool stepValue(double x, Random& random, double& y) {
    if (x > 0) return picked(1, y);
    if (x < 0) return picked(0, y);
    const int kind = random.below(3);
    return picked(kind == 0 ? 0.0 : kind == 1 ? 1.0 : random.uniform(0, 1), y);
}

// The magnitude that rounding errors scale with, for a sample (x, y) of a relation.
using Conditioning = std::function<double(double x, double y)>;

// At least 1, so the tolerance does not shrink below ROUNDING for samples close to zero.
double plainScale(double x, double y) { return std::max({1.0, std::fabs(x), std::fabs(y)}); }

// The tangent is computed as a sine over a cosine: near a pole its error grows like 1 + tan^2.
double tangentScale(double x, double y) { return (1 + y * y) * plainScale(x, y); }

// One relation in two forms: the code and exponent that the projection is called with, and a
// function that computes a y for a given x in plain doubles. They must describe the same relation,
// otherwise valid projections are reported as losing points.
struct UnaryLaw {
    const char* name;
    char code;
    int exponent;
    UnaryRelation relation;
    // The tangent and the arc tangent replace this default, because their errors grow faster than
    // the numbers themselves.
    Conditioning scale = plainScale;
};

// Table of the unary relations to test. The exponential asks for y > 0 because a large negative x
// underflows to 0, which is not its true value. The arc tangent passes its arguments to
// tangentScale swapped: there the angle is y and the tangent is x, so the error grows with 1 + x *
// x.
std::vector<UnaryLaw> unaryLaws() {
    std::vector<UnaryLaw> laws = {
        {"sine", 'S', 0, [](double x, Random&, double& y) { return picked(std::sin(x), y); }},
        {"cosine", 'C', 0, [](double x, Random&, double& y) { return picked(std::cos(x), y); }},
        {"exponential", 'E', 0,
         [](double x, Random&, double& y) { return picked(std::exp(x), y) && y > 0; }},
        {"tangent", 'T', 0, [](double x, Random&, double& y) { return picked(std::tan(x), y); },
         tangentScale},
        {"square", '2', 0, [](double x, Random&, double& y) { return picked(x * x, y); }},
        {"square root", 'R', 0,
         [](double x, Random&, double& y) { return x >= 0 && picked(std::sqrt(x), y); }},
        {"logarithm", 'L', 0,
         [](double x, Random&, double& y) { return x > 0 && picked(std::log(x), y); }},
        {"arc tangent", 'A', 0, [](double x, Random&, double& y) { return picked(std::atan(x), y); },
         [](double x, double y) { return tangentScale(y, x); }},
        {"negation", '_', 0, [](double x, Random&, double& y) { return picked(-x, y); }},
        {"absolute value", 'B', 0, [](double x, Random&, double& y) { return picked(std::fabs(x), y); }},
        {"sine cardinal", 's', 0,
         [](double x, Random&, double& y) { return picked(x == 0 ? 1.0 : std::sin(x) / x, y); }},
        {"Heaviside", 'h', 0, [](double x, Random&, double& y) { return picked(x >= 0 ? 1 : 0, y); }},
        {"unit step", 'u', 0, stepValue},
        {"sign", 'g', 0,
         [](double x, Random& random, double& y) {
             // Maps the step from [0, 1] onto [-1, 1]: 0, 0.25 and 1 become -1, -0.5 and 1.
             return stepValue(x, random, y) && picked(2 * y - 1, y);
         }},
        {"ramp", 'r', 0, [](double x, Random&, double& y) { return picked(std::max(x, 0.0), y); }},
        // The rectangle is taken on non-negative arguments only.
        {"rectangle", 'd', 0,
         [](double x, Random& random, double& y) {
             if (x < 0) return false;
             // Exactly at the edge both values satisfy the relation, so either may be drawn and
             // must be kept.
             if (x == 0.5) return picked(random.chance(0.5) ? 0.0 : 1.0, y);
             return picked(x < 0.5 ? 1 : 0, y);
         }},
        {"triangle", 'w', 0,
         [](double x, Random&, double& y) {
             return picked(std::fabs(x) <= 0.5 ? 1 - 2 * std::fabs(x) : 0.0, y);
         }},
    };
    // Covers negative, zero and positive exponents of both parities, which differ in the pole at
    // zero, in the constant 1 and in the number of solutions.
    for (const int n : {-3, -2, -1, 0, 1, 2, 3, 4, 5}) {
        // n is captured by value because the relation is called long after this loop has ended.
        // The same n goes into the exponent field, which keeps both forms of the law in step.
        laws.push_back({"integer power", '^', n, [n](double x, Random&, double& y) {
                            if (n < 0 && x == 0) return false;
                            return picked(std::pow(x, n), y);
                        }});
    }
    return laws;
}

// As UnaryLaw, for y = f(a, b). There is no scale of its own, since the largest magnitude of the
// sample serves for these operations.
struct BinaryLaw {
    const char* name;
    char code;
    std::function<bool(double, double, double&)> relation;
};

// The quotient has no value for b = 0, so such samples are dropped before the division is carried
// out.
std::vector<BinaryLaw> binaryLaws() {
    return {
        {"sum", '+', [](double a, double b, double& y) { return picked(a + b, y); }},
        {"difference", '-', [](double a, double b, double& y) { return picked(a - b, y); }},
        {"product", '*', [](double a, double b, double& y) { return picked(a * b, y); }},
        {"quotient", '/', [](double a, double b, double& y) { return b != 0 && picked(a / b, y); }},
        {"minimum", 'm', [](double a, double b, double& y) { return picked(std::min(a, b), y); }},
        {"maximum", 'M', [](double a, double b, double& y) { return picked(std::max(a, b), y); }},
    };
}

// Point intervals are met with the absolute point tolerance only, which stands in for rounding
// as long as the numbers stay small; larger samples on points are not asked to survive.
constexpr double POINT_SAMPLE_LIMIT = 10;

bool smallEnoughForPoints(std::initializer_list<double> values) {
    for (const double v : values)
        if (std::fabs(v) > POINT_SAMPLE_LIMIT) return false;
    return true;
}

// The largest magnitude among the values, but at least 1. For the sample 100 * 50 = 5000 the
// tolerance becomes 5000 * ROUNDING = 5e-9.
double scaleOf(std::initializer_list<double> values) {
    double scale = 1.0;
    for (const double v : values) scale = std::max(scale, std::fabs(v));
    return scale;
}

// For each law and direction: draw x, compute values for points of it, build y around some of
// them, project, and ask for every pair that satisfied both intervals to be there still. That
// holds in either direction, because a projection may remove only what cannot be part of a
// solution.
TEST(Soundness, UnaryProjectionsKeepEverySolution) {
    Random random(20240611);
    for (const UnaryLaw& law : unaryLaws()) {
        for (const int direction : {+1, -1}) {
            SCOPED_TRACE(std::string(law.name) + " '" + law.code + "' exponent " +
                         std::to_string(law.exponent) + " direction " + std::to_string(direction));
            int failures = 0;
            int checked = 0;
            // Three failures are enough to show a fault in a law, and stopping there keeps the
            // output short.
            for (int trial = 0; trial < TRIALS && failures < 3; ++trial) {
                const interval x0 = random.anyInterval();
                std::vector<double> xs;
                std::vector<double> ys;
                for (const double px : random.pointsOf(x0)) {
                    double py = 0;
                    // Points outside the domain are skipped in both vectors, so xs[i] and ys[i]
                    // remain one solution.
                    if (law.relation(px, random, py)) {
                        xs.push_back(px);
                        ys.push_back(py);
                    }
                }
                // Built from the images so that x and y often have solutions in common. With
                // unrelated intervals most samples would be discarded below and the test would
                // check little.
                const interval y0 = random.valueInterval(ys);
                interval y = y0;
                interval x = x0;
                unaryProjection(law.code, y, x, direction, law.exponent);
                const std::string where = "x " + show(x0) + " y " + show(y0) + " -> x " + show(x) +
                                          " y " + show(y);
                // These conditions hold for any input, also where no sample exists, as with an
                // empty or contradictory pair.
                if (hasNaN(y) || hasNaN(x) || !withinNear(y, y0) || !withinNear(x, x0)) {
                    ADD_FAILURE() << "NaN or growth: " << where;
                    ++failures;
                    continue;
                }
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    const double tol = ROUNDING * law.scale(xs[i], ys[i]);
                    // ys[i] was computed from x alone and may well lie outside y0. The pair is a
                    // solution of the given problem only if both intervals contain it, here with
                    // room for rounding.
                    if (!insideWithMargin(xs[i], x0, tol) || !insideWithMargin(ys[i], y0, tol))
                        continue;
                    if ((isPoint(x0) || isPoint(y0)) && !smallEnoughForPoints({xs[i], ys[i]}))
                        continue;
                    ++checked;
                    // Both coordinates are checked whatever the direction, so damage to the
                    // interval that should have stayed as it was shows up too.
                    if (!insideNear(xs[i], x, tol) || !insideNear(ys[i], y, tol)) {
                        char point[80];
                        std::snprintf(point, sizeof point, "(%.17g, %.17g)", xs[i], ys[i]);
                        ADD_FAILURE() << "lost " << point << ": " << where;
                        ++failures;
                        break;
                    }
                }
            }
            // Keeps the test from passing with nothing tested: more than 1000 samples must have
            // got through the filters above.
            EXPECT_GT(checked, TRIALS / 4);
        }
    }
}

// The same scheme as for unary laws, run also with one interval object as both operands. There a
// projection narrows the object twice within a call, and the solutions are the pairs with equal
// coordinates.
TEST(Soundness, BinaryProjectionsKeepEverySolution) {
    Random random(977);
    for (const BinaryLaw& law : binaryLaws()) {
        for (const bool shared : {false, true}) {
            for (const int direction : {+1, -1}) {
                SCOPED_TRACE(std::string(law.name) + (shared ? " with one operand twice" : "") +
                             " direction " + std::to_string(direction));
                int failures = 0;
                int checked = 0;
                for (int trial = 0; trial < TRIALS && failures < 3; ++trial) {
                    const interval a0 = random.anyInterval();
                    // In the shared run b0 is the same interval as a0, so the later checks against
                    // b0 remain valid.
                    const interval b0 = shared ? a0 : random.anyInterval();
                    std::vector<double> as;
                    std::vector<double> bs;
                    std::vector<double> ys;
                    const std::vector<double> pa = random.pointsOf(a0);
                    const std::vector<double> pb = random.pointsOf(b0);
                    // The test for an empty pb protects the remainder below from a division by
                    // zero.
                    for (std::size_t i = 0; i < pa.size() && !pb.empty(); ++i) {
                        const double p1 = pa[i];
                        // The step of 7 and the offset of 3 avoid pairing the points by equal
                        // position, which would match lower bounds with lower bounds. A shared
                        // operand has one value, so p2 must then be p1.
                        const double p2 = shared ? p1 : pb[(i * 7 + 3) % pb.size()];
                        double py = 0;
                        if (law.relation(p1, p2, py)) {
                            as.push_back(p1);
                            bs.push_back(p2);
                            ys.push_back(py);
                        }
                    }
                    const interval y0 = random.valueInterval(ys);
                    interval y = y0;
                    interval a = a0;
                    interval b = b0;
                    // a is passed twice as the same object, not as two equal copies, because that
                    // aliasing is what this run is about.
                    if (shared)
                        binaryProjection(law.code, y, a, a, direction);
                    else
                        binaryProjection(law.code, y, a, b, direction);
                    // b took no part in the call. Taking over the result lets the checks below
                    // serve both runs.
                    if (shared) b = a;
                    const std::string where = "x1 " + show(a0) + " x2 " + show(b0) + " y " +
                                              show(y0) + " -> x1 " + show(a) + " x2 " + show(b) +
                                              " y " + show(y);
                    if (hasNaN(y) || hasNaN(a) || hasNaN(b) || !withinNear(y, y0) ||
                        !withinNear(a, a0) || !withinNear(b, b0)) {
                        ADD_FAILURE() << "NaN or growth: " << where;
                        ++failures;
                        continue;
                    }
                    for (std::size_t i = 0; i < as.size(); ++i) {
                        const double tol = ROUNDING * scaleOf({as[i], bs[i], ys[i]});
                        if (!insideWithMargin(as[i], a0, tol) ||
                            !insideWithMargin(bs[i], b0, tol) ||
                            !insideWithMargin(ys[i], y0, tol))
                            continue;
                        // One point among the three intervals is enough to bring the absolute
                        // tolerance into play, so all three values of the sample must then be
                        // small.
                        if ((isPoint(a0) || isPoint(b0) || isPoint(y0)) &&
                            !smallEnoughForPoints({as[i], bs[i], ys[i]}))
                            continue;
                        ++checked;
                        if (!insideNear(as[i], a, tol) || !insideNear(bs[i], b, tol) ||
                            !insideNear(ys[i], y, tol)) {
                            char point[120];
                            std::snprintf(point, sizeof point, "(%.17g, %.17g, %.17g)", as[i],
                                          bs[i], ys[i]);
                            ADD_FAILURE() << "lost " << point << ": " << where;
                            ++failures;
                            break;
                        }
                    }
                }
                EXPECT_GT(checked, TRIALS / 4);
            }
        }
    }
}

// Tests the functions themselves rather than the projections. The image is not met with another
// interval, so there is no margin to respect: every sample of x inside the domain must have its
// value in the result.
TEST(Soundness, FunctionsEncloseTheirImages) {
    struct Function {
        const char* name;
        std::function<interval(const interval&)> image;
        // Writes the value at a single point and returns false where the function has none, as the
        // square root does below zero. An interval partly outside the domain is thus judged by its
        // valid part.
        std::function<bool(double, double&)> at;
    };
    const Function functions[] = {
        {"abs", [](const interval& x) { return abs(x); },
         [](double x, double& y) { return picked(std::fabs(x), y); }},
        {"sqr", [](const interval& x) { return sqr(x); },
         [](double x, double& y) { return picked(x * x, y); }},
        {"sqrt", [](const interval& x) { return sqrt(x); },
         [](double x, double& y) { return x >= 0 && picked(std::sqrt(x), y); }},
        {"exp", [](const interval& x) { return exp(x); },
         [](double x, double& y) { return picked(std::exp(x), y); }},
        {"log", [](const interval& x) { return log(x); },
         [](double x, double& y) { return x > 0 && picked(std::log(x), y); }},
        {"sin", [](const interval& x) { return sin(x); },
         [](double x, double& y) { return picked(std::sin(x), y); }},
        {"cos", [](const interval& x) { return cos(x); },
         [](double x, double& y) { return picked(std::cos(x), y); }},
        {"tan", [](const interval& x) { return tan(x); },
         [](double x, double& y) { return picked(std::tan(x), y); }},
        {"pow 3", [](const interval& x) { return pow(x, 3); },
         [](double x, double& y) { return picked(x * x * x, y); }},
        {"pow 4", [](const interval& x) { return pow(x, 4); },
         [](double x, double& y) { return picked(x * x * x * x, y); }},
        {"pow -1", [](const interval& x) { return pow(x, -1); },
         [](double x, double& y) { return x != 0 && picked(1 / x, y); }},
        {"pow -2", [](const interval& x) { return pow(x, -2); },
         [](double x, double& y) { return x != 0 && picked(1 / (x * x), y); }},
        {"pow 0", [](const interval& x) { return pow(x, 0); },
         [](double, double& y) { return picked(1, y); }},
        {"root 2", [](const interval& x) { return root(x, 2); },
         [](double x, double& y) { return x >= 0 && picked(std::sqrt(x), y); }},
        {"root 3", [](const interval& x) { return root(x, 3); },
         [](double x, double& y) { return picked(std::cbrt(x), y); }},
        {"root 4", [](const interval& x) { return root(x, 4); },
         [](double x, double& y) { return x >= 0 && picked(std::sqrt(std::sqrt(x)), y); }},
    };
    Random random(31337);
    for (const Function& f : functions) {
        SCOPED_TRACE(f.name);
        int failures = 0;
        for (int trial = 0; trial < TRIALS && failures < 3; ++trial) {
            const interval x = random.anyInterval();
            const interval y = f.image(x);
            // Checked before the samples, because comparisons with NaN are false and would be
            // reported as a lost point instead of a bad bound.
            if (hasNaN(y)) {
                ADD_FAILURE() << "NaN bound for " << show(x) << ": " << show(y);
                ++failures;
                continue;
            }
            for (const double px : random.pointsOf(x)) {
                double py = 0;
                if (!f.at(px, py)) continue;
                // The name is a C string, so it is turned into a std::string to compare the text
                // and not the pointers. The tangent needs its own scale: for a value of 1000 the
                // tolerance grows by a factor of about a million.
                const double scale = f.name == std::string("tan") ? tangentScale(px, py)
                                                                  : scaleOf({px, py});
                if (!insideNear(py, y, ROUNDING * scale)) {
                    ADD_FAILURE() << f.name << "(" << px << ") = " << py << " outside "
                                  << show(y) << " for " << show(x);
                    ++failures;
                    break;
                }
            }
        }
    }
}

// The same check for operations on two intervals, with exact membership in the intersection as an
// addition at the end. No operand is shared here, so a and b are independent.
TEST(Soundness, ArithmeticEnclosesItsResults) {
    struct Operation {
        const char* name;
        std::function<interval(const interval&, const interval&)> image;
        std::function<bool(double, double, double&)> at;
    };
    // The hull has no point operation of its own. Its row returns the first operand, so it checks
    // that the points of a are kept.
    const Operation operations[] = {
        {"+", [](const interval& a, const interval& b) { return a + b; },
         [](double a, double b, double& y) { return picked(a + b, y); }},
        {"-", [](const interval& a, const interval& b) { return a - b; },
         [](double a, double b, double& y) { return picked(a - b, y); }},
        {"*", [](const interval& a, const interval& b) { return a * b; },
         [](double a, double b, double& y) { return picked(a * b, y); }},
        {"/", [](const interval& a, const interval& b) { return a / b; },
         [](double a, double b, double& y) { return b != 0 && picked(a / b, y); }},
        {"min", [](const interval& a, const interval& b) { return min(a, b); },
         [](double a, double b, double& y) { return picked(std::min(a, b), y); }},
        {"max", [](const interval& a, const interval& b) { return max(a, b); },
         [](double a, double b, double& y) { return picked(std::max(a, b), y); }},
        {"hull", [](const interval& a, const interval& b) { return hull(a, b); },
         [](double a, double, double& y) { return picked(a, y); }},
    };
    Random random(4242);
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        int failures = 0;
        for (int trial = 0; trial < TRIALS && failures < 3; ++trial) {
            const interval a = random.anyInterval();
            const interval b = random.anyInterval();
            const interval y = op.image(a, b);
            // The bounds must also be in order, which NaN tests alone would not show. An empty
            // result is exempt, as its bounds carry no meaning.
            if (hasNaN(y) || (!y.empty && y.lo > y.hi)) {
                ADD_FAILURE() << "bad result " << show(y) << " for " << show(a) << ", " << show(b);
                ++failures;
                continue;
            }
            const std::vector<double> pa = random.pointsOf(a);
            const std::vector<double> pb = random.pointsOf(b);
            for (std::size_t i = 0; i < pa.size() && !pb.empty(); ++i) {
                // The remainder reuses the points of b when a has more of them, so each point of a
                // gets a partner.
                const double p2 = pb[i % pb.size()];
                double py = 0;
                if (!op.at(pa[i], p2, py)) continue;
                if (!insideNear(py, y, ROUNDING * scaleOf({pa[i], p2, py}))) {
                    ADD_FAILURE() << pa[i] << " " << op.name << " " << p2 << " = " << py
                                  << " outside " << show(y);
                    ++failures;
                    break;
                }
            }
            // A point of both operands lies in their intersection.
            for (const double p : pa) {
                // No tolerance is needed, since an intersection picks its bounds among those given
                // and computes nothing. For a = [1, 4] and b = [3, 9] the sample 4, a bound of a,
                // must lie in [3, 4].
                if (inside(p, b) && !inside(p, intersect(a, b))) {
                    ADD_FAILURE() << p << " lost by intersect(" << show(a) << ", " << show(b)
                                  << ")";
                    ++failures;
                    break;
                }
            }
        }
    }
}

}  // namespace
