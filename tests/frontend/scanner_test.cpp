// Tests of the scanner: token codes and values, header effects, file input and buffer refills.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "frontend/numbertext.h"
#include "frontend_fixture.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// One token as text: a single-character token is itself, named tokens carry their value.
std::string describe(int code) {
    // Only the number goes through the buffer, and %.17g needs far fewer than 64 characters for
    // any double. The spelling can be of any length, so it is added as a string.
    char buffer[64];
    switch (code) {
    case TK_TYPE: return std::string("type:") + tokenValue.nodeCode;
    case TK_ANGLE: return "angle";
    case TK_MINMAX: return std::string("minmax:") + tokenValue.nodeCode;
    case TK_FUNCTION: return std::string("fn:") + tokenValue.nodeCode;
    case TK_IDENT: return "id:" + tokenValue.text;
    case TK_NUMBER:
        std::snprintf(buffer, sizeof buffer, "=%.17g", tokenValue.number);
        // Spelling and value are shown together, so 1e5 gives num:1e5=100000 and a test sees an
        // error in either one.
        return "num:" + tokenValue.text + buffer;
    case TK_IN: return "in";
    case TK_PI: return "pi";
    case TK_OO: return "oo";
    case TK_OUTPUTS: return "outputs";
    case TK_INPUTS: return "inputs";
    case TK_CONSTRAINTS: return "constraints";
    case TK_ENDLINE: return "nl";
    case TK_VARLIST: return "varlist";
    case TK_EPSILON: return "epsilon";
    case TK_RESERVED: return "reserved";
    case TK_POWER: return "pow:" + std::to_string(tokenValue.ival);
    default: return std::string(1, static_cast<char>(code));
    }
}

// All tokens up to the end of the current input, separated by blanks.
std::string scanAll() {
    std::string out;
    // The token has to be described before the next call, because nextToken writes its values into
    // the shared tokenValue. Code 0 is the end of the input.
    for (int code; (code = nextToken()) != 0;) {
        if (!out.empty()) out += ' ';
        out += describe(code);
    }
    return out;
}

using Scanner = FrontendTest;

