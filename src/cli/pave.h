// The paving mode of quarvane-cli: --pave and its options.
#pragma once
#include <cstdint>

// The options only a paving reads; the command line's option table fills them. --timeout,
// --format, --schedule and the pictures are the command line's own (cliOptions).
#include "search/bisector.h"

#include "engine/schedule.h"

struct paveOptions {
    bool pave = false;                    // --pave
    bool hasEpsilon = false;
    double epsilon = 0;                   // --eps A: precision, over the problem's own "Epsilon"
    int threads = 0;                      // --threads K; 0: one per core
    std::int64_t maxBoxes = -1;           // --max-boxes N
    quarvane::bisectorKind bisector = quarvane::bisectorKind::largest;   // --bisect
    bool bisectorGiven = false;           // --bisect was given
};

// Paves the problem file: writes FILE.pav beside it and prints the summary (or the JSON object)
// on standard output, compile messages on standard error. Exit status: 0 a complete paving with
// at least one box, 1 no box (no solution), 2 compile error or unwritable file, 3 a paving that a
// limit stopped (its undecided boxes are output as unexplored).
// With pictures that ask for them, the paving's boxes are also drawn in the 2-D view and written
// as SVG or PNG once the paving ends (status 2 when that fails).
struct cliOptions;
int runPave(const cliOptions& cli);
