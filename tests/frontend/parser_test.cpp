// Tests of the parser: trees and tables built from problems, domains, errors and their lines.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "frontend_fixture.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// A tree in prefix form: variables by name, literals by value, powers with their exponent.
std::string shape(int node) {
    // What Mark means depends on Code: an index into the variables for 'V', an index into the
    // literals for 'N', the exponent for '^'. The other codes print without it, so a wrong line
    // number on a root never shows up in a shape.
    const NodeTree& n = frontEnd.trees[node];
    if (n.Code == 'V') return frontEnd.variables[n.Mark].NameVar;
    if (n.Code == 'N') {
        std::ostringstream out;
        // The stream's default precision of six significant digits applies, so pi prints as
        // 3.14159 and 1e-3 as 0.001. Two literals that differ further out have the same shape.
        out << frontEnd.literals[n.Mark];
        return out.str();
    }
    std::string out(1, n.Code);
    if (n.Code == '^') out += std::to_string(n.Mark);
    out += '(';
    out += shape(n.LeftSon);
    // Unary nodes have RightSon -1 and print one argument. LeftSon is followed without a check, so
    // a node that is neither 'V' nor 'N' must have one.
    if (n.RightSon != -1) {
        out += ',';
        out += shape(n.RightSon);
    }
    return out + ")";
}

// Checks the links every parse must leave: sons before their father, and fathers pointing back.
void expectConsistentTrees() {
    const int count = static_cast<int>(frontEnd.trees.size());
    for (int i = 0; i < count; ++i) {
        const NodeTree& n = frontEnd.trees[i];
        SCOPED_TRACE(i);
        // Indice is still -1 on every node when the parse ends.
        EXPECT_EQ(n.Indice, -1);
        for (const int son : {n.LeftSon, n.RightSon}) {
            if (son == -1) continue;
            // A son's index below its father's makes the vector a bottom-up order: one forward
            // walk meets operands before the node that uses them. A failure here leaves this
            // helper only, and the calling test goes on.
            ASSERT_LT(son, i);
            // The three nodes of an angle constraint are exempt, because the sons of all three
            // name the last one as their father; AngleConstraintNodes checks those links itself.
            if (n.Code != 'a') {
                EXPECT_EQ(frontEnd.trees[son].Father, i);
            }
        }
    }
}

// Ten line breaks come before whatever is appended, so a root built from the next line carries
// Mark 10. The eight declared names take positions 0 to 7, and a first generated variable comes
// after them.
const char* const HEADER = "Input variables\na\nb\nc\nd\ne\nx\ny\nz\nConstraints\n";

using Parser = FrontendTest;

TEST_F(Parser, ProblemAsTheWindowWritesIt) {
    ASSERT_EQ(parseText("Input variables\r\nx in [-1,1]\r\nOutput variables\r\nConstraints\r\n"
                        "x*x = 1\r\nEnd\r\n"),
              0);
    EXPECT_FALSE(frontEnd.errorFlag);
    EXPECT_EQ(frontEnd.errorText, "");
    ASSERT_EQ(frontEnd.trees.size(), 5u);
    const char codes[] = {'V', 'V', '*', 'N', '='};
    const int lefts[] = {-1, -1, 0, -1, 2}, rights[] = {-1, -1, 1, -1, 3};
    // Four uses of Mark side by side: variable 0 for both x nodes, -1 for the inner '*', literal 0
    // for the number, and for the root the 4 line breaks read before its constraint.
    const int fathers[] = {2, 2, 4, 4, -1}, marks[] = {0, 0, -1, 0, 4};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frontEnd.trees[i].Code, codes[i]);
        EXPECT_EQ(frontEnd.trees[i].LeftSon, lefts[i]);
        EXPECT_EQ(frontEnd.trees[i].RightSon, rights[i]);
        EXPECT_EQ(frontEnd.trees[i].Father, fathers[i]);
        EXPECT_EQ(frontEnd.trees[i].Mark, marks[i]);
    }
    ASSERT_EQ(frontEnd.literals.size(), 1u);
    EXPECT_EQ(frontEnd.literals[0], 1.0);
    ASSERT_EQ(frontEnd.variables.size(), 1u);
    const Variable& x = frontEnd.variables[0];
    EXPECT_EQ(x.NameVar, "x");
    EXPECT_EQ(x.TypeVar, 1);
    expectSameInterval(x.Interval, interval(-1, 1));
    // Occurrences holds tree indices, not a count: x*x puts variable 0 at nodes 0 and 1.
    EXPECT_EQ(x.Occurrences, (std::vector<int>{0, 1}));
    // The text has six line breaks, but the one after End is not counted.
    EXPECT_EQ(frontEnd.lineCount, 5);
    EXPECT_EQ(frontEnd.sectionKind, 3);
    // The counter holds the number of the next generated name, so 1 means that none was made.
    EXPECT_EQ(frontEnd.auxCounter, 1);
}

