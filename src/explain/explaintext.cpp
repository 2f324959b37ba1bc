// Explanation texts in both languages.
#include "explain/explaintext.h"

namespace quarvane {

namespace {

// Builds the short English or French phrases that name an infeasible core or the cause of a bound.
// Line and row lists share one joining helper, while the bound phrases look up their constraint
// through the recorded cause and speak of the declared domain when that lookup finds none. The
// functions keep no state, and the caller decides how the returned strings are laid out.
std::string numberList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Null means that no constraint moved the bound, as with the default index -1. The sign is tested
// before the cast, since -1 would turn into a huge unsigned index. The pointer refers into
// `constraints.entries`, so it must not outlive that list or a change to it.
const constraintEntry* entryOf(const boundCause& cause, const constraintList& constraints) {
    if (cause.constraint < 0 || static_cast<std::size_t>(cause.constraint) >= constraints.entries.size())
        return nullptr;
    return &constraints.entries[static_cast<std::size_t>(cause.constraint)];
}

}  // namespace

std::string coreText(const coreNumbers& numbers, bool english) {
    const std::size_t n = numbers.lines.size();
    // Only a count of exactly 1 takes the singular; an empty list would read "These 0
    // constraints", which coreLines avoids by returning early.
    const bool one = n == 1;
    std::string text;
    if (english) {
        text = one ? "This constraint has no solution: line "
                   : "These " + std::to_string(n) + " constraints have no common solution: lines ";
    } else {
        text = one ? "Cette contrainte n'a pas de solution : ligne "
                   : "Ces " + std::to_string(n) + " contraintes n'ont pas de solution commune : lignes ";
    }
    text += numberList(numbers.lines);
    if (!numbers.rows.empty()) {
        const bool oneRow = numbers.rows.size() == 1;
        if (english) text += oneRow ? " (row " : " (rows ";
        else text += oneRow ? " (ligne " : " (lignes ";
        text += numberList(numbers.rows);
        text += english ? " of the constraint list)" : " de la liste des contraintes)";
    }
    return text;
}

std::string coreMemberText(const constraintEntry& c, bool english) {
    return (english ? "  line " : "  ligne ") + std::to_string(c.line) + (english ? ": " : " : ") + c.text;
}

std::string boundText(bool lower, const boundCause& cause, const constraintList& constraints, bool english) {
    std::string text = english ? (lower ? "  lower bound: " : "  upper bound: ")
                               : (lower ? "  borne inférieure : " : "  borne supérieure : ");
    const constraintEntry* c = entryOf(cause, constraints);
    if (c == nullptr) return text + (english ? "declared domain" : "domaine déclaré");
    text += (english ? "line " : "ligne ") + std::to_string(c->line);
    text += (english ? ", pass " : ", passe ") + std::to_string(cause.pass);
    text += english ? ": " : " : ";
    return text + c->text;
}

std::string boundHint(const componentCauses& causes, const constraintList& constraints, bool english) {
    const auto one = [&](const boundCause& cause) {
        const constraintEntry* c = entryOf(cause, constraints);
        // The explicit std::string keeps both returns of the lambda the same type; a bare literal
        // here would break the return type deduction.
        if (c == nullptr) return std::string(english ? "declared domain" : "domaine déclaré");
        return (english ? "line " : "ligne ") + std::to_string(c->line) + (english ? " (pass " : " (passe ") +
               std::to_string(cause.pass) + ")";
    };
    return (english ? "lower: " : "inf : ") + one(causes.lower) + (english ? ", upper: " : ", sup : ") +
           one(causes.upper);
}

}  // namespace quarvane
