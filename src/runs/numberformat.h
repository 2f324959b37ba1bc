// The number format of the results memo, the time line and the hints of the 1-D view.
#pragma once

#include <string>

namespace quarvane {

// General format with at most 15 significant digits and no trailing zeros: fixed notation for 0
// and for magnitudes from 0.00001 up to 15 digits before the separator, otherwise scientific
// with a capital E and a sign only for a negative exponent (1E-6, 1.5E20). Infinities print as
// INF and -INF, NaN as NAN. The decimal separator is the caller's (the user's locale).
[[nodiscard]] std::string formatNumber(double v, char decimalSeparator);

}  // namespace quarvane
