// Interval Newton as a contraction strategy: it narrows the input box of a square system and
// says, beside what every strategy says, whether the box now holds exactly one solution.
#pragma once
#include <memory>
#include <vector>

#include "engine/newton.h"
#include "engine/strategy.h"

namespace quarvane {

class newtonStrategy final : public contractionStrategy {
public:
    // `problem` outlives the strategy. Boxes with a Newton variable wider than its ceiling are
    // left as they are: there the interval Jacobian is too loose to narrow anything. The ceiling
    // of variable j is the larger of `ceiling` and `share` times the width of its domain in
    // `initial` (when given: a system of huge domains gains from Newton on boxes that are
    // small only next to them).
    explicit newtonStrategy(const newtonProblem& problem, double ceiling = INTERVAL_INF, double share = 0,
                            const box* initial = nullptr);

    // Narrows the input box with Newton steps while they narrow it noticeably; the output box is
    // not read. `proven` says the box holds exactly one solution of the equations, every
    // inequality holding on the whole of it. Not applicable problems leave the box unchanged.
    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override;

    [[nodiscard]] int nodeCount() const override { return 0; }
    [[nodiscard]] const std::vector<interval>& values() const override { return noValues; }

    // True when the last contraction proved its box.
    [[nodiscard]] bool proven() const { return proven_; }
    // The workspace, for the proof by inflation around a box (newtonWorkspace::certify).
    [[nodiscard]] newtonWorkspace& workspace() { return newton; }
    [[nodiscard]] bool applicable() const { return problem->applicable(); }
    [[nodiscard]] const std::vector<int>& variables() const { return problem->variables(); }

private:
    const newtonProblem* problem;
    std::vector<double> ceilings;         // per Newton variable
    newtonWorkspace newton;
    bool proven_ = false;
    std::vector<interval> noValues;
};

}  // namespace quarvane
