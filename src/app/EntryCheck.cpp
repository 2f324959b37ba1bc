// Checks of the dialogs' entries. Each check parses a small problem of its own in the front end
// and puts the front end back as it found it, so that a check never disturbs what a run left.
#include "app/EntryCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "frontend/Flexbisontotree.h"
#include "frontend/expand.h"
#include "frontend/flex_bison.h"

using namespace quarvane;

namespace {

struct parseOutcome {
    bool accepted = false;
    std::string unknown;   // the characters the scanner skipped as outside the language
};

// Parses text as a whole problem, or as one domain-file line (a declaration with its line end).
std::string trimmedEnd(const std::string& s) {
    const std::size_t last = s.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

parseOutcome parseScratch(const std::string& text, bool domainLine) {
    const Flex_Bison saved = frontEnd;
    std::FILE* previous = diagnosticsStream();
    char* echoed = nullptr;
    std::size_t echoedSize = 0;
    std::FILE* echo = open_memstream(&echoed, &echoedSize);
    setDiagnosticsStream(echo);

    frontEnd.reset();
    if (domainLine)
        frontEnd.sectionKind = SECTION_DOMAIN_LINE;
    scanString(text.c_str());
    const int status = parse();
    parseOutcome outcome;
    outcome.accepted = status == 0 && !frontEnd.errorFlag && (!domainLine || frontEnd.sectionKind >= 0);
    scanString("");

    setDiagnosticsStream(previous);
    if (echo != nullptr) {
        std::fclose(echo);
        std::string diagnostics(echoed != nullptr ? echoed : "", echoedSize);
        std::free(echoed);
        // The parser's own line comes last; what precedes it is the echo of skipped characters.
        const std::size_t error = diagnostics.find("ERREUR: ");
        outcome.unknown = diagnostics.substr(0, error);
        outcome.unknown.erase(std::remove(outcome.unknown.begin(), outcome.unknown.end(), '\n'),
                              outcome.unknown.end());
    }
    frontEnd = saved;
    return outcome;
}

// A dialog's line never needs more than this many constraints, elements or terms to be checked.
constexpr long long kEntryExpansionLimit = 100000;

// Parses a problem text as the compiler does, through the expansion of constants, vectors
// and loops; `why` gets the expansion's first message (without its line) when it fails.
parseOutcome parseExpanded(const std::string& text, std::string& why) {
    const expansion expanded = expandProblem(text, kEntryExpansionLimit);
    if (!expanded.errors.empty()) {
        std::string first = expanded.errors.substr(0, expanded.errors.find('\n'));
        const std::size_t message = first.find(' ', std::string("line : ").size());
        why = trimmedEnd(message == std::string::npos ? first : first.substr(message + 1));
        return {};
    }
    return parseScratch(expanded.changed ? expanded.text : text, false);
}

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The scanner's identifiers, less the "#" names that the compiler generates for itself.
bool isIdentifier(const std::string& s) {
    if (s.empty())
        return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(s[0]))
        return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return letter(c) || digit(c) || c == '_'; });
}