// The table fixes precedence and grouping. Unary minus binds tighter than '*' but looser than '^',
// so -x^2 is _(^2(x)). Operators of equal rank group to the left, powers included: x^2^3 is
// ^3(^2(x)). A min or max of several arguments becomes nested pairs, also from the left.
TEST_F(Parser, ExpressionShapes) {
    struct Case { const char* constraint; const char* shape; };
    const Case cases[] = {
        {"a - b - c = 0", "=(-(-(a,b),c),0)"},
        {"a / b * c = 0", "=(*(/(a,b),c),0)"},
        {"a + b * c = a * b - c", "=(+(a,*(b,c)),-(*(a,b),c))"},
        {"-a * b = 0", "=(*(_(a),b),0)"},
        {"-a + b = 0", "=(+(_(a),b),0)"},
        {"- -a = 0", "=(_(_(a)),0)"},
        {"-x^2 = 0", "=(_(^2(x)),0)"},
        {"x^2^3 = x^0", "=(^3(^2(x)),^0(x))"},
        {"(a + b)^2 = 2.5", "=(^2(+(a,b)),2.5)"},
        {"a * -b = 0", "=(*(a,_(b)),0)"},
        {"min(a, b, c) = 0", "=(m(m(a,b),c),0)"},
        {"max(a, b, c, d) = 1", "=(M(M(M(a,b),c),d),1)"},
        {"min(max(a, b), c) = 0", "=(m(M(a,b),c),0)"},
        {"max(min(a, b), c, min(d, e)) = 0", "=(M(M(m(a,b),c),m(d,e)),0)"},
        {"min(a + b, -c) = 0", "=(m(+(a,b),_(c)),0)"},
        {"sin(x) + sqrt(y) = exp(z)", "=(+(S(x),R(y)),E(z))"},
        {"step(x) = const(y) + triangle(z) + sqr(a) + tg(b)", "=(u(x),+(+(+(t(y),w(z)),2(a)),T(b)))"},
        {"((x)) = (y)", "=(x,y)"},
        {"integer(x + 1)", "z(+(x,1))"},
        {"Boolean(x)", "b(x)"},
        // Relations: a number on one side makes a membership of the other (#1), anything else
        // the difference in [-oo, 0]; < and > mean <= and >=.
        {"x <= 3", "=(x,#1)"},
        {"x > y", "=(-(y,x),#1)"},
        {"1 <= x + y", "=(+(x,y),#1)"},
        {"-2 < x * y <= 1", "=(*(x,y),#1)"},
        {"3 >= x >= -1", "=(x,#1)"},
        {"1 >= x + y", "=(+(x,y),#1)"},
        {"x = pi", "=(x,3.14159)"},
        {"x <= pi", "=(x,#1)"},
        {"x <= y + pi", "=(-(x,+(y,3.14159)),#1)"},
        // Exponents other than digits after the "^": integers, the cube root, real powers.
        {"x^-1 = y^(-2)", "=(^-1(x),^-2(y))"},
        {"x ^ 2 = x^1.5", "=(^2(x),P(x,1.5))"},
        {"x^(1/3) = x^(1/5) + x^(2/3) + x^(1/1)", "=(3(x),+(+(Q(x),P(x,/(2,3))),^1(x)))"},
        {"-x^y = 2^x", "=(_(P(x,y)),P(2,x))"},
        {"asin(x) + atan2(y, x) = cosh(z) - log10(a)", "=(+(j(x),Y(y,x)),-(K(z),l(a)))"},
        // The functions added later are names too where no "(" follows.
        {"cosh + cbrt = cosh (cbrt) + atan2", "=(+(cosh,cbrt),+(K(cbrt),atan2))"},
        {"acos(a) * sinh(b) * tanh(c) = asinh(d) + acosh(e) + atanh(x) + cbrt(y)",
         "=(*(*(k(a),H(b)),G(c)),+(+(+(x(d),y(e)),q(x)),3(y)))"},
        {"x + 1 in 3", "=(+(x,1),#1)"},
        {"undeclared = 1e-3", "=(undeclared,0.001)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraint);
        // Without the reset, generated names would go on counting from case to case and the shapes
        // could not all expect #1.
        frontEnd.reset();
        ASSERT_EQ(parseText(std::string(HEADER) + c.constraint + "\n"), 0);
        ASSERT_FALSE(frontEnd.trees.empty());
        // Sons are stored before their father, so the root of the one constraint is the last node.
        const int root = static_cast<int>(frontEnd.trees.size()) - 1;
        EXPECT_EQ(shape(root), c.shape);
        EXPECT_EQ(frontEnd.trees[root].Father, -1);
        EXPECT_EQ(frontEnd.trees[root].Mark, 10);
        expectConsistentTrees();
    }
}

// The nodes run x, 2, +, 3, x, *, = as 0 to 6, then y, 4.5, -, #1, = as 7 to 11. That puts x at 0
// and 4, y at 7, and the numbers at 1, 3 and 8.
TEST_F(Parser, LiteralsAndOccurrencesInParseOrder) {
    ASSERT_EQ(parseText("Input variables\nx in 7\nConstraints\nx + 2 = 3 * x\n"
                        "y - 4.5 in [0, 9]\n"),
              0);
    // Numbers in domains are not literals: the 7 of the declaration and the 0 and 9 of the
    // membership are absent.
    EXPECT_EQ(frontEnd.literals, (std::deque<double>{2, 3, 4.5}));
    ASSERT_EQ(frontEnd.variables.size(), 3u);
    EXPECT_EQ(frontEnd.variables[0].Occurrences, (std::vector<int>{0, 4}));
    EXPECT_EQ(frontEnd.variables[1].NameVar, "y");
    // A name first met in a constraint gets kind 3 and the whole real line as its domain.
    EXPECT_EQ(frontEnd.variables[1].TypeVar, 3);
    EXPECT_EQ(frontEnd.variables[1].Occurrences, (std::vector<int>{7}));
    expectSameInterval(frontEnd.variables[1].Interval, interval(-INFINITY, INFINITY));
    const int literalNodes[] = {1, 3, 8};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(frontEnd.trees[literalNodes[k]].Code, 'N');
        EXPECT_EQ(frontEnd.trees[literalNodes[k]].Mark, k);
    }
}

