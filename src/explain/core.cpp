// The core search: divide and conquer over the constraints, then a deletion check.
#include "explain/core.h"

#include <algorithm>

namespace {

std::vector<int> joined(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// With `background` known not to empty the box unless `tested` is set, returns a smallest-found
// subset of `candidates` that empties it together with the background.
std::vector<int> divide(subsetTester& tester, const std::vector<int>& background, bool tested,
                        const std::vector<int>& candidates) {
    // When the last step added something to the background, the background alone may already
    // be empty: then none of the candidates is needed.
    if (tested && tester.empty(background)) return {};
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return candidates;
    const std::size_t half = candidates.size() / 2;
    const std::vector<int> first(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<int> second(candidates.begin() + static_cast<std::ptrdiff_t>(half), candidates.end());
    const std::vector<int> fromSecond = divide(tester, joined(background, first), !first.empty(), second);
    const std::vector<int> fromFirst = divide(tester, joined(background, fromSecond), !fromSecond.empty(), first);
    return joined(fromFirst, fromSecond);
}

}  // namespace

std::vector<int> deletionFilter(subsetTester& tester, std::vector<int> candidates) {
    for (std::size_t i = 0; i < candidates.size();) {
        std::vector<int> rest = candidates;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        if (tester.empty(rest)) candidates = std::move(rest);
        else ++i;
    }
    return candidates;
}

coreResult infeasibleCore(subsetTester& tester, int constraintCount) {
    coreResult result;
    std::vector<int> all(static_cast<std::size_t>(std::max(constraintCount, 0)));
    for (int e = 0; e < constraintCount; ++e) all[static_cast<std::size_t>(e)] = e;
    if (!tester.empty(all)) {
        result.contractions = tester.contractions();
        return result;
    }
    result.found = true;
    std::vector<int> core = divide(tester, {}, true, all);
    // Every member is checked by dropping it; a set that is not empty after all means that
    // halving was misled, and the slow filter over everything gives the answer.
    if (tester.empty(core)) core = deletionFilter(tester, core);
    else core = deletionFilter(tester, all);
    std::sort(core.begin(), core.end());
    result.constraints = core;
    result.contractions = tester.contractions();
    return result;
}
