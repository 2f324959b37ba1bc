// Interval Newton: one case per outcome, random square systems around planted roots (exact, or
// enclosed in multiple precision) that no step may cut and that every proven box must hold alone,
// and a small branch and prune that counts the proven solutions of known systems.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "compile/contractor.h"
#include "compile/quiet_frontend.h"
#include "engine/newton.h"
#include "engine/nodeeval.h"
#include "engine/schedule.h"
#include "support/file_testing.h"
#include "support/sanitizer_testing.h"

using namespace quarvane;
using quarvane_testing::SANITIZED;

namespace {

// A problem text compiled: the DAG, its constants and the declared domains.
struct compiled {
    std::string message;
    dag nodes;
    box constants, inputs, outputs;
};

compiled compile(const std::string& text) {
    compiled c;
    TempDir dir;
    const std::string path = dir.file("newton.csp");
    writeFile(path, text);
    contractor k(path);
    c.message = k.compileMessage;
    if (!c.message.empty()) return c;
    c.message = k.loadDomains(c.inputs, c.outputs);
    c.nodes = k.nodes;
    c.constants = k.constants;
    return c;
}

std::string number(double v) {
    char out[40];
    std::snprintf(out, sizeof out, "%.17g", v);
    return out;
}
// A literal of the language, which has no signed numbers.
std::string literal(double v) { return std::signbit(v) ? "(-" + number(-v) + ")" : number(v); }

bool holds(const interval& x, const interval& part) { return !x.empty && x.lo <= part.lo && part.hi <= x.hi; }
bool holdsAll(const box& b, const std::vector<interval>& point) {
    for (int k = 1; k <= b.size(); ++k)
        if (!holds(b.item(k), point[static_cast<std::size_t>(k - 1)])) return false;
    return true;
}
bool overlap(const box& a, const box& b) {
    for (int k = 1; k <= a.size(); ++k)
        if (a.item(k).hi < b.item(k).lo || b.item(k).hi < a.item(k).lo) return false;
    return true;
}

class NewtonTest : public QuietFrontEnd {};

// ---------------------------------------------------------------------------------------------
// One case per outcome.

struct outcomeCase {
    const char* name;
    const char* constraints;
    std::vector<interval> start;        // the box Newton runs on (two variables x, y)
    std::vector<int> bisected;          // empty: both
    const char* whyNot;                 // a word the reason holds, or "" when applicable
    newtonOutcome outcome;
    bool declined;
    std::vector<double> root;           // a root the result must hold (when not empty)
};

TEST_F(NewtonTest, EachOutcomeOnItsCase) {
    const double r = std::sqrt(0.5);
    const std::vector<outcomeCase> cases = {
        {"circle and diagonal", "x^2 + y^2 = 1\nx - y = 0\n", {{0.6, 0.8}, {0.6, 0.8}}, {}, "",
         newtonOutcome::proven, false, {r, r}},
        {"shifted line misses the box", "x^2 + y^2 = 1\nx - y = 0.1\n", {{0.6, 0.75}, {0.6, 0.75}}, {}, "",
         newtonOutcome::empty, false, {}},
        {"transcendental", "exp(x) = 2\nsin(y) + y*x = 0.5\n", {{0.5, 0.9}, {0.1, 0.5}}, {}, "",
         newtonOutcome::proven, false, {}},
        {"one equation, two variables", "x^2 + y^2 = 1\n", {{0.6, 0.8}, {0.6, 0.8}}, {}, "as many", newtonOutcome::unchanged,
         true, {}},
        {"an equation variable not bisected", "x^2 + y^2 = 1\nx - y = 0\n", {{0.6, 0.8}, {0.6, 0.8}}, {1}, "as many",
         newtonOutcome::unchanged, true, {}},
        {"abs with 0 inside", "abs(x) + y = 1\nx - y = 0\n", {{-0.5, 1}, {0, 1}}, {}, "", newtonOutcome::unchanged, true,
         {0.5, 0.5}},
        {"abs away from 0", "abs(x) + y = 1\nx - y = 0\n", {{0.25, 1}, {0, 1}}, {}, "", newtonOutcome::proven, false,
         {0.5, 0.5}},
        {"max with overlapping operands", "max(x, y) = 1\nx + y = 1.5\n", {{0.4, 1.1}, {0.4, 1.1}}, {}, "",
         newtonOutcome::unchanged, true, {1, 0.5}},
        {"an inequality that fails", "x^2 + y^2 = 1\nx - y = 0\nx + y in [0, 1.4]\n", {{0.6, 0.8}, {0.6, 0.8}}, {}, "",
         newtonOutcome::undecided, false, {r, r}},
        {"an inequality that holds", "x^2 + y^2 = 1\nx - y = 0\nx + y in [0, 1.5]\n", {{0.6, 0.8}, {0.6, 0.8}}, {}, "",
         newtonOutcome::proven, false, {r, r}},
        {"a square root at 0", "sqrt(x) + y = 1\nx - y = 0\n", {{0, 1}, {0, 1}}, {}, "", newtonOutcome::unchanged, true,
         {}},
    };
    for (const outcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const compiled p = compile(std::string("Input variables\nx in [-2,2]\ny in [-2,2]\nOutput variables\nConstraints\n") +
                                   c.constraints + "End\n");
        ASSERT_EQ(p.message, "");
        const newtonProblem problem(p.nodes, p.constants, {}, p.inputs, p.outputs, c.bisected);
        EXPECT_EQ(problem.applicable(), std::string(c.whyNot).empty()) << problem.whyNot();
        EXPECT_NE(problem.whyNot().find(c.whyNot), std::string::npos) << problem.whyNot();
        newtonWorkspace workspace(problem);
        box b(2);
        b.items = c.start;
        const newtonResult result = workspace.contract(b);
        EXPECT_EQ(newtonOutcomeName(result.outcome), std::string(newtonOutcomeName(c.outcome)));
        EXPECT_EQ(result.declined, c.declined);
        if (result.outcome == newtonOutcome::empty) {
            EXPECT_TRUE(b.isEmpty());
        }
        if (result.outcome == newtonOutcome::unchanged) {
            EXPECT_EQ(b.items[0].lo, c.start[0].lo);
        }
        for (std::size_t k = 0; k < c.root.size(); ++k)
            EXPECT_TRUE(holds(b.items[k], interval(c.root[k]))) << "component " << k;
        // A proven box has been narrowed as far as Newton goes: a few units wide.
        if (result.unique()) {
            for (const interval& x : b.items) EXPECT_LT(x.hi - x.lo, 1e-12) << x.lo << " " << x.hi;
        }
    }
}

// Dense matrices of n^2 entries: a system beyond the limit is declined with its reason, one at the
// limit is taken.
TEST_F(NewtonTest, SystemsBeyondTheDenseLimitAreNotTaken) {
    for (const int n : {NEWTON_MAX_VARIABLES, NEWTON_MAX_VARIABLES + 1}) {
        std::string text = "Input variables\n";
        for (int k = 1; k <= n; ++k) text.append("x").append(std::to_string(k)).append(" in [0,2]\n");
        text += "Output variables\nConstraints\n";
        for (int k = 1; k <= n; ++k) text.append("x").append(std::to_string(k)).append("^2 = 1\n");
        const compiled p = compile(text + "End\n");
        ASSERT_EQ(p.message, "");
        const newtonProblem problem(p.nodes, p.constants, {}, p.inputs, p.outputs);
        EXPECT_EQ(problem.applicable(), n <= NEWTON_MAX_VARIABLES) << problem.whyNot();
        if (!problem.applicable()) {
            EXPECT_NE(problem.whyNot().find("sparse"), std::string::npos);
        }
    }
}

TEST_F(NewtonTest, JacobianHoldsTheDerivativesAndSharedNodesOnce) {
    // u = x*y is read by both equations; d/dx of sin(u) + u^2 is (cos(u) + 2u) y.
    const compiled p = compile("Input variables\nx in [-2,2]\ny in [-2,2]\nOutput variables\nConstraints\n"
                               "sin(x*y) + (x*y)^2 = 0.3\nexp(x*y) - y = 0\nEnd\n");
    ASSERT_EQ(p.message, "");
    const newtonProblem problem(p.nodes, p.constants, {}, p.inputs, p.outputs);
    ASSERT_TRUE(problem.applicable()) << problem.whyNot();
    newtonWorkspace workspace(problem);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-1.5, 1.5);
    for (int t = 0; t < 200; ++t) {
        const double x = coordinate(random), y = coordinate(random);
        box b(2);
        b.items = {interval(x - 0.01, x + 0.01), interval(y - 0.01, y + 0.01)};
        ASSERT_TRUE(workspace.differentiate(b));
        const std::vector<interval>& j = workspace.jacobian();
        const double u = x * y;
        const double d1 = std::cos(u) + 2 * u, d2 = std::exp(u);
        const double expected[4] = {d1 * y, d1 * x, d2 * y, d2 * x - 1};
        // The compiler may order the equations its own way and write each as c - f or f - c:
        // each row holds one equation's derivatives or their negations, the rows different ones.
        const auto rowHolds = [&](int row, int eq, double sign) {
            const std::size_t e = 2 * static_cast<std::size_t>(row), d = 2 * static_cast<std::size_t>(eq);
            return holds(j[e], interval(sign * expected[d])) && holds(j[e + 1], interval(sign * expected[d + 1]));
        };
        const auto rowIs = [&](int row, int eq) { return rowHolds(row, eq, 1.0) || rowHolds(row, eq, -1.0); };
        EXPECT_TRUE((rowIs(0, 0) && rowIs(1, 1)) || (rowIs(0, 1) && rowIs(1, 0))) << "at " << x << ", " << y;
    }
}