// A membership becomes an equation with a generated variable that holds the domain. The nodes are
// x, 1, +, #1, = and then x, #2, =, so the two roots are nodes 4 and 7.
TEST_F(Parser, MembershipsMakeOutputVariables) {
    ASSERT_EQ(parseText("Input variables\nx\nConstraints\nx + 1 in 3\nx in [0, +oo]\n"), 0);
    ASSERT_EQ(frontEnd.variables.size(), 3u);
    const char* names[] = {"x", "#1", "#2"};
    const interval domains[] = {interval(-INFINITY, INFINITY), interval(3, 3), interval(0, INFINITY)};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(frontEnd.variables[p].NameVar, names[p]);
        EXPECT_EQ(frontEnd.variables[p].TypeVar, p == 0 ? 1 : 2);
        expectSameInterval(frontEnd.variables[p].Interval, domains[p]);
    }
    // Nodes 3 and 6 refer to generated variables, yet these record no occurrences. Code that walks
    // Occurrences will not find them.
    EXPECT_TRUE(frontEnd.variables[1].Occurrences.empty());
    EXPECT_EQ(frontEnd.variables[0].Occurrences, (std::vector<int>{0, 5}));
    EXPECT_EQ(frontEnd.auxCounter, 3);
    EXPECT_EQ(frontEnd.trees[4].Mark, 3);      // the first '=' root, on line 3
    EXPECT_EQ(frontEnd.trees[7].Mark, 4);
}

// A generated name is looked up like any other. Here the membership needs #1 and finds the
// declared one, whose domain goes from [5, 6] to [0, 1] while its kind stays 1. No third variable
// appears.
TEST_F(Parser, GeneratedNameFindsAUserVariable) {
    ASSERT_EQ(parseText("Input variables\n#1 in [5, 6]\nConstraints\nx in [0, 1]\n"), 0);
    ASSERT_EQ(frontEnd.variables.size(), 2u);
    EXPECT_EQ(frontEnd.variables[0].NameVar, "#1");
    EXPECT_EQ(frontEnd.variables[0].TypeVar, 1);
    EXPECT_TRUE(frontEnd.variables[0].Occurrences.empty());
    expectSameInterval(frontEnd.variables[0].Interval, interval(0, 1));
    EXPECT_EQ(frontEnd.trees.back().RightSon, 1);
    EXPECT_EQ(frontEnd.trees[1].Mark, 0);
}

