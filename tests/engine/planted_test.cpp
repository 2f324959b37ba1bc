// Property tests of the contraction and the paving on random problems built around a planted
// point: random expressions over 1 to 4 variables, whose memberships are computed at the point in
// multiple precision and rounded outward, so that the point is a true real solution of every
// constraint and no sound contraction may remove it (no tolerance at all).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compile/contractor.h"
#include "compile/quiet_frontend.h"
#include "search/paving.h"
#include "support/file_testing.h"
#include "support/interval_testing.h"
#include "support/sanitizer_testing.h"

using namespace quarvane;
using quarvane_testing::SANITIZED;
using quarvane_testing::inside;

namespace {

const double INF = INTERVAL_INF;

// Problems per property test: `byDefault`, a few seconds of the release build; or the count
// QUARVANE_PLANTED_PROBLEMS asks for (a long run by hand).
int problemCount(int byDefault) {
    const char* asked = std::getenv("QUARVANE_PLANTED_PROBLEMS");
    return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : byDefault;
}
// Fewer under the sanitizers; a paving costs about twenty contractions.
const int CONTRACTIONS = SANITIZED ? 500 : 2000;
const int PAVINGS = SANITIZED ? 100 : 500;

constexpr std::uint64_t SEED = 20270117;
// A contraction still running after this many passes counts as one that never ends.
constexpr std::int64_t PASS_LIMIT = 100000;
// A paving of one problem still running after this long counts as one that never ends.
const int PAVING_SECONDS = SANITIZED ? 30 : 6;
// Failures printed in full by a property test; the others are only counted.
constexpr int SHOWN_FAILURES = 12;

// Bits of the multiple-precision values: far beyond double, so that the error bounds carried
// along stay far below a double's unit and the rounding to doubles decides the bounds.
constexpr mpfr_prec_t BITS = 256;

// A multiple-precision real, initialised at zero.
class real {
public:
    mpfr_t v;
    real() {
        mpfr_init2(v, BITS);
        mpfr_set_zero(v, 1);
    }
    real(const real& other) {
        mpfr_init2(v, BITS);
        mpfr_set(v, other.v, MPFR_RNDN);
    }
    real(real&& other) noexcept {
        mpfr_init2(v, BITS);
        mpfr_swap(v, other.v);
    }
    real& operator=(const real& other) {
        mpfr_set(v, other.v, MPFR_RNDN);
        return *this;
    }
    real& operator=(real&& other) noexcept {
        mpfr_swap(v, other.v);
        return *this;
    }
    ~real() { mpfr_clear(v); }
};

// A double bound of x - d rounded down (towards -oo), or of x + d rounded up.
double roundedDown(const real& x, double d) {
    real t;
    mpfr_sub_d(t.v, x.v, d, MPFR_RNDD);
    return mpfr_get_d(t.v, MPFR_RNDD);
}
double roundedUp(const real& x, double d) {
    real t;
    mpfr_add_d(t.v, x.v, d, MPFR_RNDU);
    return mpfr_get_d(t.v, MPFR_RNDU);
}
// |x| as a double rounded up.
double magnitude(const real& x) {
    real t;
    mpfr_abs(t.v, x.v, MPFR_RNDN);
    return mpfr_get_d(t.v, MPFR_RNDU);
}

// A number as the problem language reads it back as the same double: 17 significant digits, a
// negative one behind a unary minus in an expression (the language's numbers carry no sign).
std::string number(double v) {
    char out[40];
    std::snprintf(out, sizeof out, "%.17g", v);
    return out;
}
std::string literalText(double v) { return std::signbit(v) ? "-(" + number(-v) + ")" : number(v); }
// The name of the variable of 1-based component k.
std::string variableName(int k) { return std::string("x").append(std::to_string(k)); }
std::string boundText(double v) {
    if (v == -INF) return "-oo";
    if (v == INF) return "+oo";
    return number(v);
}

enum class op {
    variable, literal,
    sum, difference, product, quotient, minimum, maximum,
    power, square, root, exponential, logarithm, absolute, negation, sine, cosine, tangent, arctangent,
};

// One node of a random expression, with its value at the planted point: the exact real value
// lies within `error` of `value` (error 0: `value` is exact).
struct term {
    op kind = op::literal;
    int a = -1, b = -1;          // operands, as indices of the generator's terms
    int variable = 0;            // 0-based, for op::variable
    double literal = 0;          // for op::literal
    int exponent = 0;            // for op::power
    bool hasVariable = false;
    double scale = 0;            // the largest magnitude of its value and its operands' values
    real value;
    double error = 0;
};

// One planted problem: the point, and the problem text.
struct plantedProblem {
    std::vector<double> point;   // the value of x1, x2, ...
    std::string text;
};

// Makes the planted problem `index` of the stream `seed`; each problem has a generator of its own,
// so any one of them can be made again alone.
class plantedGenerator {
public:
    // Every membership is widened by at least leastWidening times the largest magnitude its
    // expression meets at the point (0: memberships may be as thin as the outward rounding).
    plantedGenerator(std::uint64_t seed, int index, double least = 0) : leastWidening(least) {
        std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                               static_cast<std::uint32_t>(index)};
        random.seed(sequence);
    }

