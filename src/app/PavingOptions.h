// The paving options of a problem as the window holds them: the variable lists and epsilon
// entries that follow the constraints, as lines (headers, then names or a value).
#pragma once
#include <optional>
#include <string>
#include <vector>

// What the Paving options dialog shows and sets. An empty list is no list (for the bisected
// one: every input variable); an epsilon without value keeps its default.
struct pavingChoice {
    std::vector<std::string> visualized;   // the 1-D view's variables, in order; the first two the axes
    std::vector<std::string> projected;
    std::vector<std::string> bisected;
    std::optional<double> epsilonA, epsilonB, epsilonC;
    friend bool operator==(const pavingChoice&, const pavingChoice&) = default;
};

// True when the line, blanks and a comment ending it aside, is a list or epsilon header of the
// language.
[[nodiscard]] bool isOptionHeader(const std::string& line);

// Index of the first option header in the lines; lines.size() when there is none.
[[nodiscard]] std::size_t optionStart(const std::vector<std::string>& lines);

// The lists (names in order, lists of one kind one after the other) and the epsilons (the
// last value of each) that the option lines give, from the first option header on.
[[nodiscard]] pavingChoice readPavingChoice(const std::vector<std::string>& lines);

// The lines with the choice written in, changing only what differs from readPavingChoice(lines):
// a changed list gets its names on the first line of its first section (the other sections of
// its kind go), a list or epsilon set to nothing loses its sections, a changed epsilon gets its
// value on the value line of its last entry; what is new is added where the language wants it
// (a list before the epsilons, an epsilon at the end) with the standard header. A choice equal
// to what the lines say gives the lines unchanged.
[[nodiscard]] std::vector<std::string> withPavingChoice(const std::vector<std::string>& lines,
                                                        const pavingChoice& choice);

// Names separated by blanks and ";", in order; a comment ending the text is not read.
[[nodiscard]] std::vector<std::string> splitNames(const std::string& text);

// The name a variable line declares: its first word.
[[nodiscard]] std::string declaredName(const std::string& variableLine);