TEST_F(Scanner, TokensOfTexts) {
    struct Case { const char* text; const char* tokens; const char* echoed; };
    const Case cases[] = {
        {"", "", ""},
        {"x in [-oo,+oo]\n", "id:x in [ - oo , + oo ] nl", ""},
        {"x in [-oo,+oo]\r\n", "id:x in [ - oo , + oo ] nl", ""},   // CR skipped, not echoed
        {"a\rb\r\r\n", "id:a id:b nl", ""},
        {"sin sinx sin2 sIn", "fn:S id:sinx id:sin2 id:sIn", ""},
        {"Input variables\n", "inputs nl", ""},
        {"Input  variables", "id:Input inputs", ""},
        {"Input\tvariables", "id:Input inputs", ""},
        {"Epsilon B", "epsilon", ""},
        {"Epsilon D", "epsilon id:D", ""},
        {"EpsilonB", "id:EpsilonB", ""},
        {"x^2 x^0", "id:x pow:2 id:x pow:0", ""},
        {"x^-2", "id:x ^ - num:2=2", ""},
        {"x ^ 2", "id:x ^ num:2=2", ""},
        {"x^007", "id:x pow:7", ""},
        {"x^2147483647", "id:x pow:2147483647", ""},
        {"x^2147483648", "id:x reserved", ""},
        {"x^99999999999", "id:x reserved", ""},
        {"1e5.5", "num:1e5=100000 num:.5=0.5", ""},
        {"5x 12E", "num:5=5 id:x num:12=12 id:E", ""},
        {"1.5e-3 12E3 1. .5", "num:1.5e-3=0.0015 num:12E3=12000 num:1.=1 num:.5=0.5", ""},
        {"E5 .e5 . e9x 1e", "num:E5=0 num:.e5=0 num:.=0 id:e9x num:1=1 id:e", ""},
        {"e+1 = E-2 e + 1", "num:e+1=0 = num:E-2=0 id:e + num:1=1", ""},
        {"1e400", "reserved", ""},
        {"1e-400 0.5e+2", "num:1e-400=0 num:0.5e+2=50", ""},
        {"x <= 3", "id:x = num:3=3", "<"},
        {"x > !y", "id:x id:y", ">!"},
        {"... \n", "num:.=0 num:.=0 num:.=0 nl", ""},
        {"x + ...\ny", "id:x + id:y", ""},
        {"x + ...\r\ny", "id:x + id:y", ""},
        {"....\n", "num:.=0", ""},          // a point, then a continuation
        {"a#b _c", "id:a id:#b id:c", "_"},
        {"a // note ^ sin\nb", "id:a nl id:b", ""},
        {"a //last", "id:a / / id:last", ""},
        {"x End y", "id:x", ""},
        {"end", "", ""},
        {"EndOfFile x", "", ""},
        {"Endx END", "id:Endx id:END", ""},
        {"VARIABLES CONSTRAINTS PI OO Pi IN Log CONST TG",
         "id:VARIABLES id:CONSTRAINTS id:PI id:OO id:Pi id:IN id:Log id:CONST id:TG", ""},
        {"pi oo in", "pi oo in", ""},
        {"integer Integer INTEGER iNteger boolean BOOLEAN",
         "type:z type:z type:z id:iNteger type:b type:b", ""},
        {"max Max MAX min Min MIN angle Angle ANGLE",
         "minmax:M minmax:M minmax:M minmax:m minmax:m minmax:m angle angle angle", ""},
        {"= , ; + - * / ( ) [ ] ^", "= , ; + - * / ( ) [ ] ^", ""},
        {"Const(x) step(x)", "fn:t ( id:x ) fn:u ( id:x )", ""},
        {"x_1 X_", "id:x_1 id:X_", ""},
        // Bytes above 127 are tokens no rule of the grammar takes, also inside a name; in a
        // comment they belong to the comment. Other unknown characters are echoed and skipped.
        {"x\xc3\xa9 x\xc3\xa8", "id:x reserved reserved id:x reserved reserved", ""},
        {"\x80 \xff", "reserved reserved", ""},
        {"a // \xc3\xa9t\xc3\xa9\nb", "id:a nl id:b", ""},
        {"a\x7f\x01" "b", "id:a id:b", "\x7f\x01"},
        // An indexed name is one identifier unless its base is a keyword.
        {"x[12] = x_b[-3]*#k[0]", "id:x[12] = id:x_b[-3] * id:#k[0]", ""},
        {"x [1] x[ 1] x[1.5] x[a]", "id:x [ num:1=1 ] id:x [ num:1=1 ] id:x [ num:1.5=1.5 ] id:x [ id:a ]", ""},
        {"x in[1] sin[2] e5[3] x[1]^2", "id:x in [ num:1=1 ] fn:S [ num:2=2 ] num:e5=0 [ num:3=3 ] id:x[1] pow:2", ""},
        {"x[7]End[1] y", "id:x[7]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const long before = static_cast<long>(diagnostics().size());
        scanString(c.text);
        EXPECT_EQ(scanAll(), c.tokens);
        EXPECT_EQ(diagnostics().substr(before), c.echoed);
    }
}

TEST_F(Scanner, FunctionKeywords) {
    struct Case { const char* spellings; char code; };
    const Case cases[] = {
        {"CENTER Center center", 'c'}, {"INF Inf inf", 'f'},       {"SUP Sup sup", 'p'},
        {"Const const", 't'},          {"SIN Sin sin", 'S'},       {"SINC SinC Sinc sinC sinc", 's'},
        {"COS Cos cos", 'C'},          {"TAN Tan tan tg", 'T'},    {"ATAN Atan atan", 'A'},
        {"EXP Exp exp", 'E'},          {"LN Ln ln log", 'L'},      {"SQRT Sqrt sqrt", 'R'},
        {"SQR Sqr sqr", '2'},          {"ABS Abs abs", 'B'},       {"STEP Step step", 'u'},
        {"HEAVY Heavy heavy", 'h'},    {"SIGN Sign sign", 'g'},    {"RAMP Ramp ramp", 'r'},
        {"RECT Rect rect", 'd'},       {"TRIANGLE Triangle triangle", 'w'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spellings);
        scanString(c.spellings);
        int count = 0;
        // A spelling that is not a keyword would come back as TK_IDENT and fail in the loop, so
        // each accepted spelling is checked for both its token and its node code.
        for (int code; (code = nextToken()) != 0; ++count) {
            EXPECT_EQ(code, TK_FUNCTION);
            EXPECT_EQ(tokenValue.nodeCode, c.code);
        }
        // An input that ended early would leave the loop without checking anything; each row has
        // at least two spellings.
        EXPECT_GE(count, 2);
    }
}

TEST_F(Scanner, HeadersSetTheState) {
    // The lists and the section are filled with values the header must change, so the checks below
    // cannot pass by accident. The header takes effect while its token is read, without the
    // parser.
    frontEnd.addListEntry(0);
    frontEnd.addEpsilon(1.0);
    frontEnd.sectionKind = 7;
    scanString("Variables");
    EXPECT_EQ(nextToken(), TK_INPUTS);
    EXPECT_EQ(frontEnd.sectionKind, 1);
    EXPECT_TRUE(frontEnd.options.empty());
    EXPECT_TRUE(frontEnd.epsilons.empty());

    // The third field is a pointer to a member, so one loop can check headers that store their
    // value in different places of frontEnd.
    struct Case { const char* text; int code; int Flex_Bison::*member; int value; };
    const Case cases[] = {
        {"output Variables", TK_OUTPUTS, &Flex_Bison::sectionKind, 2},
        {"constraints", TK_CONSTRAINTS, &Flex_Bison::sectionKind, 3},
        {"Visualization variables", TK_VARLIST, &Flex_Bison::listKind, 1},
        {"projected Variables", TK_VARLIST, &Flex_Bison::listKind, 2},
        {"Bisected variables", TK_VARLIST, &Flex_Bison::listKind, 3},
        {"epsilon", TK_EPSILON, &Flex_Bison::epsilonKind, 1},
        {"Epsilon A", TK_EPSILON, &Flex_Bison::epsilonKind, 1},
        {"epsilon B", TK_EPSILON, &Flex_Bison::epsilonKind, 2},
        {"Epsilon C", TK_EPSILON, &Flex_Bison::epsilonKind, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing the field first shows that this header wrote it, since some neighbouring cases
        // expect the same value.
        frontEnd.*c.member = 0;
        scanString(c.text);
        EXPECT_EQ(nextToken(), c.code);
        EXPECT_EQ(frontEnd.*c.member, c.value);
        EXPECT_EQ(nextToken(), 0);
    }
    // The constraints header restarts the numbering of generated variables, so each problem begins
    // again with #1.
    frontEnd.auxCounter = 40;
    scanString("Constraints");
    EXPECT_EQ(nextToken(), TK_CONSTRAINTS);
    EXPECT_EQ(frontEnd.auxCounter, 1);
}

TEST_F(Scanner, ContinuationsCountLines) {
    frontEnd.lineCount = 5;
    scanString("a ...\nb ...\r\nc ... \n");
    // The first two lines end in a continuation, which joins them to the next line without an nl
    // token and raises the count from 5 to 7. The third has a blank after the points, so they are
    // three numbers and the line break is a token; the scanner leaves counting that one to the
    // parser.
    EXPECT_EQ(scanAll(), "id:a id:b id:c num:.=0 num:.=0 num:.=0 nl");
    EXPECT_EQ(frontEnd.lineCount, 7);
}

TEST_F(Scanner, TokenWritesOnlyItsOwnFields) {
    scanString("abc 2.5 sin x^4");
    EXPECT_EQ(nextToken(), TK_IDENT);
    EXPECT_EQ(nextToken(), TK_NUMBER);
    EXPECT_EQ(tokenValue.text, "2.5");
    EXPECT_EQ(nextToken(), TK_FUNCTION);
    // A function token sets only nodeCode, so the text and number of 2.5 are still there. The
    // values of a token must therefore be read according to its code: a field it does not own
    // holds something older.
    EXPECT_EQ(tokenValue.text, "2.5");
    EXPECT_EQ(tokenValue.number, 2.5);
    EXPECT_EQ(nextToken(), TK_IDENT);
    EXPECT_EQ(tokenValue.nodeCode, 'S');
    EXPECT_EQ(nextToken(), TK_POWER);
    EXPECT_EQ(tokenValue.text, "x");
    EXPECT_EQ(tokenValue.ival, 4);
}

TEST_F(Scanner, LongSpellingsAreCarriedWhole) {
    const std::string name = std::string(1, 'v').append(5000, 'q').append("_9");
    // The zeros on both sides make the number 6004 characters long without changing its value, so
    // a spelling cut short anywhere would show in the text even where the number stayed right.
    const std::string digits = std::string(3000, '0') + "1.25" + std::string(3000, '0');
    scanString((name + " " + digits + " " + std::string(400, '9')).c_str());
    EXPECT_EQ(nextToken(), TK_IDENT);
    EXPECT_EQ(tokenValue.text, name);
    EXPECT_EQ(nextToken(), TK_NUMBER);
    EXPECT_EQ(tokenValue.text, digits);
    EXPECT_EQ(tokenValue.number, 1.25);
    EXPECT_EQ(nextToken(), TK_RESERVED);     // 400 nines do not fit a double
    EXPECT_EQ(nextToken(), 0);
}

TEST_F(Scanner, SwitchingInputsDropsReadAhead) {
    scanString("a b c");
    EXPECT_EQ(nextToken(), TK_IDENT);
    // The rest of the first text, b and c, has not been read yet and must not appear after the
    // switch.
    scanString("x");
    EXPECT_EQ(scanAll(), "id:x");
    EXPECT_EQ(nextToken(), 0);               // the end stays the end
}

// Writes text to a temporary file, scans it through the file buffer and returns the tokens;
// `tooLong`, when given, gets inputTooLong() at the end of the file.
std::string scanFile(const TempDir& dir, const std::string& text, bool* tooLong = nullptr) {
    const std::string path = dir.file("input.csp");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return "";
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    if (in == nullptr) return "";
    restartScanner(in);
    std::string tokens = scanAll();
    if (tooLong != nullptr) *tooLong = inputTooLong();
    scanString("");                          // stop reading the file before it is closed
    std::fclose(in);
    return tokens;
}

TEST_F(Scanner, FileInputMatchesStringInput) {
    TempDir dir;
    EXPECT_EQ(scanFile(dir, ""), "");
    EXPECT_EQ(scanFile(dir, "x in [1, 2]\r\nEnd\nnot read"), "id:x in [ num:1=1 , num:2=2 ] nl");
    // A NUL byte reaches the scanner only from a file: outside a comment it is a token no
    // grammar rule takes, inside one it is part of the comment.
    EXPECT_EQ(scanFile(dir, std::string("a\0b\n", 4)), "id:a reserved id:b nl");
    EXPECT_EQ(scanFile(dir, std::string("a //\0\nb", 7)), "id:a nl id:b");
    EXPECT_EQ(diagnostics(), "");

    // A text of several hundred kilobytes: tokens of all kinds straddle the refills of the
    // file buffer, and a few identifiers outgrow the buffer itself.
    std::mt19937 random(11);
    const char* pieces[] = {"x", " ", "\n", "sin(", ")", "1.5e-3", "^12", "...\n", "// c\n",
                            "Input variables", "[", "-", "oo", ",", "12E", ".", "#k2"};
    std::string text;
    auto addPieces = [&](std::size_t size) {
        while (text.size() < size) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    };
    for (const std::size_t size : {10000, 200000, 400000, 600000}) {
        addPieces(size);
        text.append(" ").append(20000 + random() % 30000, 'L').append(" ");
    }
    frontEnd.lineCount = 0;
    scanString(text.c_str());
    const std::string fromString = scanAll();
    const int continuations = frontEnd.lineCount;
    frontEnd.lineCount = 0;
    const std::string fromFile = scanFile(dir, text);
    EXPECT_EQ(frontEnd.lineCount, continuations);
    EXPECT_GT(continuations, 100);
    ASSERT_EQ(fromFile.size(), fromString.size());
    EXPECT_TRUE(fromFile == fromString);
}

// The command-line runner reads its numbers through isNumberSpelling and numberSpellingValue:
// on random texts of the characters numbers are made of (and a few that end them), a text is a
// number spelling exactly when the scanner reads it as one number token, and its value fits a
// double exactly when the scanner gives that token a value.
TEST_F(Scanner, NumberSpellingsAreTheScannersNumberTokens) {
    struct Case { const char* text; bool number; double value; };
    const Case cases[] = {
        {"1", true, 1},        {"1.", true, 1},          {".5", true, 0.5},   {"1.5e-3", true, 0.0015},
        {"12E+3", true, 12000}, {"007", true, 7},        {"E5", true, 0},     {".", true, 0},
        {"1e-400", true, 0},   {"1e-310", true, 1e-310}, {"0x10", false, 0},  {" 1e-3", false, 0},
        {"1e-3 ", false, 0},   {"+1", false, 0},         {"-1", false, 0},    {"1e", false, 0},
        {"inf", false, 0},     {"nan", false, 0},        {"1,5", false, 0},   {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isNumberSpelling(c.text), c.number);
        double value = -1;
        if (c.number) {
            EXPECT_TRUE(numberSpellingValue(c.text, value));
            EXPECT_EQ(value, c.value);
        }
    }
    double untouched = -1;
    EXPECT_FALSE(numberSpellingValue("1e400", untouched));
    EXPECT_EQ(untouched, -1);

    std::mt19937 random(5);
    const char alphabet[] = "0123456789..eE+-x ";
    int numbers = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const unsigned length = 1 + random() % 8;
        for (unsigned k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        SCOPED_TRACE(text);
        tokenValue.text.clear();
        scanString(text.c_str());
        const int first = nextToken();
        const bool whole = tokenValue.text == text && (first == TK_NUMBER || first == TK_RESERVED);
        const bool oneNumber = whole && nextToken() == 0;
        ASSERT_EQ(isNumberSpelling(text), oneNumber);
        if (!oneNumber) continue;
        ++numbers;
        double value = 0;
        EXPECT_EQ(numberSpellingValue(text, value), first == TK_NUMBER);
    }
    EXPECT_GT(numbers, 1000);
}

// Where the decimal number a spelling writes lies from the double it reads as: exactly on it, or
// below or above it (the enclosure an outward-rounded contraction gives the literal).
TEST(NumberSpelling, SideOfTheDecimalNumberFromItsDouble) {
    const struct {
        const char* text;
        int side;
    } cases[] = {
        {"40", 0}, {"0.5", 0}, {"2.25e3", 0}, {"E5", 0}, {".", 0},
        {"123456789012345678", -1},    // reads as 123456789012345680
        {"0.1", -1},                   // the double 0.1 is 0.1000000000000000055...
        {"0.3", +1},                   // the double 0.3 is 0.2999999999999999888...
        {"1.0000000000000001", +1},    // reads as 1
        {"1e-400", +1},                // reads as 0
        {"1e23", +1},                  // the double is 99999999999999991611392
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0;
        ASSERT_TRUE(numberSpellingValue(c.text, value));
        EXPECT_EQ(numberSpellingSide(c.text, value), c.side);
    }
    // The scanner's literal carries it to the front end's list.
    frontEnd.reset();
    scanString("0.3");
    ASSERT_EQ(nextToken(), TK_NUMBER);
    EXPECT_EQ(tokenValue.side, +1);
}

// The scanner's token limit, lowered for one test and put back after it.
struct longestTokenFor {
    explicit longestTokenFor(long long characters) : saved(longestToken()) { setLongestToken(characters); }
    ~longestTokenFor() { setLongestToken(saved); }
    longestTokenFor(const longestTokenFor&) = delete;
    longestTokenFor& operator=(const longestTokenFor&) = delete;
    long long saved;
};

// Each kind of long token (a name, a number, a comment, a run of blanks) is taken at the limit
// and ends the input one character beyond it, from a string and from a file; far beyond the
// limit in a file, reading stops before the token is whole.
TEST_F(Scanner, TokensBeyondTheLimitEndTheInput) {
    EXPECT_EQ(longestToken(), (1LL << 28) - 1);
    const longestTokenFor limit(100);
    EXPECT_EQ(longestToken(), 100);
    TempDir dir;
    const auto token = [](char kind, std::size_t n) {
        switch (kind) {
        case 'n': return "v" + std::string(n - 1, 'q');
        case '9': return std::string(n, '1');
        case '/': return "//" + std::string(n - 3, 'c') + "\n";   // the line break is part of it
        default: return std::string(n, ' ');
        }
    };
    const auto tail = [](const std::string& text, std::size_t n) {
        return text.size() > n ? text.substr(text.size() - n) : text;
    };
    for (const char kind : {'n', '9', '/', ' '}) {
        for (const std::size_t n : {std::size_t{100}, std::size_t{101}, std::size_t{5000}}) {
            for (const bool fromFile : {false, true}) {
                SCOPED_TRACE(std::string(1, kind) + " " + std::to_string(n) + (fromFile ? " in a file" : ""));
                // In a file the token starts 190 characters before the end of the first read of
                // 8192: the longest one is still in progress when the next read is due.
                std::string text = fromFile ? std::string(8000, '\n') : std::string();
                text += "a\n" + token(kind, n) + "\ny\n";
                bool tooLong = false;
                std::string tokens;
                if (fromFile) {
                    tokens = scanFile(dir, text, &tooLong);
                } else {
                    scanString(text.c_str());
                    tokens = scanAll();
                    tooLong = inputTooLong();
                }
                const bool within = n <= 100;
                EXPECT_EQ(tooLong, !within);
                if (within) {
                    EXPECT_EQ(tail(tokens, 7), "id:y nl") << tail(tokens, 40);
                    EXPECT_EQ(tokens.find("reserved"), std::string::npos);
                } else {
                    EXPECT_EQ(tail(tokens, 8), "reserved") << tail(tokens, 40);
                }
            }
        }
    }
    scanString("x");                         // a new input starts within the limit again
    EXPECT_FALSE(inputTooLong());
}

TEST_F(Scanner, RestartRereadsFromTheFilePosition) {
    TempDir dir;
    const std::string path = dir.file("two.csp");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("first second\nthird", out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    restartScanner(in);
    EXPECT_EQ(nextToken(), TK_IDENT);
    EXPECT_EQ(tokenValue.text, "first");
    // Offset 6 is just past "first ", at the s of second. The scanner may already have read beyond
    // this point, so the restart has to drop its buffer and read from where the file now stands.
    std::fseek(in, 6, SEEK_SET);
    restartScanner(in);                      // read-ahead is discarded
    EXPECT_EQ(scanAll(), "id:second nl id:third");
    scanString("");
    std::fclose(in);
}

TEST_F(Scanner, UnreadableInputEndsWithAnErrorToken) {
    TempDir dir;
    std::FILE* folder = std::fopen(dir.path.c_str(), "rb");   // opens, but every read fails
    ASSERT_NE(folder, nullptr);
    restartScanner(folder);
    EXPECT_EQ(nextToken(), TK_RESERVED);
    // A failed read is reported once as a token the grammar refuses, and after that the input is
    // simply at its end. An unreadable file thus fails to parse instead of passing for an empty
    // one.
    EXPECT_EQ(nextToken(), 0);
    EXPECT_EQ(nextToken(), 0);
    restartScanner(folder);
    frontEnd.lineCount = 0;
    EXPECT_EQ(parse(), 1);
    EXPECT_EQ(frontEnd.errorText, "line : 0 Grammatical error \n");
    scanString("");
    std::fclose(folder);

    // A null file is treated like one that cannot be read: one error token, then the end.
    restartScanner(nullptr);
    EXPECT_EQ(nextToken(), TK_RESERVED);
    EXPECT_EQ(nextToken(), 0);
    scanString("x");                         // a new input reads normally again
    EXPECT_EQ(scanAll(), "id:x");
}

TEST_F(Scanner, DiagnosticsCanBeSilenced) {
    setDiagnosticsStream(nullptr);
    EXPECT_EQ(diagnosticsStream(), nullptr);
    // With no stream set, the < is still skipped but has nowhere to be written. The empty capture
    // below confirms that it did not reach the earlier stream.
    scanString("a < b");
    EXPECT_EQ(scanAll(), "id:a id:b");
    setDiagnosticsStream(captured);
    EXPECT_EQ(diagnostics(), "");
}

}  // namespace
