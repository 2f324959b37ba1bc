// Clusters by union-find over a sweep of the boxes along their first component, solution boxes
// widened by the reach and kept out of the union; projections as ordered maps of disjoint
// intervals.
#include "search/pavingsummary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <queue>

namespace quarvane {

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

void pavingSummary::setReach(double gap) { reach = std::isfinite(gap) && gap > 0 ? gap : 0; }

void pavingSummary::add(const interval* items, boxLabel label) {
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
    const std::size_t d = static_cast<std::size_t>(dim);
    const bool solution = label == boxLabel::solution;
    if (solution && !tooManySolutions) {
        if (static_cast<std::int64_t>((solutionBoxes.size() + 1) * 2 * d) > limit) {
            tooManySolutions = true;
            std::vector<box>().swap(solutionBoxes);
        } else {
            box b(dim);
            std::copy(items, items + d, b.items.begin());
            solutionBoxes.push_back(std::move(b));
        }
    }
    if (tooMany) return;
    if (static_cast<std::int64_t>(bounds.size() + 2 * d) > limit) {
        tooMany = true;
        bounds = std::deque<double>();
        std::vector<bool>().swap(isSolution);
        return;
    }
    for (std::size_t k = 0; k < d; ++k) {
        if (solution && reach > 0) {
            bounds.push_back(std::nextafter(items[k].lo - reach, -INTERVAL_INF));
            bounds.push_back(std::nextafter(items[k].hi + reach, INTERVAL_INF));
        } else {
            bounds.push_back(items[k].lo);
            bounds.push_back(items[k].hi);
        }
    }
    // Labels are kept from the first solution box on; until then every box is another one.
    if (!isSolution.empty()) {
        isSolution.push_back(solution);
    } else if (solution && d > 0) {
        isSolution.assign(bounds.size() / (2 * d), false);
        isSolution.back() = true;
    }
}

std::vector<pavingCluster> pavingSummary::clusters() const {
    std::vector<pavingCluster> result;
    if (tooMany || dim == 0) return result;
    const std::size_t d = static_cast<std::size_t>(dim);
    const std::size_t n = bounds.size() / (2 * d);
    const auto lo = [&](std::size_t i, std::size_t k) { return bounds[2 * (i * d + k)]; };
    const auto hi = [&](std::size_t i, std::size_t k) { return bounds[2 * (i * d + k) + 1]; };
    const auto meet = [&](std::size_t i, std::size_t j) {
        for (std::size_t k = 0; k < d; ++k)
            if (lo(i, k) > hi(j, k) || lo(j, k) > hi(i, k)) return false;
        return true;
    };

    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto unite = [&](std::size_t a, std::size_t b) {
        a = findRoot(parent, a);
        b = findRoot(parent, b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    };
    // Boxes that meet are united, except solution boxes: each stays a cluster of its own, and a
    // box that meets one (within the reach, by its widened bounds) is noted here.
    std::vector<std::pair<std::size_t, std::size_t>> reached;   // solution box, other box
    const bool anySolution = !isSolution.empty();
    const auto solutionBox = [&](std::size_t i) { return anySolution && isSolution[i]; };
    const auto link = [&](std::size_t a, std::size_t b) {
        const bool solutionA = solutionBox(a), solutionB = solutionBox(b);
        if (!solutionA && !solutionB)
            unite(a, b);
        else if (solutionA != solutionB)
            reached.emplace_back(solutionA ? a : b, solutionA ? b : a);
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(a, 0) < lo(b, 0); });

    // Sweep along the first component. The boxes still reaching the current one are kept by
    // the lower bound of their second component, in classes of their extent there (powers of
    // two), so that a box looks only at those whose second component may reach its own.
    const std::size_t second = d > 1 ? 1 : 0;
    struct extentClass {
        double extent = 0;                             // no member is wider in the second component
        std::multimap<double, std::size_t> byLower;    // lower bound in the second component -> box
    };
    std::map<int, extentClass> classes;
    using place = std::pair<int, std::multimap<double, std::size_t>::iterator>;
    std::vector<place> where(n);
    using ending = std::pair<double, std::size_t>;   // upper bound in the first component, box
    std::priority_queue<ending, std::vector<ending>, std::greater<ending>> ends;
    std::vector<std::size_t> wide;                   // boxes unbounded in the second component
    for (std::size_t i : order) {
        const double start = lo(i, 0);
        while (!ends.empty() && ends.top().first < start) {
            const std::size_t j = ends.top().second;
            ends.pop();
            if (where[j].first == INT32_MIN) continue;
            classes[where[j].first].byLower.erase(where[j].second);
        }
        wide.erase(std::remove_if(wide.begin(), wide.end(), [&](std::size_t j) { return hi(j, 0) < start; }),
                   wide.end());
        for (std::size_t j : wide)
            if (meet(i, j)) link(i, j);
        const double low = lo(i, second), high = hi(i, second);
        for (auto& [c, members] : classes) {
            // A member meets i in the second component only when its lower bound lies in
            // [low - extent, high].
            for (auto it = members.byLower.lower_bound(low - members.extent);
                 it != members.byLower.end() && it->first <= high; ++it)
                if (meet(i, it->second)) link(i, it->second);
        }
        const double extent = high - low;
        if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(extent)) {
            where[i].first = INT32_MIN;
            wide.push_back(i);
        } else {
            int c = INT32_MIN + 1;
            if (extent > 0) (void)std::frexp(extent, &c);
            extentClass& members = classes[c];
            members.extent = extent > 0 ? std::ldexp(1.0, c) : 0;
            where[i] = {c, members.byLower.emplace(low, i)};
        }
        ends.emplace(hi(i, 0), i);
        // Unbounded boxes in the first component never leave; the others leave once passed.
    }
    // A group of other boxes goes to the first solution box, in paving order, that it reaches.
    std::vector<std::size_t> owner;
    if (!reached.empty()) {
        owner.assign(n, n);
        for (const auto& [s, b] : reached) {
            std::size_t& o = owner[findRoot(parent, b)];
            o = std::min(o, s);
        }
    }
    // Clusters numbered by their first box in paving order, each known by its solution box or by
    // the root of its group.
    std::vector<std::size_t> index(n, n);
    std::size_t solutionsSeen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t key = i;
        if (!solutionBox(i)) {
            key = findRoot(parent, i);
            if (!owner.empty() && owner[key] != n) key = owner[key];
        }
        if (index[key] == n) {
            index[key] = result.size();
            pavingCluster c;
            c.hull = box(dim);
            c.proven = solutionBox(key);
            result.push_back(c);
        }
        pavingCluster& c = result[index[key]];
        ++c.boxes;
        if (solutionBox(i) && solutionsSeen < solutionBoxes.size()) {
            // The box itself, not its widened bounds.
            c.solution = solutionBoxes[solutionsSeen++];
            for (std::size_t k = 0; k < d; ++k) c.hull.items[k] = hull(c.hull.items[k], c.solution.items[k]);
            continue;
        }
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

}  // namespace quarvane