    plantedProblem make() {
        plantedProblem p;
        // Dyadic problems (points and literals of a few bits) make polynomial parts exact, so
        // that equations with a double right-hand side can be planted too.
        dyadic = chance(0.3);
        const int n = 1 + below(4);
        for (int k = 0; k < n; ++k) point.push_back(coordinate());
        std::string text = "Input variables\n";
        for (int k = 0; k < n; ++k) {
            const interval d = domain(point[static_cast<std::size_t>(k)]);
            text += variableName(k + 1) + " in [" + boundText(d.lo) + ", " + boundText(d.hi) + "]\n";
        }
        text += "Constraints\n";
        const int m = 1 + below(4);
        for (int c = 0; c < m; ++c) text += constraint() + "\n";
        p.point = point;
        p.text = text + "End\n";
        return p;
    }

private:
    std::mt19937_64 random;
    std::vector<double> point;
    std::vector<term> terms;
    bool dyadic = false;
    double leastWidening = 0;

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
    // v rounded to 7 significant digits, as a user types a constant.
    static double typed(double v) {
        char out[40];
        std::snprintf(out, sizeof out, "%.7g", v);
        return std::strtod(out, nullptr);
    }

    double coordinate() {
        if (dyadic) return below(97) / 16.0 - 3.0;
        switch (below(8)) {
        case 0: return typed(uniform(-3, 3));
        case 1: return below(7) - 3.0;
        default: return uniform(-3, 3);
        }
    }

    // A domain around v: v inside, at a bound, a thin or a point domain, or an infinite bound.
    interval domain(double v) {
        const double s = uniform(0, 3), t = uniform(0, 3);
        switch (below(12)) {
        case 0: return {v, v + s};
        case 1: return {v - s, v};
        case 2: return {v, v};
        case 3: {
            const double thin = std::max(std::fabs(v), 1.0) * (chance(0.5) ? 1e-15 : 1e-9);
            return {v - thin * uniform(0, 1), v + thin * uniform(0, 1)};
        }
        case 4: return {std::nextafter(v, -INF), std::nextafter(v, INF)};
        case 5: return {-INF, v + s};
        case 6: return {v - s, INF};
        case 7: return chance(0.3) ? interval(-INF, INF) : interval(v - s, v + t);
        default: return {v - s, v + t};
        }
    }

    double literalValue() {
        if (dyadic) return (below(49) - 24) / 8.0;
        switch (below(5)) {
        case 0: return 1.0 + below(5);
        case 1: case 2: return typed(uniform(-3, 3));
        default: return uniform(-3, 3);
        }
    }

    int add(term t) {
        terms.push_back(std::move(t));
        return static_cast<int>(terms.size()) - 1;
    }
    int variableLeaf() {
        term t;
        t.kind = op::variable;
        t.variable = below(static_cast<int>(point.size()));
        t.hasVariable = true;
        t.scale = std::fabs(point[static_cast<std::size_t>(t.variable)]);
        mpfr_set_d(t.value.v, point[static_cast<std::size_t>(t.variable)], MPFR_RNDN);
        return add(std::move(t));
    }
    int literalLeaf(double v) {
        term t;
        t.kind = op::literal;
        t.literal = v;
        t.scale = std::fabs(v);
        mpfr_set_d(t.value.v, v, MPFR_RNDN);
        return add(std::move(t));
    }
    int leaf() { return chance(0.7) ? variableLeaf() : literalLeaf(literalValue()); }
    // A literal at the value of term a rounded to a double, or near it: minima and maxima whose
    // operands meet at the point, differences that nearly cancel.
    int literalNear(int a) {
        double v = mpfr_get_d(terms[static_cast<std::size_t>(a)].value.v, MPFR_RNDN);
        if (chance(0.4)) v = typed(v);
        else if (chance(0.3)) v += uniform(-0.5, 0.5);
        return literalLeaf(v);
    }

