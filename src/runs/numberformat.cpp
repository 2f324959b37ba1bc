// General-format printing of doubles, 15 significant digits.
#include "runs/numberformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarvane {

// Takes the digits and exponent from one scientific rendering of the magnitude, then places sign,
// zeros and separator by hand.
std::string formatNumber(double v, char decimalSeparator)
{
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // Negative zero compares equal to 0, so it prints without a sign.
    if (v == 0) return "0";

    // d.dddddddddddddde[+-]x: the digits rounded to 15 significant ones, and the exponent of
    // the rounded value, so that 9.999999999999999E-6 rounds up into fixed notation.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(v));
    std::string digits;
    const char* p = buffer;
    // Keeping only digits drops whatever decimal point the C locale wrote; p stops at the 'e' for
    // the exponent.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = v < 0 ? "-" : "";
    // 999999999999999.9 rounds to digit 1 with exponent 15, so it prints as 1E15.
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += '0';
        out += decimalSeparator;
        // 0.00123 has exponent -3 and digits 123: two zeros go before them.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        // 1500 has digits 15 and whole 4, so two stripped zeros return.
        out.append(whole - digits.size(), '0');
    } else {
        out.append(digits, 0, whole);
        out += decimalSeparator;
        out.append(digits, whole, std::string::npos);
    }
    return out;
}

}  // namespace quarvane
