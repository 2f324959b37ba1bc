// The first compile stage: problem file to front-end tables and the three domain files, and the
// reader of those files.
#pragma once
#include <string>
#include <vector>
#include "compile/problemoptions.h"
#include "interval/box.h"

namespace quarvane {

// What compileProblem returns: `failure` is "" when the problem compiled, otherwise the front
// end's message; `options` holds the problem's lists and epsilons (meaningful on success).
struct compileOutcome {
    std::string failure;
    problemOptions options;
};

// Parses baseName + "csp" into the front end and writes baseName + "in" (input domains),
// baseName + "out" (output domains) and baseName + "cst" (numeric literals), one declaration
// per line. `baseName` ends with the dot. The files are written even after a syntax error.
// A problem file that cannot be opened, and a domain file that cannot be written whole, are
// reported like a syntax error, naming the file and the reason.
[[nodiscard]] compileOutcome compileProblem(const std::string& baseName);

// Turns every auxiliary variable (first met in a constraint) into an output variable of domain
// [-oo, +oo], numbered after the declared outputs, and appends its line to baseName + "out".
// Returns "" on success, otherwise the front end's message naming the file that could not be
// written (its error flag is set, as for a syntax error).
// Call it between compileProblem and buildDag: the conversion then gives a constraint that
// defines such a variable an output leaf of its own instead of making the variable an alias of
// its expression, so that every converted constraint has a root. The constraints mean the same.
[[nodiscard]] std::string declareAuxiliariesAsOutputs(const std::string& baseName);

// Reads a domain file back, one declaration per line: `result` gets one component per line,
// `names` gets "notaparameter" and then the name declared on each line (entry k names
// component k). A line that is not a declaration still gives a component [-oo, +oo] and an
// empty name, and sets the error flag. An unreadable file counts as empty. Empties the front-end tables at the
// end; the error flag is not reset first, so earlier errors are still reported.
// Returns "" when the front end's error flag is clear, otherwise the front end's message.
[[nodiscard]] std::string readDomainFile(const std::string& path, box& result, std::vector<std::string>& names);

// readDomainFile for the literal file: component k of `result` is the k-th literal.
[[nodiscard]] std::string readConstants(const std::string& path, box& result);

// The text of a domain in the domain files: "EmptyInterval", a bare number for a point, or
// "[lo, hi] " with "-oo"/"+oo", numbers with 17 significant digits. An infinite upper bound after
// a finite lower one is written "+oo" so that the line reads back through the problem language.
[[nodiscard]] std::string domainText(const interval& x);

// A number with 17 significant digits in general notation (printf's %.17g), independent of the
// C locale the program runs in; it reads back as the same double.
[[nodiscard]] std::string numberText(double v);

}  // namespace quarvane
