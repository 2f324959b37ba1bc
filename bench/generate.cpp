// Writes one benchmark problem as a .csp file: quarvane-generate KIND N FILE.csp
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "problems.h"

namespace {

// What each kind's file holds, in a few words, for the usage text.
const char* problemSummary(problemKind kind)
{
    // There is no default case, so a compiler that checks switches over enums can name a kind that
    // has no text here.
    switch (kind) {
    case problemKind::broydenBanded: return "Broyden banded system on [-1e8,1e8]^N";
    case problemKind::broydenBandedUnit: return "Broyden banded system on [-1,1]^N";
    case problemKind::broydenTridiagonal: return "Broyden tridiagonal system on [-1,0]^N";
    case problemKind::trigonometric: return "trigonometric system on [0,1]^N";
    case problemKind::trigonometricAux: return "the trigonometric system with the sum as a variable";
    case problemKind::chain: return "chain x_i^2 - 0.5 = x_(i+1), x_1 in [-1,1]";
    case problemKind::chainInfeasible: return "the chain with x_N in [0,1]: no solution";
    case problemKind::circle: return "circle and line in the plane (N is not used)";
    case problemKind::shortConstraints: return "N short constraints over at most 1000 variables";
    case problemKind::ring: return "N-dimensional ring 1 <= |x|^2 <= 2 (ring 2 is the plane ring)";
    }
    // Reached only for a value that matches no case; the %s in printUsage then still gets a
    // string.
    return "";
}

void printUsage(std::FILE* to)
{
    std::fprintf(to, "usage: quarvane-generate KIND N FILE.csp\n"
                     "       quarvane-generate --help\n"
                     "Writes one of the benchmarks' scalable problems as a problem file, replaced if\n"
                     "it exists: N variables, or N constraints for short. Exit status 0 when\n"
                     "written, 2 otherwise.\n"
                     "KIND is one of:\n");
    // problemKinds sets count through its argument, so the loop bound must be read after the call.
    int count = 0;
    const problemKind* kinds = problemKinds(count);
    for (int i = 0; i < count; ++i) std::fprintf(to, "  %-14s %s\n", problemName(kinds[i]), problemSummary(kinds[i]));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        // Output may still sit in the stdio buffer, so it is flushed before the status is chosen:
        // a failed write, as on a full disk, gives 2 instead of 0.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
    }
    problemKind kind{};
    // The count is tested first, so argv[1] is parsed only when all three arguments are there.
    if (argc != 4 || !parseProblemName(argv[1], kind)) {
        if (argc == 4) std::fprintf(stderr, "quarvane-generate: unknown KIND %s\n", argv[1]);
        printUsage(stderr);
        return 2;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    // "abc" leaves end at the start and "1e3" stops at the e, so both are refused. On overflow
    // strtol returns LONG_MAX or LONG_MIN, which the range test refuses too. The upper bound also
    // keeps the later cast to int exact. N must pass even for circle, which ignores it.
    if (end == argv[2] || *end != '\0' || n < 1 || n > 100000000) {
        std::fprintf(stderr, "quarvane-generate: N must be a whole number from 1 to 100000000\n");
        return 2;
    }
    if (!writeProblem(argv[3], kind, static_cast<int>(n))) {
        std::fprintf(stderr, "quarvane-generate: cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