// F(b) - F(a) = J(xi) (b - a) for some xi between a and b: the interval Jacobian over a box holding
// both points must meet the difference, for equations that use every differentiable function.
// On sampled boxes of [-2, 2]^3 where the Jacobian is taken, f(c) - f(a) lies in J (c - a) for
// two points a, c of the box. The problem has three equations in x, y and z. Returns how many
// boxes were tested.
int meanValueChecks(const std::string& constraints) {
    const compiled p = compile("Input variables\nx in [-2,2]\ny in [-2,2]\nz in [-2,2]\nOutput variables\nConstraints\n" +
                               constraints + "End\n");
    EXPECT_EQ(p.message, "");
    if (!p.message.empty()) return 0;
    const newtonProblem problem(p.nodes, p.constants, {}, p.inputs, p.outputs);
    EXPECT_TRUE(problem.applicable()) << problem.whyNot();
    if (!problem.applicable()) return 0;
    newtonWorkspace workspace(problem);
    // The rows of the Jacobian are the equations' output leaves in the DAG's order.
    std::vector<int> rows;
    for (std::size_t k = 0; k < p.nodes.size(); ++k)
        if (p.nodes[k].code == 'o') rows.push_back(static_cast<int>(k));
    EXPECT_EQ(rows.size(), 3u);
    if (rows.size() != 3u) return 0;
    const auto valuesAt = [&](const std::vector<double>& point) {
        box inputs(3), outputs = p.outputs;
        for (int k = 0; k < 3; ++k) inputs.items[static_cast<std::size_t>(k)] = interval(point[static_cast<std::size_t>(k)]);
        std::vector<interval> values(p.nodes.size());
        sweepData data{p.nodes, p.constants, inputs, values, outputs};
        for (int k = 0; k < static_cast<int>(p.nodes.size()); ++k) evaluateNodeOutward(data, k);
        std::vector<interval> f;
        for (int r : rows) f.push_back(values[static_cast<std::size_t>(r)]);
        return f;
    };
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> centre(-1.9, 1.9), half(0.01, 0.1), unit(0.0, 1.0);
    int tested = 0;
    for (int t = 0; t < 2000; ++t) {
        box b(3);
        std::vector<double> a(3), c(3);
        for (std::size_t k = 0; k < 3; ++k) {
            const double m = centre(random), h = half(random);
            b.items[k] = interval(m - h, m + h);
            a[k] = m - h + 2 * h * unit(random);
            c[k] = m - h + 2 * h * unit(random);
        }
        if (!workspace.differentiate(b)) continue;
        ++tested;
        const std::vector<interval> fa = valuesAt(a), fc = valuesAt(c);
        const std::vector<interval>& j = workspace.jacobian();
        for (std::size_t i = 0; i < 3; ++i) {
            double lo = 0, hi = 0, slack = 1e-12;
            for (std::size_t k = 0; k < 3; ++k) {
                const interval& d = j[3 * i + k];
                const double step = c[k] - a[k];
                lo += std::min(d.lo * step, d.hi * step);
                hi += std::max(d.lo * step, d.hi * step);
                slack += 1e-12 * (std::fabs(d.lo) + std::fabs(d.hi)) * std::fabs(step);
            }
            const double differenceLo = fc[i].lo - fa[i].hi, differenceHi = fc[i].hi - fa[i].lo;
            EXPECT_TRUE(differenceHi >= lo - slack && differenceLo <= hi + slack)
                << "row " << i << ": difference [" << differenceLo << ", " << differenceHi << "], J (c - a) [" << lo
                << ", " << hi << "]";
        }
    }
    return tested;
}