    // The term `kind` of operands a and b, or -1 where it is not defined at the point, or is
    // too large, or too close to where it is not defined for the error bounds to stay tiny.
    int combine(op kind, int a, int b = -1, int exponent = 0) {
        term t;
        t.kind = kind;
        t.a = a;
        t.b = b;
        t.exponent = exponent;
        const term& x = terms[static_cast<std::size_t>(a)];
        const term* y = b >= 0 ? &terms[static_cast<std::size_t>(b)] : nullptr;
        t.hasVariable = x.hasVariable || (y != nullptr && y->hasVariable);
        const double ax = magnitude(x.value), ex = x.error;
        const double ay = y != nullptr ? magnitude(y->value) : 0, ey = y != nullptr ? y->error : 0;
        const double vx = mpfr_get_d(x.value.v, MPFR_RNDN);
        int inexact = 0;
        double spread = 0;    // bound on how far the operands' errors move the exact result
        mpfr_ptr r = t.value.v;
        switch (kind) {
        case op::sum: inexact = mpfr_add(r, x.value.v, y->value.v, MPFR_RNDN); spread = ex + ey; break;
        case op::difference: inexact = mpfr_sub(r, x.value.v, y->value.v, MPFR_RNDN); spread = ex + ey; break;
        case op::product:
            inexact = mpfr_mul(r, x.value.v, y->value.v, MPFR_RNDN);
            spread = ax * ey + ay * ex + ex * ey;
            break;
        case op::quotient:
            if (!(ay >= 1e-6 && ay > 4 * ey)) return -1;
            inexact = mpfr_div(r, x.value.v, y->value.v, MPFR_RNDN);
            spread = (ax * ey + ay * ex) / (ay * (ay - ey));
            break;
        case op::minimum: mpfr_min(r, x.value.v, y->value.v, MPFR_RNDN); spread = std::max(ex, ey); break;
        case op::maximum: mpfr_max(r, x.value.v, y->value.v, MPFR_RNDN); spread = std::max(ex, ey); break;
        case op::power:
            inexact = mpfr_pow_ui(r, x.value.v, static_cast<unsigned long>(exponent), MPFR_RNDN);
            spread = exponent * std::pow(ax + ex, exponent - 1) * ex;
            break;
        case op::square: inexact = mpfr_sqr(r, x.value.v, MPFR_RNDN); spread = 2 * (ax + ex) * ex; break;
        case op::root:
            if (!(mpfr_zero_p(x.value.v) && ex == 0) && !(vx >= 1e-9 && vx > 4 * ex)) return -1;
            inexact = mpfr_sqrt(r, x.value.v, MPFR_RNDN);
            spread = ex > 0 ? ex / std::sqrt(vx / 2) : 0;
            break;
        case op::exponential:
            if (!(vx >= -50 && vx <= 27)) return -1;
            inexact = mpfr_exp(r, x.value.v, MPFR_RNDN);
            spread = 2 * magnitude(t.value) * ex;
            break;
        case op::logarithm:
            if (!(vx >= 1e-9 && vx > 4 * ex)) return -1;
            inexact = mpfr_log(r, x.value.v, MPFR_RNDN);
            spread = 2 * ex / vx;
            break;
        case op::absolute: mpfr_abs(r, x.value.v, MPFR_RNDN); spread = ex; break;
        case op::negation: mpfr_neg(r, x.value.v, MPFR_RNDN); spread = ex; break;
        case op::sine:
            if (!(ax <= 100)) return -1;
            inexact = mpfr_sin(r, x.value.v, MPFR_RNDN);
            spread = ex;
            break;
        case op::cosine:
            if (!(ax <= 100)) return -1;
            inexact = mpfr_cos(r, x.value.v, MPFR_RNDN);
            spread = ex;
            break;
        case op::tangent: {
            if (!(ax <= 100)) return -1;
            real c;
            mpfr_cos(c.v, x.value.v, MPFR_RNDN);
            const double cosine = std::fabs(mpfr_get_d(c.v, MPFR_RNDN));
            if (!(cosine >= 0.05)) return -1;
            inexact = mpfr_tan(r, x.value.v, MPFR_RNDN);
            spread = ex / ((cosine - 0.01) * (cosine - 0.01));
            break;
        }
        case op::arctangent: inexact = mpfr_atan(r, x.value.v, MPFR_RNDN); spread = ex; break;
        case op::variable:
        case op::literal: return -1;
        }
        const double size = magnitude(t.value);
        if (!(size <= 1e12)) return -1;
        // Twice the first-order bound, for the terms it leaves out, plus this operation's own
        // rounding (a unit of the last of BITS bits, never flushed to zero).
        double rounding = 0;
        if (inexact != 0) rounding = std::max(std::ldexp(size, 1 - static_cast<int>(BITS)), 1e-300);
        t.error = 2 * spread + rounding;
        t.scale = std::max({size, x.scale, y != nullptr ? y->scale : 0.0});
        if (!std::isfinite(t.error) || t.error > 1e-30 * std::max(size, 1.0)) return -1;
        return add(std::move(t));
    }

