// Projections: narrowing a node's value from its operands (direction +1) or its operands from the
// value (direction -1), by node code.
#pragma once

#include "interval/interval.h"

namespace quarvane {

// Widening of the sine's value before the inverse sine, in the sine projection backward.
constexpr double SINE_BACKWARD_TOL = 1e-5;

// The unary projection of `code` for y = f(x): direction +1 narrows y, -1 narrows x.
// `exponent` is used by '^' only. A code with no unary projection does nothing.
// Codes: 'c' 'f' 'p' 't' (forward assignments), 'S' 'C' 'E' 'T' '2' 'R' 'L' 'A' '_' 'B' '^',
// and the piecewise functions 'd' 'r' 's' 'w' 'g' 'h' 'u'.
// These three lookups by code character serve callers that hold a code and not a node; the
// engine's registry of node codes calls the projections below directly, one per entry.
void unaryProjection(char code, interval& y, interval& x, int direction, int exponent = 0);

// The binary projection of `code` for y = f(x1, x2): direction +1 narrows y, -1 narrows x1 and
// then x2. Codes '+', '-', '*', '/', 'm', 'M'; any other code does nothing. x1 and x2 may be the
// same object.
void binaryProjection(char code, interval& y, interval& x1, interval& x2, int direction);

// 'b' restricts x to {0, 1}, 'z' to the integers; other codes do nothing.
void restrictDomain(char code, interval& x);

// The projections the lookups above are made of, one per function.
// Forward-only assignments from the operand's interval (not from a real value): y becomes x
// itself (`const`), its midpoint, its lower or its upper bound, and an empty x an empty y;
// backward they narrow nothing.
void constProjection(interval& y, interval& x, int direction);
void centreProjection(interval& y, interval& x, int direction);
void lowerBoundProjection(interval& y, interval& x, int direction);
void upperBoundProjection(interval& y, interval& x, int direction);
void exponentialProjection(interval& y, interval& x, int direction);
void logarithmProjection(interval& y, interval& x, int direction);
void negationProjection(interval& y, interval& x, int direction);
void sineProjection(interval& y, interval& x, int direction);
void cosineProjection(interval& y, interval& x, int direction);
void tangentProjection(interval& y, interval& x, int direction);
void arcTangentProjection(interval& y, interval& x, int direction);
void squareProjection(interval& y, interval& x, int direction);
void squareRootProjection(interval& y, interval& x, int direction);
void absProjection(interval& y, interval& x, int direction);
void powerProjection(interval& y, interval& x, int n, int direction);
void sumProjection(interval& y, interval& x1, interval& x2, int direction);
void differenceProjection(interval& y, interval& x1, interval& x2, int direction);
void productProjection(interval& y, interval& x1, interval& x2, int direction);
void quotientProjection(interval& y, interval& x1, interval& x2, int direction);
void minProjection(interval& y, interval& x1, interval& x2, int direction);
void maxProjection(interval& y, interval& x1, interval& x2, int direction);

// The same steps with the direction fixed at compile time (+1 or -1), inline, for the sweeps:
// sum, difference, product, integer power, and the leaves. Bodies in projections_inl.h.
template <int Direction> void sumProjection(interval& y, interval& x1, interval& x2);
template <int Direction> void differenceProjection(interval& y, interval& x1, interval& x2);
template <int Direction> void productProjection(interval& y, interval& x1, interval& x2);
template <int Direction> void powerProjection(interval& y, interval& x, int n);
// y = v for a node whose value is a variable's (or a constant's) v.
template <int Direction> void variableProjection(interval& y, interval& v);
// y = v = x for a node y of a variable v defined by the expression x.
template <int Direction> void definitionProjection(interval& y, interval& v, interval& x);

}  // namespace quarvane

#include "interval/projections_inl.h"
