// Tests of node evaluation, node projection and the sweeps over small hand-made DAGs.
#include "engine/nodeeval.h"
#include "engine/schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interval/elementary.h"
#include "interval/projections.h"
#include "support/interval_testing.h"

using namespace quarvane;
using quarvane_testing::makeBox;

namespace {

const double INF = INTERVAL_INF;
const interval WHOLE(-INF, INF);

// A DAG with its constants, boxes and node values, ready to be swept.
struct Problem {
    dag nodes;
    box constants;
    box inputs;
    box outputs;
    std::vector<interval> values;

    sweepData data() { return sweepData{nodes, constants, inputs, values, outputs}; }
    void freshValues() { values.assign(nodes.size(), WHOLE); }
    void evaluate(int node) {
        sweepData d = data();
        evaluateNode(d, node);
    }
    void project(int node, int direction) {
        sweepData d = data();
        projectNode(d, node, direction);
    }
};

// The function of a unary node code at one point; NaN where it is undefined or where the
// function jumps (the value there is not a single number).
double unaryReference(char code, double x, int exponent) {
    const double nan = std::nan("");
    switch (code) {
    case '_': return -x;
    case 'S': return std::sin(x);
    case 'C': return std::cos(x);
    case 'T': return std::tan(x);
    case 'A': return std::atan(x);
    case 'E': return std::exp(x);
    case 'L': return x > 0 ? std::log(x) : nan;
    case 'R': return x >= 0 ? std::sqrt(x) : nan;
    case '2': return x * x;
    case 'B': return std::fabs(x);
    case '^': return std::pow(x, exponent);
    case 's': return x == 0 ? 1.0 : std::sin(x) / x;
    case 'h': return x >= 0 ? 1.0 : 0.0;
    case 'u': return x > 0 ? 1.0 : x < 0 ? 0.0 : nan;
    case 'g': return x > 0 ? 1.0 : x < 0 ? -1.0 : nan;
    case 'r': return x > 0 ? x : 0.0;
    // The rectangle takes its argument as non-negative.
    case 'd': return x < 0 || x == 0.5 ? nan : x < 0.5 ? 1.0 : 0.0;
    case 'w': return std::fabs(x) <= 0.5 ? 1 - 2 * std::fabs(x) : 0.0;
    default: return nan;
    }
}

double binaryReference(char code, double a, double b) {
    switch (code) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return b == 0 ? std::nan("") : a / b;
    case 'M': return std::max(a, b);
    case 'm': return std::min(a, b);
    default: return std::nan("");
    }
}

struct UnaryCode {
    char code;
    int exponent;   // arg2 of a '^' node
};

const UnaryCode UNARY_CODES[] = {
    {'_', -1}, {'S', -1}, {'C', -1}, {'T', -1}, {'A', -1}, {'E', -1}, {'L', -1}, {'R', -1},
    {'2', -1}, {'B', -1}, {'^', 2},  {'^', 3},  {'^', 0},  {'s', -1}, {'h', -1}, {'u', -1},
    {'g', -1}, {'r', -1}, {'d', -1}, {'w', -1},
};
const char BINARY_CODES[] = {'+', '-', '*', '/', 'M', 'm'};