TEST_F(NewtonTest, JacobianObeysTheMeanValueTheoremOnEveryFunction) {
    // Most boxes avoid every break and pole.
    EXPECT_GT(meanValueChecks("sin(x*y) + cos(z) * tan(x/4) + atan(y - z) + sinc(x + 2.5) = 0\n"
                              "exp(x/2) * ln(y^2 + 1) - sqrt(z^2 + 1) + x^3 + 1/(y^2 + 0.5) + (x + y)^2 = 0\n"
                              "abs(x - 0.3) + max(y, z) - min(x, z) + x/(y + 3) + ramp(y) + triangle(z/5) + "
                              "2*step(x) + sign(y) + heavy(z) + rect(abs(x) + 0.1) = 0\n"),
              300);
    EXPECT_GT(meanValueChecks("asin(x/3) + acos(y/3) * atan2(z + 3, x - 3) + sinh(x) - cosh(y) + tanh(z) = 0\n"
                              "asinh(x*y) + acosh(z^2 + 1.5) - atanh(x/3) + log10(y + 3) + cbrt(z) = 0\n"
                              "(x + 3)^1.5 + (y + 2.5)^z + x^(1/5) + (y + 3)^(-2) + 2^x = 0\n"),
              300);
}

// ---------------------------------------------------------------------------------------------
// Planted roots.

