%{
// Parser of the problem language: builds the variable table, the parse trees, the literal list
// and the option and epsilon lists of frontEnd while it recognises a problem or a domain line.
#include "frontend/Flexbisontotree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/flex_bison.h"

using namespace quarvane;

// The parser's lookahead value, filled from the scanner's token value by lexToken.
#define yylval parserToken
#define yylex lexToken
// Both stacks hold 200 entries and never grow: pushing into the 200th entry fails the parse.
#define YYINITDEPTH 200
#define YYMAXDEPTH 200

namespace {

void yyerror(const char* message);
int lexToken();

// Adds steps to a counter (line count, generated-variable number), stopping at INT_MAX so that
// no input, however long, overflows it.
void countUp(int& counter, int steps) {
    for (int i = 0; i < steps; ++i)
        if (counter < INT_MAX) ++counter;
}

// A leaf for variable p: a 'V' node whose Mark is the variable's position.
int variableLeaf(int p) {
    const int n = frontEnd.newNode('V', -1, -1);
    frontEnd.markLastNode(p);
    return n;
}

// The root of a constraint: node {code, left, right} marked with the current line.
int constraintRoot(char code, int left, int right) {
    const int n = frontEnd.newNode(code, left, right);
    frontEnd.markLastNode(frontEnd.sourceLine(frontEnd.lineCount));
    return n;
}

// A declaration: name gets the domain given (the last one wins); on a domain-file line the
// declared position goes to sectionKind, which the caller set to -1.
void declare(const std::string& name, const interval& domain) {
    const int p = frontEnd.lookupOrCreate(name, true);
    frontEnd.variables[p].Interval = domain;
    if (frontEnd.sectionKind == SECTION_DOMAIN_LINE) frontEnd.sectionKind = p;
}

// e in D: stored as the equation e = #k with #k an output variable of domain D.
int membership(int e) {
    std::string name = "#";
    name += std::to_string(frontEnd.auxCounter);
    const int p = frontEnd.lookupOrCreate(name, false);
    frontEnd.variables[p].Interval = frontEnd.domain;
    const int v = variableLeaf(p);
    countUp(frontEnd.auxCounter, 1);
    return constraintRoot('=', e, v);
}

// angle(e1, ..., e5): nodes A {e1, e2} and B {e4, e5}, then the root C {e3}, which is the
// father of all five arguments; A and B are found from C by position.
int angle(int e1, int e2, int e3, int e4, int e5) {
    std::deque<NodeTree>& trees = frontEnd.trees;
    trees.push_back(NodeTree{'a', e1, e2, -1, -1, -1});
    trees.push_back(NodeTree{'a', e4, e5, -1, -1, -1});
    trees.push_back(NodeTree{'a', e3, -1, -1, -1, -1});
    const int c = static_cast<int>(trees.size()) - 1;
    for (const int e : {e1, e2, e4, e5, e3}) trees[e].Father = c;
    frontEnd.markLastNode(frontEnd.sourceLine(frontEnd.lineCount));
    return c;
}

// Number leaves: a literal node, or the negation of one. The value is the double the tables
// hold; `side` is where the written number lies from it (numberSpellingSide, +1 for pi).
bool numberLeaf(int node, double& value, int& side) {
    const std::deque<NodeTree>& trees = frontEnd.trees;
    if (node < 0 || node >= static_cast<int>(trees.size())) return false;
    bool negated = false;
    if (trees[static_cast<std::size_t>(node)].Code == '_') {
        negated = true;
        node = trees[static_cast<std::size_t>(node)].LeftSon;
        if (node < 0) return false;
    }
    const NodeTree& leaf = trees[static_cast<std::size_t>(node)];
    if (leaf.Code != 'N' || leaf.Mark < 0 || leaf.Mark >= static_cast<int>(frontEnd.literals.size())) return false;
    value = frontEnd.literals[static_cast<std::size_t>(leaf.Mark)];
    side = frontEnd.literalSides.size() == frontEnd.literals.size()
               ? frontEnd.literalSides[static_cast<std::size_t>(leaf.Mark)]
               : 0;
    if (negated) {
        value = -value;
        side = -side;
    }
    return true;
}

// Removes a number leaf (a literal, or a negation over one, made just before it) from the
// trees and its literal from the literal list; the nodes made after it move down, and every
// position and literal number that pointed past it follows.
// Returns the number of nodes removed.
int dropNumberLeaf(int node) {
    std::deque<NodeTree>& trees = frontEnd.trees;
    const int count = trees[static_cast<std::size_t>(node)].Code == '_' ? 2 : 1;
    const int first = node - count + 1;
    const int literal = trees[static_cast<std::size_t>(first)].Mark;
    trees.erase(trees.begin() + first, trees.begin() + node + 1);
    frontEnd.literals.erase(frontEnd.literals.begin() + literal);
    if (frontEnd.literalSides.size() > static_cast<std::size_t>(literal))
        frontEnd.literalSides.erase(frontEnd.literalSides.begin() + literal);
    const auto moved = [&](int& position) {
        if (position > node) position -= count;
    };
    for (std::size_t t = static_cast<std::size_t>(first); t < trees.size(); ++t) {
        NodeTree& n = trees[t];
        moved(n.LeftSon);
        moved(n.RightSon);
        moved(n.Father);
        if (n.Code == 'N' && n.Mark > literal) --n.Mark;
        if (n.Code == 'V' && n.Mark >= 0 && n.Mark < static_cast<int>(frontEnd.variables.size())) {
            // This constraint's occurrences are the last ones of the variable.
            std::vector<int>& occurrences = frontEnd.variables[static_cast<std::size_t>(n.Mark)].Occurrences;
            const int old = static_cast<int>(t) + count;
            for (auto o = occurrences.rbegin(); o != occurrences.rend(); ++o)
                if (*o == old) {
                    *o = static_cast<int>(t);
                    break;
                }
        }
    }
    return count;
}

// The position of node `other` once the number leaf at `dropped` is gone.
int afterDrop(int other, int dropped) {
    const int count = dropNumberLeaf(dropped);
    return other > dropped ? other - count : other;
}

// A number leaf as the bound of a relation's domain, on the side `direction` (+1 upper, -1
// lower). A domain bound is a double: when the number written lies beyond its double on that
// side (0.3 above, pi above, -pi below), the next double outward is taken, so that the domain
// keeps every real solution.
bool boundOf(int node, int direction, double& value) {
    int side = 0;
    if (!numberLeaf(node, value, side)) return false;
    if (direction > 0 && side > 0) value = std::nextafter(value, INTERVAL_INF);
    if (direction < 0 && side < 0) value = std::nextafter(value, -INTERVAL_INF);
    return true;
}

// lo <= hi (also written hi >= lo, < and > alike: intervals are closed). A number on either
// side makes a membership of the other in a half line; otherwise lo - hi lies in [-oo, 0].
// (Both sides numbers: the right one is the bound.)
int inequality(int lo, int hi) {
    double c = 0;
    if (boundOf(hi, +1, c)) {
        lo = afterDrop(lo, hi);
        frontEnd.domain = interval(-INTERVAL_INF, c);
        return membership(lo);
    }
    if (boundOf(lo, -1, c)) {
        hi = afterDrop(hi, lo);
        frontEnd.domain = interval(c, INTERVAL_INF);
        return membership(hi);
    }
    frontEnd.domain = interval(-INTERVAL_INF, 0.0);
    return membership(frontEnd.newNode('-', lo, hi));
}

// lo <= e <= hi with numbers at both ends: e in [lo, hi].
bool chain(int lo, int e, int hi) {
    double a = 0, b = 0;
    if (!boundOf(lo, -1, a) || !boundOf(hi, +1, b) || a > b) return false;
    // The later end first, so that the earlier one keeps its position.
    const int later = std::max(lo, hi), earlier = std::min(lo, hi);
    e = afterDrop(e, later);
    e = afterDrop(e, earlier);
    frontEnd.domain = interval(a, b);
    membership(e);
    return true;
}

// An error of the line being read that the grammar does not catch by itself.
void lineError(const char* what) {
    frontEnd.errorFlag = true;
    frontEnd.errorText += "line : " + std::to_string(frontEnd.lineCount) + " " + what + " \n";
}

// True when the odd integer n is at node: a literal that is exactly that integer.
bool exactInteger(int node, double& value) {
    int side = 0;
    if (!numberLeaf(node, value, side) || side != 0) return false;
    return std::trunc(value) == value && std::fabs(value) <= 2147483647.0;
}

// base ^ exponent for an exponent that is not digits glued to the "^": an exact integer (x^-1,
// x^(-2)) is the integer power; 1/n for an odd n is the n-th root (defined for negative x too,
// 1/3 the cube root); any other exponent makes the real power, defined for x >= 0.
int power(int base, int exponent) {
    std::deque<NodeTree>& trees = frontEnd.trees;
    double n = 0;
    if (exactInteger(exponent, n)) {
        dropNumberLeaf(exponent);
        const int node = frontEnd.newNode('^', base, -1);
        frontEnd.markLastNode(static_cast<int>(n));
        return node;
    }
    const NodeTree& top = trees[static_cast<std::size_t>(exponent)];
    double one = 0, odd = 0;
    if (top.Code == '/' && top.LeftSon >= 0 && top.RightSon == exponent - 1 &&
        trees[static_cast<std::size_t>(top.LeftSon)].Code == 'N' && exactInteger(top.LeftSon, one) && one == 1.0 &&
        trees[static_cast<std::size_t>(top.RightSon)].Code == 'N' && exactInteger(top.RightSon, odd) && odd >= 1.0 &&
        std::fmod(odd, 2.0) == 1.0) {
        // 1/n for an odd n: the n-th root, defined for every x (the cube root has its own code).
        const int numerator = top.LeftSon;
        trees.pop_back();                 // the quotient node; its operands are the two before it
        trees[static_cast<std::size_t>(numerator)].Father = -1;
        trees[static_cast<std::size_t>(numerator + 1)].Father = -1;
        dropNumberLeaf(numerator + 1);
        dropNumberLeaf(numerator);
        const int n = static_cast<int>(odd);
        if (n == 3) return frontEnd.newNode('3', base, -1);
        const int node = frontEnd.newNode(n == 1 ? '^' : 'Q', base, -1);
        frontEnd.markLastNode(n);
        return node;
    }
    return frontEnd.newNode('P', base, exponent);
}

// Turns the `count` list nodes of a max list, outermost first along LeftSon, into min nodes.
void turnIntoMin(int node, long long count) {
    for (long long i = 0; i < count && node != -1; ++i) {
        frontEnd.trees[node].Code = 'm';
        node = frontEnd.trees[node].LeftSon;
    }
}

}  // namespace
%}

