// Explaining the contraction of a problem file: the cause of every bound, or an infeasible core.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "explain/constraints.h"
#include "explain/core.h"
#include "explain/recorder.h"
#include "interval/box.h"

namespace quarvane {

// What an explanation found.
enum explanationStatus : int {
    EXPLAINED_BOX = 0,                    // a non-empty box: the cause of every bound
    EXPLAINED_EMPTY = 1,                  // the empty box: an infeasible core
    EXPLAIN_FAILED = 2,                   // the problem did not compile
};

// Everything an explanation found about one problem file.
struct explanation {
    int status = EXPLAIN_FAILED;          // an explanationStatus
    std::string compileMessage;           // set when status is EXPLAIN_FAILED
    constraintList constraints;
    std::vector<std::string> inputNames;  // entry 0 is the placeholder, entry k names component k
    box inputs;                           // the contracted input box
    std::vector<componentCauses> causes;  // EXPLAINED_BOX: component k at [k - 1]
    coreResult core;                      // EXPLAINED_EMPTY
    // True when `goOn` said stop before the explanation was complete: its causes or its core
    // are then not to be shown.
    bool stopped = false;
};

// Which run an explanation follows, for its pass numbers. Every run, with or without a view,
// contracts the same way: the one fixpoint loop of the sweep schedule, from a first evaluation
// pass, until a pass moves no bound by more than the precision. Only the counting differs.
enum class explainedRun {
    withoutView,   // as the run without view and the command line count: 0 for the first
                   // evaluation pass and its backward sweep, k for the k-th full sweep
    withView,      // as the 2-D and 1-D views count, draw and replay their passes: 1 for the
                   // first evaluation pass, k + 1 for the k-th full sweep
};

// Compiles a copy of the problem file in a private folder (nothing is written beside it),
// contracts it as `run` does with `precision`, recording the cause of every bound; when the box
// comes out empty, compiles it again with auxiliaries as outputs and searches a core (whose tests
// contract to the fixed point with `precision`). `goOn`, when given, is asked after every pass of
// every contraction; false ends the explanation there, `stopped`. `maxSweeps`, when not
// negative, ends the contraction after that many full sweeps, as a run stopped after
// maxSweeps + 1 passes ended: the explanation is then that of the box the stopped run reached.
[[nodiscard]] explanation explainProblem(const std::string& problemPath, double precision,
                                         explainedRun run = explainedRun::withoutView,
                                         const std::function<bool()>& goOn = {},
                                         std::int64_t maxSweeps = -1);

// The two bound lines of input component k (1-based), "" lines when k is out of range.
[[nodiscard]] std::vector<std::string> boundLines(const explanation& e, int k, bool english);

// The core line and one line per member. With `rowOfLine` (entry L - 1: the row, from 1, of the
// window's constraint list that line L of the problem file holds, 0 for none) the rows are named
// too, when every member has one. Nothing when no core was found.
[[nodiscard]] std::vector<std::string> coreLines(const explanation& e, bool english,
                                                 const std::vector<int>& rowOfLine = {});

// The lines of a run without view (the time line, then one line per input variable or the
// empty box line) with the explanation put in: the two bound lines after each variable's line,
// or the core lines after the empty box line. The run's lines come back unchanged when the
// explanation does not match them (another status, another number of variables).
[[nodiscard]] std::vector<std::string> withExplanation(const std::vector<std::string>& runLines,
                                                       const explanation& e, bool english);

}  // namespace quarvane
