/*
 * Checks the two narrowing conversions used for drawing, double to int pixel and double to float,
 * including the values where a plain cast would be undefined.
 */
#include "display/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarvane;

TEST(TruncPixel, TruncatesTowardsZeroAndClamps)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int big = std::numeric_limits<int>::max();
    constexpr int small = std::numeric_limits<int>::min();
    struct Case { double v; int want; };
    const Case cases[] = {
        {0.0, 0}, {39.999, 39}, {-0.5, 0}, {-1.9, -1}, {81.0, 81},
        {1e12, big}, {-1e12, small}, {inf, big}, {-inf, small}, {std::nan(""), 0},
        {2147483647.0, big}, {-2147483648.0, small},
    };
    for (const Case& c : cases) EXPECT_EQ(truncPixel(c.v), c.want) << c.v;
}

TEST(ToSingle, RoundsAndKeepsOutOfRangeDefined)
{
    EXPECT_EQ(toSingle(0.016), 0.016f);
    EXPECT_EQ(toSingle(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(toSingle(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(toSingle(-std::numeric_limits<double>::infinity()), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(toSingle(std::nan(""))));
}
