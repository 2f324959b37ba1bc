// Checks of what is typed into the entry and axis dialogs, made as the user types, with the
// problem language's own scanner and parser, so that a line the dialogs accept also compiles.
#pragma once
#include <string>
#include <vector>

#include "app/LanguageTables.h"

// What is wrong with an entry; none when it may be committed.
enum class entryFault {
    none,
    emptyName,          // nothing to commit yet: the hint is shown, not a fault
    badName,            // not a name of the language
    reservedName,       // a word of the language (sin, pi, in, oo, ...)
    headerName,         // read back as a section header ("End...", "Input...", ...)
    badDomain,          // the domain is not [a, b], [a], a number or the untouched field
    emptyConstraint,    // nothing to commit yet
    badConstraint,      // not a constraint of the language
    unbalanced,         // the parentheses or brackets do not pair
    headerLine,         // the line would be read back as a section header
    unknownCharacter,   // a character outside the language, which the compiler would drop
    emptyAxis,          // an axis without a variable
    unknownAxis,        // an axis name that the variable list does not declare
    badVectorForm,      // a vector, sum or loop that does not expand; detail: why
};

struct entryCheck {
    entryFault fault = entryFault::none;
    std::string detail;   // the name or character at fault, when there is one
    [[nodiscard]] bool ok() const { return fault == entryFault::none; }
    // Whether the dialog should show a message in red (the empty states only keep OK off).
    [[nodiscard]] bool shown() const {
        return fault != entryFault::none && fault != entryFault::emptyName && fault != entryFault::emptyConstraint;
    }
};

// A variable entry: the name and the domain field's text as the dialog holds them. The name may
// be a vector, x[1..n] or x[3]; `constants` is the problem's Constants section (header and
// lines, as constantsSectionText gives it), against which its bounds are read.
[[nodiscard]] entryCheck checkVariableEntry(const std::string& name, const std::string& domain,
                                            const std::string& constants = {});

// A constraint entry: the line as typed. A comment line is accepted. Vector elements, sums and
// for lines are checked against the problem's Constants section and its variable lines.
[[nodiscard]] entryCheck checkConstraintEntry(const std::string& line, const std::string& constants = {},
                                              const std::vector<std::string>& variableLines = {});

// An axis of the 2-D view: a name among `declared`; any name of the language when the list
// declares none (the problem is then kept in a file, as in editor mode).
[[nodiscard]] entryCheck checkAxisEntry(const std::string& name, const std::vector<std::string>& declared);

// The message for a fault, in the language given; "" for none.
[[nodiscard]] std::string entryFaultText(const entryCheck& check, language lang);
