// The bisectors: the largest relative width (the paver's first rule), round robin, and the
// largest absolute width with a finite measure for huge and unbounded components.
#include "search/bisector.h"

#include <algorithm>
#include <cmath>

namespace quarvane {

namespace {

// Every bisector under its name, in the order the command line lists them.
constexpr bisectorRow BISECTORS[] = {
    {bisectorKind::absolute, "absolute"},
    {bisectorKind::largest, "largest"},
    {bisectorKind::roundRobin, "roundrobin"},
    {bisectorKind::smear, "smear"},
};

}  // namespace

std::span<const bisectorRow> bisectors() { return BISECTORS; }

const char* bisectorName(bisectorKind kind) {
    for (const bisectorRow& row : BISECTORS)
        if (row.kind == kind) return row.name;
    return "";
}

bool bisectorOfName(std::string_view name, bisectorKind& kind) {
    for (const bisectorRow& row : BISECTORS)
        if (name == row.name) {
            kind = row.kind;
            return true;
        }
    return false;
}

std::string bisectorNames(std::string_view separator, std::string_view last) {
    std::string names;
    for (std::size_t i = 0; i < std::size(BISECTORS); ++i) {
        if (i > 0) names += i + 1 == std::size(BISECTORS) ? last : separator;
        names += BISECTORS[i].name;
    }
    return names;
}

bool splitPoint(const interval& x, double& m) {
    if (x.lo == -INTERVAL_INF && x.hi == INTERVAL_INF) m = 0;
    else if (x.lo == -INTERVAL_INF) m = x.hi - std::max(1.0, std::fabs(x.hi));
    else if (x.hi == INTERVAL_INF) m = x.lo + std::max(1.0, std::fabs(x.lo));
    else if (std::isfinite(x.hi - x.lo)) m = x.lo + (x.hi - x.lo) * 0.5;
    // Wider than the largest double: the halves of the bounds cannot overflow.
    else m = x.lo * 0.5 + x.hi * 0.5;
    return std::isfinite(m) && x.lo < m && m < x.hi;
}

double absoluteMeasure(const interval& x) {
    if (x.empty) return 0;
    if (!std::isfinite(x.lo) || !std::isfinite(x.hi)) return UNBOUNDED_MEASURE;
    const double magnitude = std::max(std::fabs(x.lo), std::fabs(x.hi));
    if (magnitude <= HUGE_MAGNITUDE) return x.hi - x.lo;
    // Each quotient is at most 1 in magnitude: the difference cannot overflow.
    return (x.hi / magnitude - x.lo / magnitude) * HUGE_MAGNITUDE;
}

bisector::bisector(bisectorKind kind, const box& initial, const std::vector<int>& bisected, double precision)
    : kind_(kind), precision_(precision) {
    const int dim = initial.size();
    if (bisected.empty())
        for (int k = 1; k <= dim; ++k) bisected_.push_back(k);
    else
        for (int k : bisected)
            if (k >= 1 && k <= dim) bisected_.push_back(k);
    // Widths are compared relative to the domains'. An unbounded domain gives no scale of its
    // own: it takes the widest bounded one's, so that once contraction or bisection has bounded
    // it, it is cut no more often than the others (with a scale of 1 it would be cut for ever,
    // its relative width some 1e8 times the others').
    double widestBounded = 0;
    for (int k = 1; k <= dim; ++k) {
        const double w = width(initial.item(k));
        if (std::isfinite(w) && w > widestBounded) widestBounded = w;
    }
    for (int k = 1; k <= dim; ++k) {
        const double w = width(initial.item(k));
        scale_.push_back(std::isfinite(w) && w > 0 ? w : widestBounded > 0 ? widestBounded : 1.0);
    }
}

bisection bisector::choose(const interval* items, bisectorTag tag) const {
    switch (kind_) {
    case bisectorKind::largest: return largestRelative(items);
    case bisectorKind::roundRobin: return inTurn(items, tag);
    case bisectorKind::absolute:
    case bisectorKind::smear: return largestAbsolute(items);
    }
    return {};
}

bisection bisector::largestRelative(const interval* items) const {
    bisection best;
    double bestWidth = -1;
    for (int k : bisected_) {
        const interval& x = items[k - 1];
        const double w = width(x);
        double m = 0;
        if (!(w >= precision_) || !splitPoint(x, m)) continue;
        const double relative = w / scale_[static_cast<std::size_t>(k - 1)];
        if (relative > bestWidth) {
            bestWidth = relative;
            best.component = k;
            best.at = m;
        }
    }
    return best;
}

bisection bisector::inTurn(const interval* items, bisectorTag tag) const {
    const std::size_t n = bisected_.size();
    // The tag is an index into the bisected components, or the root's -1: the turn starts at 0.
    const std::size_t first = tag >= 0 ? (static_cast<std::size_t>(tag) + 1) % std::max<std::size_t>(n, 1) : 0;
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = (first + step) % n;
        const int k = bisected_[i];
        const interval& x = items[k - 1];
        double m = 0;
        if (!(width(x) >= precision_) || !splitPoint(x, m)) continue;
        return {k, m, static_cast<bisectorTag>(i)};
    }
    return {};
}

namespace {

// The split of the component with the largest score above `floor` among those the absolute rule
// may split (wide enough, or unbounded, and holding a double strictly inside); component 0 when
// none.
template <class Score>
bisection largestEligible(const std::vector<int>& bisected, double precision, const interval* items, double floor,
                          Score score) {
    bisection best;
    double bestScore = floor;
    for (int k : bisected) {
        const interval& x = items[k - 1];
        const double measure = absoluteMeasure(x);
        double m = 0;
        // An unbounded component is split whatever the precision: no box of it is narrow.
        if (!(measure >= precision || measure == UNBOUNDED_MEASURE) || !splitPoint(x, m)) continue;
        const double s = score(k, measure);
        if (s > bestScore) {
            bestScore = s;
            best.component = k;
            best.at = m;
        }
    }
    return best;
}

}  // namespace

bisection bisector::largestAbsolute(const interval* items) const {
    return largestEligible(bisected_, precision_, items, -1, [](int, double measure) { return measure; });
}

bisection bisector::chooseByMeasure(const interval* items, const double* measures) const {
    const bisection best =
        largestEligible(bisected_, precision_, items, 0, [measures](int k, double) { return measures[k - 1]; });
    return best.component != 0 ? best : largestAbsolute(items);
}

}  // namespace quarvane