%code requires {
#include <cstdint>
#include <memory>
#include <string>

// One entry of the value stack: the fields of a token value, with the spelling shared instead
// of copied. Values are copied at every shift and reduction, so a copied spelling would make a
// long identifier cost time at every later step of the parse.
struct StackValue {
    std::int32_t ival = 0;                // TK_POWER exponent; the node built, for nonterminals
    char nodeCode = 0;
    double number = 0.0;                  // TK_NUMBER value; the value, for signed numbers
    signed char side = 0;                 // TK_NUMBER: where its decimal number lies from `number`
    std::shared_ptr<const std::string> text;   // spelling of TK_IDENT, else null
};
}

%define api.value.type {StackValue}
%define api.token.prefix {PTK_}

%token TYPE 257 ANGLE 258 MINMAX 259 FUNCTION 260 IDENT 261 NUMBER 262 IN 263 PI 264 OO 265
%token OUTPUTS 266 INPUTS 267 CONSTRAINTS 268 ENDLINE 269 VARLIST 270 EPSILON 271 RESERVED 272
%token POWER 273 LE 274 GE 275 ATAN2 276

%left '+' '-'
%left '*' '/'
%precedence UMINUS
%precedence POWER
%right '^'

%start problem

%%

problem
    : declaration ENDLINE
    | blank_lines declarations constraint_section list_section epsilon_section
    | blank_lines declarations constraint_section list_section
    | blank_lines declarations constraint_section epsilon_section
    | blank_lines declarations constraint_section
    ;

