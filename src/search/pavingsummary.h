// What a paving amounts to: its clusters with their hulls and its projections onto variables.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "interval/box.h"
#include "search/paving.h"

namespace quarvane {

// Output boxes that touch or overlap, directly or through others, form one cluster; for a system
// of equations each cluster is one region of solutions.
struct pavingCluster {
    box hull;                             // the smallest box holding all of them
    std::int64_t boxes = 0;
};

// Collects, box by box in paving order, the clusters and the projections. Clusters need every
// box kept (2 * dim doubles each): beyond `boundLimit` doubles (32 MB by default) they are given
// up, and clustersKnown() says so; the projections need only their intervals.
class pavingSummary {
public:
    // `projected`: the 1-based input components to project onto.
    pavingSummary(int dim, std::vector<int> projected, std::int64_t boundLimit = 1 << 22);

    void add(const interval* items);

    [[nodiscard]] bool clustersKnown() const { return !tooMany; }
    // The clusters, in the order of their first box; empty when not known.
    [[nodiscard]] std::vector<pavingCluster> clusters() const;
    // For each projected component, in the order given: the union of the boxes' components as
    // disjoint intervals, increasing (intervals that touch are merged).
    [[nodiscard]] std::vector<std::vector<interval>> projections() const;
    [[nodiscard]] const std::vector<int>& projectedComponents() const { return projected; }

private:
    int dim;
    std::vector<int> projected;
    std::int64_t limit;
    bool tooMany = false;
    std::deque<double> bounds;            // lo, hi of every component of every box kept
    std::vector<std::map<double, double>> unions;   // lo -> hi per projected component
};

}  // namespace quarvane
