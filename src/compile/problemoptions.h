// The variable lists and epsilon values a problem may give after its constraints.
#pragma once
#include <string>
#include <vector>

namespace quarvane {

// Default precision of a paving when the problem gives no "Epsilon" (or "Epsilon A").
inline constexpr double DEFAULT_PAVING_EPSILON = 1e-3;

// What the "Visualization variables", "Projected variables" and "Bisected variables" lists and
// the "Epsilon" entries of a problem say, by name. Lists of the same kind follow one another in
// one list; a name given twice counts once; of two values of one epsilon the last counts.
struct problemOptions {
    std::vector<std::string> visualized;  // the 1-D view's variables in order; the first two are the 2-D axes
    std::vector<std::string> projected;   // the paving is also projected onto these
    std::vector<std::string> bisected;    // the components a paving may split; empty: every input
    bool hasEpsilonA = false;
    bool hasEpsilonB = false;
    bool hasEpsilonC = false;
    double epsilonA = DEFAULT_PAVING_EPSILON;   // precision of the paving
    double epsilonB = DEFAULT_PAVING_EPSILON / 10;   // tolerance of each box's contraction
    double epsilonC = 0;                  // read and kept; nothing uses it
};

// Checks the lists and epsilons the parser just recorded in the front end: a name that is not an
// input variable of the problem, and an epsilon that is not a finite number above 0, each add one
// "line : N ..." line to the front end's message and set its error flag. Called by compileProblem
// after a parse without errors, while the variable table is filled.
void checkProblemOptions();

// The lists and epsilons of the last problem compiled. The front end keeps them after its tables
// are emptied, until the next problem is parsed. Epsilon B defaults to epsilon A / 10.
[[nodiscard]] problemOptions readProblemOptions();

}  // namespace quarvane