declarations
    : input_section
    | input_section output_section
    | output_section input_section
    ;

blank_lines
    : %empty
    | blank_lines ENDLINE                       { countUp(frontEnd.lineCount, 1); }
    ;

input_section
    : INPUTS ENDLINE                            { countUp(frontEnd.lineCount, 1); }
    | input_section ENDLINE                     { countUp(frontEnd.lineCount, 1); }
    | input_section declaration ENDLINE         { countUp(frontEnd.lineCount, 1); }
    ;

output_section
    : OUTPUTS ENDLINE                           { countUp(frontEnd.lineCount, 1); }
    | output_section ENDLINE                    { countUp(frontEnd.lineCount, 1); }
    | output_section declaration ENDLINE        { countUp(frontEnd.lineCount, 1); }
    ;

constraint_section
    : CONSTRAINTS ENDLINE                       { countUp(frontEnd.lineCount, 1); }
    | constraint_section ENDLINE                { countUp(frontEnd.lineCount, 1); }
    | constraint_section constraint ENDLINE     { countUp(frontEnd.lineCount, 1); }
    ;

list_section
    : var_list ENDLINE                          { countUp(frontEnd.lineCount, 1); }
    | list_section var_list ENDLINE             { countUp(frontEnd.lineCount, 1); }
    ;

