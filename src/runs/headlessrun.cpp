// The headless run: a private copy of the problem, compilation, the fixpoint, the solution file.
#include "runs/headlessrun.h"

#include <utility>

#include "compile/contractor.h"
#include "compile/filewrite.h"
#include "compile/privatecopy.h"
#include "runs/contractionrun.h"

namespace quarvane {

contractionOptions headlessOptions::defaultContraction()
{
    contractionOptions options;
    options.tolerance = PRECISION_WITHOUT_VIEW;
    return options;
}

headlessResult runWithoutView(const std::string& problemPath, const headlessOptions& options)
{
    headlessResult result;
    result.status = HEADLESS_FAILED;
    // The contractor writes and then deletes base + "in", "out", "dag", "cst" and "log3". It
    // runs on a copy in a private folder, never beside the problem, so that files of those names
    // there are left alone.
    const privateProblemCopy copy(problemPath);
    if (!copy.failure.empty()) {
        result.message = copy.failure;
        return result;
    }

    contractor problem(copy.path);
    const long t1 = processClockMilliseconds();
    if (!problem.compileMessage.empty()) {
        result.message = problem.compileMessage;
        return result;
    }
    problem.releaseCompiledDag();
    (void)problem.loadDomains(result.inputs, result.outputs);
    if (options.beforeContraction) {
        std::string refused = options.beforeContraction(problem.inputNames);
        if (!refused.empty()) {
            result.message = std::move(refused);
            return result;
        }
    }
    result.initialInputs = result.inputs;
    // Loading ends with what the schedule builds once per DAG; the clock of --stats then sees
    // the contraction alone.
    problem.prepareContraction(options.contraction.schedule);
    result.contraction = problem.contractToFixpoint(result.inputs, result.outputs, options.contraction);
    result.contractionSeconds = problem.lastContractionSeconds();
    result.dagNodes = problem.engineProblem().nodeCount(options.contraction.schedule);
    const long t2 = processClockMilliseconds();
    result.seconds = elapsedSeconds(t1, t2);
    result.lines.push_back(timeLine(0, result.seconds, options.decimalSeparator));
    for (const std::string& line : resultLines(result.inputs, result.outputs, problem.inputNames, options.english,
                                               options.decimalSeparator))
        result.lines.push_back(line);
    if (noSolution(result.inputs, result.outputs)) result.status = HEADLESS_EMPTY;
    else if (result.contraction.stoppedEarly) result.status = HEADLESS_STOPPED;
    else result.status = HEADLESS_OK;

    const std::string solution = !options.solutionPath.empty() ? options.solutionPath
                                 : problemPath == STDIN_PROBLEM ? std::string()
                                                                : problemBaseName(problemPath) + "sol";
    if (!solution.empty()) {
        // Held back while the new file is made and renamed, so that a signal never leaves it
        // half made beside the user's files.
        const terminatingSignalsHeld held;
        const std::string failure = problem.writeSolutionTo(solution, result.inputs, result.outputs);
        if (failure.empty()) {
            result.solutionPath = solution;
        } else {
            result.message = failure;
            result.status = HEADLESS_FAILED;
        }
    }
    // The contractor ends here: its name lists move over rather than being copied.
    result.inputNames = std::move(problem.inputNames);
    result.outputNames = std::move(problem.outputNames);
    return result;
}

}  // namespace quarvane
