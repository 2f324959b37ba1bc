// Interval Newton on the equations of a compiled problem: a contraction of a box, and the proof
// that a box holds exactly one solution of the equations.
//
// The equations are the output leaves whose declared domain is a point c (f(x) = c); the other
// outputs are inequalities, checked on top. Newton applies to square systems: as many equations as
// bisected variables, and the equations read bisected variables only (all of them). The Jacobian
// over a box comes from forward-mode automatic differentiation on intervals over the DAG (each node
// once, shared subexpressions included), in outward rounding (engine/outward.h), so that it holds
// the derivative at every point of the box. A step preconditions by the inverse of the midpoint
// Jacobian (computed in doubles: it need not be exact) and runs interval Gauss-Seidel
// (Hansen-Sengupta). When the image lies strictly inside the box in every component, the box holds
// exactly one solution of the equations (existence and uniqueness).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/dag.h"
#include "interval/box.h"

namespace quarvane {

// The largest system Newton takes: a step costs n^3 and its matrices n^2 entries each.
constexpr int NEWTON_MAX_VARIABLES = 256;

// What a Newton step (or a run of them) did to a box.
enum class newtonOutcome : std::uint8_t {
    empty,       // the box holds no solution of the equations: every component is made empty
    unchanged,   // no bound moved (the step may have declined: see newtonResult::declined)
    narrowed,    // some bound moved; every solution in the old box is in the new one
    proven,      // narrowed, and the box holds exactly one solution of the equations, on which
                 // (on the whole box, in fact) every inequality holds
    undecided,   // narrowed, the box holds exactly one solution of the equations, but some
                 // inequality is not shown to hold on the whole box
};

// "empty", "unchanged", "narrowed", "proven", "undecided".
[[nodiscard]] const char* newtonOutcomeName(newtonOutcome outcome);

struct newtonResult {
    newtonOutcome outcome = newtonOutcome::unchanged;
    // True when the step was not taken: a node is not differentiable on the box (abs with 0
    // inside, min or max whose operands overlap, a piecewise break, a pole, a root or logarithm
    // at 0), a bound is infinite, or the midpoint Jacobian is singular. The box is unchanged.
    bool declined = false;
    int steps = 0;   // Newton steps taken
    // True for proven and undecided: the box holds exactly one solution of the equations.
    [[nodiscard]] bool unique() const {
        return outcome == newtonOutcome::proven || outcome == newtonOutcome::undecided;
    }
};

// The read-only part: the equations, their variables and the derivative tables, built once and
// shared by any number of workspaces and threads.
class newtonProblem {
public:
    newtonProblem() = default;   // not applicable
    // `literals`, when given (one per constant), are the enclosures of the decimal numbers written,
    // as contractionProblem takes them; without them each constant that is not a small integer is
    // widened to the doubles around it. `inputs` are the initial domains (a certified box never
    // leaves them), `outputs` the declared output domains, `bisected` the 1-based input components
    // that may be split (empty: all).
    newtonProblem(const dag& nodes, const box& constants, std::vector<interval> literals, const box& inputs,
                  const box& outputs, std::vector<int> bisected = {});

    [[nodiscard]] bool applicable() const { return whyNot_.empty(); }
    // Empty when applicable; otherwise one sentence saying what Newton would need.
    [[nodiscard]] const std::string& whyNot() const { return whyNot_; }
    [[nodiscard]] int equationCount() const { return static_cast<int>(equations.size()); }
    // The 1-based input components of the equations' variables, in increasing order.
    [[nodiscard]] const std::vector<int>& variables() const { return variables_; }

private:
    friend class newtonWorkspace;

    struct equation {
        std::int32_t root = 0;   // the output leaf
        double target = 0;       // its declared point domain
    };
    struct inequality {
        std::int32_t root = 0;   // the output leaf
        interval domain;         // its declared domain
    };

    std::string whyNot_ = "the problem has no equations";
    std::vector<nodedag> nodes;
    std::vector<interval> literals;        // one per constant, as the outward steps hold them
    box initial;                           // the initial input box
    int inputDim = 0;
    std::vector<equation> equations;
    std::vector<inequality> inequalities;
    std::vector<int> variables_;           // variable j is input component variables_[j]
    std::vector<std::int32_t> variableOf;  // per input component (0-based): its variable, or -1
    // Nodes the equations read (1) and those only the inequalities read (2); 0: neither.
    std::vector<std::uint8_t> role;
    // The variables node k depends on: depVars[depStart[k] .. depStart[k + 1]), increasing; its
    // gradient is stored at the same places. An operand's gradient entry i adds into the user's
    // entry scatter[scatterStart[2k + s] + i] (s = 0 for the first operand, 1 for the second).
    std::vector<std::int32_t> depStart, depVars, scatterStart, scatter;
    std::vector<std::int32_t> equationNodes, checkNodes;   // in increasing order
};

// The per-thread part: node values, gradients and the matrices of a step, made once; a step then
// allocates nothing.
class newtonWorkspace {
public:
    explicit newtonWorkspace(const newtonProblem& problem);

    // One Newton step on `inputs` (the problem's input box shape): narrows the equations'
    // components in place, never removing a solution of the equations.
    newtonResult step(box& inputs);
    // Steps while the box keeps narrowing noticeably (at most `maxSteps`): once proven, the box is
    // narrowed as far as Newton goes. A box that is unique once stays so as it narrows.
    newtonResult contract(box& inputs, int maxSteps = 40);
    // For a small box Newton has not proven: a Newton iterate in doubles from its midpoint, a box
    // around it inflated a few times, each tried with a step; the first proven one is narrowed as
    // far as Newton goes and returned. It lies inside the initial domains but may reach beyond
    // `inputs`; nothing when no try is proven.
    [[nodiscard]] std::optional<box> certify(const box& inputs);

    // The interval Jacobian of the last step (or derivative pass): row i equation i, column j
    // variable j, row-major.
    [[nodiscard]] const std::vector<interval>& jacobian() const { return jac; }
    // Computes the Jacobian over the box; false when a node is not differentiable on it, or a
    // value or derivative is not finite.
    bool differentiate(const box& inputs);

private:
    const newtonProblem* problem;
    int n = 0;
    std::vector<interval> values, grads, inputValues, jac, precond, residual, rhs, offset;
    std::vector<double> mid, midJac, inverse, work, tryCentre, tryRadius;
    box trial;

    void loadInputs(const box& inputs);
    bool evaluateValues(const std::vector<std::int32_t>& order);
    bool derivativePass();
    bool jacobianFromValues();
    bool invertMidpoint();
    bool inequalitiesHold(const box& inputs);
};

}  // namespace quarvane
