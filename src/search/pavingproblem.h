// A problem file compiled for paving: the shared problem, and what its lists and epsilons ask.
#pragma once
#include <string>
#include <vector>

#include "compile/problemoptions.h"
#include "search/paving.h"

namespace quarvane {

struct pavingInput {
    pavingProblem problem;
    problemOptions options;               // the lists and epsilons, by name
    std::vector<int> bisected;            // components of options.bisected (empty: every input)
    std::vector<int> projected;           // components of options.projected
    std::vector<int> visualized;          // components of options.visualized
};

// Compiles the problem file, on a private copy so that no intermediate file lands beside it.
// Returns the compile message: empty when the problem compiled.
[[nodiscard]] std::string loadPavingInput(const std::string& problemPath, pavingInput& input);

// The 1-based input components the names give, in order; names that are not inputs are left out.
[[nodiscard]] std::vector<int> componentsOf(const std::vector<std::string>& names,
                                            const std::vector<std::string>& inputNames);

}  // namespace quarvane
