// Scalable problems in the problem language, for the benchmarks and for size checks.
#pragma once
#include <string>

enum class problemKind {
    broydenBanded,        // x_i (2 + 5 x_i^2) + 1 - sum x_j (1 + x_j), j within 5 below, 1 above
    broydenTridiagonal,   // (3 - 2 x_i) x_i - x_(i-1) - 2 x_(i+1) + 1
    trigonometric,        // s - i (1 - cos x_i) + sin x_i = n, with s = sum of cos x_j
    shortConstraints,     // n short constraints such as x3+x17 = 4 over at most 1000 variables
    ring,                 // x_1^2 + ... + x_n^2 in [1, 2] on [-2, 2]^n (ring 2 is the plane ring)
};

// "banded", "tridiagonal", "trigonometric", "short", "ring".
[[nodiscard]] const char* problemName(problemKind kind);

// Parses a name of problemName; false when it names no problem.
[[nodiscard]] bool parseProblemName(const std::string& name, problemKind& kind);

// The problem file text for n variables (n >= 1), with LF line ends: n equations (the
// trigonometric system has one more, defining the shared sum). For "short", n is the number of
// constraints (about 14 bytes each, so 7 million make a file of 100 MB). The ring has one
// membership.
[[nodiscard]] std::string generateProblem(problemKind kind, int n);

// Writes generateProblem to a file; false when the file cannot be written.
bool writeProblem(const std::string& path, problemKind kind, int n);