TEST_F(Parser, DeclarationsKeepTheFirstKindAndTheLastDomain) {
    ASSERT_EQ(parseText("\n\nOutput variables\nz in [1, 2]\nx in [8, 9]\n\nInput variables\n"
                        "x in [0, 1]\ny in [1, 2]\ny\nConstraints\nx = y + z\nw = 0\n"),
              0);
    ASSERT_EQ(frontEnd.variables.size(), 4u);
    struct Want { const char* name; int kind; interval domain; };
    // x is declared first as output, then as input: kind 2 stays and [0, 1] replaces [8, 9]. The
    // bare second y puts its domain back to the whole line. w is never declared and gets kind 3.
    // Positions follow the first appearance of each name.
    const Want want[] = {{"z", 2, interval(1, 2)},
                         {"x", 2, interval(0, 1)},
                         {"y", 1, interval(-INFINITY, INFINITY)},
                         {"w", 3, interval(-INFINITY, INFINITY)}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(want[p].name);
        EXPECT_EQ(frontEnd.variables[p].NameVar, want[p].name);
        EXPECT_EQ(frontEnd.variables[p].TypeVar, want[p].kind);
        expectSameInterval(frontEnd.variables[p].Interval, want[p].domain);
        EXPECT_EQ(frontEnd.identifiers.lookup(want[p].name), p);
    }
}

TEST_F(Parser, AngleConstraintNodes) {
    ASSERT_EQ(parseText(std::string(HEADER) + "angle(a, b, c, d, e + 1)\n"), 0);
    // a b c d e 1 + then A, B, C.
    ASSERT_EQ(frontEnd.trees.size(), 10u);
    // The five arguments are spread over three nodes: the first two here, the fourth and fifth in
    // the next node, and the third alone in the last one.
    const NodeTree& A = frontEnd.trees[7];
    const NodeTree& B = frontEnd.trees[8];
    const NodeTree& C = frontEnd.trees[9];
    EXPECT_EQ(A.Code, 'a');
    EXPECT_EQ(shape(A.LeftSon) + shape(A.RightSon), "ab");
    EXPECT_EQ(shape(B.LeftSon) + "," + shape(B.RightSon), "d,+(e,1)");
    EXPECT_EQ(shape(C.LeftSon), "c");
    EXPECT_EQ(C.RightSon, -1);
    EXPECT_EQ(A.Father, -1);
    EXPECT_EQ(B.Father, -1);
    EXPECT_EQ(C.Father, -1);
    EXPECT_EQ(A.Mark, -1);
    EXPECT_EQ(B.Mark, -1);
    // One node of the three carries the line, so a search for roots by Father -1 and a set Mark
    // meets the constraint once. ProblemFileWithEveryFeature relies on this.
    EXPECT_EQ(C.Mark, 10);
    for (const int son : {A.LeftSon, A.RightSon, B.LeftSon, B.RightSon, C.LeftSon})
        EXPECT_EQ(frontEnd.trees[son].Father, 9);
    expectConsistentTrees();
}

