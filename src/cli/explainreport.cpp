// The explanation lines of quarvane-cli.
#include "cli/explainreport.h"

#include "engine/strategies.h"
#include "explain/explanation.h"

using namespace quarvane;

// Decides whether an explanation can go with the options chosen, and puts one into the lines of a
// finished run. The refusal text is the first conflict found, so one call names one conflict.
// explainedLines does not repeat these checks, so a caller has to ask for the refusal first.
std::string explainRefusal(const cliOptions& cli)
{
    if (cli.pave.pave) return "--explain explains a contraction, not a paving";
    if (cli.problem == STDIN_PROBLEM) return "--explain reads a problem file, not the standard input";
    if (cli.format != outputFormat::text) return "--explain prints text lines, not JSON";
    // The causes are those of the sweep schedule's steps; another schedule reaches its box by
    // other steps.
    if (cli.contraction.schedule != scheduleKind::sweep)
        return std::string("--explain follows the sweep schedule, not --schedule ") + scheduleName(cli.contraction.schedule);
    return "";
}

std::vector<std::string> explainedLines(const cliOptions& cli, const headlessResult& result,
                                        const std::function<bool()>& goOn, bool& stopped)
{
    stopped = false;
    if (result.status != HEADLESS_OK && result.status != HEADLESS_EMPTY) return result.lines;
    // Only the path and the tolerance are handed on, not the schedule.
    const explanation e = explainProblem(cli.problem, cli.contraction.tolerance, explainedRun::withoutView, goOn);
    stopped = e.stopped;
    if (e.stopped) return result.lines;
    return withExplanation(result.lines, e, cli.english);
}
