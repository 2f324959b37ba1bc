// The box value type: a fixed-length vector of intervals, components numbered from 1.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

#include "interval/interval.h"

namespace quarvane {

class box {
public:
    int dim = 0;                   // number of components; 0 counts as empty
    std::vector<interval> items;   // component k is items[k - 1]; kept at dim entries

    box() = default;
    // n empty components (a negative n gives dimension 0).
    explicit box(int n);

    // Component k, 1 <= k <= dim (checked by an assertion in debug builds only).
    interval& item(int k) {
        assert(k >= 1 && k <= dim);
        return items[static_cast<std::size_t>(k - 1)];
    }
    const interval& item(int k) const {
        assert(k >= 1 && k <= dim);
        return items[static_cast<std::size_t>(k - 1)];
    }
    int size() const { return dim; }

    // True when the box has no component or an empty one.
    bool isEmpty() const;
    // If some component is empty, makes every component empty.
    void emptyAll();
};

// Component-wise intersection of two boxes of equal dimension; all components empty as soon as
// one is, or when either box is empty. The result has a's dimension.
[[nodiscard]] box intersect(const box& a, const box& b);

// Largest bound movement between two boxes of equal dimension; -1 when a component of either is
// empty. A bound that is the same infinity in both boxes has not moved. Only the components both
// boxes have are compared.
[[nodiscard]] double distance(const box& a, const box& b);
// The same distance between a and the box whose first `count` components are `values` (count at
// most a's dimension) and whose others are a's.
[[nodiscard]] double distance(const box& a, const interval* values, int count);

}  // namespace quarvane