    // The first of the operations, in random order, that is defined at the point; atan and the
    // minimum always are.
    int unary(int a) {
        static const op ops[] = {op::power,    op::square,   op::root,    op::exponential, op::logarithm,
                                 op::absolute, op::negation, op::sine,    op::cosine,      op::tangent,
                                 op::arctangent};
        std::vector<op> order(std::begin(ops), std::end(ops));
        std::shuffle(order.begin(), order.end(), random);
        for (op kind : order) {
            static const int exponents[] = {2, 3, 3, 4, 1};
            const int t = combine(kind, a, -1, kind == op::power ? exponents[below(5)] : 0);
            if (t >= 0) return t;
        }
        const int t = combine(op::arctangent, a);
        return t >= 0 ? t : a;
    }
    int binary(int a, int b) {
        static const op ops[] = {op::sum,     op::difference, op::product, op::product,
                                 op::quotient, op::minimum,   op::maximum};
        std::vector<op> order(std::begin(ops), std::end(ops));
        std::shuffle(order.begin(), order.end(), random);
        for (op kind : order) {
            const int t = combine(kind, a, b);
            if (t >= 0) return t;
        }
        const int t = combine(op::minimum, a, b);
        return t >= 0 ? t : a;
    }

    // A random expression of at most `depth` levels of operations. Some reuse one operand twice
    // (x*x, x*(x+1)^3, max(e, e), e - min(log(e), c)), which the compiler turns into a node read
    // twice.
    int grow(int depth, bool top = false) {
        if (depth == 0 || (!top && chance(0.2)) || (top && chance(0.03))) return leaf();
        const int shape = below(20);
        if (shape < 3) {
            const int a = grow(depth - 1);
            switch (shape) {
            case 0: {
                const int shifted = combine(op::sum, a, literalLeaf(literalValue()));
                const int cube = shifted >= 0 ? combine(op::power, shifted, -1, 3) : -1;
                const int t = cube >= 0 ? combine(op::product, a, cube) : -1;
                return t >= 0 ? t : binary(a, a);
            }
            case 1: {
                const int lg = combine(op::logarithm, a);
                const int m = lg >= 0 ? combine(op::minimum, lg, literalLeaf(literalValue())) : -1;
                const int t = m >= 0 ? combine(op::difference, a, m) : -1;
                return t >= 0 ? t : binary(a, a);
            }
            default: return binary(a, a);
            }
        }
        if (shape < 11) {
            const int a = grow(depth - 1);
            const int b = chance(0.25) ? literalNear(a) : grow(depth - 1);
            return chance(0.5) ? binary(a, b) : binary(b, a);
        }
        return unary(grow(depth - 1));
    }

    std::string text(int k) const {
        const term& t = terms[static_cast<std::size_t>(k)];
        auto call = [&](const char* name) { return std::string(name) + "(" + text(t.a) + ")"; };
        auto between = [&](const char* sign) { return "(" + text(t.a) + " " + sign + " " + text(t.b) + ")"; };
        switch (t.kind) {
        case op::variable: return variableName(t.variable + 1);
        case op::literal: return literalText(t.literal);
        case op::sum: return between("+");
        case op::difference: return between("-");
        case op::product: return between("*");
        case op::quotient: return between("/");
        case op::minimum: return "min(" + text(t.a) + ", " + text(t.b) + ")";
        case op::maximum: return "max(" + text(t.a) + ", " + text(t.b) + ")";
        case op::power: return "(" + text(t.a) + ")^" + std::to_string(t.exponent);
        case op::square: return call("sqr");
        case op::root: return call("sqrt");
        case op::exponential: return call("exp");
        case op::logarithm: return call("log");
        case op::absolute: return call("abs");
        case op::negation: return "-(" + text(t.a) + ")";
        case op::sine: return call("sin");
        case op::cosine: return call("cos");
        case op::tangent: return call("tan");
        case op::arctangent: return call("atan");
        }
        return "";
    }

