// quarvane-cli: contracts one problem file without a window and prints the memo's lines.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cliargs.h"
#include "cli/clireport.h"
#include "cli/explainreport.h"
#include "cli/pave.h"
#include "cli/progressline.h"
#include "frontend/Flexbisontotree.h"
#include "search/mpipaving.h"
#include "quarvane_version.h"
#include "compile/privatecopy.h"
#include "runs/headlessrun.h"

using namespace quarvane;

namespace {

using clock_type = std::chrono::steady_clock;

// How long a run goes before a terminal is shown its pass count, and how often it is updated.
constexpr std::chrono::milliseconds PROGRESS_AFTER{1000};
// With passes ending at 1000, 1050 and 1100 ms, the line is written at 1000 and 1100.
constexpr std::chrono::milliseconds PROGRESS_EVERY{100};

int usageError(const std::string& what)
{
    std::fputs(usageErrorText(what).c_str(), stderr);
    return HEADLESS_FAILED;
}

void printMessage(const std::string& message)
{
    // Adds the line end only when the message lacks one, so both kinds end in exactly one.
    std::fputs(message.c_str(), stderr);
    if (!message.empty() && message.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    const clock_type::time_point start = clock_type::now();
    const cliParse parse = parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parse.error.empty()) return usageError(parse.error);
    const cliOptions& cli = parse.options;
    if (cli.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (cli.version) {
        std::printf("quarvane-cli %s\n", QUARVANE_VERSION);
        return 0;
    }

    // Only a paving runs across processes, and only in a build with MPI.
    if (launchedProcesses() > 1) {
#ifdef QUARVANE_WITH_MPI
        if (!cli.pave.pave) return usageError("only --pave runs across several processes (mpirun -np K)");
#else
        std::fputs("quarvane-cli: started by mpirun as one of several processes, but this build has no MPI;"
                   " rebuild with libopenmpi-dev installed, or run it without mpirun\n", stderr);
        return HEADLESS_FAILED;
#endif
    }
    // A run ended by a signal takes its private folder with it.
    removePrivateFolderOnSignals();
    if (cli.explain) {
        const std::string refused = explainRefusal(cli);
        if (!refused.empty()) return usageError(refused);
    }
    if (cli.pave.pave && cli.problem == STDIN_PROBLEM)
        return usageError("--pave reads a problem file, not the standard input");
    // Nothing is written over the problem or over another output of the run.
    const std::string conflict = outputConflict(cli);
    if (!conflict.empty()) return usageError(conflict);
    for (const std::string& line : ignoredOptions(cli)) std::fprintf(stderr, "quarvane-cli: %s\n", line.c_str());
    // Standard output holds only results; the front end's echoes and errors go to stderr.
    setDiagnosticsStream(stderr);
    if (cli.pave.pave) return runPave(cli);

    headlessOptions options;
    options.contraction = cli.contraction;
    options.english = cli.english;
    options.solutionPath = cli.output;
    // Pictures with axes the problem does not have are refused before the contraction.
    bool axesRefused = false;
    if (cli.pictures.wanted()) {
        options.beforeContraction = [&](const std::vector<std::string>& inputNames) {
            std::string refused = axesRefusal(cli.pictures, inputNames, cli.problem);
            axesRefused = !refused.empty();
            return refused;
        };
    }
    progressLine progress(start, PROGRESS_AFTER, PROGRESS_EVERY);
    bool timedOut = false;
    const bool timed = cli.timeoutSeconds > 0;
    const auto deadline = start + std::chrono::duration_cast<clock_type::duration>(
                                      std::chrono::duration<double>(timed ? cli.timeoutSeconds : 0.0));
    options.contraction.observer = [&](const passReport& report) {
        const clock_type::time_point now = clock_type::now();
        if (progress.due(now)) progress.show("pass " + std::to_string(report.pass), now);
        if (timed && now >= deadline) timedOut = true;
        return !timedOut;
    };

    headlessResult result = runWithoutView(cli.problem, options);
    progress.clear();
    if (axesRefused) return usageError(result.message);
    // Nothing ran: the problem could not be read or did not compile.
    const bool notRun = result.status == HEADLESS_FAILED && result.lines.empty();
    const std::string failure = notRun ? failureText(cli.problem, result.message) : result.message;

    std::string stopMessage;
    if (result.status == HEADLESS_STOPPED) {
        const std::string passes = std::to_string(result.contraction.passes);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", cli.timeoutSeconds);
        const std::string limit = timedOut ? "--timeout " + std::string(seconds)
                                           : "--max-passes " + std::to_string(cli.contraction.maxPasses);
        stopMessage = "stopped by " + limit + " after " + passes + (passes == "1" ? " pass" : " passes")
                      + ", short of the fixed point: the box reached still holds every solution";
    }

    if (cli.format == outputFormat::json) {
        const std::string& message = result.status == HEADLESS_STOPPED ? stopMessage : result.message;
        std::fputs(jsonReport(result, cli.contraction.schedule, message).c_str(), stdout);
    } else {
        // The explanation keeps to the run's deadline: it reaches its contractions too, and a
        // stopped explanation leaves the run's lines alone (status 3).
        bool explanationStopped = false;
        const std::vector<std::string> lines =
            cli.explain ? explainedLines(cli, result, [&] { return !(timed && clock_type::now() >= deadline); },
                                         explanationStopped)
                        : result.lines;
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        if (explanationStopped) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", cli.timeoutSeconds);
            stopMessage = "stopped by --timeout " + std::string(seconds) + " before the explanation was complete";
            result.status = HEADLESS_STOPPED;
        }
    }
    std::fflush(stdout);
    if (cli.pictures.wanted() && result.status != HEADLESS_FAILED) {
        std::string error;
        if (!exportResult(result, cli.pictures, error)) {
            std::fprintf(stderr, "quarvane-cli: %s\n", error.c_str());
            if (!failure.empty()) printMessage(failure);
            return HEADLESS_FAILED;
        }
    }
    if (cli.stats && result.status != HEADLESS_FAILED) std::fputs(statsLine(result, cli.contraction.schedule).c_str(), stderr);
    if (!failure.empty()) printMessage(failure);
    if (!stopMessage.empty()) std::fprintf(stderr, "quarvane-cli: %s\n", stopMessage.c_str());
    return result.status;
}