// Finite bounds may come in either order: [2, 1] is read as [1, 2]. Infinite ones may not: -oo is
// accepted as the lower bound and +oo as the upper one, and neither alone. A number too large for
// a double, such as 1e400, is refused rather than read as infinity.
TEST_F(Parser, Domains) {
    const double inf = INFINITY;
    struct Case { const char* domain; bool accepted; interval want; };
    const Case cases[] = {
        {"[-1,1]", true, interval(-1, 1)},
        {"[2, 1]", true, interval(1, 2)},
        {"[5]", true, interval(5, 5)},
        {"5", true, interval(5, 5)},
        {"-5", true, interval(-5, -5)},
        {"+5", true, interval(5, 5)},
        {"[-2.5, +3]", true, interval(-2.5, 3)},
        {"[-oo, oo]", true, interval(-inf, inf)},
        {"[-oo, +oo]", true, interval(-inf, inf)},
        {"[-oo, 3]", true, interval(-inf, 3)},
        {"[-oo, -3]", true, interval(-inf, -3)},
        {"[1, +oo]", true, interval(1, inf)},
        {"[1, oo]", true, interval(1, inf)},
        {"[-1e308, 1e308]", true, interval(-1e308, 1e308)},
        {"[+oo, 1]", false, interval()},
        {"[oo, 1]", false, interval()},
        {"[-oo]", false, interval()},
        {"[1, -oo]", false, interval()},
        {"[-oo, -oo]", false, interval()},
        {"[1, 2", false, interval()},
        {"[]", false, interval()},
        {"[1; 2]", false, interval()},
        {"pi", false, interval()},
        {"oo", false, interval()},
        {"[0, 1e400]", false, interval()},
        {"x", false, interval()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        frontEnd.reset();
        const int result = parseDomainLine(std::string("v in ") + c.domain + "\n");
        EXPECT_EQ(result, c.accepted ? 0 : 1);
        EXPECT_EQ(frontEnd.errorFlag, !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(frontEnd.errorText, "line : 0 Grammatical error \n");
            continue;
        }
        ASSERT_EQ(frontEnd.variables.size(), 1u);
        expectSameInterval(frontEnd.variables[0].Interval, c.want);
        // The variable takes as its kind the -1 that parseDomainLine puts in sectionKind. The
        // parse then overwrites sectionKind with the position, so it has to be set to -1 again
        // before each line.
        EXPECT_EQ(frontEnd.variables[0].TypeVar, -1);
        EXPECT_EQ(frontEnd.sectionKind, 0);   // the declared variable's position
    }
}

TEST_F(Parser, DomainFileLines) {
    // As the domain reader does: one parse per line, the position of each declared variable.
    frontEnd.lineCount = 0;
    // The tables are not reset between these lines. The second x therefore finds position 0 again
    // and changes its domain from [-1, 2] to [4, 4], while z is new and gets position 3.
    const char* lines[] = {"x in [-1, 2] \n", "CST0 in 3.14\n", "y in [1, oo] \n", "x in 4\n", "z\n"};
    const int positions[] = {0, 1, 2, 0, 3};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(parseDomainLine(lines[i]), 0);
        EXPECT_EQ(frontEnd.sectionKind, positions[i]);
    }
    // Declarations read this way leave the line count alone, unlike those inside a problem.
    EXPECT_EQ(frontEnd.lineCount, 0);
    expectSameInterval(frontEnd.variables[0].Interval, interval(4, 4));
    expectSameInterval(frontEnd.variables[1].Interval, interval(3.14, 3.14));
    expectSameInterval(frontEnd.variables[2].Interval, interval(1, INFINITY));
    EXPECT_FALSE(frontEnd.errorFlag);

    // A declaration alone is a whole input only at the very start and with its line break.
    EXPECT_EQ(parseDomainLine("x in 1"), 1);
    EXPECT_EQ(parseDomainLine("x\ny\n"), 1);
    EXPECT_EQ(parseDomainLine("\nx\n"), 1);
}

TEST_F(Parser, ListsAndEpsilons) {
    ASSERT_EQ(parseText("Input variables\nx\ny\nConstraints\nx = y\n"
                        "Visualization variables\nx ; y\nnope\n\nProjected variables\ny\n"
                        "Epsilon B\n0.01\n\nepsilon\n1e-3\n"),
              0);
    struct Entry { int indice; double value; int kind; };
    // Kind 1 marks visualization entries and kind 2 projected ones. "x ; y" gives two entries from
    // one line, and the unknown name is kept with index -1 instead of being refused.
    const Entry options[] = {{0, -1.0, 1}, {1, -1.0, 1}, {-1, -1.0, 1}, {1, -1.0, 2}};
    ASSERT_EQ(frontEnd.options.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frontEnd.options[i].IndiceVar, options[i].indice);
        EXPECT_EQ(frontEnd.options[i].Value, options[i].value);
        EXPECT_EQ(frontEnd.options[i].TypeOptions, options[i].kind);
    }
    ASSERT_EQ(frontEnd.epsilons.size(), 2u);
    EXPECT_EQ(frontEnd.epsilons[0].IndiceVar, -1);
    EXPECT_EQ(frontEnd.epsilons[0].Value, 0.01);
    // The "Epsilon B" heading gives kind 2 and the plain one kind 1, here written in lower case.
    EXPECT_EQ(frontEnd.epsilons[0].TypeOptions, 2);
    EXPECT_EQ(frontEnd.epsilons[1].Value, 1e-3);
    EXPECT_EQ(frontEnd.epsilons[1].TypeOptions, 1);
    EXPECT_EQ(frontEnd.variables.size(), 2u);   // a list name never creates a variable
    EXPECT_EQ(frontEnd.lineCount, 16);

    // The input header empties the lists of an earlier problem.
    ASSERT_EQ(parseText("Input variables\nConstraints\n"), 0);
    EXPECT_TRUE(frontEnd.options.empty());
    EXPECT_TRUE(frontEnd.epsilons.empty());
}