var_list
    : VARLIST ENDLINE                           { countUp(frontEnd.lineCount, 1); }
    | var_list ENDLINE                          { countUp(frontEnd.lineCount, 1); }
    | var_list IDENT                            { frontEnd.addListEntry(frontEnd.identifiers.lookup(*$2.text), *$2.text); }
    | var_list ';'
    ;

epsilon_section
    : EPSILON ENDLINE NUMBER ENDLINE            { frontEnd.addEpsilon($3.number); countUp(frontEnd.lineCount, 2); }
    | epsilon_section EPSILON ENDLINE NUMBER ENDLINE
                                                { frontEnd.addEpsilon($4.number); countUp(frontEnd.lineCount, 2); }
    | epsilon_section ENDLINE                   { countUp(frontEnd.lineCount, 1); }
    ;

declaration
    : IDENT IN domain                           { declare(*$1.text, frontEnd.domain); }
    | IDENT                                     { declare(*$1.text, interval(-INTERVAL_INF, INTERVAL_INF)); }
    ;

domain
    : '[' signed_number ',' signed_number ']'   { frontEnd.domain = interval($2.number, $4.number); }
    | '[' signed_number ']'                     { frontEnd.domain = interval($2.number, $2.number); }
    | signed_number                             { frontEnd.domain = interval($1.number, $1.number); }
    | '[' '-' OO ',' OO ']'                     { frontEnd.domain = interval(-INTERVAL_INF, INTERVAL_INF); }
    | '[' '-' OO ',' '+' OO ']'                 { frontEnd.domain = interval(-INTERVAL_INF, INTERVAL_INF); }
    | '[' '-' OO ',' signed_number ']'          { frontEnd.domain = interval(-INTERVAL_INF, $5.number); }
    | '[' signed_number ',' '+' OO ']'          { frontEnd.domain = interval($2.number, INTERVAL_INF); }
    | '[' signed_number ',' OO ']'              { frontEnd.domain = interval($2.number, INTERVAL_INF); }
    ;

signed_number
    : NUMBER                                    { $$.number = $1.number; }
    | '-' NUMBER                                { $$.number = -$2.number; }
    | '+' NUMBER                                { $$.number = $2.number; }
    ;

constraint
    : expr '=' expr                             { $$.ival = constraintRoot('=', $1.ival, $3.ival); }
    | expr IN domain                            { $$.ival = membership($1.ival); }
    | expr LE expr                              { $$.ival = inequality($1.ival, $3.ival); }
    | expr GE expr                              { $$.ival = inequality($3.ival, $1.ival); }
    | expr LE expr LE expr                      {
                                                  if (!chain($1.ival, $3.ival, $5.ival)) {
                                                      lineError("a chain a <= e <= b needs numbers at both ends, the lower one first; write two inequalities");
                                                      YYERROR;
                                                  }
                                                }
    | expr GE expr GE expr                      {
                                                  if (!chain($5.ival, $3.ival, $1.ival)) {
                                                      lineError("a chain a >= e >= b needs numbers at both ends, the higher one first; write two inequalities");
                                                      YYERROR;
                                                  }
                                                }
    | TYPE '(' expr ')'                         { $$.ival = constraintRoot($1.nodeCode, $3.ival, -1); }
    | ANGLE '(' expr ',' expr ',' expr ',' expr ',' expr ')'
                                                { $$.ival = angle($3.ival, $5.ival, $7.ival, $9.ival, $11.ival); }
    ;

