// Tick values, their texts and the margins of the 2-D view.
#include "display/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quarvane {

tickSet niceTicks(double lo, double hi, int maxTicks)
{
    tickSet ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || maxTicks < 1) return ticks;
    const double rough = (hi - lo) / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    if (!std::isfinite(rough) || !(power > 0)) return ticks;
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough) break;
    }
    // Ticks whose texts would need more than 12 significant digits to differ are no scale.
    if (!(step > std::max(std::fabs(lo), std::fabs(hi)) * 1e-12)) return ticks;
    // A bound within rounding of a multiple of the step still gets its tick.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    if (!(last >= first) || last - first > 2.0 * maxTicks + 2) return ticks;
    const int count = static_cast<int>(last - first) + 1;
    for (int i = 0; i < count; ++i) ticks.values.push_back((first + i) * step);
    ticks.step = step;
    return ticks;
}

std::string tickText(double value, double step)
{
    if (!std::isfinite(value)) return value > 0 ? "oo" : (value < 0 ? "-oo" : "NaN");
    if (!(step > 0) || !std::isfinite(step)) step = std::fabs(value) > 0 ? std::fabs(value) : 1;
    if (std::fabs(value) < step * 1e-9) return "0";
    char text[48];
    // Fixed notation with the decimals of the step while that stays short; else scientific,
    // with the digits that tell neighbours apart.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    if (std::fabs(value) < 1e7 && decimals <= 6) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    const double magnitude = std::max(std::fabs(value), step);
    const int digits = std::clamp(
        static_cast<int>(std::floor(std::log10(magnitude)) - std::floor(std::log10(step) + 1e-9)) + 1, 1, 15);
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string boundText(double value)
{
    if (std::isinf(value)) return value > 0 ? "oo" : "-oo";
    if (std::isnan(value)) return "NaN";
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

int textWidth(std::size_t n, int size)
{
    // Digits and lower-case letters of the sans-serif faces are about 0.6 em wide.
    const double w = static_cast<double>(n) * size * 0.6;
    return w > 1e6 ? 1000000 : static_cast<int>(std::ceil(w));
}

plotArea repereLayout(int width, int height, const interval& vertical, const interval&)
{
    plotArea area{0, 0, width, height, false};
    if (width < 240 || height < 160) return area;
    // The widest vertical value decides the left margin.
    const tickSet ticks = niceTicks(vertical.lo, vertical.hi, 8);
    std::size_t widest = 3;
    for (double v : ticks.values) widest = std::max(widest, tickText(v, ticks.step).size());
    const int left = std::clamp(textWidth(widest, VIEW_TEXT_SIZE) + 12, 36, width / 3);
    const int top = VIEW_TEXT_SIZE + 10;
    const int bottom = 2 * VIEW_TEXT_SIZE + 16;
    const int right = 24;   // half a horizontal value past the last tick
    area = {left, top, width - left - right, height - top - bottom, true};
    return area;
}

}  // namespace quarvane
