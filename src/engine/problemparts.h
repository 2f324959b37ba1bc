// The strategies' view of a contraction problem's tables. Internal to the engine.
#pragma once
#include <vector>

#include "engine/schedule.h"

namespace quarvane {

// Gives strategy code read access to the private tables of a contraction problem, which names this
// struct a friend. The tables come back as const references into the problem, so they stay valid
// only as long as it does.
struct problemParts {
    using layout = contractionProblem::layout;
    static int inputCount(const contractionProblem& p) { return p.inputCount; }
    static int outputCount(const contractionProblem& p) { return p.outputCount; }
    static const std::vector<interval>& constantValues(const contractionProblem& p) { return p.constantValues; }
    static const std::vector<interval>& literalValues(const contractionProblem& p) { return p.literalValues; }
    static const std::vector<scheduledNode>& sweepNodes(const contractionProblem& p) { return p.sweepNodes; }
    static const layout& sweepLayout(const contractionProblem& p) { return p.sweepLayout; }
};

}  // namespace quarvane