TEST_F(Parser, SyntaxErrorsAndTheirLines) {
    struct Case { const char* text; int line; };
    // The expected line is the number of line breaks counted before the error, one less than an
    // editor shows. In the case that starts with a note, the comment, the blank line and the line
    // ending in "..." all count, which gives 7 for max(x). A constraint that ends without a line
    // break is an error too.
    const Case cases[] = {
        {"Input variables\nx in [0,1]\nOutput variables\nConstraints\nx + = 1\nEnd\n", 4},
        {"Constraints\nx = 1\n", 0},
        {"Input variables\nx\nx = 1\n", 2},
        // "!=" once read as "="; a "!" in a constraint is refused. Chains go one way.
        {"Input variables\nx\nConstraints\nx != 1\n", 3},
        {"Input variables\nx\nConstraints\n!x = 1\n", 3},
        {"Input variables\nx\nConstraints\nx <= 1 >= 0\n", 3},
        {"Input variables\nx\nConstraints\nx <> 1\n", 3},
        {"Input variables\nx\nConstraints\n2x = 1\n", 3},
        {"Input variables\nx\nConstraints\n+x = 1\n", 3},
        {"Input variables\nx\nConstraints\nx ^ = 1\n", 3},
        {"Input variables\nx\nConstraints\nmax(x) = 1\n", 3},
        {"Input variables\nx\nConstraints\nmin() = 1\n", 3},
        {"Input variables\nx\nConstraints\nx = 1 = 2\n", 3},
        {"Input variables\nx\nConstraints\nx = 1e400\n", 3},
        {"Input variables\nx\nConstraints\nx^99999999999 = 1\n", 3},
        {"Input variables\nx\nConstraints\nangle(x, x, x, x) \n", 3},
        {"Input variables\nx\nConstraints\nsin x = 1\n", 3},
        {"Input variables\nx\nConstraints\nx = 1 End", 3},
        {"Input variables\nx\nConstraints\nx = 1", 3},
        {"Input variables\nx Constraints\n", 1},
        // An epsilon entry counts its two lines only once it is complete.
        {"Input variables\nx\nConstraints\nx = 1\nEpsilon\n-1\n", 4},
        {"Input variables\nx\nConstraints\nx = 1\nEpsilon\n1 2\n", 4},
        {"// note\nInput variables\n\nx in [0, 1]\nConstraints\nx + ...\n  1 = 2\ny = max(x)\n", 7},
        // A byte above 127 is no letter: names holding one are refused, not cut short.
        {"Input variables\nx\xc3\xa9 in [0, 1]\n", 1},
        {"Input variables\nx\nConstraints\n// d\xc3\xa9j\xc3\xa0\nx = \xc2\xb2\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        frontEnd.reset();
        // The captured stream is not emptied between cases and diagnostics() returns it from the
        // start, so the old length is noted and skipped below. Reading to the end also leaves the
        // file position where the next message is appended.
        const long before = static_cast<long>(diagnostics().size());
        EXPECT_EQ(parseText(c.text), 1);
        EXPECT_TRUE(frontEnd.errorFlag);
        EXPECT_EQ(frontEnd.errorText, "line : " + std::to_string(c.line) + " Grammatical error \n");
        EXPECT_EQ(diagnostics().substr(before), "ERREUR: parse error\n");
    }
}

// The bounds relations give their generated variables, and what a number bound leaves behind:
// no literal, and the literals after it renumbered.
TEST_F(Parser, RelationsGiveDomainsAndKeepTheTablesConsistent) {
    struct Case {
        const char* constraint;
        interval domain;
        std::size_t literals;
    };
    // In "5 > x^2 - 2.5 > -7" the outer numbers become the domain [-7, 5] and 2.5 is the one
    // literal left; the exponent 2 is kept in the node's Mark and never counts.
    const Case cases[] = {
        {"x <= 1", interval(-INTERVAL_INF, 1.0), 0},
        {"x >= 0.5", interval(0.5, INTERVAL_INF), 0},
        {"2 <= x + 3", interval(2.0, INTERVAL_INF), 1},
        {"-1 <= x + 2*y <= 4", interval(-1.0, 4.0), 1},
        {"5 > x^2 - 2.5 > -7", interval(-7.0, 5.0), 1},
        {"0.5 < x", interval(0.5, INTERVAL_INF), 0},
        {"4 > y * x", interval(-INTERVAL_INF, 4.0), 0},
        // 0.3 and pi lie above their doubles: the upper bound is the next double, -pi the
        // double below -pi's.
        {"x <= 0.3", interval(-INTERVAL_INF, std::nextafter(0.3, 1.0)), 0},
        {"-pi <= x <= pi", interval(std::nextafter(-3.141592653589793, -4.0), std::nextafter(3.141592653589793, 4.0)), 0},
        {"x >= 0.3", interval(0.3, INTERVAL_INF), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraint);
        frontEnd.reset();
        ASSERT_EQ(parseText(std::string(HEADER) + c.constraint + "\n"), 0);
        const int generated = frontEnd.identifiers.lookup("#1");
        ASSERT_GE(generated, 0);
        // The comparison is exact because the rounding is under test: a bound off by a single
        // double must fail.
        EXPECT_EQ(frontEnd.variables[generated].Interval.lo, c.domain.lo);
        EXPECT_EQ(frontEnd.variables[generated].Interval.hi, c.domain.hi);
        EXPECT_EQ(frontEnd.literals.size(), c.literals);
        // literalSides runs parallel to literals, so dropping a bound has to shorten both.
        EXPECT_EQ(frontEnd.literalSides.size(), c.literals);
        expectConsistentTrees();
        for (std::size_t t = 0; t < frontEnd.trees.size(); ++t) {
            const NodeTree& n = frontEnd.trees[t];
            if (n.Code == 'N') {
                // In "2 <= x + 3" the 3 is the second number read but the only literal kept, so
                // its Mark must be 0. An index that was not renumbered would be 1 and fail here.
                EXPECT_LT(n.Mark, static_cast<int>(frontEnd.literals.size()));
            }
            // The generated variable is left out because its node is not recorded as an
            // occurrence. For the others, the list must name the node's final position t.
            if (n.Code == 'V' && n.Mark != generated) {
                const std::vector<int>& o = frontEnd.variables[n.Mark].Occurrences;
                EXPECT_NE(std::find(o.begin(), o.end(), static_cast<int>(t)), o.end()) << t;
            }
        }
    }
    // Outside the constraints "<", ">" and "!" are skipped as before.
    frontEnd.reset();
    EXPECT_EQ(parseText("Input variables\nx in [0, 1] <\ny in [2, 3] !>\nConstraints\nx = y\n"), 0);
    EXPECT_FALSE(frontEnd.errorFlag);
    // A chain needs numbers at both ends.
    frontEnd.reset();
    parseText(std::string(HEADER) + "x <= y <= z\n");
    EXPECT_TRUE(frontEnd.errorFlag);
    // This refusal has its own message in place of the usual "Grammatical error". Just its
    // beginning is compared, so the rest of the wording may change.
    EXPECT_NE(frontEnd.errorText.find("line : 10 a chain"), std::string::npos) << frontEnd.errorText;
}

// The nodes x, y, *, 2 and + exist when the ")" is met; the '=' is never built. The second parse
// starts its line count afresh, but the error text is not cleared, so both messages stand in
// order.
TEST_F(Parser, AnErrorKeepsWhatWasBuiltAndMessagesAccumulate) {
    EXPECT_EQ(parseText("Input variables\nx\nConstraints\nx*y + 2 = )\n"), 1);
    EXPECT_EQ(frontEnd.variables.size(), 2u);
    EXPECT_EQ(frontEnd.literals.size(), 1u);
    EXPECT_EQ(frontEnd.trees.size(), 5u);
    EXPECT_EQ(parseText("Input variables\n\nfoo bar\n"), 1);
    EXPECT_EQ(frontEnd.errorText, "line : 3 Grammatical error \nline : 2 Grammatical error \n");
}

TEST_F(Parser, DeepNestingOverflowsTheStack) {
    auto nested = [](int depth, const char* open, const char* close) {
        std::string text = "Input variables\nx\nConstraints\n";
        for (int i = 0; i < depth; ++i) text += open;
        text += "x";
        for (int i = 0; i < depth; ++i) text += close;
        return text + " = 0\n";
    };
    // Find the deepest nesting that fits 200 stack entries; one more must overflow.
    int fits = 0;
    for (int depth = 1; depth < 300; ++depth) {
        frontEnd.reset();
        if (parseText(nested(depth, "(", ")")) != 0) break;
        fits = depth;
    }
    // Each open parenthesis costs one entry of the stack, and the text around them needs some as
    // well, so the limit falls a little below 200.
    EXPECT_GT(fits, 150);
    EXPECT_LT(fits, 200);
    frontEnd.reset();
    const long before = static_cast<long>(diagnostics().size());
    // Result 2 tells an overflow from a syntax error, which gives 1. The error text is the same
    // for both, so callers have to look at the result or the diagnostics.
    EXPECT_EQ(parseText(nested(fits + 1, "(", ")")), 2);
    EXPECT_EQ(frontEnd.errorText, "line : 3 Grammatical error \n");
    EXPECT_EQ(diagnostics().substr(before), "ERREUR: parser stack overflow\n");

    // Four ways to nest: parentheses, function calls, unary minus, which needs nothing to close
    // it, and the last argument of a max. At 10000 levels each must end with result 2 and not
    // exhaust memory or the call stack.
    const char* opens[] = {"(", "sin(", "-", "max(x, "};
    const char* closes[] = {")", ")", "", ")"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(opens[k]);
        frontEnd.reset();
        EXPECT_EQ(parseText(nested(10000, opens[k], closes[k])), 2);
        EXPECT_TRUE(frontEnd.errorFlag);
    }
}

TEST_F(Parser, LongSumsAndListsFitTheStack) {
    std::string sum = "Input variables\nx\nConstraints\nx";
    std::string list = "max(x";
    for (int i = 0; i < 20000; ++i) {
        // Odd steps add " + x", 10000 in all, which with the first x makes 10001. The list holds
        // 20001 more. Both forms group to the left and are reduced as they are read, so the stack
        // does not grow with their length.
        sum += i % 2 ? " + x" : " * 2";
        list += ", x";
    }
    ASSERT_EQ(parseText(sum + " = " + list + ")\n"), 0);
    EXPECT_EQ(frontEnd.variables[0].Occurrences.size(), 10001u + 20001u);
    expectConsistentTrees();
}

TEST_F(Parser, LongNamesStayWholeThroughAParse) {
    // Long spellings are carried whole, and tokens after them cost no more than usual.
    const std::string name = std::string(1, 'L').append(100000, 'n');
    std::string text = "Input variables\n";
    text.append(name).append(" in [1, 2]\n").append(5000, '\n').append("Constraints\n");
    text.append(name);
    // This makes 40000 tokens after a name of 100001 characters. Copying that spelling again for
    // each of them would move some four billion characters.
    for (int i = 0; i < 20000; ++i) text.append(i % 2 ? " * y" : " + y");
    text.append(" + ").append(name);
    text.append(" = 0\nVisualization variables\n").append(name).append("\n");
    ASSERT_EQ(parseText(text), 0);
    ASSERT_EQ(frontEnd.variables.size(), 2u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long names.
    EXPECT_TRUE(frontEnd.variables[0].NameVar == name);
    EXPECT_EQ(frontEnd.identifiers.lookup(name), 0);
    // The declaration and the visualization entry are not occurrences; the first and last terms of
    // the sum are.
    EXPECT_EQ(frontEnd.variables[0].Occurrences.size(), 2u);
    EXPECT_EQ(frontEnd.variables[1].Occurrences.size(), 20000u);
    expectSameInterval(frontEnd.variables[0].Interval, interval(1, 2));
    ASSERT_EQ(frontEnd.options.size(), 1u);
    EXPECT_EQ(frontEnd.options[0].IndiceVar, 0);
    // The header, the declaration, the 5000 blank lines and the "Constraints" line make 5003 line
    // breaks before the constraint.
    EXPECT_EQ(frontEnd.trees.back().Mark, 5003);
}

TEST_F(Parser, ProblemFileWithEveryFeature) {
    const std::string path = std::string(FRONTEND_TEST_DATA) + "/every_feature.csp";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr) << path;
    // parseText is not used here, so the count has to be set to 0 by hand before the scanner is
    // given the file.
    frontEnd.lineCount = 0;
    restartScanner(in);
    const int result = parse();
    // The scanner is moved off the file before it is closed, and both happen before the result is
    // asserted, so a failed parse leaves neither an open file nor a scanner that points at a
    // closed one.
    scanString("");
    std::fclose(in);
    ASSERT_EQ(result, 0) << frontEnd.errorText;

    std::string names;
    for (const Variable& v : frontEnd.variables) names += v.NameVar + ":" + std::to_string(v.TypeVar) + " ";
    EXPECT_EQ(names, "x:1 y:1 angle_t:1 out:2 #1:2 r:3 #2:2 ");
    std::string roots;
    for (int i = 0; i < static_cast<int>(frontEnd.trees.size()); ++i) {
        const NodeTree& n = frontEnd.trees[i];
        // Inner nodes have a father. The first two nodes of an angle constraint have none, but
        // their Mark is -1, so each constraint is listed once, under its line.
        if (n.Father != -1 || n.Mark == -1) continue;
        roots += std::to_string(n.Mark) + " " + shape(i) + "\n";
    }
    EXPECT_EQ(roots,
              "10 =(+(^2(x),^2(y)),4)\n"
              "11 =(m(-(x,y),M(x,y)),out)\n"
              "14 =(+(u(x),r(y)),#1)\n"
              "15 z(x)\n"
              "16 a(angle_t)\n"
              "17 =(_(B(r)),#2)\n");
    EXPECT_EQ(frontEnd.options.size(), 3u);
    EXPECT_EQ(frontEnd.epsilons.size(), 2u);
    EXPECT_EQ(frontEnd.lineCount, 27);
    expectConsistentTrees();
}

}  // namespace
