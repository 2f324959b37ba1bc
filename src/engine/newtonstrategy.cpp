// Interval Newton behind the strategy interface.
#include "engine/newtonstrategy.h"

namespace quarvane {

newtonStrategy::newtonStrategy(const newtonProblem& p, double c) : problem(&p), ceiling(c), newton(p) {}

contractionResult newtonStrategy::contract(box& inputs, box&, const contractionOptions&) {
    contractionResult result;
    proven_ = false;
    if (!problem->applicable()) return result;
    if (inputs.size() < problem->variables().back()) {
        result.fits = false;
        return result;
    }
    for (int c : problem->variables())
        if (!(width(inputs.item(c)) <= ceiling)) return result;
    const newtonResult r = newton.contract(inputs);
    result.passes = r.steps;
    switch (r.outcome) {
    case newtonOutcome::empty:
        result.empty = true;
        result.outcome = narrowing::empty;
        break;
    case newtonOutcome::unchanged: break;
    case newtonOutcome::narrowed:
    case newtonOutcome::undecided: result.outcome = narrowing::narrowed; break;
    case newtonOutcome::proven:
        result.outcome = narrowing::narrowed;
        proven_ = true;
        break;
    }
    return result;
}

}  // namespace quarvane
