/*
 * Checks the arithmetic behind a plot's axes: which tick values are chosen, how they are written,
 * and how much of the picture is left for the plot. niceTicks returns the values together with
 * their step, and tickText needs that same step to decide how a value is printed. Fixed cases pin
 * exact results, while random ranges check the general rules.
 */
#include "display/axes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

using namespace quarvane;

TEST(Axes, TicksAreRoundValuesInsideTheRange)
{
    struct Case { const char* name; double lo, hi; int most; std::vector<double> want; };
    // The third number limits the steps rather than the ticks: 0 to 10 with 5 gives a step of 2
    // and six ticks, as both ends count.
    const Case cases[] = {
        {"units", 0, 10, 5, {0, 2, 4, 6, 8, 10}},
        {"negative to positive", -3, 3, 4, {-2, 0, 2}},
        {"fractions", 0.1, 0.35, 5, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
        {"one tick allowed", 0, 313, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tickSet t = niceTicks(c.lo, c.hi, c.most);
        ASSERT_EQ(t.values.size(), c.want.size());
        for (std::size_t i = 0; i < t.values.size(); ++i) EXPECT_NEAR(t.values[i], c.want[i], 1e-12);
    }
    const double inf = std::numeric_limits<double>::infinity();
    // These ranges give no ticks: unbounded, of zero width, reversed, NaN, or with bounds only
    // about one part in 1e13 apart.
    for (auto [lo, hi] : {std::pair{0.0, inf}, {-inf, 0.0}, {2.0, 2.0}, {3.0, 1.0}, {std::nan(""), 1.0},
                          {1e300, 1.0000000000001e300}})
        EXPECT_TRUE(niceTicks(lo, hi, 8).values.empty()) << lo << " " << hi;
}

TEST(Axes, TicksOfRandomRangesStayInsideAndFew)
{
    // The fixed seed makes a failing range come back on the next run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-8, 8), unit(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        const double a = unit(random) * std::pow(10, exponent(random));
        const double b = a + std::abs(unit(random)) * std::pow(10, exponent(random));
        // A width far below the rounding of a leaves b equal to a, which is no range to test.
        if (!(b > a)) continue;
        const int most = 1 + i % 10;
        const tickSet t = niceTicks(a, b, most);
        EXPECT_LE(static_cast<int>(t.values.size()), most + 1) << a << " " << b;
        for (double v : t.values) {
            // Ticks are rounded results, so one may miss a bound by a tiny fraction of the step.
            EXPECT_GE(v, a - t.step * 1e-9);
            EXPECT_LE(v, b + t.step * 1e-9);
        }
        // Neighbouring ticks print differently.
        for (std::size_t k = 1; k < t.values.size(); ++k)
            EXPECT_NE(tickText(t.values[k - 1], t.step), tickText(t.values[k], t.step)) << a << " " << b;
    }
}

TEST(Axes, TickTextsAreShort)
{
    struct Case { double value, step; const char* want; };
    // The step sets the precision: 1000.1 keeps its decimal at step 0.1, and 1e-17 at that step is
    // a rounding leftover that prints as 0.
    const Case cases[] = {
        {0, 2, "0"}, {300, 100, "300"}, {2.5, 0.5, "2.5"}, {-0.15, 0.05, "-0.15"}, {1e-17, 0.1, "0"},
        {1000.1, 0.1, "1000.1"}, {2e8, 1e8, "2e+08"}, {1.5e-7, 5e-8, "1.5e-07"},
    };
    for (const Case& c : cases) EXPECT_EQ(tickText(c.value, c.step), c.want) << c.value;
    EXPECT_EQ(boundText(-std::numeric_limits<double>::infinity()), "-oo");
    EXPECT_EQ(boundText(3.14159265), "3.14159");
}

TEST(Axes, LayoutLeavesRoomForTheAxesOnlyWhenThereIsSome)
{
    const plotArea small = repereLayout(200, 100, interval(0, 1), interval(0, 1));
    // Without axes the plot fills the whole picture, with no margins.
    EXPECT_FALSE(small.hasAxes);
    EXPECT_EQ((std::array{small.left, small.top, small.width, small.height}), (std::array{0, 0, 200, 100}));
    const plotArea view = repereLayout(626, 311, interval(-1000.25, 1000), interval(0, 1));
    EXPECT_TRUE(view.hasAxes);
    EXPECT_GT(view.left, textWidth(5, VIEW_TEXT_SIZE));   // room for "-1000"
    EXPECT_GT(view.top, VIEW_TEXT_SIZE);
    EXPECT_LE(view.left + view.width, 626);
    EXPECT_LE(view.top + view.height + 2 * VIEW_TEXT_SIZE, 311);
}
