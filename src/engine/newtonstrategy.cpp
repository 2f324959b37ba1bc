// Interval Newton behind the strategy interface.
#include "engine/newtonstrategy.h"

#include <algorithm>
#include <cmath>

namespace quarvane {

newtonStrategy::newtonStrategy(const newtonProblem& p, double ceiling, double share, const box* initial)
    : problem(&p), newton(p) {
    for (int c : p.variables()) {
        double limit = ceiling;
        if (initial != nullptr && c <= initial->size()) {
            const double w = width(initial->item(c));
            // An unbounded domain keeps the plain ceiling, as scaling by its width would remove
            // the limit. With ceiling 1 and share 0.01, a width of 1000 gives 10, while a width of
            // 50 gives 0.5 and the limit stays 1.
            if (std::isfinite(w)) limit = std::max(limit, share * w);
        }
        ceilings.push_back(limit);
    }
}

contractionResult newtonStrategy::contract(box& inputs, box&, const contractionOptions&) {
    contractionResult result;
    // Cleared before the early returns, so that a skipped box does not inherit the proof of the
    // previous one.
    proven_ = false;
    if (!problem->applicable()) return result;
    // The variables are in increasing order, so the last is the largest component read below.
    if (inputs.size() < problem->variables().back()) {
        result.fits = false;
        return result;
    }
    const std::vector<int>& variables = problem->variables();
    // One variable that is too wide skips the whole step; the negated test also turns away a NaN
    // width.
    for (std::size_t j = 0; j < variables.size(); ++j)
        if (!(width(inputs.item(variables[j])) <= ceilings[j])) return result;
    const newtonResult r = newton.contract(inputs);
    result.passes = r.steps;
    switch (r.outcome) {
    case newtonOutcome::empty:
        result.empty = true;
        result.outcome = narrowing::empty;
        break;
    case newtonOutcome::unchanged: break;
    case newtonOutcome::narrowed:
    // An undecided box does hold a unique solution, but some inequality is not shown on it, so
    // proven_ stays false.
    case newtonOutcome::undecided: result.outcome = narrowing::narrowed; break;
    case newtonOutcome::proven:
        result.outcome = narrowing::narrowed;
        proven_ = true;
        break;
    }
    return result;
}

}  // namespace quarvane
