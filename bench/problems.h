// Scalable problems in the problem language, for the benchmarks and for size checks.
#pragma once
#include <filesystem>
#include <string>

enum class problemKind {
    broydenBanded,        // x_i (2 + 5 x_i^2) + 1 - sum x_j (1 + x_j), j within 5 below, 1 above,
                          // on [-1e8, 1e8]^n
    broydenBandedUnit,    // the same on [-1, 1]^n
    broydenTridiagonal,   // (3 - 2 x_i) x_i - x_(i-1) - 2 x_(i+1) + 1, on [-1, 0]^n
    trigonometric,        // s - i (1 - cos x_i) + sin x_i = n, with s = sum of cos x_j, on [0, 1]^n
    trigonometricAux,     // n - s + i (1 - cos x_i) - sin x_i = 0 and s - sum of cos x_j = 0,
                          // s in [-oo, +oo] an input variable, x in [-pi, pi]^n
    chain,                // x_i^2 - 0.5 - x_(i+1) = 0, x_1 in [-1, 1], the others in [-10, 10]
    chainInfeasible,      // the chain with x_n in [0, 1]: no solution
    circle,               // x^2 + y^2 = 1, x + y = 1 on [-10, 10]^2 (n is not used)
    shortConstraints,     // n short constraints such as x3+x17 = 4 over at most 1000 variables
    ring,                 // x_1^2 + ... + x_n^2 in [1, 2] on [-2, 2]^n (ring 2 is the plane ring)
};

// "banded", "bandedu", "tridiagonal", "trigonometric", "trigaux", "chain", "chaininf", "circle",
// "short", "ring".
[[nodiscard]] const char* problemName(problemKind kind);

// Every kind, in the order above.
[[nodiscard]] const problemKind* problemKinds(int& count);

// Parses a name of problemName; false when it names no problem.
[[nodiscard]] bool parseProblemName(const std::string& name, problemKind& kind);

// The kind names separated by "|", for usage lines.
[[nodiscard]] std::string problemNameList();

// The problem file text for n variables (n >= 1; the chains need n >= 2), with LF line ends. For
// "short", n is the number of constraints (about 14 bytes each, so 7 million make a file of
// 100 MB). The ring has one membership.
[[nodiscard]] std::string generateProblem(problemKind kind, int n);

// Writes generateProblem to a file; false when the file cannot be written.
bool writeProblem(const std::string& path, problemKind kind, int n);

// The folder of this benchmark process for its problem files and outputs, made on first use
// under the temporary directory and removed at exit.
[[nodiscard]] const std::filesystem::path& benchFolder();

// The problem file of `kind` and size n in benchFolder(), written on first use.
[[nodiscard]] std::string benchProblemFile(problemKind kind, int n);

// Writes `text` to benchFolder() / name, replacing it; returns its path.
std::string writeBenchFile(const std::string& name, const std::string& text);