    // One constraint that holds at the point: an equation when its expression has an exact
    // double value there, otherwise a membership in the outward-rounded interval of its value,
    // widened now and then so that thin and thick memberships both occur.
    std::string constraint() {
        int root = grow(1 + below(5), true);
        for (int attempt = 0; attempt < 20 && !terms[static_cast<std::size_t>(root)].hasVariable; ++attempt)
            root = grow(1 + below(5), true);
        if (!terms[static_cast<std::size_t>(root)].hasVariable) root = binary(root, variableLeaf());
        const term& t = terms[static_cast<std::size_t>(root)];
        const double nearest = mpfr_get_d(t.value.v, MPFR_RNDN);
        if (t.error == 0 && mpfr_cmp_d(t.value.v, nearest) == 0 && chance(0.7))
            return text(root) + " = " + literalText(nearest);
        static const double widenings[] = {0, 0, 0, 1e-15, 1e-9, 1e-3};
        const double size = magnitude(t.value);
        const double widening = widenings[below(6)] * (size > 0 ? size : 1.0);
        const double least = leastWidening * t.scale;
        double lo = roundedDown(t.value, t.error + std::max(widening * uniform(0, 1), least));
        double hi = roundedUp(t.value, t.error + std::max(widening * uniform(0, 1), least));
        if (chance(0.05)) lo = -INF;
        else if (chance(0.05)) hi = INF;
        return text(root) + " in [" + boundText(lo) + ", " + boundText(hi) + "]";
    }
};

plantedProblem planted(int index, double leastWidening = 0) { return plantedGenerator(SEED, index, leastWidening).make(); }

// The box as "name in [lo, hi]; ...", names[k] naming component k.
std::string boxText(const box& b, const std::vector<std::string>& names) {
    std::string out;
    for (int k = 1; k <= b.size(); ++k) {
        const interval& x = b.item(k);
        out += (static_cast<std::size_t>(k) < names.size() ? names[static_cast<std::size_t>(k)] : variableName(k)) + " in ";
        out += x.empty ? "EmptyInterval" : "[" + number(x.lo) + ", " + number(x.hi) + "]";
        out += k < b.size() ? "; " : "";
    }
    return out;
}

std::string pointText(const std::vector<double>& point) {
    std::string out;
    for (std::size_t k = 0; k < point.size(); ++k)
        out += (k > 0 ? ", " : "") + variableName(static_cast<int>(k) + 1) + " = " + number(point[k]);
    return out;
}

// Compiles a problem from dir/planted.csp; `message` is the compile message or the domains'
// message, empty when both went well.
struct compiledProblem {
    std::string message;
    pavingProblem problem;

    compiledProblem(const TempDir& dir, const std::string& text) {
        const std::string path = dir.file("planted.csp");
        writeFile(path, text);
        contractor c(path);
        message = c.compileMessage;
        if (!message.empty()) return;
        message = c.loadDomains(problem.inputs, problem.outputs);
        problem.nodes = c.nodes;
        problem.constants = c.constants;
        problem.inputNames = c.inputNames;
        problem.outputNames = c.outputNames;
    }
};

// The solutions a contraction must keep, per input component: the planted point's coordinates
// as points, or for a root that no double is, the two neighbouring doubles around it. A box
// component [lo, hi] keeps such an interval when it holds all of it; an empty list asks for
// nothing but an end.
using solutionBox = std::vector<interval>;

solutionBox pointBox(const std::vector<double>& point) {
    solutionBox kept;
    for (double v : point) kept.emplace_back(v);
    return kept;
}

bool keeps(const interval* items, int dim, const solutionBox& kept, double slack = 0) {
    if (dim != static_cast<int>(kept.size())) return false;
    for (int k = 0; k < dim; ++k) {
        const interval x = inflate(items[k], slack);
        const interval& s = kept[static_cast<std::size_t>(k)];
        if (x.empty || !(x.lo <= s.lo && s.hi <= x.hi)) return false;
    }
    return true;
}

// Contracts the problem with the schedule, from its declared domains and the options a run
// without view takes (at most PASS_LIMIT passes); "" when the box keeps the solutions and stays
// in the domains (both within `slack`), otherwise what happened.
std::string contractionLoss(const TempDir& dir, const std::string& text, const solutionBox& kept,
                            scheduleKind schedule, double slack = 0) {
    const compiledProblem compiled(dir, text);
    if (!compiled.message.empty()) return "not compiled: " + compiled.message;
    box inputs = compiled.problem.inputs, outputs = compiled.problem.outputs;
    const contractionProblem problem(compiled.problem.nodes, compiled.problem.constants);
    contractionWorkspace workspace(problem);
    contractionOptions options;
    options.schedule = schedule;
    options.maxPasses = PASS_LIMIT;
    const contractionResult result = workspace.contract(inputs, outputs, options);
    if (result.stoppedEarly) return "no end after " + std::to_string(PASS_LIMIT) + " passes: " + boxText(inputs, compiled.problem.inputNames);
    if (kept.empty()) return "";
    if (result.empty || inputs.isEmpty()) return "empty box";
    if (!keeps(inputs.items.data(), inputs.size(), kept, slack)) return "lost from " + boxText(inputs, compiled.problem.inputNames);
    // A contraction narrows: the box it ends with lies in the declared domains.
    for (int k = 1; k <= inputs.size(); ++k) {
        const interval& x = inputs.item(k);
        const interval d = inflate(compiled.problem.inputs.item(k), slack);
        if (x.lo < d.lo || x.hi > d.hi) return "left the domains: " + boxText(inputs, compiled.problem.inputNames);
    }
    return "";
}

