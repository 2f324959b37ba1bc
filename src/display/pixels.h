// Conversions of the drawing code: single-precision factors and truncation to pixel coordinates.
#pragma once

namespace quarvane {

// Rounds a double to single precision. Finite values beyond the float range become infinities,
// as the hardware conversion gives them, instead of being undefined in the language.
[[nodiscard]] float toSingle(double v);

// Truncates towards zero to an int. NaN gives 0; values beyond the int range are clamped to it.
[[nodiscard]] int truncPixel(double v);

}  // namespace quarvane
