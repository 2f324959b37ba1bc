// Tests of the box: emptiness, intersection and distance.
#include "interval/box.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Pins how a box of intervals behaves as a unit: one empty component makes the whole box count as
// empty, and intersection and distance follow that rule. The tests build their operands with
// makeBox, then read components back through 1-based item calls. Size is checked apart from
// emptiness, since an empty box still keeps its number of components.
constexpr double INF = INTERVAL_INF;

box makeBox(std::initializer_list<interval> components) {
    box b(static_cast<int>(components.size()));
    int k = 1;
    // Components are numbered from 1, so k starts there and the list's first interval becomes
    // item(1).
    for (const interval& x : components) b.item(k++) = x;
    return b;
}

TEST(Box, Emptiness) {
    EXPECT_TRUE(box().isEmpty());
    EXPECT_EQ(box().size(), 0);
    EXPECT_TRUE(box(3).isEmpty());
    EXPECT_EQ(box(3).size(), 3);
    EXPECT_EQ(box(-2).size(), 0);
    EXPECT_FALSE(makeBox({{0, 1}, {2, 3}}).isEmpty());
    EXPECT_TRUE(makeBox({{0, 1}, interval()}).isEmpty());

    box b = makeBox({{0, 1}, {2, 3}});
    // Without an empty component the call must change nothing; it spreads emptiness that is
    // already present, as the second call shows once item(2) is empty.
    b.emptyAll();
    expectSameInterval(b.item(1), interval(0, 1));
    b.item(2) = interval();
    b.emptyAll();
    EXPECT_TRUE(b.item(1).empty);
    EXPECT_TRUE(b.item(2).empty);
}

TEST(Box, CopiesAreIndependent) {
    box a = makeBox({{0, 1}});
    box b = a;
    b.item(1) = interval(5, 6);
    expectSameInterval(a.item(1), interval(0, 1));
    // Assignment takes over the size as well: a goes from one component to two.
    a = makeBox({{1, 2}, {3, 4}});
    EXPECT_EQ(a.size(), 2);
    expectSameInterval(a.item(2), interval(3, 4));
}

TEST(Box, Intersect) {
    const box met = intersect(makeBox({{0, 2}, {0, 2}}), makeBox({{1, 3}, {-1, 1}}));
    ASSERT_EQ(met.size(), 2);
    expectSameInterval(met.item(1), interval(1, 2));
    expectSameInterval(met.item(2), interval(0, 1));

    // One disjoint pair empties every component, the ones computed before it included.
    const box apart = intersect(makeBox({{0, 2}, {0, 2}}), makeBox({{1, 3}, {5, 6}}));
    ASSERT_EQ(apart.size(), 2);
    EXPECT_TRUE(apart.item(1).empty);
    EXPECT_TRUE(apart.item(2).empty);

    const box withEmpty = intersect(makeBox({{0, 2}, interval()}), makeBox({{0, 2}, {0, 2}}));
    ASSERT_EQ(withEmpty.size(), 2);
    EXPECT_TRUE(withEmpty.item(1).empty);
    EXPECT_TRUE(withEmpty.item(2).empty);

    EXPECT_EQ(intersect(box(), box()).size(), 0);
}

TEST(Box, Distance) {
    struct Case { const char* name; box a, b; double want; };
    // The result is the largest movement of a single bound: in the first case an upper bound moves
    // 1 to 0.5 and a lower bound 0 to 0.2, so 0.5 wins. An empty component yields -1, which no
    // real distance can equal. Equal infinities must count as 0, because subtracting them would
    // give NaN.
    const Case cases[] = {
        {"largest bound movement", makeBox({{0, 1}, {0, 1}}), makeBox({{0, 0.5}, {0.2, 1}}), 0.5},
        {"empty component", makeBox({{0, 1}}), makeBox({interval()}), -1},
        {"same box", makeBox({{0, 1}, {-INF, 3}}), makeBox({{0, 1}, {-INF, 3}}), 0},
        {"same infinities do not move", makeBox({{-INF, 1}, {0, INF}}),
         makeBox({{-INF, 2}, {0.25, INF}}), 1},
        {"a bound going to infinity", makeBox({{0, 1}}), makeBox({{0, INF}}), INF},
        {"no components", box(), box(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(distance(c.a, c.b), c.want);
        // Swapping the operands must not change the result, the -1 and infinite cases included.
        EXPECT_EQ(distance(c.b, c.a), c.want);
    }
}

}  // namespace
