// Number spellings of the problem language: the form the scanner reads as one number token, and
// the value it gives it. The command-line runner reads its numeric options the same way.
#pragma once
#include <string_view>

namespace quarvane {

// True when `text` is exactly one number token: digits, an optional point, digits, then an
// optional exponent (e or E, an optional sign, at least one digit). Every part may be missing
// but not all of them, so "1", "1.", ".5", "1.5e-3", "E5" and "." are numbers; a sign in front,
// blanks, "0x10", "inf" and "1e" are not.
[[nodiscard]] bool isNumberSpelling(std::string_view text);

// The value the scanner gives a number spelling: the nearest double; 0 for a spelling without
// digits before its exponent ("." ".e5" "E5") and for one far below the smallest double. False,
// with `value` untouched, when the number is beyond the largest double.
bool numberSpellingValue(std::string_view text, double& value);

// Where the decimal number a spelling writes lies from `value`, the double numberSpellingValue
// gave it: 0 when it is that double exactly (1, 0.5, 2.25e3), -1 when it lies below it (between
// the double below and it), +1 above. Outward-rounded contractions enclose the literal so.
[[nodiscard]] int numberSpellingSide(std::string_view text, double value);

}  // namespace quarvane
