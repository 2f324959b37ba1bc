// The expansion stage of the problem language: named constants, vectors of variables, sums,
// products and loops are rewritten into the plain language before the scanner reads the text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quarvane {

// Most constraints, declared elements and sum or product terms one problem may generate; a
// line that would go past it is refused before anything of it is written.
inline constexpr long long EXPANSION_LIMIT = 10'000'000;

// What expandProblem makes of a problem text.
struct expansion {
    // False when the text holds none of the forms below: `text` is then empty and the problem
    // is read exactly as written.
    bool changed = false;
    std::string text;                     // the problem in the plain language
    // Per line of `text` (0-based), the line of the source it comes from, counted as the
    // front end counts lines (the line breaks before it, continuations included).
    std::vector<int> sourceLines;
    // One "line : N message \n" per error, N counted as above; empty when the text expanded.
    std::string errors;
};

// Rewrites the forms that the scanner does not know:
//   Constants                  a section before the variable sections, one "name = expr" a
//   L1 = 0.8                   line; a constant stands for its expression, in parentheses,
//   M = 2*L1                   wherever a number may stand (its value in a domain or epsilon)
//   x[1..n] in [-1,1]          n variables x[1] .. x[n], one domain for all or one each
//   x[1..3] in [0,1], [0,2], [0,3]
//   sum(i = 1..n, e)           (e with i = 1) + ... + (e with i = n); prod with "*"
//   for i = 1..n-1: c          one constraint c per value of i (loops may nest)
//   x[i+1], x[2*k]             an element; its index an integer expression of constants and
//                              loop variables
//   x, x[2..4] in a list       every element of the vector, or those of the slice
// Lines that hold none of them are copied as they are.
[[nodiscard]] expansion expandProblem(std::string_view text, long long limit = EXPANSION_LIMIT);

}  // namespace quarvane
