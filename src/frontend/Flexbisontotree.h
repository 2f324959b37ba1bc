// Scanner and parser of the problem language: token codes, the token value and entry points.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace quarvane {

// Token codes returned by nextToken besides 0 (end of input) and single-character tokens.
enum TokenCode : int {
    TK_TYPE = 257,                        // integer / boolean; nodeCode 'z' or 'b'
    TK_ANGLE = 258,
    TK_MINMAX = 259,                      // nodeCode 'M' or 'm'
    TK_FUNCTION = 260,                    // nodeCode: the function's node code
    TK_IDENT = 261,                       // text
    TK_NUMBER = 262,                      // text and number
    TK_IN = 263,
    TK_PI = 264,
    TK_OO = 265,
    TK_OUTPUTS = 266,
    TK_INPUTS = 267,
    TK_CONSTRAINTS = 268,
    TK_ENDLINE = 269,                     // line break, or a comment with its line break
    TK_VARLIST = 270,
    TK_EPSILON = 271,
    TK_RESERVED = 272,                    // in no grammar rule: returned for a number or an
                                          // exponent out of range, for a byte above 127 or a NUL
                                          // outside a comment, and once at the end of an input
                                          // that cannot be read or holds a token longer than
                                          // longestToken() (or, for a string, a text of 2^28
                                          // characters or more); the parse fails there
    TK_POWER = 273,                       // "^digits"; ival is the exponent
    TK_LE = 274,                          // "<=" or "<" in the constraints (closed: both mean <=)
    TK_GE = 275,                          // ">=" or ">" in the constraints
    TK_ATAN2 = 276,                       // atan2, the function of two operands
};

// Value of the token just returned; the scanner writes only the fields its token carries, the
// others keep what an earlier token left there.
struct TokenValue {
    std::int32_t ival = 0;                // exponent of TK_POWER
    char nodeCode = 0;                    // node code of TK_TYPE, TK_MINMAX, TK_FUNCTION
    double number = 0.0;                  // value of TK_NUMBER
    signed char side = 0;                 // of TK_NUMBER: numberSpellingSide of its text
    std::string text;                     // spelling of TK_IDENT and TK_NUMBER, whole at any length
};

// The one token value, written by nextToken.
extern TokenValue tokenValue;

// Next token of the current input (0 at its end); reads standard input if no input was set.
int nextToken();

// Makes the open file the current input, read from its current position; discards read-ahead.
// The file must stay open while it is the current input. A read error (or a null file) ends the
// input with one TK_RESERVED token.
void restartScanner(std::FILE* file);

// Makes a private copy of the NUL-terminated text the current input (never refilled); the copy
// of the previous string input is freed. A null text is an empty input.
void scanString(const char* text);

// True when the current input ran into the token limit: it held a token (a name, a number, a
// comment, a run of blanks) longer than longestToken(), or it is a string input of 2^28
// characters or more. The input then ended there with a TK_RESERVED token.
bool inputTooLong();

// The longest token the scanner takes: 2^28 - 1 characters, the most its buffer can hold.
long long longestToken();

// Lowers the longest token (for tests of long lines), between 1 and 2^28 - 1 characters.
void setLongestToken(long long characters);

// Parses the current input into frontEnd: 0 accepted, 1 syntax error, 2 parser stack overflow.
// Errors set frontEnd.errorFlag, add "line : N Grammatical error \n" to frontEnd.errorText and
// print "ERREUR: <message>" to the diagnostics stream; for an input that ran into the token
// limit (inputTooLong) the text says that line N is too long, with the limit, instead.
int parse();

// Where the front end writes its diagnostics (echoed unknown characters, "ERREUR: ..." lines):
// standard output by default; nullptr silences them.
void setDiagnosticsStream(std::FILE* stream);

// The stream set by setDiagnosticsStream (may be nullptr).
std::FILE* diagnosticsStream();

}  // namespace quarvane
