// Box operations: emptiness, intersection and distance.
#include "interval/box.h"

#include <algorithm>
#include <cmath>

namespace quarvane {

box::box(int n) : dim(std::max(n, 0)), items(static_cast<std::size_t>(std::max(n, 0))) {}

bool box::isEmpty() const {
    if (dim == 0) return true;
    return std::any_of(items.begin(), items.end(), [](const interval& x) { return x.empty; });
}

void box::emptyAll() {
    const bool anyEmpty =
        std::any_of(items.begin(), items.end(), [](const interval& x) { return x.empty; });
    if (!anyEmpty) return;
    for (interval& x : items) x = interval();
}

box intersect(const box& a, const box& b) {
    box result(a.dim);
    if (a.isEmpty() || b.isEmpty()) return result;
    for (int k = 1; k <= a.dim; ++k) {
        // A component b lacks (a caller mixing dimensions) is taken from a alone.
        result.item(k) = k <= b.dim ? intersect(a.item(k), b.item(k)) : a.item(k);
        if (result.item(k).empty) {
            // One empty component makes the whole box empty; the rest need not be computed.
            for (interval& x : result.items) x = interval();
            return result;
        }
    }
    return result;
}

namespace {

// How far one bound moved; the same infinity on both sides has not moved.
double boundMove(double u, double v) {
    if (u == v) return 0.0;
    return std::fabs(u - v);
}

}  // namespace

double distance(const box& a, const box& b) {
    double result = 0.0;
    const int n = std::min(a.dim, b.dim);
    for (int k = 1; k <= n; ++k) {
        const interval& u = a.item(k);
        const interval& v = b.item(k);
        if (u.empty || v.empty) return -1.0;
        result = std::max(result, std::max(boundMove(u.lo, v.lo), boundMove(u.hi, v.hi)));
    }
    return result;
}

double distance(const box& a, const interval* values, int count) {
    double result = 0.0;
    for (int k = 1; k <= a.dim; ++k) {
        const interval& u = a.item(k);
        const interval& v = k <= count ? values[k - 1] : u;
        if (u.empty || v.empty) return -1.0;
        result = std::max(result, std::max(boundMove(u.lo, v.lo), boundMove(u.hi, v.hi)));
    }
    return result;
}

}  // namespace quarvane
