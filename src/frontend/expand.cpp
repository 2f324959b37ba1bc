// The expansion stage: constants, vectors, sums, products and loops into the plain language.
#include "frontend/expand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace quarvane {

namespace {

// Nesting of parentheses, sums, loops and constants through one another that the stage follows;
// deeper text is refused rather than overflowing the stack (the parser itself stops at 200).
constexpr int DEEPEST_NESTING = 1000;

// Indices and loop bounds stay within this; their products and counts then fit a long long.
constexpr double LARGEST_INDEX = 1e9;

// A sign is not part of a number: "-3" gives a punct and a number. A "^" is a power when a digit
// follows it at once; otherwise it is a punct and its exponent is read as an expression.
enum class kind { ident, number, power, dots, punct };

// One token of a line, with the blanks written before it (kept, so that a rewritten line keeps
// the spacing the scanner may care about).
struct token {
    kind k = kind::punct;
    std::string text;
    // Blanks after the last token of a line belong to no token, so a rewritten line loses them.
    std::string space;
};

using tokens = std::vector<token>;

// Splits one logical line the way the scanner would, as far as the forms below need: names,
// numbers (stopping before ".."), "^digits" as one token, "..", single characters. A comment
// ends the line.
tokens tokenize(std::string_view s) {
    // Worked example: "x[1..3]^2" gives x, [, 1, .., 3, ] and ^2, seven tokens. Tabs and a "\r"
    // left by a CR LF line break count as blanks. Each branch below consumes at least one
    // character, so the loop always advances.
    tokens out;
    std::string space;
    std::size_t i = 0;
    const auto isDigit = [&](std::size_t p) { return p < s.size() && s[p] >= '0' && s[p] <= '9'; };
    const auto isLetter = [&](std::size_t p) {
        return p < s.size() && ((s[p] >= 'A' && s[p] <= 'Z') || (s[p] >= 'a' && s[p] <= 'z'));
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            space += c;
            ++i;
            continue;
        }
        // Stopping here keeps names inside a comment from being taken for constants, loops or an
        // End.
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') break;
        token t;
        const std::size_t start = i;
        if (isLetter(i) || c == '#') {
            ++i;
            while (isLetter(i) || isDigit(i) || (i < s.size() && s[i] == '_')) ++i;
            t.k = kind::ident;
        } else if (c == '.' && i + 1 < s.size() && s[i + 1] == '.') {
            i += 2;
            t.k = kind::dots;
        } else if (isDigit(i) || c == '.') {
            while (isDigit(i)) ++i;
            // The second test keeps "1..5" from being read as "1." followed by ".5": the number
            // ends before the first dot and the next round takes ".." as a whole.
            if (i < s.size() && s[i] == '.' && !(i + 1 < s.size() && s[i + 1] == '.')) {
                ++i;
                while (isDigit(i)) ++i;
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t p = i + 1;
                if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
                // An "e" without digits after it is left alone, so "2e" becomes the number 2 and
                // the name e, while "2e-3" is one number.
                if (isDigit(p)) {
                    i = p;
                    while (isDigit(i)) ++i;
                }
            }
            t.k = kind::number;
        } else if (c == '^' && isDigit(i + 1)) {
            ++i;
            while (isDigit(i)) ++i;
            t.k = kind::power;
        } else {
            ++i;
            t.k = kind::punct;
        }
        t.text.assign(s.substr(start, i - start));
        // The moved-from string has an unspecified content, hence the clear before blanks are
        // gathered for the next token.
        t.space = std::move(space);
        space.clear();
        out.push_back(std::move(t));
    }
    return out;
}

// An index past the end simply answers false, which lets the callers look one or two tokens ahead
// without a bounds test. The bound is the whole line, not the span being read, so a span that must
// not look beyond its end has to test that itself, as the calculator does.
bool isPunct(const tokens& t, std::size_t i, char c) {
    return i < t.size() && t[i].k == kind::punct && t[i].text[0] == c;
}

bool isIdent(const tokens& t, std::size_t i, std::string_view name) {
    return i < t.size() && t[i].k == kind::ident && t[i].text == name;
}

// These words stop the expansion wherever they stand as a name of their own on a line; run() cuts
// the line there and reads no further.
bool endsInput(const token& t) {
    return t.k == kind::ident && (t.text == "End" || t.text == "end" || t.text == "EndOfFile");
}

// The position of the bracket that closes the one at `open` ("(" or "["), or npos.
std::size_t closing(const tokens& t, std::size_t open, std::size_t end) {
    // Both kinds of brackets share one depth count, so they are balanced together and not checked
    // against each other. In "(a[1] + 2)" the depth goes 1, 2, 1, 0 and the last token is
    // returned.
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (isPunct(t, i, '(') || isPunct(t, i, '[')) ++depth;
        else if ((isPunct(t, i, ')') || isPunct(t, i, ']')) && --depth == 0) return i;
    }
    return std::string::npos;
}

// The first token of kind `k` (or punct `c`) at bracket depth 0 in [b, e), or e.
std::size_t findTop(const tokens& t, std::size_t b, std::size_t e, kind k, char c = 0) {
    // Skipping nested brackets is what separates the commas of a list from those inside it: in
    // "min(a, b), c" the comma found is the second. A bracket itself cannot be found, because the
    // first two branches take it.
    int depth = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (isPunct(t, i, '(') || isPunct(t, i, '[')) ++depth;
        else if (isPunct(t, i, ')') || isPunct(t, i, ']')) --depth;
        else if (depth == 0 && t[i].k == k && (k != kind::punct || t[i].text[0] == c)) return i;
    }
    return e;
}