expr
    : IDENT                                     {
                                                  const int p = frontEnd.lookupOrCreate(*$1.text, true);
                                                  $$.ival = variableLeaf(p);
                                                  frontEnd.variables[p].Occurrences.push_back($$.ival);
                                                }
    | NUMBER                                    {
                                                  frontEnd.literals.push_back($1.number);
                                                  frontEnd.literalSides.push_back($1.side);
                                                  $$.ival = frontEnd.newNode('N', -1, -1);
                                                  frontEnd.markLastNode(static_cast<int>(frontEnd.literals.size()) - 1);
                                                }
    | expr '+' expr                             { $$.ival = frontEnd.newNode('+', $1.ival, $3.ival); }
    | expr '-' expr                             { $$.ival = frontEnd.newNode('-', $1.ival, $3.ival); }
    | expr '*' expr                             { $$.ival = frontEnd.newNode('*', $1.ival, $3.ival); }
    | expr '/' expr                             { $$.ival = frontEnd.newNode('/', $1.ival, $3.ival); }
    | expr POWER                                {
                                                  $$.ival = frontEnd.newNode('^', $1.ival, -1);
                                                  frontEnd.markLastNode($2.ival);
                                                }
    | PI                                        {
                                                  // The double nearest pi, which lies below pi.
                                                  frontEnd.literals.push_back(3.141592653589793);
                                                  frontEnd.literalSides.push_back(+1);
                                                  $$.ival = frontEnd.newNode('N', -1, -1);
                                                  frontEnd.markLastNode(static_cast<int>(frontEnd.literals.size()) - 1);
                                                }
    | expr '^' expr                             { $$.ival = power($1.ival, $3.ival); }
    | ATAN2 '(' expr ',' expr ')'               { $$.ival = frontEnd.newNode('Y', $3.ival, $5.ival); }
    | '-' expr %prec UMINUS                     { $$.ival = frontEnd.newNode('_', $2.ival, -1); }
    | FUNCTION '(' expr ')'                     { $$.ival = frontEnd.newNode($1.nodeCode, $3.ival, -1); }
    | MINMAX '(' arg_list ')'                   {
                                                  $$.ival = $3.ival;
                                                  if ($1.nodeCode == 'm') turnIntoMin($3.ival, static_cast<long long>($3.number));
                                                }
    | '(' expr ')'                              { $$.ival = $2.ival; }
    ;

/* The value of an argument list is its outermost 'M' node; `number` counts its list nodes. */
arg_list
    : expr ',' expr                             { $$.ival = frontEnd.newNode('M', $1.ival, $3.ival); $$.number = 1; }
    | arg_list ',' expr                         { $$.ival = frontEnd.newNode('M', $1.ival, $3.ival); $$.number = $1.number + 1; }
    ;

%%

namespace {

// The next token, with its value copied for the stack. Only identifiers need their spelling.
int lexToken() {
    const int code = nextToken();
    parserToken.ival = tokenValue.ival;
    parserToken.nodeCode = tokenValue.nodeCode;
    parserToken.number = tokenValue.number;
    parserToken.side = tokenValue.side;
    if (code == TK_IDENT) parserToken.text = std::make_shared<const std::string>(tokenValue.text);
    else parserToken.text.reset();
    return code;
}

// Records one error in frontEnd and prints it; the generator's wording is mapped to ours.
// An input cut by the scanner's token limit is valid as far as it goes: its line is said to be
// too long rather than wrong.
void yyerror(const char* message) {
    const bool tooLong = inputTooLong();
    const char* shown = tooLong                                    ? "line too long"
                        : std::strcmp(message, "memory exhausted") == 0 ? "parser stack overflow"
                                                                        : "parse error";
    frontEnd.errorFlag = true;
    frontEnd.errorText += "line : " + std::to_string(frontEnd.sourceLine(frontEnd.lineCount));
    if (tooLong) {
        frontEnd.errorText += " Line too long: it holds a name, a number, a comment or a run of blanks of more than "
                              + std::to_string(longestToken()) + " characters, the longest the scanner reads \n";
    } else {
        frontEnd.errorText += " Grammatical error \n";
    }
    if (std::FILE* out = diagnosticsStream()) std::fprintf(out, "ERREUR: %s\n", shown);
}

}  // namespace

static_assert(int{PTK_TYPE} == int{TK_TYPE} && int{PTK_ANGLE} == int{TK_ANGLE} &&
                  int{PTK_MINMAX} == int{TK_MINMAX} && int{PTK_FUNCTION} == int{TK_FUNCTION} &&
                  int{PTK_IDENT} == int{TK_IDENT} && int{PTK_NUMBER} == int{TK_NUMBER} &&
                  int{PTK_IN} == int{TK_IN} && int{PTK_PI} == int{TK_PI} && int{PTK_OO} == int{TK_OO} &&
                  int{PTK_OUTPUTS} == int{TK_OUTPUTS} && int{PTK_INPUTS} == int{TK_INPUTS} &&
                  int{PTK_CONSTRAINTS} == int{TK_CONSTRAINTS} && int{PTK_ENDLINE} == int{TK_ENDLINE} &&
                  int{PTK_VARLIST} == int{TK_VARLIST} && int{PTK_EPSILON} == int{TK_EPSILON} &&
                  int{PTK_RESERVED} == int{TK_RESERVED} && int{PTK_POWER} == int{TK_POWER} &&
                  int{PTK_LE} == int{TK_LE} && int{PTK_GE} == int{TK_GE} && int{PTK_ATAN2} == int{TK_ATAN2},
              "parser and scanner token codes agree");

int quarvane::parse() {
    return yyparse();
}
