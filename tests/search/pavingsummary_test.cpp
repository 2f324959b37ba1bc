// Tests of the summary of a paving: projections merged into disjoint intervals, clusters, and
// the clusters of proven solutions.
#include "search/pavingsummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Six one-component boxes arrive out of order, and the projection must come back sorted and
// merged. [0, 1] and [1, 2] share only the bound 1 yet become [0, 2]; [3, 4], [3.5, 5] and [5, 6]
// chain into [3, 6].
TEST(PavingSummary, ProjectionsMergeTouchingAndOverlappingPieces) {
    pavingSummary summary(1, {1});
    // With one component per box, the address of a single interval serves as the array that add
    // reads.
    for (const interval& x : {interval(5, 6), interval(0, 1), interval(1, 2), interval(3, 4), interval(3.5, 5),
                              interval(-INTERVAL_INF, -10)})
        summary.add(&x);
    const std::vector<interval> pieces = summary.projections()[0];
    // ASSERT rather than EXPECT, since the lines below index three pieces.
    ASSERT_EQ(pieces.size(), 3u);
    expectSameInterval(pieces[0], interval(-INTERVAL_INF, -10));
    expectSameInterval(pieces[1], interval(0, 2));
    expectSameInterval(pieces[2], interval(3, 6));
}

// The corner-touching boxes [0, 1]² and [2, 3]² are separate until [1, 2]² arrives fourth and
// joins them. The last box overlaps [5, 6]² in the first component only, so it stays alone.
// Clusters are expected in the order of their earliest box.
TEST(PavingSummary, BoxesMeetingThroughOthersFormOneCluster) {
    // A chain a - b - c touching at corners and edges, and d apart; order of arrival mixed.
    const std::vector<std::vector<interval>> boxes = {
        {{0, 1}, {0, 1}}, {{5, 6}, {5, 6}}, {{2, 3}, {2, 3}}, {{1, 2}, {1, 2}}, {{5.5, 7}, {0, 1}},
    };
    pavingSummary summary(2, {});
    for (const auto& b : boxes) summary.add(b.data());
    const std::vector<pavingCluster> clusters = summary.clusters();
    ASSERT_EQ(clusters.size(), 3u);
    EXPECT_EQ(clusters[0].boxes, 3);
    expectSameInterval(clusters[0].hull.item(1), interval(0, 3));
    EXPECT_EQ(clusters[1].boxes, 1);
    expectSameInterval(clusters[1].hull.item(2), interval(5, 6));
    EXPECT_EQ(clusters[2].boxes, 1);

    // The fifth box exceeds the limit, after which no clusters are reported at all, not a partial
    // list.
    pavingSummary capped(2, {}, 16);   // room for four boxes of two components
    for (const auto& b : boxes) capped.add(b.data());
    EXPECT_FALSE(capped.clustersKnown());
    EXPECT_TRUE(capped.clusters().empty());
}

TEST(PavingSummary, ClustersAgreeWithComparingEveryPair) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 30; ++trial) {
        const int d = 1 + trial % 3;
        const int n = 50 + trial * 10;
        SCOPED_TRACE("dim " + std::to_string(d) + ", " + std::to_string(n) + " boxes");
        std::uniform_real_distribution<double> place(0, 10);
        // The mean width is the inverse of the parameter, so trials alternate between 0.5 and 2.
        std::exponential_distribution<double> size(trial % 2 == 0 ? 2.0 : 0.5);
        std::vector<std::vector<interval>> boxes;
        for (int i = 0; i < n; ++i) {
            std::vector<interval> b;
            for (int k = 0; k < d; ++k) {
                // Bounds on a coarse grid, so that many boxes touch exactly; a few unbounded sides.
                const double a = std::round(place(random) * 4) / 4;
                // Multiples of a quarter add exactly in binary, so a + w can equal another box's
                // bound; a width of 0 gives a point.
                double w = std::round(size(random) * 4) / 4;
                if (random() % 40 == 0) w = INTERVAL_INF;
                b.push_back(random() % 50 == 0 ? interval(-INTERVAL_INF, a) : interval(a, a + w));
            }
            boxes.push_back(b);
        }
        pavingSummary summary(d, {});
        for (const auto& b : boxes) summary.add(b.data());

        std::vector<std::size_t> parent(boxes.size());
        std::iota(parent.begin(), parent.end(), std::size_t{0});
        // A parent's index is never larger than its child's, so the walk ends, at the earliest box
        // of the group.
        const auto root = [&](std::size_t i) {
            while (parent[i] != i) i = parent[i];
            return i;
        };
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = 0; j < i; ++j) {
                bool meet = true;
                // One disjoint component is enough to keep two boxes apart.
                for (int k = 0; k < d; ++k)
                    meet = meet && !disjoint(boxes[i][static_cast<std::size_t>(k)], boxes[j][static_cast<std::size_t>(k)]);
                const std::size_t a = root(i), b = root(j);
                if (meet && a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        std::vector<std::int64_t> counts;
        // The value boxes.size() marks a root without a cluster number yet; real numbers stay
        // below it.
        std::vector<std::size_t> seen(boxes.size(), boxes.size());
        // Going in arrival order numbers the groups by their earliest box, which lets the counts
        // be compared position by position.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const std::size_t r = root(i);
            if (seen[r] == boxes.size()) {
                seen[r] = counts.size();
                counts.push_back(0);
            }
            ++counts[seen[r]];
        }
        const std::vector<pavingCluster> clusters = summary.clusters();
        ASSERT_EQ(clusters.size(), counts.size());
        for (std::size_t c = 0; c < counts.size(); ++c) EXPECT_EQ(clusters[c].boxes, counts[c]);
    }
}

