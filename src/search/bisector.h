// Bisectors: which component of a box the paver splits next, and where.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interval/box.h"

namespace quarvane {

// How the paver picks the component to split.
enum class bisectorKind {
    largest,     // the widest component, widths relative to the initial domains'
    roundRobin,  // the components in turn, from the one after the last split
    absolute,    // the widest component by absolute width; relative where values are huge
    smear,       // the component whose width the equations feel most: the largest sum over the
                 // equations of |df/dx| x width (Newton's interval Jacobian); absolute where
                 // Newton does not apply or its Jacobian is not finite
};

struct bisectorRow {
    bisectorKind kind;
    const char* name;   // as --bisect reads it and the .pav header writes it
};
// Every bisector, in the order the command line lists them: a new bisector is its kind, its row
// and its rule.
[[nodiscard]] std::span<const bisectorRow> bisectors();

// "largest", "roundrobin", "absolute", "smear".
[[nodiscard]] const char* bisectorName(bisectorKind kind);
// The names, joined by `separator` and the last two by `last` ("absolute, largest or smear").
[[nodiscard]] std::string bisectorNames(std::string_view separator, std::string_view last);
// The kind of that name; false when no bisector has it.
[[nodiscard]] bool bisectorOfName(std::string_view name, bisectorKind& kind);

// What a box of the search carries for the bisector, from its parent: the index (into the
// bisected components) of the component its parent was split on; -1 for a root.
using bisectorTag = std::int32_t;
constexpr bisectorTag ROOT_TAG = -1;

// One split: the 1-based component and the point; component 0 when the box is at the precision
// (no bisected component is wide enough, or none holds a double strictly inside).
struct bisection {
    int component = 0;
    double at = 0;
    bisectorTag tag = ROOT_TAG;           // what both halves carry
};

// Where to cut a component in two: its midpoint, or for an unbounded side a point that moves
// away by doubling (0 for the whole line). False when no double lies strictly inside, or when an
// unbounded side's point would pass the largest double.
bool splitPoint(const interval& x, double& m);

// The width measure of the absolute bisector: the width up to magnitudes of HUGE_MAGNITUDE,
// beyond it the width relative to the magnitude (times HUGE_MAGNITUDE, so that the measure is
// continuous), and for an unbounded component UNBOUNDED_MEASURE, a finite value above that of
// every bounded component: it is split first, at points that grow geometrically, so that it
// takes at most some 2 x 1024 splits to reach the largest double.
constexpr double HUGE_MAGNITUDE = 1e6;
constexpr double UNBOUNDED_MEASURE = 4 * HUGE_MAGNITUDE;
[[nodiscard]] double absoluteMeasure(const interval& x);

// Chooses the split of each box of one paving; read by every worker at once.
class bisector {
public:
    // `initial` is the root of the search; `bisected` the 1-based components that may be split
    // (empty: all); a component narrower than `precision` is not split.
    bisector(bisectorKind kind, const box& initial, const std::vector<int>& bisected, double precision);

    // The split of a box (its components at items[0] ..), given the tag it carries.
    [[nodiscard]] bisection choose(const interval* items, bisectorTag tag) const;
    // The split of the component with the largest measure (measures[k - 1] for component k,
    // each finite and not negative) among those wide enough to split; the absolute bisector's
    // choice when no measure is above 0.
    [[nodiscard]] bisection chooseByMeasure(const interval* items, const double* measures) const;

    [[nodiscard]] bisectorKind kind() const { return kind_; }

private:
    bisection largestRelative(const interval* items) const;
    bisection inTurn(const interval* items, bisectorTag tag) const;
    bisection largestAbsolute(const interval* items) const;

    bisectorKind kind_;
    double precision_;
    std::vector<int> bisected_;           // 1-based components that may be split
    std::vector<double> scale_;           // per component, for the relative widths
};

}  // namespace quarvane