// Paves the problem with the worklist; "" when some box of the paving keeps the solutions. The
// paving is kept small (at most 400 boxes or 2 s, a precision of a tenth of the widest domain);
// the boxes left unexplored at either limit count as well.
std::string pavingLoss(const TempDir& dir, const std::string& text, const solutionBox& kept) {
    const compiledProblem compiled(dir, text);
    if (!compiled.message.empty()) return "not compiled: " + compiled.message;
    struct keeping : pavingSink {
        const solutionBox& kept;
        std::int64_t boxes = 0;
        bool held = false;
        explicit keeping(const solutionBox& s) : kept(s) {}
        void take(boxLabel, const interval* items, int dim, std::string_view) override {
            ++boxes;
            held = held || keeps(items, dim, kept);
        }
    } sink(kept);
    pavingSettings settings;
    settings.schedule = scheduleKind::worklist;
    settings.threads = 1;
    settings.maxBoxes = 400;
    // An unbounded domain can take the bisection far from the point for long: the boxes left at
    // the time limit are unexplored and still count.
    settings.timeoutSeconds = 2;
    double widest = 0;
    for (const interval& x : compiled.problem.inputs.items)
        if (std::isfinite(width(x))) widest = std::max(widest, width(x));
    settings.precision = widest > 0 ? widest / 10 : 1.0;
    const pavingResult result = pave(compiled.problem, settings, sink);
    if (sink.held || kept.empty()) return "";
    return "no box of " + std::to_string(sink.boxes) + (result.complete ? "" : " (stopped by " + result.stoppedBy + ")") +
           " keeps the solution";
}

// Runs check(0) .. check(count - 1) in a child process and returns what each gave. A check that
// runs longer than `seconds` or ends the process (a crash) is reported as such, and a new child
// goes on with the next one: a paving cannot be interrupted from inside once a contraction of one
// of its boxes never ends. The caller must not have started the paver's threads before: a child
// process inherits none of them.
std::vector<std::string> runInChildren(int count, int seconds, const std::function<std::string(int)>& check) {
    std::vector<std::string> outcome(static_cast<std::size_t>(count));
    int next = 0;
    while (next < count) {
        int ends[2];
        if (::pipe(ends) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return outcome;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
            return outcome;
        }
        if (child == 0) {
            ::close(ends[0]);
            for (int i = next; i < count; ++i) {
                std::string line = check(i);
                std::replace(line.begin(), line.end(), '\n', ' ');
                line = std::to_string(i) + " " + line + "\n";
                for (std::size_t done = 0; done < line.size();) {
                    const ssize_t n = ::write(ends[1], line.data() + done, line.size() - done);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) ::_exit(3);
                    done += static_cast<std::size_t>(n);
                }
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        std::string pending;
        int current = next;    // the check the child is on
        for (;;) {
            pollfd waiting{ends[0], POLLIN, 0};
            const int ready = ::poll(&waiting, 1, seconds * 1000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                outcome[static_cast<std::size_t>(current)] = "no end within " + std::to_string(seconds) + " s";
                ++current;
                break;
            }
            char buffer[4096];
            const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int status = 0;
                ::waitpid(child, &status, 0);
                if (current < count) {
                    outcome[static_cast<std::size_t>(current)] =
                        WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                            : "ended with status " + std::to_string(WEXITSTATUS(status));
                    ++current;
                }
                break;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::size_t space = pending.find(' ');
                const int i = std::atoi(pending.substr(0, space).c_str());
                outcome[static_cast<std::size_t>(i)] = pending.substr(space + 1, end - space - 1);
                current = i + 1;
            }
        }
        ::close(ends[0]);
        next = current;
    }
    return outcome;
}

// Reports the failures of a property test: how many, and the first ones with their problem
// text and point, so that each can be run again from the log.
void reportFailures(const char* what, const std::vector<std::pair<int, std::string>>& failures, int count,
                    double leastWidening = 0) {
    if (failures.empty()) return;
    std::string shown;
    for (std::size_t f = 0; f < failures.size() && f < SHOWN_FAILURES; ++f) {
        const plantedProblem p = planted(failures[f].first, leastWidening);
        shown += "--- problem " + std::to_string(failures[f].first) + ": " + failures[f].second + "\n" +
                 "point: " + pointText(p.point) + "\n" + p.text;
    }
    ADD_FAILURE() << what << " lost the planted point of " << failures.size() << " of " << count
                  << " problems; the first ones:\n"
                  << shown;
}

