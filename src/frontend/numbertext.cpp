// Number spellings of the problem language: their form and their value.
#include "frontend/numbertext.h"

#include <cfenv>
#include <cstdlib>
#include <string>

#include <charconv>
#include <system_error>

namespace quarvane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal order of magnitude of a number spelling, used only to tell an overflowing spelling
// from an underflowing one.
long long decimalOrder(std::string_view text) {
    std::size_t i = 0;
    long long order = 0;
    bool seenNonZero = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (text[i] != '0') seenNonZero = true;
        if (seenNonZero) ++order;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            if (seenNonZero) continue;
            if (text[i] != '0') seenNonZero = true;
            else --order;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        long long exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (text[i] - '0');
        order += negative ? -exponent : exponent;
    }
    return order;
}

}  // namespace

bool isNumberSpelling(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t mantissa = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t digits = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == digits) return false;     // "1e" is the number 1 and the name e
    }
    return i == text.size() && (mantissa > 0 || i > mantissa);
}

bool numberSpellingValue(std::string_view text, double& value) {
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Far below the smallest double the value is 0; above the largest it has none.
        if (decimalOrder(text) > 0) return false;
        v = 0.0;
    } else if (r.ec != std::errc()) {
        v = 0.0;                           // no digits before the exponent: ".", ".e5", "E5"
    }
    value = v;
    return true;
}

}  // namespace quarvane

namespace quarvane {

int numberSpellingSide(std::string_view text, double value) {
    // Integers of at most 15 digits are doubles exactly.
    if (text.size() <= 15 && text.find_first_not_of("0123456789") == std::string_view::npos) return 0;
    // The library reads a number in the rounding direction in force: downward and upward, the
    // two doubles around the decimal number, equal when it is one.
    const std::string spelled(text);
    const int saved = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    const double below = std::strtod(spelled.c_str(), nullptr);
    std::fesetround(FE_UPWARD);
    const double above = std::strtod(spelled.c_str(), nullptr);
    std::fesetround(saved);
    if (below == above) return 0;
    return value == above ? -1 : +1;
}

}  // namespace quarvane
