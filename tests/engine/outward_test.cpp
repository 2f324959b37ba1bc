// The outward steps against multiple precision: for sampled operands, the real image (computed
// with MPFR) stays in the forward step's result, and backward from the narrowest double
// enclosure of that image every operand keeps its value. In every rounding direction, as the
// worklist runs them in one and explanations in another.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "engine/nodecodes.h"
#include "engine/outward.h"

namespace quarvane {
namespace {

constexpr double INF = INTERVAL_INF;
const interval WHOLE(-INF, INF);

// One MPFR number of 256 bits, freed with its scope.
struct real {
    mpfr_t v;
    real() { mpfr_init2(v, 256); }
    explicit real(double x) : real() { mpfr_set_d(v, x, MPFR_RNDN); }
    ~real() { mpfr_clear(v); }
    real(const real&) = delete;
    real& operator=(const real&) = delete;
};

// True when the real r lies in x (no tolerance).
bool holds(const interval& x, const real& r) {
    return !x.empty && mpfr_cmp_d(r.v, x.lo) >= 0 && mpfr_cmp_d(r.v, x.hi) <= 0;
}

// The narrowest interval of doubles around r.
interval enclosure(const real& r) {
    interval e;
    e.lo = mpfr_get_d(r.v, MPFR_RNDD);
    e.hi = mpfr_get_d(r.v, MPFR_RNDU);
    e.empty = false;
    return e;
}

std::string text(const interval& x) {
    if (x.empty) return "empty";
    char out[96];
    std::snprintf(out, sizeof out, "[%.17g, %.17g]", x.lo, x.hi);
    return out;
}

struct scopedRounding {
    int saved;
    explicit scopedRounding(int direction) : saved(std::fegetround()) { std::fesetround(direction); }
    ~scopedRounding() { std::fesetround(saved); }
};

// A random interval: a point, a thin or wide one, of small or large magnitude, now and then
// with an infinite bound.
interval randomInterval(std::mt19937& random, double scale) {
    const auto number = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const double c = number(-scale, scale);
    const double kind = number(0, 1);
    if (kind < 0.2) return interval(c);
    if (kind < 0.25) return interval(c, INF);
    if (kind < 0.3) return interval(-INF, c);
    if (kind < 0.5) return interval(c, c + std::fabs(c) * 1e-12 + 1e-300);
    return interval(c, c + number(0, scale));
}

double sampleOf(std::mt19937& random, const interval& x) {
    const double lo = std::max(x.lo, -1e300), hi = std::min(x.hi, 1e300);
    const double pick = std::uniform_real_distribution<double>(0, 1)(random);
    if (pick < 0.15) return lo;
    if (pick < 0.3) return hi;
    const double t = std::uniform_real_distribution<double>(lo, hi)(random);
    return std::isfinite(t) ? t : lo;
}

// An operation: its code (and exponent), the scale of its operands, its real image (false where
// it is undefined at the operands).
struct Op {
    char code;
    int exponent;
    double scale;
    std::function<bool(real&, const real&, const real&)> image;
};

const Op OPS[] = {
    {'+', 0, 1e3, [](real& r, const real& a, const real& b) { return mpfr_add(r.v, a.v, b.v, MPFR_RNDN), true; }},
    {'-', 0, 1e3, [](real& r, const real& a, const real& b) { return mpfr_sub(r.v, a.v, b.v, MPFR_RNDN), true; }},
    {'*', 0, 1e3, [](real& r, const real& a, const real& b) { return mpfr_mul(r.v, a.v, b.v, MPFR_RNDN), true; }},
    {'/', 0, 1e3,
     [](real& r, const real& a, const real& b) { return mpfr_zero_p(b.v) ? false : (mpfr_div(r.v, a.v, b.v, MPFR_RNDN), true); }},
    {'m', 0, 10, [](real& r, const real& a, const real& b) { return mpfr_min(r.v, a.v, b.v, MPFR_RNDN), true; }},
    {'M', 0, 10, [](real& r, const real& a, const real& b) { return mpfr_max(r.v, a.v, b.v, MPFR_RNDN), true; }},
    {'^', 2, 1e3, [](real& r, const real& a, const real&) { return mpfr_pow_si(r.v, a.v, 2, MPFR_RNDN), true; }},
    {'^', 3, 1e2, [](real& r, const real& a, const real&) { return mpfr_pow_si(r.v, a.v, 3, MPFR_RNDN), true; }},
    {'^', 4, 10, [](real& r, const real& a, const real&) { return mpfr_pow_si(r.v, a.v, 4, MPFR_RNDN), true; }},
    {'^', 7, 10, [](real& r, const real& a, const real&) { return mpfr_pow_si(r.v, a.v, 7, MPFR_RNDN), true; }},
    {'^', -1, 10,
     [](real& r, const real& a, const real&) { return mpfr_zero_p(a.v) ? false : (mpfr_pow_si(r.v, a.v, -1, MPFR_RNDN), true); }},
    {'^', -2, 10,
     [](real& r, const real& a, const real&) { return mpfr_zero_p(a.v) ? false : (mpfr_pow_si(r.v, a.v, -2, MPFR_RNDN), true); }},
    {'2', 0, 1e3, [](real& r, const real& a, const real&) { return mpfr_sqr(r.v, a.v, MPFR_RNDN), true; }},
    {'_', 0, 1e3, [](real& r, const real& a, const real&) { return mpfr_neg(r.v, a.v, MPFR_RNDN), true; }},
    {'B', 0, 1e3, [](real& r, const real& a, const real&) { return mpfr_abs(r.v, a.v, MPFR_RNDN), true; }},
    {'R', 0, 1e3,
     [](real& r, const real& a, const real&) { return mpfr_sgn(a.v) < 0 ? false : (mpfr_sqrt(r.v, a.v, MPFR_RNDN), true); }},
    {'E', 0, 30, [](real& r, const real& a, const real&) { return mpfr_exp(r.v, a.v, MPFR_RNDN), true; }},
    {'L', 0, 1e3,
     [](real& r, const real& a, const real&) { return mpfr_sgn(a.v) <= 0 ? false : (mpfr_log(r.v, a.v, MPFR_RNDN), true); }},
    {'S', 0, 20, [](real& r, const real& a, const real&) { return mpfr_sin(r.v, a.v, MPFR_RNDN), true; }},
    {'C', 0, 20, [](real& r, const real& a, const real&) { return mpfr_cos(r.v, a.v, MPFR_RNDN), true; }},
    {'T', 0, 5, [](real& r, const real& a, const real&) { return mpfr_tan(r.v, a.v, MPFR_RNDN), true; }},
    {'A', 0, 1e3, [](real& r, const real& a, const real&) { return mpfr_atan(r.v, a.v, MPFR_RNDN), true; }},
    {'j', 0, 1,
     [](real& r, const real& a, const real&) { return mpfr_cmpabs_ui(a.v, 1) > 0 ? false : (mpfr_asin(r.v, a.v, MPFR_RNDN), true); }},
    {'k', 0, 1,
     [](real& r, const real& a, const real&) { return mpfr_cmpabs_ui(a.v, 1) > 0 ? false : (mpfr_acos(r.v, a.v, MPFR_RNDN), true); }},
    {'H', 0, 30, [](real& r, const real& a, const real&) { return mpfr_sinh(r.v, a.v, MPFR_RNDN), true; }},
    {'K', 0, 30, [](real& r, const real& a, const real&) { return mpfr_cosh(r.v, a.v, MPFR_RNDN), true; }},
    // Far out the real tanh is within 2^-256 of 1 and reads as 1, which it never is.
    {'G', 0, 20,
     [](real& r, const real& a, const real&) { return mpfr_tanh(r.v, a.v, MPFR_RNDN), mpfr_cmpabs_ui(r.v, 1) < 0; }},
    {'x', 0, 1e3, [](real& r, const real& a, const real&) { return mpfr_asinh(r.v, a.v, MPFR_RNDN), true; }},
    {'y', 0, 1e3,
     [](real& r, const real& a, const real&) { return mpfr_cmp_ui(a.v, 1) < 0 ? false : (mpfr_acosh(r.v, a.v, MPFR_RNDN), true); }},
    {'q', 0, 1,
     [](real& r, const real& a, const real&) { return mpfr_cmpabs_ui(a.v, 1) >= 0 ? false : (mpfr_atanh(r.v, a.v, MPFR_RNDN), true); }},
    {'l', 0, 1e3,
     [](real& r, const real& a, const real&) { return mpfr_sgn(a.v) <= 0 ? false : (mpfr_log10(r.v, a.v, MPFR_RNDN), true); }},
    {'3', 0, 1e3, [](real& r, const real& a, const real&) { return mpfr_cbrt(r.v, a.v, MPFR_RNDN), true; }},
    {'Q', 5, 1e3, [](real& r, const real& a, const real&) { return mpfr_rootn_ui(r.v, a.v, 5, MPFR_RNDN), true; }},
    {'Q', 7, 1e3, [](real& r, const real& a, const real&) { return mpfr_rootn_ui(r.v, a.v, 7, MPFR_RNDN), true; }},
    // a^b for a >= 0 (0^b only for b > 0); atan2 away from the origin.
    {'P', 0, 10,
     [](real& r, const real& a, const real& b) {
         if (mpfr_sgn(a.v) < 0 || (mpfr_zero_p(a.v) && mpfr_sgn(b.v) <= 0)) return false;
         return mpfr_pow(r.v, a.v, b.v, MPFR_RNDN), true;
     }},
    {'Y', 0, 10,
     [](real& r, const real& a, const real& b) {
         if (mpfr_zero_p(a.v) && mpfr_zero_p(b.v)) return false;
         return mpfr_atan2(r.v, a.v, b.v, MPFR_RNDN), true;
     }},
};

// 4000 operand samples per operation and direction; QUARVANE_OUTWARD_SAMPLES asks for more.
int samplesPerOperation() {
    const char* asked = std::getenv("QUARVANE_OUTWARD_SAMPLES");
    return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 4000;
}

TEST(OutwardSteps, RealImagesAndOperandsStayInEveryDirection) {
    std::mt19937 random(20270102);
    for (const Op& op : OPS) {
        const nodeCodeEntry& e = *findNodeCode(op.code);
        const bool binary = e.arity() == 2;
        for (const int direction : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD}) {
            SCOPED_TRACE(std::string("code ") + op.code + " exponent " + std::to_string(op.exponent) + " direction " +
                         std::to_string(direction));
            int narrowed = 0;
            for (int round = 0; round < samplesPerOperation(); ++round) {
                // One operand in both places now and then, as x - x or x * x come out of the DAG.
                const bool twice = !binary || round % 5 == 0;
                const interval a0 = randomInterval(random, op.scale);
                const interval b0 = twice ? a0 : randomInterval(random, op.scale);
                const double x = sampleOf(random, a0), z = twice ? x : sampleOf(random, b0);
                const real rx(x), rz(z);
                real image;
                // An image below MPFR's smallest number would read as 0, which no real image is.
                mpfr_clear_flags();
                if (!op.image(image, rx, rz) || !mpfr_number_p(image.v) || mpfr_underflow_p()) continue;
                interval y = WHOLE, a = a0, b = b0;
                interval y1 = enclosure(image), a1 = a0, b1 = b0;
                {
                    const scopedRounding rounding(direction);
                    e.outwardForward(y, a, twice ? a : b, op.exponent);
                    e.outwardBackward(y1, a1, twice ? a1 : b1, op.exponent);
                }
                const auto where = [&] {
                    return "x " + std::to_string(x) + " z " + std::to_string(z) + " a " + text(a0) + " b " + text(b0);
                };
                ASSERT_TRUE(holds(y, image)) << where() << " image not in " << text(y);
                ASSERT_TRUE(holds(a1, rx)) << where() << " x not in " << text(a1) << " from y " << text(enclosure(image));
                if (!twice) {
                    ASSERT_TRUE(holds(b1, rz)) << where() << " z not in " << text(b1);
                }
                if (a1.lo > a0.lo || a1.hi < a0.hi) ++narrowed;
            }
            // The property must not hold vacuously: the backward steps do narrow.
            EXPECT_GT(narrowed, 200);
        }
    }
}

// The upward forms the worklist's revisions inline, with the direction set upward as they run.
TEST(OutwardSteps, UpwardFormsKeepRealImagesAndOperands) {
    using U = outward::upwardDirection;
    using step = void (*)(interval&, interval&, interval&);
    struct Case {
        const char* name;
        step forward, backward;
        int (*image)(mpfr_t, const __mpfr_struct*, const __mpfr_struct*, mpfr_rnd_t);
    };
    const Case cases[] = {
        {"sum", outward::sum<U, +1>, outward::sum<U, -1>, mpfr_add},
        {"difference", outward::difference<U, +1>, outward::difference<U, -1>, mpfr_sub},
        {"product", outward::product<U, +1>, outward::product<U, -1>, mpfr_mul},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20000; ++round) {
            const interval a0 = randomInterval(random, 1e3), b0 = randomInterval(random, 1e3);
            const double x = sampleOf(random, a0), z = sampleOf(random, b0);
            const real rx(x), rz(z);
            real image;
            c.image(image.v, rx.v, rz.v, MPFR_RNDN);
            interval y = WHOLE, a = a0, b = b0, y1 = enclosure(image), a1 = a0, b1 = b0;
            {
                const scopedRounding rounding(FE_UPWARD);
                c.forward(y, a, b);
                c.backward(y1, a1, b1);
            }
            ASSERT_TRUE(holds(y, image)) << x << " " << z << " " << text(y);
            ASSERT_TRUE(holds(a1, rx) && holds(b1, rz)) << x << " " << z << " " << text(a1) << " " << text(b1);
        }
    }
}

// A literal that is not a small integer becomes the two doubles around it, which hold the
// decimal number it was read from.
TEST(OutwardSteps, LiteralsHoldTheirDecimalNumbers) {
    for (const char* literal : {"0.1", "0.3", "0.09", "1.7084759099840332", "1e23", "-2.5e-300", "3", "40", "0"}) {
        SCOPED_TRACE(literal);
        const interval held = outward::literalEnclosure(interval(std::strtod(literal, nullptr)));
        real decimal;
        mpfr_set_str(decimal.v, literal, 10, MPFR_RNDN);
        EXPECT_TRUE(holds(held, decimal)) << text(held);
    }
    EXPECT_TRUE(isPoint(outward::literalEnclosure(interval(40.0))));
}

}  // namespace
}  // namespace quarvane