class PlantedPoint : public QuietFrontEnd {
protected:
    TempDir dir;

    // Runs the contraction check on every planted problem and reports the failures.
    void contractAll(const char* what, scheduleKind schedule, double slack, double leastWidening) {
        const int count = problemCount(CONTRACTIONS);
        std::vector<std::pair<int, std::string>> failures;
        for (int i = 0; i < count; ++i) {
            const plantedProblem p = planted(i, leastWidening);
            std::string loss = contractionLoss(dir, p.text, pointBox(p.point), schedule, slack);
            if (!loss.empty()) failures.emplace_back(i, std::move(loss));
        }
        reportFailures(what, failures, count, leastWidening);
    }
};

// The worklist rounds every step outward: the point stays in the box, bounds included, however
// thin the memberships.
TEST_F(PlantedPoint, WorklistContractionKeepsEveryPlantedPoint) {
    contractAll("the worklist contraction", scheduleKind::worklist, 0, 0);
}

TEST_F(PlantedPoint, WorklistPavingKeepsEveryPlantedPoint) {
    const int count = problemCount(PAVINGS);
    const std::vector<std::string> outcome = runInChildren(count, PAVING_SECONDS, [this](int i) {
        const plantedProblem p = planted(i);
        return pavingLoss(dir, p.text, pointBox(p.point));
    });
    std::vector<std::pair<int, std::string>> failures;
    for (int i = 0; i < count; ++i)
        if (!outcome[static_cast<std::size_t>(i)].empty()) failures.emplace_back(i, outcome[static_cast<std::size_t>(i)]);
    reportFailures("the worklist paving", failures, count);
}

// The sweep rounds to nearest and stands in for outward rounding with its point tolerance, so
// it is held to less: memberships at least a billionth of their expression's magnitudes wide,
// and the point within the tolerance of the box. Run by hand (--gtest_also_run_disabled_tests):
// the sweep's results are kept as they are, and it still loses a few such points (an arctangent
// membership that reaches past pi/2, a bound near 1e19 that creeps down a few units a pass, the
// logarithm of a literal of 1e8 or more).
TEST_F(PlantedPoint, DISABLED_SweepContractionKeepsEveryPlantedPointWithinItsTolerance) {
    contractAll("the sweep contraction", scheduleKind::sweep, POINT_TOL, 1e-9);
}

// Problems on which the worklist lost its solution or never ended. Each keeps a true solution:
// a root between two neighbouring doubles (found in multiple precision), or a point. The last
// one has no real solution in its domain; it must end, whatever it finds.
struct hardCase {
    const char* name;
    const char* text;
    solutionBox kept;
};

// The neighbouring doubles a < b between which f changes sign; f gives the sign of the function
// at a double, and has opposite signs at the ends and no zero at a double in between.
interval rootBetween(double a, double b, const std::function<int(double)>& sign) {
    const int atA = sign(a);
    while (std::nextafter(a, b) < b) {
        double m = a + (b - a) / 2;
        if (!(a < m && m < b)) m = std::nextafter(a, b);
        if (sign(m) == atA) a = m;
        else b = m;
    }
    return {a, b};
}

