// The registry of node codes: for every code of a DAG node its operation, its operands, its name
// and its steps. Every dispatch on a node code goes through this table.
#pragma once
#include <cstdint>
#include <span>

#include "interval/interval.h"

namespace quarvane {

// The operations of DAG nodes, one per code.
enum class nodeOp : std::uint8_t {
    input, output, literal,
    sum, difference, product, quotient, maximum, minimum,
    power,
    negation, sine, cosine, tangent, arcTangent, exponential, logarithm, squareRoot, square,
    absolute, sineCardinal, constant, heaviside, sign, ramp, rectangle, centre, lowerBound,
    upperBound, unitStep, triangle,
    boolean, integer,
    arcSine, arcCosine, arcTangent2, hyperbolicSine, hyperbolicCosine, hyperbolicTangent,
    areaSine, areaCosine, areaTangent, decimalLogarithm, cubeRoot, realPower, oddRoot,
};

// What arg1 and arg2 of a node of the code are.
enum class operandKind : std::uint8_t {
    inputComponent,      // arg1: component of the input box
    outputDefinition,    // arg1: component of the output box, arg2: the defining node
    constantComponent,   // arg1: component of the constants box
    unary,               // arg1: the operand node
    power,               // arg1: the base node, arg2: the exponent
    binary,              // arg1 and arg2: the operand nodes
};

// The node codes as characters, under their names.
namespace nodeCode {
inline constexpr char INPUT = 'i';
inline constexpr char OUTPUT = 'o';
inline constexpr char LITERAL = 'N';
inline constexpr char SUM = '+';
inline constexpr char DIFFERENCE = '-';
inline constexpr char PRODUCT = '*';
inline constexpr char QUOTIENT = '/';
inline constexpr char MAXIMUM = 'M';
inline constexpr char MINIMUM = 'm';
inline constexpr char POWER = '^';
inline constexpr char NEGATION = '_';
inline constexpr char SINE = 'S';
inline constexpr char COSINE = 'C';
inline constexpr char TANGENT = 'T';
inline constexpr char ARC_TANGENT = 'A';
inline constexpr char EXPONENTIAL = 'E';
inline constexpr char LOGARITHM = 'L';
inline constexpr char SQUARE_ROOT = 'R';
inline constexpr char SQUARE = '2';
inline constexpr char ABSOLUTE = 'B';
inline constexpr char SINE_CARDINAL = 's';
inline constexpr char CONSTANT = 't';
inline constexpr char HEAVISIDE = 'h';
inline constexpr char SIGN = 'g';
inline constexpr char RAMP = 'r';
inline constexpr char RECTANGLE = 'd';
inline constexpr char CENTRE = 'c';
inline constexpr char LOWER_BOUND = 'f';
inline constexpr char UPPER_BOUND = 'p';
inline constexpr char UNIT_STEP = 'u';
inline constexpr char TRIANGLE = 'w';
inline constexpr char BOOLEAN = 'b';
inline constexpr char INTEGER = 'z';
inline constexpr char ARC_SINE = 'j';
inline constexpr char ARC_COSINE = 'k';
inline constexpr char ARC_TANGENT2 = 'Y';             // atan2(arg1, arg2): arg1 the ordinate
inline constexpr char HYPERBOLIC_SINE = 'H';
inline constexpr char HYPERBOLIC_COSINE = 'K';
inline constexpr char HYPERBOLIC_TANGENT = 'G';
inline constexpr char AREA_SINE = 'x';
inline constexpr char AREA_COSINE = 'y';
inline constexpr char AREA_TANGENT = 'q';
inline constexpr char DECIMAL_LOGARITHM = 'l';
inline constexpr char CUBE_ROOT = '3';
inline constexpr char REAL_POWER = 'P';               // arg1 ^ arg2, for arg1 >= 0
inline constexpr char ODD_ROOT = 'Q';                 // arg1 ^ (1 / arg2), arg2 odd
}  // namespace nodeCode

// Where a node's function is defined, as the paver's inner test reads it: a box is inner only
// when every node's function is defined on the whole of it.
enum class definedWhere : std::uint8_t {
    unset,                // no entry keeps this: the registry's test fails on it
    everywhere,
    operandNonNegative,   // square root
    operandPositive,      // logarithm
    divisorNonZero,       // quotient: the second operand keeps away from 0
    finiteImage,          // tangent: no pole in the operand, so its image is finite
    operandInUnit,        // arc sine, arc cosine: -1 <= operand <= 1
    operandInOpenUnit,    // area tangent: -1 < operand < 1
    operandAtLeastOne,    // area cosine
    notOrigin,            // atan2: its two operands are not both 0
    leaf,                 // input, output and literal leaves (an output's domain is checked itself)
    never,                // restrictions and functions of an interval's bounds: no box is inner
};

// One step of a node: y is the node's value; for a leaf, a is the box component (and for an
// output leaf b the defining node's value); for an operation, a and b are the operand values
// (b is a again for one operand). `exponent` is arg2 of a power.
using nodeStep = void (*)(interval& y, interval& a, interval& b, int exponent);

struct nodeCodeEntry {
    char code;
    nodeOp op;
    operandKind operands;
    const char* name;         // the operation's caption, as explanations and messages name it
    nodeStep evaluate;        // the first pass: y from the operands, not intersected
    nodeStep forward;         // narrows y from the operands
    nodeStep backward;        // narrows the operands from y
    // The outward-rounded steps (engine/outward.h) that the worklist and everything beyond the
    // sweep run: every bound holds the exact real one, and no point tolerance applies.
    nodeStep outwardForward;
    nodeStep outwardBackward;
    // Where the function is defined (definedWhere::unset in no entry).
    definedWhere defined = definedWhere::unset;
    // True when the operands may be swapped (x + y is y + x): equal nodes merge either way.
    bool commutative = false;
    // The code of the operation that solves a binary node for one operand ('+' for '-', '/' for
    // '*'), or 0 when there is none.
    char inverse = 0;

    // Number of operands that are nodes.
    [[nodiscard]] constexpr int arity() const {
        switch (operands) {
        case operandKind::binary: return 2;
        case operandKind::unary:
        case operandKind::power:
        case operandKind::outputDefinition: return 1;
        case operandKind::inputComponent:
        case operandKind::constantComponent: return 0;
        }
        return 0;
    }
};

// Every entry, in the order of nodeOp (entry i has op i).
[[nodiscard]] std::span<const nodeCodeEntry> nodeCodes();
// The entry of an operation.
[[nodiscard]] const nodeCodeEntry& nodeCodeOf(nodeOp op);
// The entry of a code character; nullptr when no node has that code.
[[nodiscard]] const nodeCodeEntry* findNodeCode(char code);

}  // namespace quarvane
