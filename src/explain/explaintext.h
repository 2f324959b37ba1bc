// The texts of the explanations, in English and French (UTF-8).
#pragma once
#include <string>
#include <vector>

#include "explain/constraints.h"
#include "explain/recorder.h"

namespace quarvane {

// How the lines of a core are named: lines of the problem file, or rows of the window's
// constraint list (then both are given).
struct coreNumbers {
    std::vector<int> lines;       // lines of the problem file, from 1
    std::vector<int> rows;        // rows of the constraint list, from 1; empty outside the window
};

// "These 3 constraints have no common solution: lines 5, 8, 9", or for one constraint
// "This constraint has no solution: line 5"; with rows, " (rows 1, 4, 5 of the constraint list)"
// follows. French: "Ces 3 contraintes n'ont pas de solution commune : lignes 5, 8, 9".
[[nodiscard]] std::string coreText(const coreNumbers& numbers, bool english);

// "  line 9: x^2 + y^2 = 4" (French "  ligne 9 : ..."), one per member of a core.
[[nodiscard]] std::string coreMemberText(const constraintEntry& c, bool english);

// "  lower bound: line 9, pass 3: x^2 + y^2 = 4", or "  upper bound: declared domain" for a
// bound that no step moved (French "  borne inférieure : ligne 9, passe 3 : ...",
// "  borne supérieure : domaine déclaré").
[[nodiscard]] std::string boundText(bool lower, const boundCause& cause, const constraintList& constraints,
                                    bool english);

// The two bounds of one variable in a short form for a hint: "lower: line 9 (pass 3), upper:
// declared domain" (French "inf : ligne 9 (passe 3), sup : domaine déclaré").
[[nodiscard]] std::string boundHint(const componentCauses& causes, const constraintList& constraints,
                                    bool english);

}  // namespace quarvane
