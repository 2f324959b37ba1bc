// Tests of the bisectors: the component and the point each one picks on bounded, half-bounded,
// unbounded and huge boxes, and properties of every pick on sampled boxes.
#include "search/bisector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/interval_testing.h"

using namespace quarvane;
using quarvane_testing::makeBox;

namespace {

// Checks a bisector on hand-worked boxes whose exact component and cut point are known, then on
// random boxes where only the properties of a cut can be checked. Components count from 1, with 0
// for no cut, while tags count from 0, so indexes and tags are shifted by one in the checks. The
// sampled test works out which components may be cut from width, absoluteMeasure and splitPoint,
// and holds choose to that answer. The measure and the names also have tests of their own, since
// the picks and the trace messages lean on them.
const double INF = INTERVAL_INF;

TEST(BisectorTest, PicksTheComponentAndThePointOfEachRule) {
    struct Case {
        const char* name;
        std::vector<interval> initial;        // also the box split, unless `now` is given
        std::vector<interval> now;
        bisectorKind kind;
        // The component cut last, counted from 0. With two components, tag 0 makes round robin
        // start at component 2, and tag 1 wraps to component 1.
        bisectorTag tag;
        // Component numbers counted from 1. An empty list lets each component be cut, while {2}
        // leaves the wider first one alone.
        std::vector<int> bisected;
        int component;                        // 0: at the precision
        double at;
    };
    const double precision = 0.1;
    // In the second row [0,1] is a quarter of its domain [0,4] but the whole of [0,1], so largest
    // takes component 2; absolute compares 1.5 with 1 in the next and takes component 1. With one
    // infinite bound the expected step is the larger of 1 and the bound's magnitude: 1 gives 2, -4
    // gives -8, and 0.25 gives -0.75.
    const Case cases[] = {
        // Bounded: largest compares widths relative to the domains', so a tie goes to the first.
        {"bounded, largest", {{0, 4}, {0, 1}}, {}, bisectorKind::largest, ROOT_TAG, {}, 1, 2},
        {"bounded, largest relative", {{0, 4}, {0, 1}}, {{0, 1}, {0, 1}}, bisectorKind::largest, ROOT_TAG, {}, 2, 0.5},
        {"bounded, absolute", {{0, 4}, {0, 1}}, {{0, 1.5}, {0, 1}}, bisectorKind::absolute, ROOT_TAG, {}, 1, 0.75},
        {"bounded, round robin from the root", {{0, 1}, {0, 4}}, {}, bisectorKind::roundRobin, ROOT_TAG, {}, 1, 0.5},
        {"bounded, round robin after x", {{0, 4}, {0, 1}}, {}, bisectorKind::roundRobin, 0, {}, 2, 0.5},
        {"bounded, round robin wraps", {{0, 4}, {0, 1}}, {}, bisectorKind::roundRobin, 1, {}, 1, 2},
        {"round robin skips a narrow one", {{0, 4}, {0, 0.05}}, {}, bisectorKind::roundRobin, 0, {}, 1, 2},
        {"only the bisected", {{0, 4}, {0, 1}}, {}, bisectorKind::largest, ROOT_TAG, {2}, 2, 0.5},
        {"at the precision", {{0, 0.05}, {1, 1.01}}, {}, bisectorKind::largest, ROOT_TAG, {}, 0, 0},
        {"at the precision, absolute", {{0, 0.05}, {1, 1.01}}, {}, bisectorKind::absolute, ROOT_TAG, {}, 0, 0},
        {"no double inside", {{1, std::nextafter(1.0, 2.0)}}, {}, bisectorKind::largest, ROOT_TAG, {}, 0, 0},
        // One infinite bound: the point moves away from the finite one by doubling.
        {"upper bound infinite", {{1, INF}, {0, 10}}, {}, bisectorKind::largest, ROOT_TAG, {}, 1, 2},
        {"lower bound infinite", {{0, 10}, {-INF, -4}}, {}, bisectorKind::absolute, ROOT_TAG, {}, 2, -8},
        {"infinite, small bound", {{0, 10}, {-INF, 0.25}}, {}, bisectorKind::largest, ROOT_TAG, {}, 2, -0.75},
        {"infinite, round robin's turn", {{1, INF}, {0, 10}}, {}, bisectorKind::roundRobin, 0, {}, 2, 5},
        {"infinite side at the largest double", {{DBL_MAX, INF}, {0, 10}}, {}, bisectorKind::absolute, ROOT_TAG, {}, 2, 5},
        // Both bounds infinite: cut at 0.
        {"whole line", {{-INF, INF}, {-1e8, 1e8}}, {}, bisectorKind::largest, ROOT_TAG, {}, 1, 0},
        {"whole line, absolute", {{-1e8, 1e8}, {-INF, INF}}, {}, bisectorKind::absolute, ROOT_TAG, {}, 2, 0},
        // Huge: absolute widths become relative beyond 1e6, so a huge domain does not take every cut.
        {"huge, absolute", {{1e300, 1.5e300}, {0, 1e6}}, {}, bisectorKind::absolute, ROOT_TAG, {}, 2, 5e5},
        {"wider than the largest double", {{-DBL_MAX, DBL_MAX}}, {}, bisectorKind::largest, ROOT_TAG, {}, 1, 0},
        {"wider than the largest double, absolute", {{-DBL_MAX, DBL_MAX / 2}}, {}, bisectorKind::absolute, ROOT_TAG, {}, 1,
         -DBL_MAX / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bisector is built on the initial domains and gets the current box only in choose,
        // which is how relative widths can differ from absolute ones.
        const bisector b(c.kind, makeBox(c.initial), c.bisected, precision);
        const std::vector<interval>& items = c.now.empty() ? c.initial : c.now;
        const bisection cut = b.choose(items.data(), c.tag);
        EXPECT_EQ(cut.component, c.component);
        if (c.component != 0) {
            EXPECT_EQ(cut.at, c.at);
        }
    }
}

TEST(BisectorTest, AMeasurePicksAmongTheComponentsWideEnough) {
    // Widths 4, 1 and 0.05 against a precision of 0.1: the third component must be refused even
    // when its measure is 9.
    const box initial = quarvane_testing::makeBox({interval(0, 4), interval(0, 1), interval(0, 0.05)});
    const bisector smear(bisectorKind::smear, initial, {}, 0.1);
    struct Case { const char* name; std::vector<double> measures; int component; };
    const Case cases[] = {
        {"the largest measure, not the widest", {1, 3, 0}, 2},
        {"a component narrower than the precision is never split", {1, 0, 9}, 1},
        {"no measure above 0: the widest", {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bisection cut = smear.chooseByMeasure(initial.items.data(), c.measures.data());
        EXPECT_EQ(cut.component, c.component);
        const interval& x = initial.item(c.component);
        // A cut on a bound would leave one half equal to the whole box, and bisection would make
        // no progress.
        EXPECT_TRUE(x.lo < cut.at && cut.at < x.hi);
    }
}

TEST(BisectorTest, AbsoluteMeasureIsFiniteAndOrdersUnboundedFirst) {
    EXPECT_EQ(absoluteMeasure({2, 5}), 3);
    EXPECT_EQ(absoluteMeasure({0, HUGE_MAGNITUDE}), HUGE_MAGNITUDE);
    // Beyond HUGE_MAGNITUDE the measure is relative, and still continuous there.
    EXPECT_NEAR(absoluteMeasure({0, HUGE_MAGNITUDE * (1 + 1e-12)}), HUGE_MAGNITUDE, 1e-3);
    // The width 1e300 over the largest magnitude 2e300 is 1/2, hence half of HUGE_MAGNITUDE.
    EXPECT_NEAR(absoluteMeasure({1e300, 2e300}), HUGE_MAGNITUDE / 2, 1e-6);
    // Here hi - lo overflows to infinity, yet the measure must stay finite. The width is twice the
    // largest magnitude, the highest ratio a bounded interval can reach.
    EXPECT_EQ(absoluteMeasure({-DBL_MAX, DBL_MAX}), 2 * HUGE_MAGNITUDE);
    for (const interval& x : {interval(-INF, INF), interval(0, INF), interval(-INF, -DBL_MAX)})
        EXPECT_EQ(absoluteMeasure(x), UNBOUNDED_MEASURE);
    EXPECT_GT(UNBOUNDED_MEASURE, absoluteMeasure({-DBL_MAX, DBL_MAX}));
}

TEST(BisectorTest, NamesReadBack) {
    for (bisectorKind k : {bisectorKind::largest, bisectorKind::roundRobin, bisectorKind::absolute, bisectorKind::smear}) {
        bisectorKind read = bisectorKind::largest;
        EXPECT_TRUE(bisectorOfName(bisectorName(k), read));
        EXPECT_EQ(read, k);
    }
    // Starts at a value other than the first name's, so that a failed lookup which overwrote its
    // output would show.
    bisectorKind read = bisectorKind::absolute;
    EXPECT_FALSE(bisectorOfName("widest", read));
    EXPECT_EQ(read, bisectorKind::absolute);
}

// A bound for sampled boxes: ordinary, huge or infinite.
double sampleBound(std::mt19937& random) {
    switch (random() % 8) {
    case 0: return -INF;
    case 1: return INF;
    // From tiny to huge but still finite: the magnitude stays below 2^9 * 2^999, under the limit
    // of a double.
    case 2: return std::ldexp(static_cast<double>(random() % 1000) - 500, static_cast<int>(random() % 2000) - 1000);
    case 3: return (random() % 2 == 0 ? -1 : 1) * DBL_MAX;
    default: return static_cast<double>(random() % 2001) / 100 - 10;
    }
}

TEST(BisectorTest, EveryPickCutsAnEligibleComponentStrictlyInside) {
    // The fixed seed repeats the same sequence of boxes on each run. The engine is not reseeded
    // between kinds, so each kind meets different boxes.
    std::mt19937 random(11);
    const double precision = 0.01;
    for (bisectorKind kind : {bisectorKind::largest, bisectorKind::roundRobin, bisectorKind::absolute}) {
        SCOPED_TRACE(bisectorName(kind));
        for (int trial = 0; trial < 3000; ++trial) {
            const int dim = 1 + static_cast<int>(random() % 4);
            std::vector<interval> items;
            for (int k = 0; k < dim; ++k) {
                double a = sampleBound(random), b = sampleBound(random);
                if (a > b) std::swap(a, b);
                // Two equal infinities hold no real number, so they become the point 0. Equal
                // finite bounds stay, as components too narrow to cut.
                if (a == b && std::isinf(a)) a = b = 0;
                items.push_back({a, b});
            }
            const bisector bis(kind, makeBox(items), {}, precision);
            // Gives -1 to dim - 1, where -1 stands before the first component and makes round
            // robin begin at component 1.
            const bisectorTag tag = static_cast<bisectorTag>(random() % static_cast<unsigned>(dim + 1)) - 1;
            const bisection cut = bis.choose(items.data(), tag);
            // The components the rule may cut: wide enough, with a cut point strictly inside.
            std::vector<int> eligible;
            for (int k = 1; k <= dim; ++k) {
                const interval& x = items[static_cast<std::size_t>(k - 1)];
                double m = 0;
                // The absolute rule applies the precision to its own measure, which for huge
                // bounds is relative and can be small where the plain width is enormous.
                const bool wide = kind == bisectorKind::absolute
                                      ? absoluteMeasure(x) >= precision
                                      : width(x) >= precision;
                if (wide && splitPoint(x, m)) eligible.push_back(k);
            }
            // Component 0 is right only when nothing is eligible; the assertion below rejects it
            // otherwise and keeps the index from going below 0.
            if (eligible.empty()) {
                EXPECT_EQ(cut.component, 0);
                continue;
            }
            ASSERT_GE(cut.component, 1);
            const interval& x = items[static_cast<std::size_t>(cut.component - 1)];
            EXPECT_TRUE(std::isfinite(cut.at));
            EXPECT_LT(x.lo, cut.at);
            EXPECT_LT(cut.at, x.hi);
            EXPECT_NE(std::find(eligible.begin(), eligible.end(), cut.component), eligible.end());
            if (kind == bisectorKind::absolute) {
                // Ties are allowed: the pick must be at least as large as each other eligible
                // component.
                for (int k : eligible) EXPECT_LE(absoluteMeasure(items[static_cast<std::size_t>(k - 1)]), absoluteMeasure(x));
            }
            if (kind == bisectorKind::roundRobin) {
                // The first eligible component from the one after the tag's.
                int expected = 0;
                for (int step = 0; step < dim && expected == 0; ++step) {
                    // With dim 3 and tag 1 the steps visit components 3, 1 and 2; the modulo works
                    // from 0 and the last + 1 returns to component numbers.
                    const int k = (tag + 1 + step) % dim + 1;
                    if (std::find(eligible.begin(), eligible.end(), k) != eligible.end()) expected = k;
                }
                EXPECT_EQ(cut.component, expected);
                // The returned tag names the component just cut, so passing it to the next choose
                // carries the rotation on.
                EXPECT_EQ(cut.tag, cut.component - 1);
            }
        }
    }
}

}  // namespace
