// Scales of the views: tick values with their texts, and the layout of the 2-D view, whose plot
// sits inside its image with room for the axes around it.
#pragma once

#include <string>
#include <vector>

#include "interval/interval.h"

namespace quarvane {

// At most maxTicks values k * step inside [lo, hi], step being 1, 2 or 5 times a power of ten;
// none when the range is empty, a point, infinite or NaN.
struct tickSet {
    std::vector<double> values;
    double step = 0;
};
[[nodiscard]] tickSet niceTicks(double lo, double hi, int maxTicks);

// A tick value with just the digits that tell it from its neighbours step away ("0", "2.5",
// "1000.1", "1e+06"); a value within a tiny fraction of step from 0 prints as "0".
[[nodiscard]] std::string tickText(double value, double step);

// A short text of a bound for the scale of a 1-D bar: six significant digits, "-oo" and "oo"
// for the infinities.
[[nodiscard]] std::string boundText(double value);

// Character height of the texts of the views, in pixels, and an estimate of the width of a
// text of n characters in the sans-serif face used to draw them.
inline constexpr int VIEW_TEXT_SIZE = 11;
inline constexpr int BAR_TEXT_SIZE = 9;
[[nodiscard]] int textWidth(std::size_t n, int size);

// Where the plot of the 2-D view lies inside its image of width x height pixels: room on the
// left for the vertical values, below for the horizontal values and name, above for the
// vertical name. An image too small for axes gets its whole area as plot.
struct plotArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool hasAxes = false;
};
[[nodiscard]] plotArea repereLayout(int width, int height, const interval& vertical, const interval& horizontal);

}  // namespace quarvane