constexpr mpfr_prec_t BITS = 256;

// log(c) for every c in [lo, hi], cut to the part that is sure to be inside: rounded inward.
interval innerLogarithm(double lo, double hi) {
    mpfr_t v;
    mpfr_init2(v, BITS);
    mpfr_set_d(v, lo, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDU);
    const double a = mpfr_get_d(v, MPFR_RNDU);
    mpfr_set_d(v, hi, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDD);
    const double b = mpfr_get_d(v, MPFR_RNDD);
    mpfr_clear(v);
    return interval(a, b);
}

// A square system f = M u(x) = 0 with u_k(x) = g_k(x_k) h_k(x_{k+1}), each h_k positive and M
// nonsingular: the roots are exactly the points where every g_k(x_k) is 0, known per component.
struct plantedSystem {
    int n = 0;
    std::string text;
    std::vector<std::vector<interval>> rootsOf;   // per component: its roots, each as an interval
                                                  // every double of which must be kept
    std::vector<interval> planted;                // the root the test boxes are built around
};

plantedSystem plant(std::mt19937_64& random, int n) {
    plantedSystem s;
    s.n = n;
    std::uniform_int_distribution<int> sixteenths(-24, 24), kind(0, 4), positive(0, 2), small(-2, 2);
    const auto var = [](int k) { return "x" + std::to_string(k + 1); };
    std::vector<std::string> u(static_cast<std::size_t>(n));
    s.rootsOf.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double r = sixteenths(random) / 16.0;
        const std::string t = "(" + var(k) + " - " + literal(r) + ")";
        std::string g;
        std::vector<interval>& roots = s.rootsOf[static_cast<std::size_t>(k)];
        switch (kind(random)) {
        case 0: g = t; roots = {interval(r)}; break;
        case 1: g = "sin" + t; roots = {interval(r)}; break;
        case 2: g = "atan(" + t + " * 3)"; roots = {interval(r)}; break;
        case 3: {
            const double shift = (sixteenths(random) % 12 + 13) / 16.0 * (small(random) < 0 ? -1 : 1);
            g = t + " * (" + t + " + " + literal(shift) + ")";
            roots = {interval(r), interval(r - shift)};
            break;
        }
        default: {
            // exp(x) = c, c the double nearest exp(r): the root is log(c') for the decimal c'
            // written, somewhere between c's neighbours, which the engine holds it in.
            const double c = std::exp(r);
            g = "(exp(" + var(k) + ") - " + number(c) + ")";
            roots = {c == 1.0 ? interval(0.0) : innerLogarithm(std::nextafter(c, 0.0), std::nextafter(c, 1e300))};
            break;
        }
        }
        const std::string next = var((k + 1) % n);
        std::string h;
        switch (positive(random)) {
        case 0: h = "1"; break;
        case 1: h = "(2 + cos(" + next + "))"; break;
        default: h = "(1 + " + next + "^2)"; break;
        }
        u[static_cast<std::size_t>(k)] = g + " * " + h;
        s.planted.push_back(roots.front());
    }
    // A diagonally dominant integer mix.
    s.text = "Input variables\n";
    for (int k = 0; k < n; ++k) s.text += var(k) + " in [-4,4]\n";
    s.text += "Output variables\nConstraints\n";
    for (int i = 0; i < n; ++i) {
        std::string row;
        for (int k = 0; k < n; ++k) {
            const int m = i == k ? 3 * n : small(random);
            if (m == 0) continue;
            row += (row.empty() ? "" : " + ") + std::to_string(m) + " * " + u[static_cast<std::size_t>(k)];
        }
        s.text += row + " = 0\n";
    }
    s.text += "End\n";
    return s;
}

