// Compiling a problem file into a paving problem.
#include "search/pavingproblem.h"

#include "compile/contractor.h"
#include "compile/privatecopy.h"

namespace quarvane {

std::vector<int> componentsOf(const std::vector<std::string>& names, const std::vector<std::string>& inputNames) {
    std::vector<int> components;
    for (const std::string& name : names)
        for (std::size_t k = 1; k < inputNames.size(); ++k)
            if (inputNames[k] == name) {
                components.push_back(static_cast<int>(k));
                break;
            }
    return components;
}

std::string loadPavingInput(const std::string& problemPath, pavingInput& input) {
    // Compiled from a private copy, never beside the problem, whose folder may hold the user's
    // files of the intermediate names.
    const privateProblemCopy copy(problemPath);
    if (!copy.failure.empty()) return copy.failure;
    contractor compiled(copy.path);
    if (!compiled.compileMessage.empty()) return compiled.compileMessage;
    pavingProblem& p = input.problem;
    (void)compiled.loadDomains(p.inputs, p.outputs);
    p.nodes = compiled.nodes;
    p.constants = compiled.constants;
    p.literals = compiled.literals;
    p.inputNames = compiled.inputNames;
    p.outputNames = compiled.outputNames;
    input.options = readProblemOptions();
    input.bisected = componentsOf(input.options.bisected, p.inputNames);
    input.projected = componentsOf(input.options.projected, p.inputNames);
    input.visualized = componentsOf(input.options.visualized, p.inputNames);
    return {};
}

}  // namespace quarvane
