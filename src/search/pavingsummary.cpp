// Clusters by union-find over a sweep of the boxes along their first component; projections as
// ordered maps of disjoint intervals.
#include "search/pavingsummary.h"

#include <algorithm>
#include <numeric>

namespace {

std::size_t findRoot(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

}  // namespace

pavingSummary::pavingSummary(int d, std::vector<int> p, std::int64_t boundLimit)
    : dim(d), projected(std::move(p)), limit(boundLimit), unions(projected.size()) {}

void pavingSummary::add(const interval* items) {
    for (std::size_t j = 0; j < projected.size(); ++j) {
        const interval& x = items[projected[j] - 1];
        if (x.empty) continue;
        std::map<double, double>& u = unions[j];
        double lo = x.lo;
        double hi = x.hi;
        // Swallow every interval that meets [lo, hi], touching ones included.
        auto it = u.upper_bound(lo);
        if (it != u.begin()) {
            auto before = std::prev(it);
            if (before->second >= lo) it = before;
        }
        while (it != u.end() && it->first <= hi) {
            lo = std::min(lo, it->first);
            hi = std::max(hi, it->second);
            it = u.erase(it);
        }
        u.emplace(lo, hi);
    }
    if (tooMany) return;
    const std::size_t d = static_cast<std::size_t>(dim);
    if (static_cast<std::int64_t>(bounds.size() + 2 * d) > limit) {
        tooMany = true;
        bounds = std::deque<double>();
        return;
    }
    for (std::size_t k = 0; k < d; ++k) {
        bounds.push_back(items[k].lo);
        bounds.push_back(items[k].hi);
    }
}

std::vector<pavingCluster> pavingSummary::clusters() const {
    std::vector<pavingCluster> result;
    if (tooMany || dim == 0) return result;
    const std::size_t d = static_cast<std::size_t>(dim);
    const std::size_t n = bounds.size() / (2 * d);
    const auto lo = [&](std::size_t i, std::size_t k) { return bounds[2 * (i * d + k)]; };
    const auto hi = [&](std::size_t i, std::size_t k) { return bounds[2 * (i * d + k) + 1]; };

    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(a, 0) < lo(b, 0); });
    // Sweep along the first component: the active boxes are those still reaching the current one.
    std::vector<std::size_t> active;
    for (std::size_t i : order) {
        const double start = lo(i, 0);
        active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t j) { return hi(j, 0) < start; }),
                     active.end());
        for (std::size_t j : active) {
            bool meet = true;
            for (std::size_t k = 1; k < d && meet; ++k) meet = lo(i, k) <= hi(j, k) && lo(j, k) <= hi(i, k);
            if (!meet) continue;
            const std::size_t a = findRoot(parent, i);
            const std::size_t b = findRoot(parent, j);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
        active.push_back(i);
    }
    // Clusters numbered by their first box in paving order.
    std::vector<std::size_t> index(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = findRoot(parent, i);
        if (index[r] == n) {
            index[r] = result.size();
            pavingCluster c;
            c.hull = box(dim);
            result.push_back(c);
        }
        pavingCluster& c = result[index[r]];
        ++c.boxes;
        for (std::size_t k = 0; k < d; ++k) c.hull.items[k] = hull(c.hull.items[k], interval(lo(i, k), hi(i, k)));
    }
    return result;
}

std::vector<std::vector<interval>> pavingSummary::projections() const {
    std::vector<std::vector<interval>> result;
    for (const std::map<double, double>& u : unions) {
        std::vector<interval> pieces;
        for (const auto& [lo, hi] : u) pieces.emplace_back(lo, hi);
        result.push_back(std::move(pieces));
    }
    return result;
}