// How many of the system's roots lie inside b (each root counted when all of it is inside).
int rootsInside(const plantedSystem& s, const box& b) {
    int count = 0;
    std::vector<std::size_t> choice(static_cast<std::size_t>(s.n), 0);
    for (;;) {
        std::vector<interval> root;
        for (int k = 0; k < s.n; ++k)
            root.push_back(s.rootsOf[static_cast<std::size_t>(k)][choice[static_cast<std::size_t>(k)]]);
        if (holdsAll(b, root)) ++count;
        int k = 0;
        while (k < s.n && ++choice[static_cast<std::size_t>(k)] == s.rootsOf[static_cast<std::size_t>(k)].size())
            choice[static_cast<std::size_t>(k++)] = 0;
        if (k == s.n) return count;
    }
}

TEST_F(NewtonTest, PlantedRootsAreNeverCutAndEachProvenBoxHoldsOne) {
    std::mt19937_64 random(20270102);
    std::uniform_int_distribution<int> size(2, 4), exponent(0, 7);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const int systems = SANITIZED ? 40 : 200;
    int proven = 0, certified = 0, smallBoxes = 0, tries = 0;
    for (int sys = 0; sys < systems; ++sys) {
        const plantedSystem s = plant(random, size(random));
        SCOPED_TRACE(s.text);
        const compiled p = compile(s.text);
        ASSERT_EQ(p.message, "");
        const newtonProblem problem(p.nodes, p.constants, {}, p.inputs, p.outputs);
        ASSERT_TRUE(problem.applicable()) << problem.whyNot();
        newtonWorkspace workspace(problem);
        for (int t = 0; t < 10; ++t) {
            // A box holding the planted root, of width 10^-e (up to 1, so that it may hold a
            // second root), the planted one anywhere inside it.
            const double w = std::pow(10.0, -exponent(random));
            box b(s.n);
            for (int k = 0; k < s.n; ++k) {
                const interval& r = s.planted[static_cast<std::size_t>(k)];
                const double lo = r.lo - w * share(random);
                b.items[static_cast<std::size_t>(k)] = interval(lo, std::max(lo + w, r.hi));
            }
            ++tries;
            const box start = b;
            const newtonResult result = workspace.contract(b);
            ASSERT_NE(result.outcome, newtonOutcome::empty);
            ASSERT_TRUE(holdsAll(b, s.planted));
            if (result.unique()) {
                ++proven;
                EXPECT_EQ(rootsInside(s, b), 1);
            }
            // Around a small box, certification finds a proven box with one root.
            if (w <= 1e-4) {
                ++smallBoxes;
                const std::optional<box> c = workspace.certify(start);
                if (c) {
                    ++certified;
                    EXPECT_EQ(rootsInside(s, *c), 1);
                }
            }
        }
    }
    std::printf("%d boxes, %d proven; %d small boxes, %d certified\n", tries, proven, smallBoxes, certified);
    // The properties above must not hold vacuously: most boxes are proven.
    EXPECT_GT(proven, tries / 2);
    EXPECT_GT(certified, smallBoxes * 9 / 10);
}

// ---------------------------------------------------------------------------------------------
// Branch and prune: HC4 on the worklist, then Newton, then bisection; certification once a box is
// below the precision. Counts the proven solutions.

struct searchCount {
    std::vector<box> proven;
    int undecided = 0;
    std::int64_t bisections = 0;
};

