// Property test of the parser: random expression trees, printed with the fewest parentheses
// the precedences allow (plus a few spare ones), parse back to the same tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "frontend_fixture.h"

using namespace quarvane;

namespace {

// Compares two prefix strings for equality: Generator::shape writes the tree that was generated,
// and treeShape writes the one the parser left in frontEnd.trees. In between, print turns the
// generated tree into text, with gap supplying blanks and line continuations. Printing draws from
// the same random stream as building, so printing a tree also changes which trees come next. The
// continuation count has to be cleared before each equation is printed, because the expected line
// mark is computed from it.
struct Expr {
    char code = 'V';                      // 'V', 'N', '+', '-', '*', '/', '_', '^', 'M', 'm' or a function code
    std::string text;                     // variable name, number spelling or function spelling
    double value = 0.0;                   // number value
    int exponent = 0;                     // power exponent
    std::vector<std::unique_ptr<Expr>> args;
};

// Binding strength of a printed node: 1 sums, 2 products, 3 unary minus, 4 powers, 5 atoms.
int level(const Expr& e) {
    switch (e.code) {
    case '+': case '-': return 1;
    case '*': case '/': return 2;
    case '_': return 3;
    case '^': return 4;
    // Function calls, max and min bring their own parentheses, so they bind as tightly as a name
    // or a number.
    default: return 5;
    }
}

class Generator {
public:
    explicit Generator(unsigned seed) : random(seed) {}

    // Each recursive call passes depth - 1, and from depth 0 down only the two leaf cases can be
    // drawn, which ends the recursion.
    std::unique_ptr<Expr> expr(int depth) {
        auto e = std::make_unique<Expr>();
        const int choice = depth <= 0 ? static_cast<int>(random() % 2) : static_cast<int>(random() % 9);
        switch (choice) {
        case 0:
            // The letters are exactly the five variables the test declares, so a parsed equation
            // should add none to the table.
            e->code = 'V';
            // Not e or E: "e+1" is a single number token, an exponent without digits before it.
            e->text = std::string(1, "abcdx"[random() % 5]);
            break;
        case 1: {
            e->code = 'N';
            char buffer[40];
            // Never negative, so the spelling carries no sign and can stand as an atom without
            // parentheses.
            const double v = std::uniform_real_distribution<double>(0, 1000)(random);
            const int form = static_cast<int>(random() % 3);
            if (form == 0) std::snprintf(buffer, sizeof buffer, "%.17g", v);
            else if (form == 1) std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
            else std::snprintf(buffer, sizeof buffer, "%.6e", v);
            e->text = buffer;
            // Read back from the spelling, not taken from v: 12.7 printed with %d becomes 12, and
            // 12 is all the parser gets to see.
            e->value = std::strtod(buffer, nullptr);
            break;
        }
        case 2: case 3: case 4: {
            const char ops[] = {'+', '-', '*', '/'};
            e->code = ops[random() % 4];
            e->args.push_back(expr(depth - 1));
            e->args.push_back(expr(depth - 1));
            break;
        }
        case 5:
            e->code = '_';
            e->args.push_back(expr(depth - 1));
            break;
        case 6:
            e->code = '^';
            // Exponents run from 0 to 11 and are kept in the node itself, so a power has one son
            // only.
            e->exponent = static_cast<int>(random() % 12);
            e->args.push_back(expr(depth - 1));
            break;
        case 7: {
            struct Function { const char* spelling; char code; };
            // Pairs each spelling with the node code expected in the parsed tree; Cos, EXP and
            // Const also require the parser to accept capitals.
            const Function functions[] = {{"sin", 'S'}, {"Cos", 'C'}, {"sqrt", 'R'}, {"EXP", 'E'},
                                          {"log", 'L'}, {"abs", 'B'}, {"step", 'u'}, {"triangle", 'w'},
                                          {"sqr", '2'}, {"Const", 't'}, {"sign", 'g'}, {"tg", 'T'}};
            const Function& f = functions[random() % (sizeof functions / sizeof functions[0])];
            e->code = f.code;
            e->text = f.spelling;
            e->args.push_back(expr(depth - 1));
            break;
        }
        default: {
            e->code = random() % 2 ? 'M' : 'm';
            // Two to four arguments; shape folds more than two into nested pairs.
            const int count = 2 + static_cast<int>(random() % 3);
            for (int i = 0; i < count; ++i) e->args.push_back(expr(depth - 1));
            break;
        }
        }
        return e;
    }

