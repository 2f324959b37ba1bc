// Writes one benchmark problem as a .csp file: quarvane-generate KIND N FILE.csp
#include <cstdio>
#include <cstdlib>
#include <string>

#include "problems.h"

// Checks the kind and size before writeProblem is called, and exits with 2 on any failure.
int main(int argc, char** argv) {
    problemKind kind{};
    if (argc != 4 || !parseProblemName(argv[1], kind)) {
        std::fprintf(stderr, "usage: quarvane-generate %s N FILE.csp\n", problemNameList().c_str());
        return 2;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    // "12x" stops at the x; an empty N parses as 0 and fails n < 1. Overflow saturates beyond the
    // upper bound, which also keeps the cast to int exact.
    if (*end != '\0' || n < 1 || n > 100000000) {
        std::fprintf(stderr, "N must be a whole number from 1 to 100000000\n");
        return 2;
    }
    if (!writeProblem(argv[3], kind, static_cast<int>(n))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