// Random intervals within [-4, 4], points included, drawn from a fixed seed.
class Sampler {
public:
    explicit Sampler(unsigned seed) : random(seed) {}
    double number(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    interval range() {
        const double a = number(-4, 4);
        if (number(0, 1) < 0.1) return interval(a);
        return interval(a, number(-4, 4));
    }
    double inside(const interval& x) { return x.lo == x.hi ? x.lo : number(x.lo, x.hi); }
    // Any kind of interval: empty, points (signed zeros too), finite, half-infinite, whole.
    interval wild() {
        const double bounds[] = {-INF, -3, -1, -0.0, 0.0, 1e-8, 0.5, 1, 2.5, INF};
        const int pick = static_cast<int>(number(0, 10));
        if (pick == 0) return interval();
        if (pick == 1) return interval(bounds[static_cast<int>(number(1, 9))]);
        if (pick == 2) return range();
        const double a = bounds[static_cast<int>(number(0, 9.999))];
        const double b = bounds[static_cast<int>(number(0, 9.999))];
        return interval(a, b);
    }

private:
    std::mt19937 random;
};

std::string name(char code) { return std::string("code ") + code; }

// Exact membership, to pick the points that really satisfy a relation.
bool inside(double v, const interval& x) { return !x.empty && x.lo <= v && v <= x.hi; }

// Leaf 0 is the input variable; node 1 applies the code to it.
Problem unaryProblem(const UnaryCode& c, const interval& x) {
    Problem p;
    p.nodes = {{'i', 1, -1}, {c.code, 0, c.exponent}};
    p.inputs = makeBox({x});
    p.freshValues();
    return p;
}

// Points x of the start domain with f(x) in y stay in the domain after a backward projection,
// and every f(x) stays in the value after evaluation and after a forward projection.
TEST(NodeEval, UnaryCodesKeepEverySampledSolution) {
    Sampler sampler(20261222);
    for (const UnaryCode& c : UNARY_CODES) {
        SCOPED_TRACE(name(c.code) + " exponent " + std::to_string(c.exponent));
        for (int round = 0; round < 300; ++round) {
            const interval x = sampler.range();
            const interval y = sampler.range();
            Problem evaluated = unaryProblem(c, x);
            evaluated.evaluate(0);
            evaluated.evaluate(1);
            Problem forward = unaryProblem(c, x);
            forward.values = {x, y};
            forward.project(1, +1);
            Problem backward = unaryProblem(c, x);
            backward.values = {x, y};
            backward.project(1, -1);
            backward.project(0, -1);
            for (int s = 0; s < 40; ++s) {
                const double point = sampler.inside(x);
                const double image = unaryReference(c.code, point, c.exponent);
                if (std::isnan(image) || std::isinf(image)) continue;
                ASSERT_TRUE(containsNear(image, evaluated.values[1]))
                    << "f(" << point << ") = " << image << " lost by evaluation";
                if (!inside(image, y)) continue;
                ASSERT_TRUE(containsNear(image, forward.values[1]))
                    << "f(" << point << ") = " << image << " lost forward";
                ASSERT_TRUE(containsNear(point, backward.inputs.item(1)))
                    << point << " lost backward, f = " << image;
            }
        }
    }
}

// Bit for bit, so that signed zeros count: each node must give exactly what the interval layer's
// projection of its code gives, through whichever form (fixed direction or not) the engine uses.
::testing::AssertionResult sameBits(const interval& a, const interval& b) {
    if (a.empty && b.empty) return ::testing::AssertionSuccess();
    if (a.empty == b.empty && std::memcmp(&a.lo, &b.lo, sizeof(double)) == 0 &&
        std::memcmp(&a.hi, &b.hi, sizeof(double)) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sameInterval(a, b, 0).message();
}

// What evaluateNode must give for a unary code: the interval function where there is one,
// otherwise the forward projection from the whole line.
interval evaluation(const UnaryCode& c, const interval& x) {
    switch (c.code) {
    case '_': return -x;
    case '2': return sqr(x);
    case 'R': return sqrt(x);
    case 'B': return abs(x);
    case 'E': return exp(x);
    case 'L': return log(x);
    case 'S': return sin(x);
    case 'C': return cos(x);
    case 'T': return tan(x);
    case '^': return pow(x, c.exponent);
    default: {
        interval y = WHOLE, operand = x;
        unaryProjection(c.code, y, operand, +1, c.exponent);
        return y;
    }
    }
}

// The engine hands each unary code to the interval layer's projection of that code, in the
// direction asked for, with the exponent taken from arg2; evaluation uses the function itself.
TEST(NodeEval, UnaryCodesReachTheirProjection) {
    Sampler sampler(7);
    const UnaryCode codes[] = {{'_', -1}, {'S', -1}, {'C', -1}, {'T', -1}, {'A', -1}, {'E', -1},
                               {'L', -1}, {'R', -1}, {'2', -1}, {'B', -1}, {'^', 0},  {'^', 1},
                               {'^', 2},  {'^', 3},  {'^', 4},  {'^', 5},  {'^', -2},
                               {'s', -1}, {'h', -1}, {'u', -1}, {'g', -1}, {'r', -1}, {'d', -1},
                               {'w', -1}, {'c', -1}, {'f', -1}, {'p', -1}, {'t', -1}};
    for (const UnaryCode& c : codes) {
        SCOPED_TRACE(name(c.code));
        for (int round = 0; round < 1000; ++round) {
            const interval x = sampler.wild();
            const interval y = sampler.wild();
            for (int direction : {+1, -1}) {
                Problem p = unaryProblem(c, x);
                p.values = {x, y};
                p.project(1, direction);
                interval wantY = y, wantX = x;
                unaryProjection(c.code, wantY, wantX, direction, c.exponent);
                ASSERT_TRUE(sameBits(p.values[1], wantY)) << "direction " << direction;
                ASSERT_TRUE(sameBits(p.values[0], wantX)) << "direction " << direction;
            }
            Problem e = unaryProblem(c, x);
            e.values = {x, y};
            e.evaluate(1);
            EXPECT_TRUE(sameInterval(e.values[1], evaluation(c, x), 0));
        }
    }
}

// Leaves 0 and 1 are input variables; node 2 combines them (or node 0 with itself).
Problem binaryProblem(char code, const interval& x1, const interval& x2, bool aliased) {
    Problem p;
    p.nodes = {{'i', 1, -1}, {'i', 2, -1}, {code, 0, aliased ? 0 : 1}};
    p.inputs = makeBox({x1, x2});
    p.freshValues();
    return p;
}

TEST(NodeEval, BinaryCodesKeepEverySampledSolution) {
    Sampler sampler(99);
    for (const char code : BINARY_CODES) {
        for (const bool aliased : {false, true}) {
            SCOPED_TRACE(name(code) + (aliased ? " aliased" : ""));
            for (int round = 0; round < 300; ++round) {
                const interval x1 = sampler.range();
                const interval x2 = aliased ? x1 : sampler.range();
                const interval y = sampler.range();
                Problem evaluated = binaryProblem(code, x1, x2, aliased);
                for (int k = 0; k < 3; ++k) evaluated.evaluate(k);
                Problem forward = binaryProblem(code, x1, x2, aliased);
                forward.values = {x1, x2, y};
                forward.project(2, +1);
                Problem backward = binaryProblem(code, x1, x2, aliased);
                backward.values = {x1, x2, y};
                for (int k = 2; k >= 0; --k) backward.project(k, -1);
                for (int s = 0; s < 40; ++s) {
                    const double a = sampler.inside(x1);
                    const double b = aliased ? a : sampler.inside(x2);
                    const double image = binaryReference(code, a, b);
                    if (std::isnan(image)) continue;
                    ASSERT_TRUE(containsNear(image, evaluated.values[2])) << a << ", " << b;
                    if (!inside(image, y)) continue;
                    ASSERT_TRUE(containsNear(image, forward.values[2])) << a << ", " << b;
                    ASSERT_TRUE(containsNear(a, backward.inputs.item(1))) << a << ", " << b;
                    if (!aliased) {
                        ASSERT_TRUE(containsNear(b, backward.inputs.item(2))) << a << ", " << b;
                    }
                }
            }
        }
    }
}

TEST(NodeEval, BinaryCodesReachTheirProjection) {
    Sampler sampler(11);
    for (const char code : BINARY_CODES) {
        SCOPED_TRACE(name(code));
        for (int round = 0; round < 3000; ++round) {
            const interval x1 = sampler.wild(), x2 = sampler.wild(), y = sampler.wild();
            for (int direction : {+1, -1}) {
                Problem p = binaryProblem(code, x1, x2, false);
                p.values = {x1, x2, y};
                p.project(2, direction);
                interval wantY = y, want1 = x1, want2 = x2;
                binaryProjection(code, wantY, want1, want2, direction);
                ASSERT_TRUE(sameBits(p.values[2], wantY)) << "direction " << direction;
                ASSERT_TRUE(sameBits(p.values[0], want1)) << "direction " << direction;
                ASSERT_TRUE(sameBits(p.values[1], want2)) << "direction " << direction;
            }
        }
    }
}

TEST(NodeEval, AliasedBinaryCodesReachTheirProjection) {
    Sampler sampler(12);
    for (const char code : BINARY_CODES) {
        SCOPED_TRACE(name(code));
        for (int round = 0; round < 1000; ++round) {
            const interval x = sampler.wild(), y = sampler.wild();
            for (int direction : {+1, -1}) {
                Problem p = binaryProblem(code, x, x, true);
                p.values = {x, WHOLE, y};
                p.project(2, direction);
                interval wantY = y, want = x;
                binaryProjection(code, wantY, want, want, direction);
                ASSERT_TRUE(sameBits(p.values[2], wantY)) << "direction " << direction;
                ASSERT_TRUE(sameBits(p.values[0], want)) << "direction " << direction;
            }
        }
    }
}

// x*x and x+x share one operand node: narrowing the first operand is seen by the second.
TEST(NodeEval, AliasedOperandsNarrowTheSharedNode) {
    struct Case {
        const char* name;
        char code;
        interval y, x, want;
    };
    const Case cases[] = {
        // x1 := [0, 5] n (4 - [0, 5]) = [0, 4], then x2 (the same node) := [0, 4] n (4 - [0, 4]).
        {"x + x in 4", '+', interval(4), interval(0, 5), interval(0, 4)},
        // x1 := [1, 3] n 4 / [1, 3]; the sign split keeps [4/3, 3]; x2 then sees [4/3, 3].
        {"x * x in 4", '*', interval(4), interval(1, 3), interval(4.0 / 3, 3)},
        {"x * x in 20", '*', interval(20), interval(1, 3), interval()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Problem p = binaryProblem(c.code, c.x, c.x, true);
        p.values = {c.x, WHOLE, c.y};
        p.project(2, -1);
        expectSameInterval(p.values[0], c.want);
    }
}

TEST(NodeEval, InputLeafNarrowsItsNodeForwardAndItsVariableBackward) {
    Problem p;
    p.nodes = {{'i', 1, -1}};
    p.inputs = makeBox({interval(2, 3)});
    p.freshValues();
    p.project(0, +1);
    expectSameInterval(p.values[0], interval(2, 3));
    expectSameInterval(p.inputs.item(1), interval(2, 3));
    p.values[0] = interval(2, 2.5);
    p.project(0, +1);
    expectSameInterval(p.inputs.item(1), interval(2, 3));   // forward never writes the box
    p.project(0, -1);
    expectSameInterval(p.inputs.item(1), interval(2, 2.5));
    p.inputs.item(1) = interval(7, 8);
    p.evaluate(0);   // evaluation copies the variable, whatever the node held
    expectSameInterval(p.values[0], interval(7, 8));
}

TEST(NodeEval, ConstantLeafIsNeverNarrowed) {
    Problem p;
    p.nodes = {{'N', 2, -1}};
    p.constants = makeBox({interval(1), interval(5)});
    p.freshValues();
    p.evaluate(0);
    expectSameInterval(p.values[0], interval(5));
    p.values[0] = interval(0, 10);
    p.project(0, +1);
    expectSameInterval(p.values[0], interval(5));
    p.values[0] = interval(6, 7);
    p.project(0, -1);
    p.project(0, +1);
    expectSameInterval(p.values[0], interval());
    expectSameInterval(p.constants.item(2), interval(5));
    expectSameInterval(p.constants.item(1), interval(1));
}

// Node 0 is the defining expression of output variable 1 (node 1).
TEST(NodeEval, OutputLeafTiesItsVariableToItsExpression) {
    Problem p;
    p.nodes = {{'i', 1, -1}, {'o', 1, 0}};
    p.inputs = makeBox({interval(-5, 5)});
    p.outputs = makeBox({interval(0, 1)});
    p.freshValues();
    p.values = {interval(-5, 5), interval(-2, 0.5)};
    p.project(1, +1);
    expectSameInterval(p.outputs.item(1), interval(0, 1));
    expectSameInterval(p.values[1], interval(0, 0.5));
    expectSameInterval(p.values[0], interval(-5, 5));

    p.values = {interval(-5, 5), WHOLE};
    p.project(1, -1);
    expectSameInterval(p.values[0], interval(0, 1));
    expectSameInterval(p.outputs.item(1), interval(0, 1));

    // Evaluation overwrites the output variable with the expression's value, wider or not.
    p.values = {interval(-5, 5), interval(0, 0)};
    p.evaluate(1);
    expectSameInterval(p.outputs.item(1), interval(-5, 5));
    expectSameInterval(p.values[1], interval(-5, 5));
}

TEST(NodeEval, RestrictionsNarrowTheirOperandInEveryPass) {
    struct Case {
        char code;
        interval x, want;
    };
    const Case cases[] = {
        {'b', interval(0.2, 0.7), interval()}, {'z', interval(0.2, 0.7), interval()},
        {'z', interval(0.5, 3.5), interval(1, 3)}, {'b', interval(0.3, 5), interval(1)},
        {'b', interval(-1, 2), interval(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.code));
        for (int pass : {0, +1, -1}) {
            Problem p;
            p.nodes = {{'i', 1, -1}, {c.code, 0, -1}};
            p.inputs = makeBox({c.x});
            p.freshValues();
            p.values = {c.x, interval(42)};
            if (pass == 0) p.evaluate(1);
            else p.project(1, pass);
            expectSameInterval(p.values[0], c.want);
            expectSameInterval(p.values[1], interval(42));   // the root's own value is not used
        }
    }
}

// Centre, bounds and const pass a value forward by assignment and nothing backward.
TEST(NodeEval, ForwardAssignmentsOverwriteTheNode) {
    struct Case {
        char code;
        interval x, want;
    };
    const Case cases[] = {
        {'c', interval(2, 4), interval(3)}, {'f', interval(2, 4), interval(2)},
        {'p', interval(2, 4), interval(4)}, {'t', interval(2, 4), interval(2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.code));
        Problem p = unaryProblem({c.code, -1}, c.x);
        p.values = {c.x, interval(10, 20)};
        p.project(1, +1);
        expectSameInterval(p.values[1], c.want);
        p.values = {c.x, interval(100)};
        p.project(1, -1);
        expectSameInterval(p.values[0], c.x);
    }
}

TEST(NodeEval, PiecewiseCodesAreFunctionsOfTheirOperand) {
    struct Case {
        char code;
        interval x, want;
    };
    const Case cases[] = {
        {'u', interval(1, 2), interval(1)},      {'u', interval(-2, -1), interval(0)},
        {'u', interval(-1, 1), interval(0, 1)},  {'w', interval(2, 3), interval(0)},
        {'w', interval(0, 0.25), interval(0.5, 1)}, {'h', interval(0, 3), interval(1)},
        {'g', interval(-1, 2), interval(-1, 1)}, {'r', interval(-3, 2), interval(0, 2)},
        {'^', interval(-2, 3), interval(-8, 27)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.code));
        Problem p = unaryProblem({c.code, 3}, c.x);
        p.evaluate(0);
        p.evaluate(1);
        expectSameInterval(p.values[1], c.want, 1e-7);
        p.values[1] = WHOLE;
        p.project(1, +1);
        expectSameInterval(p.values[1], c.want, 1e-7);
    }
}

// A random DAG over two inputs, built so that operands precede their users.
struct RandomDag {
    dag nodes;
    std::vector<double> pointValues;   // value of every node at the sampled point
};

const char DAG_UNARY[] = {'_', 'S', 'C', 'E', '2', 'B', 'A', '^'};

RandomDag randomDag(Sampler& s, double a, double b, int size) {
    RandomDag r;
    r.nodes = {{'i', 1, -1}, {'i', 2, -1}, {'N', 1, -1}};
    r.pointValues = {a, b, 0.5};
    while (static_cast<int>(r.nodes.size()) < size) {
        const int n = static_cast<int>(r.nodes.size());
        const int x1 = static_cast<int>(s.number(0, n - 0.001));
        const int x2 = static_cast<int>(s.number(0, n - 0.001));
        nodedag nd;
        double v;
        if (s.number(0, 1) < 0.6) {
            const char code = BINARY_CODES[static_cast<int>(s.number(0, 5.999))];
            nd = {code, x1, x2};
            v = binaryReference(code, r.pointValues[x1], r.pointValues[x2]);
        } else {
            const char code = DAG_UNARY[static_cast<int>(s.number(0, 7.999))];
            const int exponent = code == '^' ? 2 + static_cast<int>(s.number(0, 1.999)) : -1;
            nd = {code, x1, exponent};
            v = unaryReference(code, r.pointValues[x1], exponent);
        }
        if (std::isnan(v) || std::fabs(v) > 1e6) continue;
        r.nodes.push_back(nd);
        r.pointValues.push_back(v);
    }
    return r;
}

// The box with the output's declared domain narrowed by the first-pass values, as the fixpoint
// loop does it, from node steps alone: the reference the loop is checked against.
void referenceSweeps(Problem& p, int sweeps) {
    const box declared = p.outputs;
    box firstValues = p.outputs;
    p.freshValues();
    sweepData first{p.nodes, p.constants, p.inputs, p.values, firstValues};
    for (int k = 0; k < static_cast<int>(p.nodes.size()); ++k) evaluateNode(first, k);
    p.outputs = intersect(declared, firstValues);
    const int n = static_cast<int>(p.nodes.size());
    for (int k = n - 1; k >= 0; --k) p.project(k, -1);
    for (int s = 0; s < sweeps && !p.inputs.isEmpty(); ++s) {
        for (int k = 0; k < n; ++k) p.project(k, +1);
        for (int k = n - 1; k >= 0; --k) p.project(k, -1);
    }
}

contractionOptions fixedSweeps(scheduleKind schedule, int sweeps) {
    contractionOptions o;
    o.schedule = schedule;
    o.tolerance = -INF;
    o.maxPasses = sweeps;
    return o;
}

// Soundness of whole contractions: a point whose image is the output's domain is never
// removed, whatever the DAG, the sharing, the schedule and the number of passes.
TEST(Sweeps, SampledSolutionStaysInTheContractedBox) {
    for (scheduleKind schedule : {scheduleKind::sweep, scheduleKind::worklist}) {
        SCOPED_TRACE(schedule == scheduleKind::sweep ? "sweep" : "worklist");
        Sampler s(4242);
        int contracted = 0;
        for (int round = 0; round < 400; ++round) {
            const double a = s.number(-2, 2), b = s.number(-2, 2);
            RandomDag r = randomDag(s, a, b, 4 + round % 12);
            const int top = static_cast<int>(r.nodes.size()) - 1;
            const double image = r.pointValues[static_cast<std::size_t>(top)];
            // Every other problem is an equation as the compiler writes one: the residual
            // image - expression, an output of domain about [0, 0].
            const bool residual = round % 2 == 1;
            if (residual) {
                r.nodes.push_back({'N', 2, -1});
                r.nodes.push_back({'-', top + 1, top});
                r.nodes.push_back({'o', 1, top + 2});
            } else {
                r.nodes.push_back({'o', 1, top});
            }
            const box constants = makeBox({interval(0.5), interval(image)});
            box inputs = makeBox({interval(-2, 2), interval(-2, 2)});
            const double centre = residual ? 0.0 : image;
            box outputs = makeBox({interval(centre - 1e-3, centre + 1e-3)});
            const contractionProblem problem(r.nodes, constants);
            ASSERT_TRUE(problem.usable());
            contractionWorkspace workspace(problem);
            const contractionResult result =
                workspace.contract(inputs, outputs, fixedSweeps(schedule, 5));
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_TRUE(result.fits);
            ASSERT_FALSE(result.empty);
            ASSERT_TRUE(containsNear(a, inputs.item(1))) << a;
            ASSERT_TRUE(containsNear(b, inputs.item(2))) << b;
            if (schedule == scheduleKind::sweep) {
                for (std::size_t k = 0; k < r.pointValues.size(); ++k)
                    ASSERT_TRUE(containsNear(r.pointValues[k], workspace.values()[k])) << "node " << k;
            }
            if (width(inputs.item(1)) < 4 || width(inputs.item(2)) < 4) ++contracted;
        }
        // The property must not hold vacuously: many of these problems do narrow the box.
        EXPECT_GT(contracted, 40);
    }
}

std::string bits(const interval& x) {
    std::uint64_t lo = 0, hi = 0;
    std::memcpy(&lo, &x.lo, sizeof lo);
    std::memcpy(&hi, &x.hi, sizeof hi);
    return x.empty ? std::string("empty") : std::to_string(lo) + " " + std::to_string(hi);
}

// The sweep schedule is, bit for bit, the node steps in the order of the loop (first pass,
// output box narrowed, backward sweep, then full sweeps), on DAGs with shared operands and
// powers, over sweeps that keep narrowing and sweeps at the fixed point.
TEST(Sweeps, SweepScheduleIsTheNodeStepsInOrderBitForBit) {
    Sampler s(917);
    for (int round = 0; round < 300; ++round) {
        const double a = s.number(-2, 2), b = s.number(-2, 2);
        RandomDag r = randomDag(s, a, b, 4 + round % 16);
        const int top = static_cast<int>(r.nodes.size()) - 1;
        // Powers of the top node and of an input, so that every DAG has some.
        r.nodes.push_back({'^', top, 2});
        r.nodes.push_back({'^', 0, 3});
        r.nodes.push_back({'+', top + 1, top + 2});
        r.nodes.push_back({'o', 1, top + 3});
        Problem reference;
        reference.nodes = r.nodes;
        reference.constants = makeBox({interval(0.5)});
        reference.inputs = makeBox({interval(-2, 2), interval(-2, 2)});
        reference.outputs = makeBox({interval(s.number(-1, 0), s.number(0, 3))});
        box inputs = reference.inputs, outputs = reference.outputs;
        const int sweeps = round % 7;
        referenceSweeps(reference, sweeps);

        const contractionProblem problem(r.nodes, reference.constants);
        contractionWorkspace workspace(problem);
        workspace.contract(inputs, outputs, fixedSweeps(scheduleKind::sweep, sweeps));
        SCOPED_TRACE("round " + std::to_string(round));
        if (!reference.inputs.isEmpty()) {
            for (std::size_t k = 0; k < r.nodes.size(); ++k)
                ASSERT_EQ(bits(workspace.values()[k]), bits(reference.values[k])) << "node " << k;
        }
        for (int c = 1; c <= 2; ++c) ASSERT_EQ(bits(inputs.item(c)), bits(reference.inputs.item(c)));
        ASSERT_EQ(bits(outputs.item(1)), bits(reference.outputs.item(1)));
    }
}

// Notes every step, and the values of two nodes right after the last forward step of pass 1.
struct StepLog : stepRecorder {
    std::vector<std::string> steps;
    int lastNode = 0;
    interval afterForward4, afterForward5;
    void beforeStep(std::int64_t, int, int, const interval*) override {}
    void afterStep(std::int64_t pass, int node, int direction, const interval* values) override {
        steps.push_back(std::to_string(pass) + (direction > 0 ? "+" : direction < 0 ? "-" : "e") +
                        std::to_string(node));
        if (pass == 1 && direction > 0 && node == lastNode) {
            afterForward4 = values[4];
            afterForward5 = values[5];
        }
    }
};

TEST(Sweeps, OrderAndDirectionOfEachSweep) {
    // y = (x + 1) * 2 with x in [0, 10] and y declared in [4, 6].
    const dag nodes = {{'i', 1, -1}, {'N', 1, -1}, {'+', 0, 1}, {'N', 2, -1}, {'*', 2, 3}, {'o', 1, 4}};
    const box constants = makeBox({interval(1), interval(2)});
    const contractionProblem problem(nodes, constants);
    contractionWorkspace workspace(problem);
    box inputs = makeBox({interval(0, 10)});
    box outputs = makeBox({interval(4, 6)});
    StepLog log;
    log.lastNode = 5;
    contractionOptions options = fixedSweeps(scheduleKind::sweep, 1);
    options.recorder = &log;
    std::vector<double> movements;
    options.observer = [&](const passReport& r) {
        movements.push_back(r.movement);
        if (r.pass == 0) {
            // The first pass sets the output to its expression's value, cut by its domain, and
            // one backward sweep carries that down to the input.
            expectSameInterval(r.outputs.item(1), interval(4, 6));
            expectSameInterval(r.inputs.item(1), interval(1, 2), 1e-6);
        }
        return true;
    };
    const contractionResult result = workspace.contract(inputs, outputs, options);
    const std::vector<std::string> want = {
        "0e0", "0e1", "0e2", "0e3", "0e4", "0e5", "0-5", "0-4", "0-3", "0-2", "0-1", "0-0",
        "1+0", "1+1", "1+2", "1+3", "1+4", "1+5", "1-5", "1-4", "1-3", "1-2", "1-1", "1-0"};
    EXPECT_EQ(log.steps, want);
    // A forward sweep meets every operand first: the narrowed input reaches the output node.
    expectSameInterval(log.afterForward4, interval(4, 6), 1e-6);
    expectSameInterval(log.afterForward5, interval(4, 6), 1e-6);
    ASSERT_EQ(movements.size(), 2u);
    EXPECT_NEAR(movements[0], 8, 1e-6);
    EXPECT_EQ(result.passes, 1);
    EXPECT_EQ(result.revisions, 24);
    EXPECT_TRUE(result.stoppedEarly);
    EXPECT_FALSE(result.empty);
}

TEST(Sweeps, MeasureFindsWhatTheDagNeeds) {
    struct Case {
        const char* name;
        dag nodes;
        bool wellFormed;
        int constants, inputs, outputs;
    };
    const Case cases[] = {
        {"empty", {}, true, 0, 0, 0},
        {"leaves", {{'i', 3, -1}, {'N', 2, -1}, {'+', 0, 1}, {'o', 4, 2}}, true, 2, 3, 4},
        {"operand not below its user", {{'i', 1, -1}, {'S', 1, -1}}, false, 0, 1, 0},
        {"negative operand", {{'i', 1, -1}, {'+', 0, -1}}, false, 0, 1, 0},
        {"output without expression", {{'o', 1, -1}}, false, 0, 0, 1},
        {"component 0", {{'i', 0, -1}}, false, 0, 0, 0},
        {"power exponent is not a node", {{'i', 1, -1}, {'^', 0, 7}}, true, 0, 1, 0},
        {"unknown code", {{'i', 1, -1}, {'?', 0, -1}}, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dagExtent e = measureDag(c.nodes);
        EXPECT_EQ(e.wellFormed, c.wellFormed);
        if (!c.wellFormed) continue;
        EXPECT_EQ(e.constants, c.constants);
        EXPECT_EQ(e.inputs, c.inputs);
        EXPECT_EQ(e.outputs, c.outputs);
    }
    Problem p;
    p.nodes = {{'i', 2, -1}};
    p.inputs = makeBox({interval(0, 1)});
    p.freshValues();
    EXPECT_FALSE(dagFits(measureDag(p.nodes), p.data()));
    p.inputs = makeBox({interval(0, 1), interval(0, 1)});
    EXPECT_TRUE(dagFits(measureDag(p.nodes), p.data()));
}

}  // namespace
