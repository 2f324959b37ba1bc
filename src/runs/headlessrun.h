// The run without view that the command-line runner makes of any problem file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compile/privatecopy.h"
#include "engine/schedule.h"
#include "interval/box.h"

namespace quarvane {

// The outcome of a headless run; the values are the command-line runner's exit statuses.
enum headlessStatus : int {
    HEADLESS_OK = 0,        // contracted to a non-empty box
    HEADLESS_EMPTY = 1,     // the empty box: no solution
    HEADLESS_FAILED = 2,    // compile error, unreadable problem, a file that cannot be written
    HEADLESS_STOPPED = 3,   // stopped before the fixed point (pass limit or observer)
};

struct headlessOptions {
    // Tolerance, schedule, pass limit and observer of the fixpoint loop. The tolerance starts
    // at the run without view's precision.
    contractionOptions contraction = defaultContraction();
    bool english = true;                  // language of the empty box line
    char decimalSeparator = '.';          // of the result lines
    // Where the solution file goes: "" for beside the problem (problemBaseName + "sol"), or no
    // solution file at all when the problem comes from the standard input.
    std::string solutionPath;
    // Asked once the problem has compiled and its domains are read, before the contraction,
    // with the input names (entry 0 "notaparameter"): a non-empty answer ends the run there with
    // that message (status 2, no result lines).
    std::function<std::string(const std::vector<std::string>& inputNames)> beforeContraction;

    static contractionOptions defaultContraction();
};

struct headlessResult {
    int status = HEADLESS_FAILED;         // a headlessStatus
    // Why the run failed (status 2): the compile message, or what stopped the run from reading
    // the problem or writing a file. Empty otherwise.
    std::string message;
    std::vector<std::string> lines;       // time line, then the result lines; empty when nothing ran
    box initialInputs;                    // the declared input domains, before the contraction
    box inputs;                           // the boxes reached
    box outputs;
    std::vector<std::string> inputNames;  // entry 0 "notaparameter", entry k names component k
    std::vector<std::string> outputNames;
    contractionResult contraction;        // passes and how the loop ended
    float seconds = 0;                    // of the time line
    double contractionSeconds = 0;        // of the contraction alone, on a steady clock
    int dagNodes = 0;                     // nodes of the DAG the schedule ran on
    std::string solutionPath;             // the solution file written, "" when none
};

// Compiles and contracts a problem as a run without view does. The problem (a file, or the
// standard input for STDIN_PROBLEM) is first copied into a private folder (privateProblemCopy),
// so that no file beside the problem is touched but the solution file. A problem that is not a
// regular file, and a private folder that cannot be made or filled, fail the run at once.
[[nodiscard]] headlessResult runWithoutView(const std::string& problemPath, const headlessOptions& options);

}  // namespace quarvane
