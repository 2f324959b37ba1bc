/*
 * Pins down the text formatNumber gives for a double: at most fifteen significant digits, no
 * trailing zeros, plain notation for middling sizes and a capital E without a plus sign beyond
 * them. A table fixes the exact text at the edges, a short test covers the separator, and a random
 * sweep checks that the text reads back close to the value.
 */
#include "runs/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using namespace quarvane;

// The notation is chosen after rounding to fifteen digits: 9.999999999999999e-6 rounds up to 1E-5
// and so prints as 0.00001, while 9.9E-6 keeps its exponent. Plain notation ends below 1E15. Both
// zeros give the same text, without a sign.
TEST(FormatNumber, GeneralFormatWithFifteenDigits)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case { double v; const char* want; };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.0, "-1"},
        {0.5, "0.5"},
        {static_cast<double>(0.016f), "0.0160000007599592"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456.789, "123456.789"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {0.0000099, "9.9E-6"},
        {1e-6, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {1.5e20, "1.5E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789012345.6, "123456789012346"},
        {9.9999999999999999e14, "1E15"},
        {0.99999999999999999, "1"},
        {9.999999999999999e-6, "0.00001"},
        {100.0, "100"},
        {1e100, "1E100"},
        {5e-324, "4.94065645841247E-324"},
        {-1.000000125, "-1.000000125"},
        {2.000000025, "2.000000025"},
        {inf, "INF"},
        {-inf, "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.v, '.'), c.want) << c.v;
}

TEST(FormatNumber, DecimalSeparatorIsTheCallers)
{
    EXPECT_EQ(formatNumber(0.5, ','), "0,5");
    EXPECT_EQ(formatNumber(-2.25e-9, ','), "-2,25E-9");
    EXPECT_EQ(formatNumber(42, ','), "42");
}

TEST(FormatNumber, ReadsBackWithinFifteenDigits)
{
    // Sampled property: the text converts back to the value within 15 significant digits, and
    // never holds more than 15 digits.
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    // Powers from -30 to 30 reach well past both ends of plain notation, so both forms are
    // sampled.
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const std::string text = formatNumber(v, '.');
        int digits = 0;
        for (char ch : text) {
            // Digits of the exponent are not significant, so counting ends at the E.
            if (ch == 'E') break;
            if (ch >= '0' && ch <= '9') ++digits;
        }
        const std::size_t firstNonZero = text.find_first_of("123456789");
        const std::size_t mark = text.find('E');
        if (mark == std::string::npos && text.find('.') != std::string::npos && firstNonZero != std::string::npos) {
            // Fixed notation: leading zeros of a fraction are not significant.
            digits = 0;
            // Counts again from the first nonzero digit: 0.0123 has five digits in all but three
            // significant ones.
            for (std::size_t p = firstNonZero; p < text.size(); ++p)
                if (text[p] >= '0' && text[p] <= '9') ++digits;
        }
        EXPECT_LE(digits, 15) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        EXPECT_EQ(text.find("E+"), std::string::npos) << text;
        const double back = std::strtod(text.c_str(), nullptr);
        // Rounding to fifteen digits is off by at most half a unit in the last, a relative error
        // of at most 5e-15, reached near a mantissa of 1. The bound of 1e-14 leaves twice that.
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-14) << text;
    }
}