searchCount branchAndPrune(const compiled& p, double precision) {
    searchCount count;
    const contractionProblem hc4(p.nodes, p.constants);
    contractionWorkspace hc4Space(hc4);
    const newtonProblem problem(p.nodes, p.constants, {}, p.inputs, p.outputs);
    EXPECT_TRUE(problem.applicable()) << problem.whyNot();
    newtonWorkspace newton(problem);
    contractionOptions options;
    options.schedule = scheduleKind::worklist;
    // A certified box may reach beyond its search box, into a solution proven before: then it is
    // that solution. Boxes proven inside their search box are kept as they are.
    const auto keep = [&count](const box& b, bool certified) {
        if (certified)
            for (const box& q : count.proven)
                if (overlap(q, b)) return;
        count.proven.push_back(b);
    };
    std::vector<box> stack{p.inputs};
    while (!stack.empty() && count.bisections < 200000) {
        box b = std::move(stack.back());
        stack.pop_back();
        box outputs = p.outputs;
        const contractionResult r = hc4Space.contract(b, outputs, options);
        if (r.empty || b.isEmpty()) continue;
        const newtonResult n = newton.contract(b);
        if (n.outcome == newtonOutcome::empty) continue;
        if (n.unique()) {
            keep(b, false);
            continue;
        }
        int widest = 1;
        for (int k = 2; k <= b.size(); ++k)
            if (width(b.item(k)) > width(b.item(widest))) widest = k;
        if (width(b.item(widest)) < precision) {
            if (const std::optional<box> c = newton.certify(b)) keep(*c, true);
            else ++count.undecided;
            continue;
        }
        ++count.bisections;
        box upper = b;
        const double m = 0.5 * b.item(widest).lo + 0.5 * b.item(widest).hi;
        b.item(widest).hi = m;
        upper.item(widest).lo = m;
        stack.push_back(std::move(upper));
        stack.push_back(std::move(b));
    }
    return count;
}

std::string broydenTridiagonal(int n) {
    std::string text = "Input variables\n";
    for (int k = 1; k <= n; ++k) text += "x" + std::to_string(k) + " in [-100,100]\n";
    text += "Output variables\nConstraints\n";
    for (int k = 1; k <= n; ++k) {
        std::string e = "1";
        if (k > 1) e += " - x" + std::to_string(k - 1);
        e += " + (3 - 2 * x" + std::to_string(k) + ") * x" + std::to_string(k);
        if (k < n) e += " - 2 * x" + std::to_string(k + 1);
        text += e + " = 0\n";
    }
    return text + "End\n";
}

TEST_F(NewtonTest, BranchAndPruneProvesEachKnownSolutionOnce) {
    struct known {
        const char* name;
        std::string text;
        std::size_t solutions;
    };
    const std::vector<known> systems = {
        {"two circles", "Input variables\nx in [-3,3]\ny in [-3,3]\nOutput variables\nConstraints\n"
                        "x^2 + y^2 = 1\n(x - 1)^2 + y^2 = 1\nEnd\n", 2},
        {"BroydenTri-0010", broydenTridiagonal(10), 2},
        {"Caprasse", "Input variables\nx in [-10,10]\ny in [-10,10]\nz in [-10,10]\nt in [-10,10]\n"
                     "Output variables\nConstraints\n"
                     "-(2 * x) + 2 * t * x * y - z + y^2 * z = 0\n"
                     "2 + 4 * x^2 - 10 * t * y + 4 * t * x^2 * y - 10 * y^2 + 2 * t * y^3 + 4 * x * z - x^3 * z + "
                     "4 * x * y^2 * z = 0\n"
                     "-x + t^2 * x - 2 * z + 2 * t * y * z = 0\n"
                     "2 - 10 * t^2 - 10 * t * y + 2 * t^3 * y + 4 * x * z + 4 * t^2 * x * z + 4 * z^2 + "
                     "4 * t * y * z^2 - x * z^3 = 0\nEnd\n",
         18},
    };
    for (const known& k : systems) {
        SCOPED_TRACE(k.name);
        const compiled p = compile(k.text);
        ASSERT_EQ(p.message, "");
        const searchCount c = branchAndPrune(p, 1e-6);
        EXPECT_EQ(c.proven.size(), k.solutions) << c.undecided << " undecided, " << c.bisections << " bisections";
        for (std::size_t a = 0; a < c.proven.size(); ++a)
            for (std::size_t b = a + 1; b < c.proven.size(); ++b) EXPECT_FALSE(overlap(c.proven[a], c.proven[b]));
        std::printf("%s: %zu proven, %d undecided, %lld bisections\n", k.name, c.proven.size(), c.undecided,
                    static_cast<long long>(c.bisections));
    }
}

}  // namespace
