// Checking and reading the variable lists and epsilon values of a problem.
#include "compile/problemoptions.h"

#include <algorithm>
#include <cmath>

#include "frontend/flex_bison.h"

namespace quarvane {

namespace {

// Appends to the message instead of replacing it, so one check can report several entries, in the
// order it meets them.
void reportAt(int line, const std::string& what) {
    frontEnd.errorFlag = true;
    frontEnd.errorText += "line : " + std::to_string(line) + " " + what + " \n";
}

// Every kind other than the first two gets the bisected title, so this always returns a usable
// text.
const char* listName(int kind) {
    switch (kind) {
    case LIST_VISUALIZATION: return "Visualization variables";
    case LIST_PROJECTED: return "Projected variables";
    default: return "Bisected variables";
    }
}

// A repeated name keeps its first place: x, y, x gives x, y. The order matters because the first
// two visualized names become the 2-D axes.
void addOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

void checkProblemOptions() {
    for (const Option_Tools& entry : frontEnd.options) {
        const std::string where = std::string(listName(entry.TypeOptions)) + ": ";
        // This range test has to come before the table lookup in the next branch, where a negative
        // index would turn into a huge unsigned one.
        if (entry.IndiceVar < 0 || entry.IndiceVar >= static_cast<int>(frontEnd.variables.size()))
            reportAt(entry.Line, where + entry.Name + " is not a variable");
        else if (frontEnd.variables[static_cast<std::size_t>(entry.IndiceVar)].TypeVar != VARIABLE_INPUT)
            reportAt(entry.Line, where + entry.Name + " is not an input variable");
    }
    for (const Option_Tools& entry : frontEnd.epsilons) {
        // Infinities and NaN fail the first test, zero and negative values the second.
        if (!std::isfinite(entry.Value) || !(entry.Value > 0))
            reportAt(entry.Line, "Epsilon: the value must be a finite number above 0");
    }
}

problemOptions readProblemOptions() {
    problemOptions options;
    for (const Option_Tools& entry : frontEnd.options) {
        if (entry.Name.empty()) continue;
        // A kind without a case here is dropped, whereas listName would title it as bisected.
        switch (entry.TypeOptions) {
        case LIST_VISUALIZATION: addOnce(options.visualized, entry.Name); break;
        case LIST_PROJECTED: addOnce(options.projected, entry.Name); break;
        case LIST_BISECTED: addOnce(options.bisected, entry.Name); break;
        default: break;
        }
    }
    for (const Option_Tools& entry : frontEnd.epsilons) {
        switch (entry.TypeOptions) {
        case EPSILON_A: options.epsilonA = entry.Value; options.hasEpsilonA = true; break;
        case EPSILON_B: options.epsilonB = entry.Value; options.hasEpsilonB = true; break;
        case EPSILON_C: options.epsilonC = entry.Value; options.hasEpsilonC = true; break;
        default: break;
        }
    }
    // Runs after the loop because the entries may come in any order and the final epsilon A is
    // needed. Epsilon A = 0.01 alone gives B = 0.001; hasEpsilonB stays false, so a default can be
    // told from a given value.
    if (!options.hasEpsilonB) options.epsilonB = options.epsilonA / 10;
    return options;
}

}  // namespace quarvane
