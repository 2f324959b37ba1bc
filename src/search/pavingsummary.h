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
// of equations each cluster is one region of solutions. A box labelled solution makes a cluster
// of its own, and the other boxes within the reach of it (see setReach) join that cluster instead
// of making one: each proven solution is one cluster, never split and never merged with another.
struct pavingCluster {
    box hull;                             // the smallest box holding all of them
    std::int64_t boxes = 0;
    bool proven = false;                  // holds a box labelled solution
    box solution;                         // that box when proven; no component otherwise
};

// Collects, box by box in paving order, the clusters and the projections. Clusters need every
// box kept (2 * dim doubles each): beyond `boundLimit` doubles (32 MB by default) they are given
// up, and clustersKnown() says so; the projections need only their intervals.
class pavingSummary {
public:
    // `projected`: the 1-based input components to project onto.
    pavingSummary(int dim, std::vector<int> projected, std::int64_t boundLimit = 1 << 22);

    // How far a box may be from a solution box and still join its cluster: a box joins when, in
    // every component, the gap between the two is at most `gap` (the paving's precision). Set
    // before the first add; 0 at start (boxes must touch).
    void setReach(double gap);

    void add(const interval* items, boxLabel label = boxLabel::boundary);

    [[nodiscard]] bool clustersKnown() const { return !tooMany; }
    // The clusters, in the order of their first box; empty when not known. Without solution boxes
    // they are the groups of boxes that touch, directly or through others. With them, each
    // solution box is a cluster; a group of other boxes that comes within the reach of solution
    // boxes joins the cluster of the first of them in paving order; the other groups stay as
    // they are.
    [[nodiscard]] std::vector<pavingCluster> clusters() const;
    // The boxes labelled solution, in paving order; kept while they fit within the bound limit,
    // as solutionsKnown() says.
    [[nodiscard]] const std::vector<box>& solutions() const { return solutionBoxes; }
    [[nodiscard]] bool solutionsKnown() const { return !tooManySolutions; }
    // For each projected component, in the order given: the union of the boxes' components as
    // disjoint intervals, increasing (intervals that touch are merged).
    [[nodiscard]] std::vector<std::vector<interval>> projections() const;
    [[nodiscard]] const std::vector<int>& projectedComponents() const { return projected; }

private:
    int dim;
    std::vector<int> projected;
    std::int64_t limit;
    double reach = 0;
    bool tooMany = false;
    bool tooManySolutions = false;
    // lo, hi of every component of every box kept; a solution box's widened by the reach,
    // outwards, so that meeting it means coming within the reach
    std::deque<double> bounds;
    std::vector<bool> isSolution;         // per box kept; empty while no solution box came
    std::vector<box> solutionBoxes;
    std::vector<std::map<double, double>> unions;   // lo -> hi per projected component
};

}  // namespace quarvane
