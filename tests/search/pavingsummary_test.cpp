// Tests of the summary of a paving: projections merged into disjoint intervals, clusters.
#include "search/pavingsummary.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/interval_testing.h"

namespace {

TEST(PavingSummary, ProjectionsMergeTouchingAndOverlappingPieces) {
    pavingSummary summary(1, {1});
    for (const interval& x : {interval(5, 6), interval(0, 1), interval(1, 2), interval(3, 4), interval(3.5, 5),
                              interval(-INTERVAL_INF, -10)})
        summary.add(&x);
    const std::vector<interval> pieces = summary.projections()[0];
    ASSERT_EQ(pieces.size(), 3u);
    expectSameInterval(pieces[0], interval(-INTERVAL_INF, -10));
    expectSameInterval(pieces[1], interval(0, 2));
    expectSameInterval(pieces[2], interval(3, 6));
}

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

    pavingSummary capped(2, {}, 16);   // room for four boxes of two components
    for (const auto& b : boxes) capped.add(b.data());
    EXPECT_FALSE(capped.clustersKnown());
    EXPECT_TRUE(capped.clusters().empty());
}

}  // namespace