    // The expression as a user would type it; parentheses where needed, sometimes more.
    std::string print(const Expr& e, int needed) {
        std::string out;
        // needed is the lowest level that may stand here without parentheses. The right operand of
        // a sum or product needs one level more than the left: a - (b - c) keeps its parentheses,
        // while (a - b) - c is printed as a - b - c and must group to the left again. A power's
        // base needs level 4, so the square of a negation is printed (-a)^2, while -a^2 is the
        // negation of a square.
        switch (e.code) {
        case 'V': case 'N': out = e.text; break;
        case '+': case '-': out = print(*e.args[0], 1) + gap() + e.code + gap() + print(*e.args[1], 2); break;
        case '*': case '/': out = print(*e.args[0], 2) + gap() + e.code + gap() + print(*e.args[1], 3); break;
        case '_': out = std::string("-") + gap() + print(*e.args[0], 3); break;
        case '^': out = print(*e.args[0], 4) + "^" + std::to_string(e.exponent); break;
        case 'M': case 'm': {
            out = e.code == 'M' ? "max(" : "min(";
            for (std::size_t i = 0; i < e.args.size(); ++i) out += (i ? "," + gap() : "") + print(*e.args[i], 1);
            out += ")";
            break;
        }
        default: out = e.text + "(" + print(*e.args[0], 1) + ")"; break;
        }
        // About one node in ten gets a pair it does not need, which must leave the parsed tree
        // unchanged.
        if (level(e) < needed || random() % 10 == 0) out = "(" + out + ")";
        return out;
    }

    // Prefix form, in the notation of the parser tests.
    static std::string shape(const Expr& e) {
        if (e.code == 'V') return e.text;
        if (e.code == 'N') {
            char buffer[40];
            // Seventeen significant digits tell any two different doubles apart, so equal strings
            // mean equal values.
            std::snprintf(buffer, sizeof buffer, "%.17g", e.value);
            return buffer;
        }
        if (e.code == 'M' || e.code == 'm') {
            // Folds from the left: max(a,b,c) gives M(M(a,b),c), the nesting expected of the
            // parser.
            std::string out = shape(*e.args[0]);
            for (std::size_t i = 1; i < e.args.size(); ++i)
                out = std::string(1, e.code) + "(" + out + "," + shape(*e.args[i]) + ")";
            return out;
        }
        std::string out(1, e.code);
        if (e.code == '^') out += std::to_string(e.exponent);
        out.append("(").append(shape(*e.args[0]));
        if (e.args.size() > 1) out.append(",").append(shape(*e.args[1]));
        return out + ")";
    }

    // Blanks between tokens, and now and then a continuation line.
    std::string gap() {
        // Of 20 draws, one gives a continuation, seven give nothing, eight a single blank and four
        // two blanks with a tab.
        const unsigned r = random() % 20;
        if (r == 0) {
            ++continuations;
            return " ...\n\t";
        }
        return r < 8 ? "" : r < 16 ? " " : "  \t";
    }

    std::mt19937 random;
    int continuations = 0;
};

// Mark depends on the node's code: an index into variables for V, an index into literals for N,
// and the exponent for a power. A RightSon of -1 means a single operand.
std::string treeShape(int node) {
    const NodeTree& n = frontEnd.trees[node];
    if (n.Code == 'V') return frontEnd.variables[n.Mark].NameVar;
    if (n.Code == 'N') {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", frontEnd.literals[n.Mark]);
        return buffer;
    }
    std::string out(1, n.Code);
    if (n.Code == '^') out += std::to_string(n.Mark);
    out.append("(").append(treeShape(n.LeftSon));
    if (n.RightSon != -1) out.append(",").append(treeShape(n.RightSon));
    return out + ")";
}

using ExpressionRoundTrip = FrontendTest;

TEST_F(ExpressionRoundTrip, RandomExpressionsKeepTheirShape) {
    Generator generate(2024);
    for (int i = 0; i < 400; ++i) {
        // Left sides get depths 1 to 6 and right sides 0 to 3, so a bare leaf also occurs on the
        // right.
        const std::unique_ptr<Expr> left = generate.expr(1 + i % 6);
        const std::unique_ptr<Expr> right = generate.expr(i % 4);
        generate.continuations = 0;
        const std::string text = generate.print(*left, 1) + " = " + generate.print(*right, 1);
        SCOPED_TRACE(text);
        frontEnd.reset();
        ASSERT_EQ(parseText("Input variables\na\nb\nc\nd\nx\nConstraints\n" + text + "\n"), 0);
        // Sons are created before their father, so the equation's node is the last one in the
        // table.
        const int root = static_cast<int>(frontEnd.trees.size()) - 1;
        EXPECT_EQ(treeShape(root), "=(" + Generator::shape(*left) + "," + Generator::shape(*right) + ")");
        // Seven line ends come before the equation and each continuation adds one, so two
        // continuations give a mark of 9.
        EXPECT_EQ(frontEnd.trees[root].Mark, 7 + generate.continuations);
        EXPECT_EQ(frontEnd.variables.size(), 5u);
    }
}

}  // namespace
