// The paving options of a problem as the window holds them: the variable lists and epsilon
// entries are lines at the end of the constraint list, from the first list or epsilon header on.
#pragma once
#include <optional>
#include <string>
#include <vector>

// What the Paving options dialog shows and sets. An epsilon without value keeps its default.
struct pavingChoice {
    std::vector<std::string> bisected;     // empty: every input variable
    std::optional<double> epsilonA, epsilonB, epsilonC;
};

// True when the line, blanks around it aside, is a list or epsilon header of the language.
[[nodiscard]] bool isOptionHeader(const std::string& line);

// Index of the first option header in the constraint lines; lines.size() when there is none.
[[nodiscard]] std::size_t optionStart(const std::vector<std::string>& lines);

// The bisected variables and the epsilons the option lines give (the last value of each).
[[nodiscard]] pavingChoice readPavingChoice(const std::vector<std::string>& lines);

// The constraint lines with the choice written in: the constraints stay in place, the
// visualization and projected lists are kept, and the bisected list and the epsilons are
// written after them, in the order the language wants.
[[nodiscard]] std::vector<std::string> withPavingChoice(const std::vector<std::string>& lines,
                                                        const pavingChoice& choice);

// The name a variable line declares: its first word.
[[nodiscard]] std::string declaredName(const std::string& variableLine);