// Writes up to 17 significant digits, enough for a double to be read back unchanged, and drops
// trailing zeros: 0.5 stays 0.5, but 0.1 becomes 0.10000000000000001. That is why valueText
// prefers the spelling of a definition.
std::string shortest(double v) {
    char digits[64];
    const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 17);
    return std::string(digits, r.ptr);
}

// An error of the line being expanded.
struct expandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the work on the current line: run() catches the error, adds it to the result with the line
// number and goes on with the next line.
[[noreturn]] void fail(const std::string& message) {
    throw expandError(message);
}

// Counts one level of nesting for as long as it lives.
class nesting {
public:
    // The destructor does not run for an object whose constructor throws, so the level is taken
    // back by hand before failing; otherwise the counter would stay one too high for the lines
    // that follow.
    explicit nesting(int& counter) : level(counter) {
        if (++level > DEEPEST_NESTING) {
            --level;
            fail("the line is nested more than " + std::to_string(DEEPEST_NESTING) + " levels deep");
        }
    }
    ~nesting() { --level; }
    nesting(const nesting&) = delete;
    nesting& operator=(const nesting&) = delete;

private:
    int& level;
};

// One counter for the calculator, the constants, the spans and the loops, because they call each
// other and share one stack. Unwinding brings it back to its earlier value after an error.
int nestingLevel = 0;

// Words that name something else in the language and cannot be constants.
bool reservedName(const std::string& name) {
    static const std::set<std::string> words = {"in", "oo", "pi", "End", "end", "EndOfFile", "for", "sum", "prod",
                                                "Constants", "constants", "Constraints", "constraints"};
    return words.count(name) != 0;
}

// Loop variables in scope, innermost last.
using environment = std::vector<std::pair<std::string, long long>>;