// Boxes with their labels, in paving order, and the clusters expected of them.
struct labelled {
    boxLabel label;
    std::vector<interval> items;
};
struct expectedCluster {
    std::int64_t boxes;
    bool proven;
    interval hullX;
};

TEST(PavingSummary, ProvenSolutionsMakeOneClusterEachAndGatherTheUndecidedBoxesNearThem) {
    const boxLabel S = boxLabel::solution, B = boxLabel::boundary;
    const double tiny = 1e-12;
    struct Case {
        const char* name;
        std::vector<labelled> boxes;
        std::vector<expectedCluster> clusters;
    };
    const std::vector<Case> cases = {
        // b1 touches the solution, b2 touches b1, b3 is 0.05 away (within the reach of 0.1),
        // b4 far away makes its own cluster; the solution's cluster comes first, by b1.
        {"a solution with touching boundary boxes",
         {{B, {{0.4, 0.5}, {0.4, 0.6}}}, {S, {{0.5, 0.5 + tiny}, {0.5, 0.5 + tiny}}}, {B, {{0.3, 0.4}, {0.4, 0.6}}},
          {B, {{0.55, 0.6}, {0.5, 0.6}}}, {B, {{2, 3}, {2, 3}}}},
         {{4, true, {0.3, 0.6}}, {1, false, {2, 3}}}},
        {"two solutions far apart, each with its undecided boxes",
         {{S, {{0, tiny}, {0, tiny}}}, {B, {{-0.01, 0}, {0, 0.01}}}, {S, {{5, 5 + tiny}, {5, 5 + tiny}}},
          {B, {{5 + tiny, 5.01}, {5, 5.01}}}, {B, {{5.02, 5.03}, {5, 5.01}}}},
         {{2, true, {-0.01, tiny}}, {3, true, {5, 5.03}}}},
        // A group that reaches two solutions goes to the first; two solution boxes that touch
        // stay two clusters.
        {"undecided boxes between two solutions, and solutions that touch",
         {{S, {{0, tiny}, {0, tiny}}}, {B, {{tiny, 1}, {0, 1}}}, {S, {{1, 1 + tiny}, {0.5, 0.5 + tiny}}},
          {S, {{1 + tiny, 1 + 2 * tiny}, {0.5, 0.5 + tiny}}}},
         {{2, true, {0, 1}}, {1, true, {1, 1 + tiny}}, {1, true, {1 + tiny, 1 + 2 * tiny}}}},
        // Without solutions the reach plays no part: b3 0.05 away stays apart, as before.
        {"boundary boxes alone",
         {{B, {{0.4, 0.5}, {0.4, 0.6}}}, {B, {{0.3, 0.4}, {0.4, 0.6}}}, {B, {{0.55, 0.6}, {0.5, 0.6}}},
          {B, {{2, 3}, {2, 3}}}},
         {{2, false, {0.3, 0.5}}, {1, false, {0.55, 0.6}}, {1, false, {2, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pavingSummary summary(2, {});
        summary.setReach(0.1);
        for (const labelled& b : c.boxes) summary.add(b.items.data(), b.label);
        const std::vector<pavingCluster> clusters = summary.clusters();
        ASSERT_EQ(clusters.size(), c.clusters.size());
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            SCOPED_TRACE("cluster " + std::to_string(i + 1));
            EXPECT_EQ(clusters[i].boxes, c.clusters[i].boxes);
            EXPECT_EQ(clusters[i].proven, c.clusters[i].proven);
            // The hull holds the solution box as it is, not widened by the reach.
            expectSameInterval(clusters[i].hull.item(1), c.clusters[i].hullX);
            EXPECT_EQ(clusters[i].solution.size(), clusters[i].proven ? 2 : 0);
        }
        std::size_t solutions = 0;
        for (const labelled& b : c.boxes) solutions += b.label == S ? 1 : 0;
        EXPECT_EQ(summary.solutions().size(), solutions);
    }
}

// The rule written out plainly, pair by pair: boxes other than solutions that meet are joined;
// a group of them with a member within `reach` of a solution box in every component goes to the
// first such solution box; every solution box is a cluster.
std::vector<pavingCluster> referenceClusters(const std::vector<labelled>& boxes, double reach) {
    const std::size_t n = boxes.size();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i];
        return i;
    };
    const auto within = [&](std::size_t a, std::size_t b, double gap) {
        for (std::size_t k = 0; k < boxes[a].items.size(); ++k)
            if (boxes[a].items[k].lo > boxes[b].items[k].hi + gap || boxes[b].items[k].lo > boxes[a].items[k].hi + gap)
                return false;
        return true;
    };
    const auto solution = [&](std::size_t i) { return boxes[i].label == boxLabel::solution; };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!solution(i) && !solution(j) && within(i, j, 0)) {
                const std::size_t a = root(i), b = root(j);
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
    std::vector<std::size_t> owner(n, n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t s = 0; s < n; ++s)
            if (!solution(i) && solution(s) && within(i, s, reach)) owner[root(i)] = std::min(owner[root(i)], s);
    std::vector<pavingCluster> result;
    std::vector<std::size_t> index(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t key = solution(i) ? i : owner[root(i)] != n ? owner[root(i)] : root(i);
        if (index[key] == n) {
            index[key] = result.size();
            result.push_back(pavingCluster{box(static_cast<int>(boxes[i].items.size())), 0, solution(key), box()});
        }
        pavingCluster& c = result[index[key]];
        ++c.boxes;
        for (std::size_t k = 0; k < boxes[i].items.size(); ++k) c.hull.items[k] = hull(c.hull.items[k], boxes[i].items[k]);
    }
    return result;
}

TEST(PavingSummary, ClustersWithSolutionsAgreeWithThePlainRule) {
    std::mt19937 random(23);
    for (int trial = 0; trial < 40; ++trial) {
        const int d = 1 + trial % 3;
        const int n = 40 + trial * 5;
        const double reach = (trial % 4) * 0.25;
        SCOPED_TRACE("dim " + std::to_string(d) + ", " + std::to_string(n) + " boxes, reach " + std::to_string(reach));
        std::uniform_real_distribution<double> place(0, 10);
        std::exponential_distribution<double> size(1.0);
        std::vector<labelled> boxes;
        for (int i = 0; i < n; ++i) {
            // On a grid of quarters, so that boxes touch or come exactly within the reach often.
            labelled b{random() % 8 == 0 ? boxLabel::solution : random() % 5 == 0 ? boxLabel::inner : boxLabel::boundary, {}};
            for (int k = 0; k < d; ++k) {
                const double a = std::round(place(random) * 4) / 4;
                const double w = b.label == boxLabel::solution ? 0 : std::round(size(random) * 4) / 4;
                b.items.push_back(random() % 60 == 0 ? interval(a, INTERVAL_INF) : interval(a, a + w));
            }
            boxes.push_back(b);
        }
        pavingSummary summary(d, {});
        summary.setReach(reach);
        for (const labelled& b : boxes) summary.add(b.items.data(), b.label);
        const std::vector<pavingCluster> expected = referenceClusters(boxes, reach);
        const std::vector<pavingCluster> clusters = summary.clusters();
        ASSERT_EQ(clusters.size(), expected.size());
        for (std::size_t c = 0; c < expected.size(); ++c) {
            EXPECT_EQ(clusters[c].boxes, expected[c].boxes) << c;
            EXPECT_EQ(clusters[c].proven, expected[c].proven) << c;
            for (int k = 1; k <= d; ++k) expectSameInterval(clusters[c].hull.item(k), expected[c].hull.item(k));
        }
    }
}

}  // namespace
