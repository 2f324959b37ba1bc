// Guarded float and int conversions for pixel mappings.
#include "display/pixels.h"

#include <cmath>
#include <limits>

namespace quarvane {

float toSingle(double v)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (v > largest) return std::numeric_limits<float>::infinity();
    if (v < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);   // NaN and in-range values convert as they are
}

int truncPixel(double v)
{
    if (std::isnan(v)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (v <= lowest) return std::numeric_limits<int>::min();
    if (v >= highest) return std::numeric_limits<int>::max();
    return static_cast<int>(v);   // truncates towards zero
}

}  // namespace quarvane