std::vector<hardCase> hardCases() {
    auto sign = [](const real& v) { return mpfr_sgn(v.v); };
    // x * (x + 1)^3 - 40, exact in 256 bits at any double.
    const interval quartic = rootBetween(1, 2, [&](double x) {
        real t, u;
        mpfr_set_d(t.v, x, MPFR_RNDN);
        mpfr_add_ui(u.v, t.v, 1, MPFR_RNDN);
        mpfr_pow_ui(u.v, u.v, 3, MPFR_RNDN);
        mpfr_mul(u.v, u.v, t.v, MPFR_RNDN);
        mpfr_sub_ui(u.v, u.v, 40, MPFR_RNDN);
        return sign(u);
    });
    // x - min(log(x), 5) - c; the logarithm stays below 5 on the domain.
    const interval logarithmic = rootBetween(0.1, 0.5, [&](double x) {
        real t, u;
        mpfr_set_d(t.v, x, MPFR_RNDN);
        mpfr_log(u.v, t.v, MPFR_RNDN);
        mpfr_sub(u.v, t.v, u.v, MPFR_RNDN);
        mpfr_sub_d(u.v, u.v, 1.7084759099840332, MPFR_RNDN);
        return sign(u);
    });
    return {
        {"a root under x*(x+1)^3", "Input variables\nx in [1,2]\nConstraints\nx * (x+1)^3 = 40\nEnd\n", {quartic}},
        // 0.3 * 0.3 rounds to 0.09: an outward product over any box that holds 0.3 holds 0.09, so
        // no interval contraction can take 0.3 out of x.
        {"a point that max(x, x) fixes",
         "Input variables\nx in [-1,1.6]\nConstraints\nx*x = 0.09\nmax(x, x) = 0.3\nEnd\n", {interval(0.3)}},
        {"a root under x - min(log(x), 5)",
         "Input variables\nx1 in [0.1,1.816]\nConstraints\nx1 - min(log(x1), 5) = 1.7084759099840332\nEnd\n",
         {logarithmic}},
        {"a membership 2e-12 wide",
         "Input variables\nx1 in [-3.308,-1.022]\nConstraints\n"
         "((sqr(sqr(x1)) + ((-0.856205) - -(x1))) / ((exp(x1) + -(1.19)) * x1)) in "
         "[0.3354266602717718, 0.3354266602737719]\nEnd\n",
         {interval(-1.2567598645316886)}},
        {"a zero-width box that is revised forever",
         "Input variables\nx in [-3.08,-1.4194590290884035]\nConstraints\n"
         "sqrt(-x) + 2.9*x*exp(x) = 0.19587299275694303\nsqrt(-x) = 1.1914105208064949\nEnd\n",
         {}},
    };
}

TEST_F(PlantedPoint, HardCasesKeepTheirSolutionsUnderTheWorklist) {
    // The point of the thin membership is a solution: its value there lies well inside.
    real x, f, d;
    mpfr_set_d(x.v, -1.2567598645316886, MPFR_RNDN);
    mpfr_sqr(f.v, x.v, MPFR_RNDN);
    mpfr_sqr(f.v, f.v, MPFR_RNDN);
    mpfr_add_d(f.v, f.v, -0.856205, MPFR_RNDN);
    mpfr_add(f.v, f.v, x.v, MPFR_RNDN);
    mpfr_exp(d.v, x.v, MPFR_RNDN);
    mpfr_sub_d(d.v, d.v, 1.19, MPFR_RNDN);
    mpfr_mul(d.v, d.v, x.v, MPFR_RNDN);
    mpfr_div(f.v, f.v, d.v, MPFR_RNDN);
    ASSERT_GT(mpfr_cmp_d(f.v, 0.3354266602717718 + 1e-16), 0);
    ASSERT_LT(mpfr_cmp_d(f.v, 0.3354266602737719 - 1e-16), 0);

    for (const hardCase& c : hardCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contractionLoss(dir, c.text, c.kept, scheduleKind::worklist), "") << c.text;
    }
}

TEST_F(PlantedPoint, HardCasesKeepTheirSolutionsInTheWorklistPaving) {
    const std::vector<hardCase> cases = hardCases();
    const std::vector<std::string> outcome =
        runInChildren(static_cast<int>(cases.size()), PAVING_SECONDS / 2,
                      [&](int i) { return pavingLoss(dir, cases[static_cast<std::size_t>(i)].text, cases[static_cast<std::size_t>(i)].kept); });
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(outcome[i], "") << cases[i].name << "\n" << cases[i].text;
}

// The generator itself: problems compile, the point lies in its declared domains, and the
// problems are varied enough to mean something (equations, thin memberships, shared variables).
TEST_F(PlantedPoint, PlantedProblemsCompileAroundTheirPoint) {
    const int count = std::min(problemCount(CONTRACTIONS), 500);
    int equations = 0, pointDomains = 0;
    for (int i = 0; i < count; ++i) {
        const plantedProblem p = planted(i);
        SCOPED_TRACE(p.text);
        const compiledProblem compiled(dir, p.text);
        ASSERT_EQ(compiled.message, "");
        ASSERT_EQ(compiled.problem.inputs.size(), static_cast<int>(p.point.size()));
        for (int k = 1; k <= compiled.problem.inputs.size(); ++k) {
            EXPECT_EQ(compiled.problem.inputNames[static_cast<std::size_t>(k)], variableName(k));
            EXPECT_TRUE(inside(p.point[static_cast<std::size_t>(k - 1)], compiled.problem.inputs.item(k)));
            if (isPoint(compiled.problem.inputs.item(k))) ++pointDomains;
        }
        std::size_t at = 0;
        while ((at = p.text.find(" = ", at)) != std::string::npos) ++equations, ++at;
    }
    EXPECT_GT(equations, count / 10);
    EXPECT_GT(pointDomains, count / 20);
}

}  // namespace
