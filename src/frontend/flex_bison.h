// The front-end state: everything the scanner and parser learn from a problem, in one global.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>
#include "frontend/hashtable.h"
#include "interval/interval.h"

namespace quarvane {

// What Flex_Bison::sectionKind holds: the section being read, set by the scanner on its header.
// A variable created there gets it as its kind (Variable::TypeVar, below).
enum sectionKindCode : int {
    SECTION_DOMAIN_LINE = -1,             // a domain-file line: the declared-variable register
    SECTION_NONE = 0,                     // before any section header
    SECTION_INPUTS = 1,
    SECTION_OUTPUTS = 2,
    SECTION_CONSTRAINTS = 3,              // the constraint section and everything after it
};

// Kinds of a variable (Variable::TypeVar): the section it was created in.
enum variableKind : int {
    VARIABLE_DOMAIN_LINE = SECTION_DOMAIN_LINE,   // created while reading a domain-file line
    VARIABLE_INPUT = SECTION_INPUTS,
    VARIABLE_OUTPUT = SECTION_OUTPUTS,            // declared as an output, or generated
    VARIABLE_IN_CONSTRAINT = SECTION_CONSTRAINTS, // first met inside the constraint section
};

// Kinds of a variable list (Flex_Bison::listKind, Option_Tools::TypeOptions of an entry).
enum listKindCode : int {
    LIST_VISUALIZATION = 1,
    LIST_PROJECTED = 2,
    LIST_BISECTED = 3,
};

// Kinds of an epsilon value (Flex_Bison::epsilonKind, Option_Tools::TypeOptions of a value).
enum epsilonKindCode : int {
    EPSILON_A = 1,                        // "Epsilon" or "Epsilon A"
    EPSILON_B = 2,
    EPSILON_C = 3,
};

// One variable of the problem, named by its 0-based position in Flex_Bison::variables.
struct Variable {
    std::string NameVar;                  // identifier as written, or a generated "#k"
    // Positions in `trees` of the 'V' nodes naming it. A vector: most variables of a large
    // problem (generated and residual ones) have none, and an empty vector allocates nothing.
    std::vector<int> Occurrences;
    int TypeVar = 0;                      // a variableKind
    bool Used = false;                    // written by the tree-to-DAG conversion
    int Node = -1;                        // DAG node standing for it, written by the conversion
    int BoxIndex = 0;                     // 1-based position among its kind, written by the compiler
    interval Interval{-INTERVAL_INF, INTERVAL_INF};   // declared domain
};

// One entry of a variable list (IndiceVar, Value -1.0) or one epsilon value (IndiceVar -1).
struct Option_Tools {
    int IndiceVar = -1;                   // position of the named variable, -1 if none
    double Value = -1.0;                  // epsilon value, -1.0 for a list entry
    int TypeOptions = 0;                  // a listKindCode, or an epsilonKindCode
    std::string Name;                     // the name as written in the list; empty for an epsilon
    int Line = -1;                        // line of the name or of the epsilon value, counted as lineCount
};

// One node of a parse tree; nodes refer to each other by position in Flex_Bison::trees.
struct NodeTree {
    char Code = 0;                        // node code: operator, function code, 'V', 'N', '=', ...
    int LeftSon = -1;                     // first operand, -1 if none
    int RightSon = -1;                    // second operand, -1 if none
    int Father = -1;                      // node having this one as an operand, -1 if none
    int Indice = -1;                      // written by the tree-to-DAG conversion
    int Mark = -1;                        // literal position, variable position, exponent or line
};

class Flex_Bison {
public:
    interval domain;                      // the domain parsed last; empty at start
    int sectionKind = SECTION_NONE;       // a sectionKindCode; also the declared-variable register (-1 before a domain line)
    bool errorFlag = false;               // true once any error was reported
    std::string errorText;                // one line per error, plus the conversion's warnings
    int auxCounter = 0;                   // k of the next generated variable "#k"
    int lineCount = 0;                    // line breaks consumed so far; set by callers before a parse
    int epsilonKind = 0;                  // the epsilonKindCode of the last epsilon header
    int listKind = 0;                     // the listKindCode of the last list header
    std::deque<Option_Tools> options;     // one entry per name read in a variable list
    std::deque<Option_Tools> epsilons;    // one entry per epsilon value
    std::deque<NodeTree> trees;           // nodes of all constraints, in creation order
    std::deque<Variable> variables;       // variable table, in creation order
    std::deque<double> literals;          // value of every number met in an expression, in order
    // Per literal, where the decimal number written lies from its value (numberSpellingSide).
    std::deque<signed char> literalSides;
    HashTable identifiers;                // variable name -> position in `variables`
    // When the text parsed is an expansion of the problem (expand.h): per line of it, the line
    // of the problem it comes from. Empty when the problem is read as written.
    std::vector<int> sourceLines;

    // The line of the problem that line `line` of the parsed text stands for (line itself
    // when the text is the problem as written). Messages and marks name lines through it.
    [[nodiscard]] int sourceLine(int line) const;

    // Position of the variable called name; creates it (kind sectionKind, or VARIABLE_OUTPUT
    // when useSectionKind is false) if the name is new. An existing variable is left untouched.
    int lookupOrCreate(std::string_view name, bool useSectionKind);

    // Appends the variable-list entry {position, -1.0, listKind, name, lineCount} to `options`.
    void addListEntry(int position, std::string_view name = {});

    // Appends the epsilon entry {-1, value, epsilonKind, "", lineCount + 1} to `epsilons`: the
    // value stands on the line after its header, which lineCount still names.
    void addEpsilon(double value);

    // Empties variables, trees, literals and identifiers; everything else stays.
    void clearTables();

    // Appends node {code, left, right, -1, -1, -1}, makes it the Father of left and of right
    // (each when not -1) and returns its position.
    int newNode(char code, int left, int right);

    // Sets the Mark of the last node of `trees` (no effect when there is none).
    void markLastNode(int value);

    // Puts every member back to its starting value, as at program start.
    void reset();
};

// The one front-end state of the program.
extern Flex_Bison frontEnd;

}  // namespace quarvane
