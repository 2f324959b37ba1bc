// A small set of constraints that has no common solution, for a problem whose box comes out empty.
#pragma once
#include <vector>

#include "explain/subsets.h"

namespace quarvane {

// The outcome of a core search.
struct coreResult {
    bool found = false;             // false when the whole set does not empty the box
    std::vector<int> constraints;   // entry numbers of the core, in line order
    int contractions = 0;           // contractions the search made
};

// Finds a set of constraints that empties the box by itself and from which no member can be
// dropped without the rest leaving a solution. The constraints are ordered by their distance
// from the step that first emptied an interval, in the graph of constraints and the variables
// they share; prefixes of that order of doubling length are tried until one empties the box.
// Within it, halving closes in on the members (about log2(n) contractions of shrinking parts
// each), then every member is checked once more by dropping it. When halving goes wrong (the
// contraction is not monotone in its constraints), each constraint is dropped in turn.
[[nodiscard]] coreResult infeasibleCore(subsetTester& tester, int constraintCount);

// The plain deletion filter: drops each constraint in turn, in order, and keeps it only when
// the others no longer empty the box. One contraction per constraint; used as the fallback.
[[nodiscard]] std::vector<int> deletionFilter(subsetTester& tester, std::vector<int> candidates);

}  // namespace quarvane
