// The JSON report of a headless run, its statistics line and the runner's messages.
#include "cli/clireport.h"

#include <charconv>
#include <cstdio>

#include "compile/privatecopy.h"
#include "search/pavingoutput.h"

using namespace quarvane;

namespace {

// Formats a finished headless run as text: jsonReport gives one JSON object and statsLine one line
// of key=value pairs, both ending in a line end and returned to the caller, not printed. They
// share scheduleName, so a schedule is spelled alike in both.
std::string jsonBox(const box& b, const std::vector<std::string>& names)
{
    std::string text = "{";
    for (int k = 1; k <= b.size(); ++k) {
        const std::size_t entry = static_cast<std::size_t>(k);
        if (k > 1) text += ", ";
        // Names are looked up with the box's own index, which starts at 1, so names[0] is never
        // read. A variable without a name gets an empty key.
        text += jsonString(entry < names.size() ? names[entry] : std::string()) + ": ";
        text += jsonInterval(b.item(k));
    }
    return text + "}";
}

}  // namespace

std::string statusName(int status)
{
    switch (status) {
    case HEADLESS_OK: return "ok";
    case HEADLESS_EMPTY: return "empty";
    case HEADLESS_STOPPED: return "stopped";
    // Any status other than the three above is reported as an error.
    default: return "error";
    }
}

std::string jsonReport(const headlessResult& result, scheduleKind schedule, const std::string& message)
{
    char seconds[32];
    // to_chars adds no terminating zero, so the text is later taken from the range up to end.
    const auto end = std::to_chars(seconds, seconds + sizeof seconds, result.seconds).ptr;
    std::string text = "{\"status\": " + jsonString(statusName(result.status));
    text += ", \"inputs\": " + jsonBox(result.inputs, result.inputNames);
    text += ", \"outputs\": " + jsonBox(result.outputs, result.outputNames);
    text += ", \"schedule\": " + jsonString(scheduleName(schedule));
    text += ", \"passes\": " + std::to_string(result.contraction.passes);
    text += ", \"time_s\": " + std::string(seconds, end);
    // A message is one or more lines; the line end after the last is not part of it.
    std::string said = message;
    while (!said.empty() && said.back() == '\n') said.pop_back();
    // The key is left out when nothing but line ends was given.
    if (!said.empty()) text += ", \"message\": " + jsonString(said);
    return text + "}\n";
}

std::string statsLine(const headlessResult& result, scheduleKind schedule)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.contractionSeconds);
    const bool sweep = schedule == scheduleKind::sweep;
    return "stats: schedule=" + std::string(scheduleName(schedule)) + " nodes=" + std::to_string(result.dagNodes)
           + (sweep ? " sweeps=" + std::to_string(result.contraction.passes)
                    : " revisions=" + std::to_string(result.contraction.revisions))
           + " time_s=" + seconds + "\n";
}

std::string usageErrorText(const std::string& what)
{
    return "quarvane-cli: " + what + "\nTry 'quarvane-cli --help' for more information.\n";
}

std::string failureText(const std::string& problem, const std::string& message)
{
    if (message.empty()) return "";
    std::string text = message;
    if (text.back() != '\n') text += '\n';
    // The private copy's texts begin so (privatecopy.cpp); the front end's never do: its own
    // messages begin with "line : ", "Warning", "Cannot open", and a domain file it cannot write
    // gives "cannot write".
    for (const char* copyFailure : {"cannot read ", "cannot copy ", "cannot make "})
        if (text.rfind(copyFailure, 0) == 0) return text;
    const std::string named = problem == STDIN_PROBLEM ? std::string("the problem from the standard input")
                                                       : "the problem file " + problem;
    return "cannot compile " + named + ":\n" + text;
}
