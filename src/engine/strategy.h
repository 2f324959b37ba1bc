// Contraction strategies: a strategy narrows a pair of boxes (inputs and outputs) on one problem
// and says what happened. Each schedule of the fixpoint loop is one (engine/strategies.h lists
// them); `sequence` and `fixpoint` make new ones out of others.
#pragma once
#include <memory>
#include <vector>

#include "engine/schedule.h"
#include "interval/box.h"

namespace quarvane {

// One thread's means of contracting boxes of one problem: it owns its node values and queues,
// and reads the problem only. Made by a factory (strategyFactory) from a problem that outlives it.
class contractionStrategy {
public:
    virtual ~contractionStrategy() = default;

    // Contracts both boxes in place. The options' schedule is not read (the strategy is the
    // schedule); its tolerance, ratio, pass limit, stop rule, observer and recorder are. Boxes
    // that do not fit the problem are left unchanged (`fits` false).
    virtual contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) = 0;

    // Makes now what a first contraction would make, so that the contraction neither allocates
    // nor builds (on boxes of the problem's sizes).
    virtual void prepare() {}

    // Nodes of the DAG the strategy runs on, and their values after the last contraction (nodes
    // first, then constants and box components); empty before one.
    [[nodiscard]] virtual int nodeCount() const = 0;
    [[nodiscard]] virtual const std::vector<interval>& values() const = 0;
};

using strategyFactory = std::unique_ptr<contractionStrategy> (*)(const contractionProblem& problem);

// Each stage in turn on the same boxes; the first that empties them (or is interrupted) ends
// the run. Passes and revisions add up; the values are the last stage's.
[[nodiscard]] std::unique_ptr<contractionStrategy> sequence(std::vector<std::unique_ptr<contractionStrategy>> stages);

// The inner strategy again and again until a run leaves the boxes unchanged or moves no bound by
// more than the options' tolerance, empties them, is interrupted or stops early, or until
// `maxRounds` runs (negative: no limit).
[[nodiscard]] std::unique_ptr<contractionStrategy> fixpoint(std::unique_ptr<contractionStrategy> inner,
                                                            std::int64_t maxRounds = -1);

}  // namespace quarvane
