// Tests of the summary of a paving: projections merged into disjoint intervals, clusters.
#include "search/pavingsummary.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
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

}  // namespace