bool balanced(const std::string& s) {
    std::string open;
    for (const char c : s) {
        if (c == '(' || c == '[') {
            open += c;
        } else if (c == ')' || c == ']') {
            if (open.empty() || open.back() != (c == ')' ? '(' : '['))
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

entryCheck fault(entryFault f, std::string detail = {}) { return entryCheck{f, std::move(detail)}; }

entryCheck checkName(const std::string& name) {
    if (name.empty())
        return fault(entryFault::emptyName);
    if (!isIdentifier(name))
        return fault(entryFault::badName, name);
    // Read back, a variable line that starts so would close its section or open another one.
    for (const char* header : {"End", "Outpu", "Const", "Input"})
        if (startsWith(name, header))
            return fault(entryFault::headerName, header);
    if (!parseScratch(name + "\n", true).accepted)
        return fault(entryFault::reservedName, name);
    return {};
}

} // namespace

entryCheck checkVariableEntry(const std::string& nameField, const std::string& domain, const std::string& constants) {
    const std::string name = trimmed(nameField);
    const std::size_t bracket = name.find('[');
    if (bracket != std::string::npos && bracket > 0) {
        // A vector or one of its elements: the base is a name; the whole line must expand.
        if (entryCheck c = checkName(name.substr(0, bracket)); !c.ok())
            return c;
        if (name.back() != ']' || !balanced(name))
            return fault(entryFault::badName, name);
        const std::string shownDomain = trimmed(domain);
        const std::string line = shownDomain.empty() || domain == "[   ,   ]" ? name : name + " in " + domain;
        std::string why;
        const parseOutcome outcome = parseExpanded(constants + "Input variables\n" + line + "\nConstraints\n", why);
        if (!why.empty())
            return fault(entryFault::badVectorForm, why);
        if (!outcome.unknown.empty())
            return fault(entryFault::unknownCharacter, outcome.unknown.substr(0, 1));
        if (!outcome.accepted)
            return fault(entryFault::badDomain);
        return {};
    }
    if (entryCheck c = checkName(name); !c.ok())
        return c;
    const std::string shownDomain = trimmed(domain);
    if (shownDomain.empty() || domain == "[   ,   ]")
        return {};
    const parseOutcome outcome = parseScratch(name + " in " + domain + "\n", true);
    if (!outcome.unknown.empty())
        return fault(entryFault::unknownCharacter, outcome.unknown.substr(0, 1));
    if (!outcome.accepted)
        return fault(entryFault::badDomain);
    return {};
}

entryCheck checkConstraintEntry(const std::string& line, const std::string& constants,
                                const std::vector<std::string>& variableLines) {
    if (trimmed(line).empty())
        return fault(entryFault::emptyConstraint);
    // Read back, such a line would close the constraint section or open the variable one.
    for (const char* header : {"End", "Outpu", "Input"})
        if (startsWith(line, header))
            return fault(entryFault::headerLine, header);
    if (trimmed(line).rfind("//", 0) == 0)
        return {};
    const std::string alone = "Input variables\nConstraints\n" + line + "\n";
    parseOutcome outcome;
    if (const expansion plain = expandProblem(alone, kEntryExpansionLimit); !plain.changed && plain.errors.empty()) {
        outcome = parseScratch(alone, false);
    } else {
        // A line with constants, vector elements, sums or a loop is read in its problem.
        std::string problem = constants + "Input variables\n";
        for (const std::string& v : variableLines)
            problem += v + "\n";
        std::string why;
        outcome = parseExpanded(problem + "Constraints\n" + line + "\n", why);
        if (!why.empty())
            return fault(entryFault::badVectorForm, why);
    }
    if (!outcome.unknown.empty())
        return fault(entryFault::unknownCharacter, outcome.unknown.substr(0, 1));
    if (!outcome.accepted)
        return fault(balanced(line) ? entryFault::badConstraint : entryFault::unbalanced);
    return {};
}

entryCheck checkAxisEntry(const std::string& field, const std::vector<std::string>& declared) {
    const std::string name = trimmed(field);
    if (name.empty())
        return fault(entryFault::emptyAxis);
    if (declared.empty())
        return isIdentifier(name) ? entryCheck{} : fault(entryFault::badName, name);
    if (std::find(declared.begin(), declared.end(), name) == declared.end())
        return fault(entryFault::unknownAxis, name);
    return {};
}

std::string entryFaultText(const entryCheck& check, language lang) {
    const bool fr = lang == language::french;
    const std::string& d = check.detail;
    // French typography: a no-break space inside the guillemets and before the colon.
    const std::string nb = "\u00a0";
    const std::string quoted = fr ? "«" + nb + d + nb + "»" : "\u201c" + d + "\u201d";
    switch (check.fault) {
    case entryFault::none:
        return {};
    case entryFault::emptyName:
        return fr ? "Saisir le nom de la variable" : "Type the variable's name";
    case entryFault::badName:
        return fr ? "Nom invalide" + nb + ": une lettre, puis lettres, chiffres ou _"
                  : "Not a name: a letter, then letters, digits or _";
    case entryFault::reservedName:
        return fr ? quoted + " est un mot du langage" + nb + ": choisir un autre nom"
                  : quoted + " is a word of the language: choose another name";
    case entryFault::headerName:
        return fr ? "Un nom commençant par " + quoted + " serait lu comme un titre de section"
                  : "A name starting with " + quoted + " would be read as a section header";
    case entryFault::badDomain:
        return fr ? "Domaine invalide" + nb + ": écrire [bas, haut] ou un nombre, par exemple [0, 5]"
                  : "Not a domain: write [low, high] or a number, for example [0, 5]";
    case entryFault::emptyConstraint:
        return fr ? "Saisir une contrainte" : "Type a constraint";
    case entryFault::badConstraint:
        return fr ? "Contrainte invalide" + nb + ": écrire e = e, e in [a, b] ou integer(e)"
                  : "Not a constraint: write e = e, e in [a, b] or integer(e)";
    case entryFault::unbalanced:
        return fr ? "Les parenthèses ou les crochets ne vont pas par paires"
                  : "The parentheses or brackets do not pair up";
    case entryFault::headerLine:
        return fr ? "Une ligne commençant par " + quoted + " serait lue comme un titre de section"
                  : "A line starting with " + quoted + " would be read as a section header";
    case entryFault::unknownCharacter:
        return fr ? "Le caractère " + quoted + " ne fait pas partie du langage"
                  : "The character " + quoted + " is not part of the language";
    case entryFault::badVectorForm:
        return fr ? "Forme vectorielle invalide" + nb + ": " + d : "Not a valid vector form: " + d;
    case entryFault::emptyAxis:
        return fr ? "Choisir une variable pour chaque axe" : "Choose a variable for each axis";
    case entryFault::unknownAxis:
        return fr ? quoted + " n'est pas une variable du problème"
                  : quoted + " is not a variable of the problem";
    }
    return {};
}