// Searching from the back lets an inner loop variable hide an outer one of the same name. The
// pointer is into `env` and holds until the environment is changed.
const long long* loopValue(const environment& env, const std::string& name) {
    for (auto it = env.rbegin(); it != env.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

enum class section { before, constants, inputs, outputs, constraints, lists, epsilons };

// The section a header line opens; `before` when the line is no header.
section headerOf(std::string_view line) {
    // The comment goes before the trailing blanks, so "Constants  // lengths" is still a header.
    // What remains must equal an entry of the table exactly, with single blanks inside.
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    static const std::map<std::string_view, section> headers = {
        {"Constants", section::constants}, {"constants", section::constants},
        {"Variables", section::inputs}, {"variables", section::inputs},
        {"Input Variables", section::inputs}, {"Input variables", section::inputs},
        {"input Variables", section::inputs}, {"input variables", section::inputs},
        {"Output Variables", section::outputs}, {"Output variables", section::outputs},
        {"output Variables", section::outputs}, {"output variables", section::outputs},
        {"Constraints", section::constraints}, {"constraints", section::constraints},
        {"Visualization Variables", section::lists}, {"Visualization variables", section::lists},
        {"visualization Variables", section::lists}, {"visualization variables", section::lists},
        {"Projected Variables", section::lists}, {"Projected variables", section::lists},
        {"projected Variables", section::lists}, {"projected variables", section::lists},
        {"Bisected Variables", section::lists}, {"Bisected variables", section::lists},
        {"bisected Variables", section::lists}, {"bisected variables", section::lists},
        {"Epsilon", section::epsilons}, {"epsilon", section::epsilons},
        {"Epsilon A", section::epsilons}, {"epsilon A", section::epsilons},
        {"Epsilon B", section::epsilons}, {"epsilon B", section::epsilons},
        {"Epsilon C", section::epsilons}, {"epsilon C", section::epsilons}};
    const auto it = headers.find(line);
    return it == headers.end() ? section::before : it->second;
}

// A logical line: physical lines joined where one ends in a continuation ("..." before the
// line break).
struct logicalLine {
    // Counted from 0, and the same numbering is used in sourceLines and in the error messages.
    int source = 0;                       // its first physical line
    int physical = 0;                     // how many physical lines it spans
    // Offsets into the source rather than a copy: a line that needs no change is copied from here
    // byte for byte, continuations and comments included.
    std::size_t begin = 0;                // its text in the source, line breaks included
    std::size_t end = 0;
    std::string joined;                   // the text the scanner reads, without continuations
};

std::vector<logicalLine> splitLines(std::string_view text) {
    std::vector<logicalLine> lines;
    std::size_t pos = 0;
    int physical = 0;
    while (pos < text.size()) {
        logicalLine line;
        line.source = physical;
        line.begin = pos;
        for (;;) {
            const std::size_t nl = text.find('\n', pos);
            std::string_view piece = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            ++physical;
            ++line.physical;
            pos = nl == std::string_view::npos ? text.size() : nl + 1;
            std::string_view body = piece;
            if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
            // A continuation needs a line break after the dots and no "//" on the physical line,
            // so dots inside or before a comment do not join lines. A "\r" before the line break
            // is ignored for the test.
            const bool continued = nl != std::string_view::npos && body.size() >= 3
                                   && body.substr(body.size() - 3) == "..." && piece.find("//") == std::string_view::npos;
            if (!continued) {
                line.joined += piece;
                break;
            }
            // Nothing replaces the dots: "a +..." followed by "b" is joined as "a +b". A name or
            // number cut by a continuation therefore becomes whole again.
            line.joined += body.substr(0, body.size() - 3);
        }
        line.end = pos;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Expands one text, once. run() walks the logical lines in order, storing constants unevaluated,
// recording the declared elements of vectors, and rewriting the lines that use them; the other
// lines are copied. Text and value of a constant are worked out on first use and kept. Since
// elements are checked against `vectors`, a vector has to be declared above the lines that index
// it. The source is a view and must outlive the object.
class expander {
public:
    expander(std::string_view text, long long most) : source(text), limit(most) {}

    expansion run();

private:
    // Text and value are kept apart because a definition may have one without the other: "c =
    // sin(1)" can be written into a constraint as text, yet the calculator refuses function calls,
    // so c cannot serve as an index.
    struct constant {
        tokens definition;
        int line = 0;
        // State 1 is how a circular definition is noticed; state 3 keeps a failed definition from
        // being worked out again at each use.
        int textState = 0;                // 0 not built, 1 being built, 2 built, 3 wrong
        std::string text;
        int valueState = 0;               // the same for the value
        double value = 0;
    };

    std::string_view source;
    long long limit;
    // Only grows during a run, so many moderate loops and sums together meet the limit just as one
    // huge loop does.
    long long generated = 0;              // constraints, elements and terms written so far
    std::map<std::string, constant> constants;
    // Holds the indices themselves, not a first and a last, because several declarations may add
    // to one vector and leave gaps, as x[1..3] and x[5] do.
    std::map<std::string, std::set<long long>> vectors;
    bool strictNames = false;             // a name must be a constant (inside a definition)
    expansion result;

    // Counts what a line is about to write against the limit, before any of it is written.
    void spend(long long count, const char* what, const char* items) {
        // Comparing with what is left avoids adding to the total first, and a refused count is not
        // charged. With a limit of 100 and 90 already written, a count of 20 exceeds the remaining
        // 10 and fails, and `generated` stays 90.
        if (count > limit - generated)
            fail("this " + std::string(what) + " would write " + (count > limit ? "more than " + std::to_string(limit)
                                                                                : std::to_string(count))
                 + " " + items + ", beyond the limit of " + std::to_string(limit) + " for a whole problem");
        generated += count;
    }

    // Text and sourceLines must grow together, one entry per line written, so that a line of the
    // result can be traced to the source. Lines written from one loop or vector declaration share
    // one source line.
    void emit(const std::string& line, int sourceLine) {
        result.text += line;
        result.text += '\n';
        result.sourceLines.push_back(sourceLine);
        result.changed = true;
    }

    // Integer and numeric evaluation of an index, a bound or a constant.
    double evaluate(const tokens& t, std::size_t b, std::size_t e, const environment& env);
    long long integerOf(const tokens& t, std::size_t b, std::size_t e, const environment& env, const char* what);
    const std::string& constantText(const std::string& name);
    double constantValue(const std::string& name);
    std::string valueText(const std::string& name, bool negate, const environment& env);

    // The rewritten text of tokens [b, e): expressions, and domains after "in".
    std::string expandSpan(const tokens& t, std::size_t b, std::size_t e, const environment& env, bool valueContext);
    std::string element(const tokens& t, std::size_t nameAt, std::size_t close, const environment& env);
    std::pair<long long, long long> range(const tokens& t, std::size_t b, std::size_t e, const environment& env,
                                          const char* what);

    bool needsRewrite(const tokens& t, section s) const;
    void defineConstant(const tokens& t, int line);
    void declaration(const tokens& t, int line);
    void constraintLine(const tokens& t, std::size_t b, std::size_t e, environment& env, int line);
    long long countLoop(const tokens& t, std::size_t b, std::size_t e, environment& env, long long cap);
    void listLine(const tokens& t, int line);
};

// A small recursive-descent reading of + - * / ^ ( ) min max over numbers, constants and loop
// variables.
class calculator {
public:
    // Keeps references to the tokens, the loop variables and the constant lookup, so all three
    // must live until whole() returns. Positions `b` and `e` delimit the expression in its line.
    calculator(const tokens& text, std::size_t b, std::size_t e, const environment& loops,
               const std::function<double(const std::string&)>& constants)
        : t(text), i(b), end(e), env(loops), constantValue(constants) {}

    double whole() {
        if (i >= end) fail("an expression is missing");
        const double v = sum();
        // The grammar below stops at the first token it cannot use. Without this test "2 3" would
        // quietly count as 2.
        if (i != end) fail("unexpected \"" + t[i].text + "\" in an index or a constant");
        return v;
    }

private:
    const tokens& t;
    std::size_t i;
    std::size_t end;
    const environment& env;
    const std::function<double(const std::string&)>& constantValue;

    bool at(char c) const { return i < end && isPunct(t, i, c); }

    // Recursion through parentheses and min or max comes back here, so this guard bounds it. Equal
    // operators group to the left: 7 - 2 - 1 is 4.
    double sum() {
        const nesting deeper(nestingLevel);
        double v = product();
        while (at('+') || at('-')) {
            const bool plus = at('+');
            ++i;
            const double w = product();
            v = plus ? v + w : v - w;
        }
        return v;
    }
    // Division is that of doubles, never truncated: 7/2 is 3.5, and 7/2*2 is 7. A division by zero
    // gives an infinity or a NaN, which integerOf refuses.
    double product() {
        double v = unary();
        while (at('*') || at('/')) {
            const bool times = at('*');
            ++i;
            const double w = unary();
            v = times ? v * w : v / w;
        }
        return v;
    }
    // A sign binds more loosely than a power, so -2^2 is -4. The guard is needed here as well,
    // since a long run of signs recurses without passing through sum().
    double unary() {
        const nesting deeper(nestingLevel);
        if (at('-')) {
            ++i;
            return -unary();
        }
        if (at('+')) {
            ++i;
            return unary();
        }
        return power();
    }
    // "^digits" arrives as one token and takes a single exponent, so the second power in 2^3^2 is
    // left over and refused. The "^" form reads a signed operand and groups to the right: 2^-1 is
    // 0.5, and 2^(3)^2 is 2 to the 9th, 512.
    double power() {
        const double base = primary();
        if (i < end && t[i].k == kind::power) {
            const double exponent = std::strtod(t[i].text.c_str() + 1, nullptr);
            ++i;
            return std::pow(base, exponent);
        }
        if (at('^')) {
            ++i;
            return std::pow(base, unary());
        }
        return base;
    }
    double primary() {
        if (i >= end) fail("an expression ends too early");
        const token& tk = t[i];
        if (tk.k == kind::number) {
            ++i;
            return std::strtod(tk.text.c_str(), nullptr);
        }
        if (at('(')) {
            ++i;
            const double v = sum();
            if (!at(')')) fail("a \")\" is missing");
            ++i;
            return v;
        }
        if (tk.k == kind::ident) {
            const bool isMax = tk.text == "max" || tk.text == "Max" || tk.text == "MAX";
            const bool isMin = tk.text == "min" || tk.text == "Min" || tk.text == "MIN";
            // The names are special only before "(", so a constant may still be called min or max.
            // One argument is enough, and further ones are folded in from the left.
            if ((isMax || isMin) && i + 1 < end && isPunct(t, i + 1, '(')) {
                i += 2;
                double v = sum();
                while (at(',')) {
                    ++i;
                    const double w = sum();
                    // fmax and fmin return the other operand when one is a NaN.
                    v = isMax ? std::fmax(v, w) : std::fmin(v, w);
                }
                if (!at(')')) fail("a \")\" is missing");
                ++i;
                return v;
            }
            // Function calls and vector elements stop here with a message of their own; otherwise
            // the name would be looked up as a constant and reported as unknown.
            if (i + 1 < end && (isPunct(t, i + 1, '(') || isPunct(t, i + 1, '[')))
                fail(tk.text + "(...) has no value that an index or a loop bound can use");
            ++i;
            // Loop variables come before constants, so a loop variable hides a constant of the
            // same name for the length of its loop.
            if (const long long* v = loopValue(env, tk.text)) return static_cast<double>(*v);
            return constantValue(tk.text);
        }
        fail("unexpected \"" + tk.text + "\" in an index or a constant");
    }
};

// The function object is a local that the calculator refers to, which is fine because whole()
// finishes before it goes out of scope. Constants met in the expression come back through
// constantValue, which may call this method again.
double expander::evaluate(const tokens& t, std::size_t b, std::size_t e, const environment& env) {
    const nesting deeper(nestingLevel);
    const std::function<double(const std::string&)> value = [this](const std::string& n) { return constantValue(n); };
    return calculator(t, b, e, env, value).whole();
}

// Returns the exact integer value of the tokens or fails with a message that quotes them without
// their blanks; `what` names the role of the expression in that message. An error from deeper down
// is wrapped so that the message shows the whole index.
long long expander::integerOf(const tokens& t, std::size_t b, std::size_t e, const environment& env,
                              const char* what) {
    std::string written;
    for (std::size_t k = b; k < e; ++k) written += t[k].text;
    double v = 0;
    try {
        v = evaluate(t, b, e, env);
    } catch (const expandError& error) {
        fail(std::string(what) + " \"" + written + "\" must be an integer of constants and loop variables: "
             + error.what());
    }
    // No rounding: with n = 5, the index n/2 is 2.5 and is refused. The finiteness test must stay,
    // since an infinity equals its own floor.
    if (!std::isfinite(v) || v != std::floor(v))
        fail(std::string(what) + " \"" + written + "\" is " + shortest(v) + ", not an integer");
    // This bound makes the cast exact and keeps last - first + 1 at no more than 2000000001, so
    // the counts made from a range cannot overflow.
    if (std::fabs(v) > LARGEST_INDEX)
        fail(std::string(what) + " \"" + written + "\" is " + shortest(v) + ", beyond the largest index 1e9");
    return static_cast<long long>(v);
}

// The name must be a known constant, since at() would throw an exception that run() does not
// catch. The names inside the definition are already replaced in the result: with b = 2 and a =
// b+1, the text of a is "(2)+1".
const std::string& expander::constantText(const std::string& name) {
    const nesting deeper(nestingLevel);
    constant& c = constants.at(name);
    if (c.textState == 2) return c.text;
    if (c.textState == 1) fail("the constant " + name + " is defined through itself");
    if (c.textState == 3) fail("the constant " + name + " rests on a wrong definition");
    // Set before the definition is expanded, so a definition that leads back here finds state 1.
    // For a = b and b = a, the error raised on the return to a marks both as wrong on its way out.
    c.textState = 1;
    std::string text;
    // Saved rather than reset to false, because this call may come from within another definition,
    // which must stay strict afterwards. The failing path restores it too.
    const bool wasStrict = strictNames;
    strictNames = true;
    try {
        // The empty environment keeps loop variables out of definitions, so the stored text does
        // not depend on the loop in which the constant is first used.
        text = expandSpan(c.definition, 0, c.definition.size(), {}, false);
    } catch (const expandError&) {
        c.textState = 3;
        strictNames = wasStrict;
        throw;
    }
    strictNames = wasStrict;
    // The leading blanks of the definition are not part of it.
    std::size_t first = text.find_first_not_of(" \t");
    c.text = first == std::string::npos ? std::string() : text.substr(first);
    c.textState = 2;
    return c.text;
}

// Takes names the calculator has not checked, hence find() and an error instead of at(). It
// follows the same states as constantText, on a separate field, and it too evaluates the
// definition without loop variables.
double expander::constantValue(const std::string& name) {
    const nesting deeper(nestingLevel);
    const auto it = constants.find(name);
    if (it == constants.end()) fail(name + " is neither a constant nor a loop variable");
    constant& c = it->second;
    if (c.valueState == 2) return c.value;
    if (c.valueState == 1) fail("the constant " + name + " is defined through itself");
    if (c.valueState == 3) fail("the constant " + name + " has no value that an index or a domain can use");
    c.valueState = 1;
    try {
        c.value = evaluate(c.definition, 0, c.definition.size(), {});
    } catch (const expandError&) {
        c.valueState = 3;
        throw;
    }
    c.valueState = 2;
    return c.value;
}

// A constant or loop variable where the grammar wants a number (a domain, an epsilon): the
// spelling of its definition when that is one number, so that the number keeps its decimal
// meaning, otherwise its value with 17 digits.
std::string expander::valueText(const std::string& name, bool negate, const environment& env) {
    // A loop variable is tried first, as everywhere else; failing that, the name must be a defined
    // constant.
    if (const long long* v = loopValue(env, name)) return std::to_string(negate ? -*v : *v);
    const constant& c = constants.at(name);
    const tokens& d = c.definition;
    bool minus = negate;
    std::size_t k = 0;
    // Two minus signs cancel: for a definition "-0.1" used as "-c", `minus` starts true and the
    // comparison turns it false, giving "0.1".
    if (d.size() == 2 && (isPunct(d, 0, '-') || isPunct(d, 0, '+'))) {
        minus = minus != isPunct(d, 0, '-');
        k = 1;
    }
    // A definition such as "-b" has the right size but ends in a name, so it falls through to the
    // computed value, where `negate` alone is applied because the value already holds the sign.
    if (d.size() == k + 1 && d[k].k == kind::number) return (minus ? "-" : "") + d[k].text;
    const double v = constantValue(name);
    return shortest(negate ? -v : v);
}

// Does not order the two values. An empty range means something different to each user: no terms
// for a sum, no constraints for a loop, an error for a vector declaration.
std::pair<long long, long long> expander::range(const tokens& t, std::size_t b, std::size_t e,
                                                const environment& env, const char* what) {
    const std::size_t dots = findTop(t, b, e, kind::dots);
    if (dots == e) fail(std::string(what) + " needs a range first..last");
    return {integerOf(t, b, dots, env, "the first value of a range"),
            integerOf(t, dots + 1, e, env, "the last value of a range")};
}

// name[index] with the name at `nameAt` and its "]" at `close`: the element's spelling, after
// checking that the vector has it.
std::string expander::element(const tokens& t, std::size_t nameAt, std::size_t close, const environment& env) {
    // The index starts two tokens after the name, past the "[". The element is written with its
    // computed index, so x[i + 1] with i = 2 becomes "x[3]".
    const std::string& name = t[nameAt].text;
    if (findTop(t, nameAt + 2, close, kind::dots) != close)
        fail("the range " + name + "[..] may only stand in a declaration or a list");
    const long long k = integerOf(t, nameAt + 2, close, env, "the index");
    const auto it = vectors.find(name);
    if (it == vectors.end()) fail(name + " is not a declared vector, so " + name + "[" + std::to_string(k) + "] is unknown");
    // Membership is tested in the set, so a gap between two declarations is refused as well; the
    // bounds in the message are the least and the greatest declared index.
    if (it->second.count(k) == 0) {
        std::string bounds = it->second.empty() ? std::string()
                                                : " (declared " + std::to_string(*it->second.begin()) + ".."
                                                      + std::to_string(*it->second.rbegin()) + ")";
        fail("the index " + std::to_string(k) + " is out of the range of " + name + bounds);
    }
    return name + "[" + std::to_string(k) + "]";
}

std::string expander::expandSpan(const tokens& t, std::size_t b, std::size_t e, const environment& env,
                                 bool valueContext) {
    // Works from left to right, and the order of the tests matters: "in", sums and products, and
    // vector elements are recognised before a plain name is looked up as a loop variable or
    // constant. A branch that consumes several tokens sets `i` to the last of them and lets the
    // loop step past it.
    const nesting deeper(nestingLevel);
    std::string out;
    for (std::size_t i = b; i < e; ++i) {
        const token& tk = t[i];
        if (tk.k != kind::ident) {
            // In a domain, a sign before a constant folds into its number.
            if (valueContext && (isPunct(t, i, '-') || isPunct(t, i, '+')) && i + 1 < e && t[i + 1].k == kind::ident
                && !isPunct(t, i + 2, '[') && (loopValue(env, t[i + 1].text) || constants.count(t[i + 1].text))) {
                out += tk.space + valueText(t[i + 1].text, isPunct(t, i, '-'), env);
                ++i;
                continue;
            }
            out += tk.space + tk.text;
            continue;
        }
        // From here to the end of the span names must become plain numbers, as a domain takes no
        // parenthesised expression. The parameter is a copy, so the change does not reach the
        // calling span.
        if (tk.text == "in") {
            valueContext = true;
            out += tk.space + tk.text;
            continue;
        }
        if ((tk.text == "sum" || tk.text == "prod") && isPunct(t, i + 1, '(')) {
            const std::size_t close = closing(t, i + 1, e);
            if (close == std::string::npos) fail(tk.text + "( has no closing \")\"");
            if (i + 3 >= close || t[i + 2].k != kind::ident || !isPunct(t, i + 3, '='))
                fail(tk.text + " is written " + tk.text + "(i = first..last, expression)");
            // Searching at depth 0 lets the bounds hold commas of their own, as in sum(i =
            // 1..min(n, 4), x[i]).
            const std::size_t comma = findTop(t, i + 4, close, kind::punct, ',');
            if (comma == close) fail(tk.text + " is written " + tk.text + "(i = first..last, expression)");
            const auto [first, last] = range(t, i + 4, comma, env, tk.text.c_str());
            const long long count = last >= first ? last - first + 1 : 0;
            // Charged before the terms are built, so a huge range fails at once. An inner sum is
            // charged each time it is expanded: three outer terms with four inner ones each cost 3
            // + 3*4 = 15.
            spend(count, tk.text == "sum" ? "sum" : "product", "terms");
            // A copy, so the summation variable is gone after the closing bracket and the
            // enclosing loops keep their values.
            environment inner = env;
            inner.emplace_back(t[i + 2].text, 0);
            std::string terms;
            for (long long v = first; v <= last; ++v) {
                inner.back().second = v;
                if (v != first) terms += tk.text == "sum" ? " + " : " * ";
                // The parentheses keep each term whole whatever operators it holds. For sum(i =
                // 1..2, x[i]) the result is "(( x[1] ) + ( x[2] ))".
                terms += "(" + expandSpan(t, comma + 1, close, inner, false) + " )";
            }
            // An empty range gives the neutral element, so the surrounding expression stays well
            // formed and keeps its value.
            if (count == 0) terms = tk.text == "sum" ? "0" : "1";
            out += tk.space + "(" + terms + ")";
            i = close;
            continue;
        }
        if (isPunct(t, i + 1, '[')) {
            const std::size_t close = closing(t, i + 1, e);
            if (close == std::string::npos) fail(tk.text + "[ has no closing \"]\"");
            out += tk.space + element(t, i, close, env);
            i = close;
            continue;
        }
        if (loopValue(env, tk.text) || constants.count(tk.text)) {
            if (valueContext) {
                out += tk.space + valueText(tk.text, false, env);
            } else if (const long long* v = loopValue(env, tk.text)) {
                // The parentheses keep the sign apart from an operator in front: y - i with i = -2
                // becomes "y - (-2)".
                out += tk.space + (*v < 0 ? "(" + std::to_string(*v) + ")" : std::to_string(*v));
            } else {
                // Without the parentheses the operators around the name would split the
                // definition: with a = 1+2, 2*a must become 2*(1+2).
                out += tk.space + "(" + constantText(tk.text) + ")";
            }
            continue;
        }
        // Inside a definition a name that is still unresolved here must be pi or a function call.
        // Elsewhere it may be a variable, and judging it is left to the parser.
        if (strictNames && tk.text != "pi" && !isPunct(t, i + 1, '('))
            fail("the constant " + tk.text + " is unknown (constants are defined in the Constants section)");
        out += tk.space + tk.text;
    }
    return out;
}

// Decides whether a line may be copied as written. A constant anywhere, or an indexed name, calls
// for a rewrite in each section; a leading "for" counts only among the constraints and a bare
// vector name only in a list.
bool expander::needsRewrite(const tokens& t, section s) const {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].k != kind::ident || t[i].text == "in") continue;
        if (constants.count(t[i].text) || isPunct(t, i + 1, '[')) return true;
        if ((t[i].text == "sum" || t[i].text == "prod") && isPunct(t, i + 1, '(')) return true;
        if (s == section::constraints && i == 0 && t[i].text == "for") return true;
        if (s == section::lists && vectors.count(t[i].text)) return true;
    }
    return false;
}

// Stores the tokens and evaluates nothing, so a definition may use constants defined further down.
// Undefined and circular names show up when the section ends or at an earlier use.
void expander::defineConstant(const tokens& t, int line) {
    if (t.size() < 3 || t[0].k != kind::ident || !isPunct(t, 1, '='))
        fail("a constant is defined as name = expression");
    const std::string& name = t[0].text;
    if (reservedName(name)) fail(name + " is a word of the language, not a name for a constant");
    if (constants.count(name)) fail("the constant " + name + " is defined twice");
    constant c;
    c.definition.assign(t.begin() + 2, t.end());
    c.line = line;
    constants.emplace(name, std::move(c));
}

void expander::declaration(const tokens& t, int line) {
    if (t.empty() || t[0].k != kind::ident) {
        emit(expandSpan(t, 0, t.size(), {}, true), line);
        return;
    }
    const std::string& name = t[0].text;
    if (constants.count(name)) fail(name + " is a constant and cannot be declared as a variable");
    // A scalar comes here because its domain uses a constant. Expanding in value context from the
    // start turns "x in [-a, a]" with a = 2 into "x in [-2, 2]".
    if (!isPunct(t, 1, '[')) {
        emit(expandSpan(t, 0, t.size(), {}, true), line);
        return;
    }
    const std::size_t close = closing(t, 1, t.size());
    if (close == std::string::npos) fail(name + "[ has no closing \"]\"");
    long long first = 0;
    long long last = 0;
    // Without "..", the declaration is of a single element, treated as a range of one, so x[3]
    // declares index 3 and not three elements.
    if (findTop(t, 2, close, kind::dots) != close) {
        std::tie(first, last) = range(t, 2, close, {}, "a vector");
        if (last < first) fail("the range of " + name + " is empty");
    } else {
        first = last = integerOf(t, 2, close, {}, "the index");
    }
    const long long count = last - first + 1;
    // The domains: none, one for every element, or one each.
    std::vector<std::string> domains;
    std::size_t at = close + 1;
    if (at < t.size()) {
        if (!isIdent(t, at, "in")) fail("a declaration is written " + name + "[first..last] in domain");
        std::size_t b = at + 1;
        for (;;) {
            // Commas inside a domain's brackets lie deeper and do not split it: "[0, 1], [2, 3]"
            // gives two domains. Each keeps its leading blank, which is why " in" is written below
            // without one after it.
            const std::size_t comma = findTop(t, b, t.size(), kind::punct, ',');
            domains.push_back(expandSpan(t, b, comma, {}, true));
            if (comma == t.size()) break;
            b = comma + 1;
        }
        if (domains.size() != 1 && static_cast<long long>(domains.size()) != count)
            fail(name + " has " + std::to_string(count) + " elements but " + std::to_string(domains.size())
                 + " domains are given (write one for all, or one each)");
    }
    // Comes after the checks and before the vector is touched, so a refused declaration adds no
    // elements and writes no lines.
    spend(count, "declaration", "variables");
    std::set<long long>& elements = vectors[name];
    for (long long k = first; k <= last; ++k) {
        elements.insert(k);
        std::string text = name + "[" + std::to_string(k) + "]";
        // With one domain per element the list is indexed from 0: for x[2..4], element 3 takes the
        // domain at position 1.
        if (!domains.empty()) text += " in" + domains[domains.size() == 1 ? 0 : static_cast<std::size_t>(k - first)];
        emit(text, line);
    }
}

// The number of constraints that the line [b, e) writes, counted without writing them; stops
// counting once past `cap`.
long long expander::countLoop(const tokens& t, std::size_t b, std::size_t e, environment& env, long long cap) {
    // A line that does not start with "for" is one constraint. This pass also checks the form of
    // the loops it enters, which constraintLine then relies on.
    const nesting deeper(nestingLevel);
    if (!isIdent(t, b, "for")) return 1;
    if (b + 2 >= e || t[b + 1].k != kind::ident || !isPunct(t, b + 2, '='))
        fail("a loop is written for i = first..last: constraint");
    const std::size_t colon = findTop(t, b + 3, e, kind::punct, ':');
    if (colon == e) fail("a loop is written for i = first..last: constraint");
    std::pair<long long, long long> bounds;
    try {
        bounds = range(t, b + 3, colon, env, "a loop");
    } catch (const expandError& error) {
        fail(std::string("the bounds of a loop must be constant integers: ") + error.what());
    }
    const auto [first, last] = bounds;
    // The innermost loop is counted from its bounds alone, without going through its values, so a
    // very long loop is refused at once.
    if (!isIdent(t, colon + 1, "for")) return last >= first ? last - first + 1 : 0;
    long long total = 0;
    // If an error skips the matching pop_back, nothing is left behind: run() makes a new
    // environment for each line and drops it with the exception.
    env.emplace_back(t[b + 1].text, 0);
    // An inner range may depend on the outer variable, so the counts have to be summed: "for i =
    // 1..3: for j = 1..i: ..." gives 1 + 2 + 3 = 6. Each inner count receives what is left of the
    // cap.
    for (long long v = first; v <= last && total <= cap; ++v) {
        env.back().second = v;
        total += countLoop(t, colon + 1, e, env, cap - total);
    }
    env.pop_back();
    return total;
}

// Must run after countLoop has accepted the same line: the "=", the colon and the variable name
// are used here without a test. Constraints come out with the innermost variable changing fastest.
void expander::constraintLine(const tokens& t, std::size_t b, std::size_t e, environment& env, int line) {
    const nesting deeper(nestingLevel);
    if (!isIdent(t, b, "for")) {
        emit(expandSpan(t, b, e, env, false), line);
        return;
    }
    const std::size_t colon = findTop(t, b + 3, e, kind::punct, ':');
    const auto [first, last] = range(t, b + 3, colon, env, "a loop");
    env.emplace_back(t[b + 1].text, 0);
    for (long long v = first; v <= last; ++v) {
        env.back().second = v;
        constraintLine(t, colon + 1, e, env, line);
    }
    env.pop_back();
}

// Replaces vectors by their elements in a list of variables. With x declared as 1..3, "x" and
// "x[1..3]" both become " x[1] x[2] x[3]", and "x[2]" stays one element.
void expander::listLine(const tokens& t, int line) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const token& tk = t[i];
        if (tk.k == kind::ident && isPunct(t, i + 1, '[')) {
            const std::size_t close = closing(t, i + 1, t.size());
            if (close == std::string::npos) fail(tk.text + "[ has no closing \"]\"");
            if (findTop(t, i + 2, close, kind::dots) == close) {
                out += tk.space + element(t, i, close, {});
            } else {
                // Indices here see constants but no loop variables. A slice whose last value is
                // below its first writes nothing, while an undeclared index within it is an error.
                const auto [first, last] = range(t, i + 2, close, {}, "a slice");
                if (!vectors.count(tk.text)) fail(tk.text + " is not a declared vector");
                for (long long k = first; k <= last; ++k) {
                    if (!vectors[tk.text].count(k))
                        fail("the index " + std::to_string(k) + " is out of the range of " + tk.text);
                    out += " " + tk.text + "[" + std::to_string(k) + "]";
                }
            }
            i = close;
        } else if (tk.k == kind::ident && vectors.count(tk.text)) {
            // The set is ordered, so the elements come in ascending index order however the vector
            // was declared.
            for (const long long k : vectors[tk.text]) out += " " + tk.text + "[" + std::to_string(k) + "]";
        } else {
            out += tk.space + tk.text;
        }
    }
    emit(out, line);
}

