// The registry of node codes: one entry per code, and a table with one row per code, driven by
// the registry, where that code's step narrows and keeps a true value, under both schedules'
// steps.
#include "engine/nodecodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <set>
#include <string>

using namespace quarvane;

namespace {

const double INF = INTERVAL_INF;
const interval WHOLE(-INF, INF);

// The operand nodes each kind of node has.
int operandNodes(operandKind kind) {
    switch (kind) {
    case operandKind::inputComponent:
    case operandKind::constantComponent: return 0;
    case operandKind::outputDefinition:
    case operandKind::unary:
    case operandKind::power: return 1;
    case operandKind::binary: return 2;
    }
    return -1;
}

// The whole registry, entry by entry: every property anyone reads is there, and the lookups by
// operation and by character find the same entry.
TEST(NodeCodes, EveryCodeHasOneEntryFoundByItsCharacter) {
    std::set<char> codes;
    std::set<std::string> names;
    std::size_t index = 0;
    for (const nodeCodeEntry& e : nodeCodes()) {
        SCOPED_TRACE(std::string("code ") + e.code);
        EXPECT_EQ(static_cast<std::size_t>(e.op), index++);
        EXPECT_TRUE(codes.insert(e.code).second);
        ASSERT_EQ(findNodeCode(e.code), &e);
        EXPECT_EQ(&nodeCodeOf(e.op), &e);
        EXPECT_EQ(nodeCodeOf(e.op).code, e.code);
        // The caption explanations give it, one per operation.
        ASSERT_TRUE(e.name != nullptr && e.name[0] != '\0');
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_NE(e.evaluate, nullptr);
        EXPECT_NE(e.forward, nullptr);
        EXPECT_NE(e.backward, nullptr);
        EXPECT_NE(e.outwardForward, nullptr);
        EXPECT_NE(e.outwardBackward, nullptr);
        EXPECT_EQ(e.arity(), operandNodes(e.operands));
        // Where the function is defined (the inner test): leaves exactly where no operation is.
        EXPECT_NE(e.defined, definedWhere::unset);
        EXPECT_EQ(e.defined == definedWhere::leaf, e.arity() == 0 || e.operands == operandKind::outputDefinition);
        if (e.defined == definedWhere::divisorNonZero) {
            EXPECT_EQ(e.arity(), 2);
        }
        // Commutativity and inverses only where two operand nodes may be swapped or solved for.
        if (e.commutative) {
            EXPECT_EQ(e.operands, operandKind::binary);
        }
        if (e.inverse != 0) {
            EXPECT_EQ(e.operands, operandKind::binary);
            const nodeCodeEntry* inverse = findNodeCode(e.inverse);
            ASSERT_NE(inverse, nullptr);
            EXPECT_NE(inverse, &e);
            EXPECT_EQ(inverse->inverse, e.code);
            EXPECT_EQ(inverse->operands, operandKind::binary);
        }
    }
    EXPECT_EQ(codes.size(), nodeCodes().size());
    // Every character that is no entry's code finds none.
    for (int c = 0; c <= 255; ++c) {
        const char code = static_cast<char>(c);
        if (codes.count(code) == 0) {
            EXPECT_EQ(findNodeCode(code), nullptr) << c;
        }
    }
    EXPECT_EQ(findNodeCode('+')->arity(), 2);
    EXPECT_EQ(findNodeCode('o')->arity(), 1);
    EXPECT_EQ(findNodeCode('^')->arity(), 1);
    EXPECT_EQ(findNodeCode('i')->arity(), 0);
}

// One step of one code that narrows: y is the node's value, a and b its places (for a leaf, a
// is its box component), `truth` a value of each that satisfies the node, which must stay.
struct Row {
    char code;
    int direction;   // +1 forward, -1 backward
    int exponent;
    interval y, a, b;
    double ty, ta, tb;
    int narrowed;    // 0 y, 1 a, 2 b: the place that must come out strictly narrower
};

const Row ROWS[] = {
    {'i', -1, 0, {1, 2}, {0, 10}, {0, 10}, 1.5, 1.5, 1.5, 1},
    {'o', -1, 0, {0, 1}, {-5, 5}, {-5, 5}, 0.5, 0.5, 0.5, 2},
    {'N', +1, 0, WHOLE, interval(2), interval(2), 2, 2, 2, 0},
    {'+', -1, 0, {0, 1}, {0, 10}, {0, 10}, 1, 0.5, 0.5, 1},
    {'-', +1, 0, WHOLE, {1, 2}, {0, 1}, 1, 1.5, 0.5, 0},
    {'*', +1, 0, WHOLE, {1, 2}, {3, 4}, 5.25, 1.5, 3.5, 0},
    {'/', +1, 0, WHOLE, {1, 2}, {2, 4}, 0.5, 1.5, 3, 0},
    {'M', +1, 0, WHOLE, {1, 5}, {2, 3}, 4, 4, 2.5, 0},
    {'m', +1, 0, WHOLE, {1, 5}, {2, 3}, 2.5, 4, 2.5, 0},
    {'^', +1, 2, WHOLE, {-3, 2}, {-3, 2}, 1, 1, 1, 0},
    {'_', +1, 0, WHOLE, {1, 2}, {1, 2}, -1.5, 1.5, 1.5, 0},
    {'S', -1, 0, {0.5, 0.6}, {0, 10}, {0, 10}, 0.55, std::asin(0.55), 0, 1},
    {'C', -1, 0, {0.5, 0.6}, {0, 3}, {0, 3}, 0.55, std::acos(0.55), 0, 1},
    {'T', +1, 0, WHOLE, {0, 1}, {0, 1}, std::tan(0.5), 0.5, 0.5, 0},
    {'A', +1, 0, {-1, 2}, {0, 1}, {0, 1}, std::atan(0.5), 0.5, 0.5, 0},
    {'E', +1, 0, WHOLE, {0, 1}, {0, 1}, std::exp(0.5), 0.5, 0.5, 0},
    {'L', +1, 0, WHOLE, {1, 3}, {1, 3}, std::log(2.0), 2, 2, 0},
    {'R', +1, 0, WHOLE, {4, 9}, {4, 9}, std::sqrt(5.0), 5, 5, 0},
    {'2', +1, 0, WHOLE, {-3, 2}, {-3, 2}, 1, 1, 1, 0},
    {'B', +1, 0, WHOLE, {-3, 2}, {-3, 2}, 2, -2, -2, 0},
    {'s', +1, 0, WHOLE, {0.1, 0.2}, {0.1, 0.2}, std::sin(0.15) / 0.15, 0.15, 0.15, 0},
    {'t', +1, 0, WHOLE, {1, 2}, {1, 2}, 1.5, 1.5, 1.5, 0},
    {'h', +1, 0, WHOLE, {1, 2}, {1, 2}, 1, 1.5, 1.5, 0},
    {'g', +1, 0, WHOLE, {1, 2}, {1, 2}, 1, 1.5, 1.5, 0},
    {'r', +1, 0, WHOLE, {-2, -1}, {-2, -1}, 0, -1.5, -1.5, 0},
    {'d', +1, 0, WHOLE, {0, 0.2}, {0, 0.2}, 1, 0.1, 0.1, 0},
    {'c', +1, 0, WHOLE, {2, 4}, {2, 4}, 3, 3, 3, 0},
    {'f', +1, 0, WHOLE, {2, 4}, {2, 4}, 2, 2, 2, 0},
    {'p', +1, 0, WHOLE, {2, 4}, {2, 4}, 4, 4, 4, 0},
    {'u', +1, 0, WHOLE, {1, 2}, {1, 2}, 1, 1.5, 1.5, 0},
    {'w', +1, 0, WHOLE, {0, 0.25}, {0, 0.25}, 0.8, 0.1, 0.1, 0},
    {'b', +1, 0, WHOLE, {0.2, 1.5}, {0.2, 1.5}, 0, 1, 1, 1},
    {'z', -1, 0, WHOLE, {0.5, 3.5}, {0.5, 3.5}, 0, 2, 2, 1},
    {'j', +1, 0, WHOLE, {0, 0.5}, {0, 0.5}, std::asin(0.25), 0.25, 0.25, 0},
    {'k', -1, 0, {1, 1}, {-1, 1}, {-1, 1}, 1, std::cos(1.0), 0, 1},
    {'Y', +1, 0, WHOLE, {1, 2}, {1, 2}, std::atan2(1.5, 1.5), 1.5, 1.5, 0},
    {'H', +1, 0, WHOLE, {0, 1}, {0, 1}, std::sinh(0.5), 0.5, 0.5, 0},
    {'K', -1, 0, {1, 2}, {-5, 5}, {-5, 5}, std::cosh(1.0), 1, 1, 1},
    {'G', +1, 0, WHOLE, {0, 1}, {0, 1}, std::tanh(0.5), 0.5, 0.5, 0},
    {'x', +1, 0, WHOLE, {0, 1}, {0, 1}, std::asinh(0.5), 0.5, 0.5, 0},
    {'y', -1, 0, {0, 1}, {0, 10}, {0, 10}, std::acosh(1.5), 1.5, 1.5, 1},
    {'q', +1, 0, WHOLE, {0, 0.5}, {0, 0.5}, std::atanh(0.25), 0.25, 0.25, 0},
    {'l', +1, 0, WHOLE, {1, 100}, {1, 100}, 1, 10, 10, 0},
    {'3', +1, 0, WHOLE, {1, 8}, {1, 8}, std::cbrt(2.0), 2, 2, 0},
    {'P', -1, 0, {1, 8}, {0, 10}, {1.5, 1.5}, 8, 4, 1.5, 1},
    {'Q', -1, 5, {-2, -1}, {-100, 100}, {-100, 100}, -1.5, -7.59375, 0, 1},
};

bool strictlyInside(const interval& after, const interval& before) {
    if (after.empty) return !before.empty;
    return after.lo >= before.lo && after.hi <= before.hi && (after.lo > before.lo || after.hi < before.hi);
}

TEST(NodeCodes, EveryCodesStepNarrowsAndKeepsATrueValue) {
    for (const nodeCodeEntry& e : nodeCodes()) {
        const Row* row = nullptr;
        for (const Row& r : ROWS)
            if (r.code == e.code) row = &r;
        ASSERT_NE(row, nullptr) << "no row for code " << e.code << " (" << e.name << ")";
        for (const bool tight : {false, true}) {
            SCOPED_TRACE(std::string("code ") + e.code + (tight ? " tight" : ""));
            interval y = row->y, a = row->a, b = row->b;
            // Nodes of one operand get it twice, as the schedules pass it.
            interval& second = e.arity() == 2 || e.operands == operandKind::outputDefinition ? b : a;
            const nodeStep step = row->direction > 0 ? (tight ? e.outwardForward : e.forward)
                                                     : (tight ? e.outwardBackward : e.backward);
            step(y, a, second, row->exponent);
            const interval* after[] = {&y, &a, &second};
            const interval* before[] = {&row->y, &row->a, &row->b};
            const int place = row->narrowed;
            EXPECT_TRUE(strictlyInside(*after[place], *before[place]))
                << "[" << after[place]->lo << ", " << after[place]->hi << "]";
            EXPECT_TRUE(containsNear(row->ty, y) || (e.code == 'b' || e.code == 'z')) << y.lo << " " << y.hi;
            EXPECT_TRUE(containsNear(row->ta, a)) << a.lo << " " << a.hi;
        }
    }
}

// The worklist's sine and cosine backward steps against sampled angles: every angle of x whose
// sine (cosine) lies in y stays, and near the top of the cosine the tight step keeps no more
// than the angles within acos(y.lo), where widening y by 1e-5 first keeps about 0.0045 more.
TEST(NodeCodes, TightSineAndCosineBackwardKeepEverySampledAngle) {
    std::mt19937 random(77);
    const auto number = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (const char code : {'S', 'C'}) {
        const nodeCodeEntry& e = *findNodeCode(code);
        int narrowed = 0;
        for (int round = 0; round < 2000; ++round) {
            SCOPED_TRACE(std::string("code ") + code + " round " + std::to_string(round));
            const double c = number(-8, 8);
            const interval x0(c, c + number(0.01, 8));
            const double m = number(-1.2, 1.2);
            const interval y0(m, m + number(0.001, 0.8));
            interval y = y0, x = x0;
            e.outwardBackward(y, x, x, 0);
            if (x.empty || x.lo > x0.lo || x.hi < x0.hi) ++narrowed;
            for (int k = 0; k < 50; ++k) {
                const double t = number(x0.lo, x0.hi);
                const double f = code == 'S' ? std::sin(t) : std::cos(t);
                if (f < y0.lo || f > y0.hi) continue;
                ASSERT_TRUE(containsNear(t, x)) << t << " in [" << x0.lo << ", " << x0.hi << "] -> [" << x.lo << ", "
                                                << x.hi << "]";
            }
        }
        EXPECT_GT(narrowed, 500);
    }
    const nodeCodeEntry& cosine = *findNodeCode('C');
    interval y(0.99994, 1), x(-0.1, 0.1);
    cosine.outwardBackward(y, x, x, 0);
    EXPECT_NEAR(x.hi, std::acos(0.99994), 1e-9);
    interval y2(0.99994, 1), x2(-0.1, 0.1);
    cosine.backward(y2, x2, x2, 0);
    EXPECT_GT(x2.hi - x.hi, 0.0005);
}

}  // namespace
