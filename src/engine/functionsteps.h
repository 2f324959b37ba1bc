// Steps of the inverse trigonometric, hyperbolic and area functions, the decimal logarithm, the
// cube root, the real power and atan2, in both arithmetics: the sweep's (library values rounded
// to nearest, meets with the point tolerance) and the outward one (library values moved out by
// LIBRARY_ULPS, exact cuts), each step written once on the arithmetic.
#pragma once

#include "interval/interval.h"

namespace quarvane::functionsteps {

// y = f(a) (and y = f(a, b) for the real power a^b and atan2(a, b)), direction D: +1 narrows y,
// -1 narrows the operands. The signature is the registry's node step.
#define QUARVANE_FUNCTION_STEP(name)                                                  \
    template <int D> void name(interval& y, interval& a, interval& b, int exponent); \
    template <int D> void outward_##name(interval& y, interval& a, interval& b, int exponent);
QUARVANE_FUNCTION_STEP(arcSine)
QUARVANE_FUNCTION_STEP(arcCosine)
QUARVANE_FUNCTION_STEP(hyperbolicSine)
QUARVANE_FUNCTION_STEP(hyperbolicCosine)
QUARVANE_FUNCTION_STEP(hyperbolicTangent)
QUARVANE_FUNCTION_STEP(areaSine)
QUARVANE_FUNCTION_STEP(areaCosine)
QUARVANE_FUNCTION_STEP(areaTangent)
QUARVANE_FUNCTION_STEP(decimalLogarithm)
QUARVANE_FUNCTION_STEP(cubeRoot)
QUARVANE_FUNCTION_STEP(realPower)
QUARVANE_FUNCTION_STEP(arcTangent2)
#undef QUARVANE_FUNCTION_STEP

}  // namespace quarvane::functionsteps