// Takes each line through three stages: a header switches the section, a line without anything to
// expand is copied, and the rest goes to the method of its section. An error costs that line
// alone, so one run reports the errors of all the lines it reads.
expansion expander::run() {
    const std::vector<logicalLine> lines = splitLines(source);
    // A Constants header counts only before a variable section; without one after it, the
    // text is not a problem with constants and stays as written.
    bool variablesFollow = false;
    for (const logicalLine& l : lines) {
        const section s = headerOf(l.joined);
        if (s == section::inputs || s == section::outputs) variablesFollow = true;
    }
    section current = section::before;
    bool constantsChecked = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const logicalLine& l = lines[n];
        const section header = headerOf(l.joined);
        // Copies the physical lines as they are, with one source entry for each, so a continued
        // line keeps its layout and the line map stays in step.
        const auto copy = [&] {
            result.text.append(source.substr(l.begin, l.end - l.begin));
            for (int k = 0; k < l.physical; ++k) result.sourceLines.push_back(l.source + k);
        };
        // The constants section leaves no line in the result, which shifts the lines after it.
        // Setting `changed` makes the rewritten text and its line map count even if nothing else
        // is expanded.
        if (header == section::constants && current == section::before && variablesFollow) {
            current = section::constants;
            result.changed = true;
            continue;
        }
        if (header != section::before && header != section::constants) {
            // Every constant is checked once its section ends, used or not.
            if (current == section::constants && !constantsChecked) {
                constantsChecked = true;
                // Each constant has its own try, so one wrong definition does not hide the others.
                // They are reported in order of name, each with the line of its definition.
                for (auto& [name, c] : constants) {
                    try {
                        (void)constantText(name);
                    } catch (const expandError& error) {
                        result.errors += "line : " + std::to_string(c.line) + " " + error.what() + " \n";
                    }
                }
            }
            current = header;
            copy();
            continue;
        }
        tokens t = tokenize(l.joined);
        std::size_t endAt = t.size();
        // Comments are already gone from the tokens, so an End inside one does not count. The
        // tokens before it are still processed as a line.
        for (std::size_t k = 0; k < t.size(); ++k)
            if (endsInput(t[k])) {
                endAt = k;
                break;
            }
        const bool ends = endAt != t.size();
        t.resize(endAt);
        try {
            if (current == section::constants) {
                if (!t.empty()) defineConstant(t, l.source);
                if (!ends) continue;
                emit("End", l.source);
                break;
            }
            if (current != section::constants && !needsRewrite(t, current)) {
                // The original line cannot be copied once the text is changed, as it may hold more
                // after End. While nothing has changed, the copy does no harm, because the whole
                // text is dropped at the end.
                if (ends && result.changed) {
                    // What follows End is never read; the line up to it is as written.
                    emit(expandSpan(t, 0, t.size(), {}, false) + " End", l.source);
                } else {
                    copy();
                }
            } else {
                environment env;
                switch (current) {
                case section::inputs:
                case section::outputs: declaration(t, l.source); break;
                case section::constraints:
                    // The count is taken and charged before the first constraint is written.
                    // Arguments are evaluated first, so countLoop sees the budget left by the
                    // earlier lines and can stop soon after passing it.
                    spend(countLoop(t, 0, t.size(), env, limit - generated), "loop", "constraints");
                    constraintLine(t, 0, t.size(), env, l.source);
                    break;
                case section::lists: listLine(t, l.source); break;
                case section::constants: break;
                // Reached for epsilon lines and for text before the first section, where a name is
                // replaced by a plain number.
                default: emit(expandSpan(t, 0, t.size(), env, true), l.source); break;
                }
                if (ends) emit("End", l.source);
            }
        } catch (const expandError& error) {
            result.errors += "line : " + std::to_string(l.source) + " " + error.what() + " \n";
        }
        if (ends) break;
    }
    // An unchanged text is reported by the flag with an empty text and line map, not by a copy.
    // Errors are kept, since a line can fail before anything has been written.
    if (!result.changed) {
        result.text.clear();
        result.sourceLines.clear();
    }
    return std::move(result);
}

}  // namespace

// Each call makes its own expander, so constants, vectors and the count against the limit start
// afresh. The text is only viewed and has to stay valid until the call returns.
expansion expandProblem(std::string_view text, long long limit) {
    return expander(text, limit).run();
}

}  // namespace quarvane
