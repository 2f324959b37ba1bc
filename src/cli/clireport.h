// What quarvane-cli prints of a headless run (the memo's lines, or one JSON object) and its
// messages on standard error.
#pragma once

#include <string>

#include "engine/schedule.h"
#include "engine/strategies.h"
#include "runs/headlessrun.h"

// "ok", "empty", "error" or "stopped" for a headlessStatus.
[[nodiscard]] std::string statusName(int status);

// One JSON object on one line, with its newline: "status", "inputs" and "outputs" (name to
// [lo, hi]; infinite bounds as "-oo" and "+oo", an empty component as null), "schedule",
// "passes", "time_s", and "message" when the run failed or stopped (`message` then says why;
// its final line end is left out).
[[nodiscard]] std::string jsonReport(const quarvane::headlessResult& result, quarvane::scheduleKind schedule,
                                     const std::string& message);

// The --stats line, with its newline: "stats: schedule=S nodes=N sweeps=P time_s=T" for the
// sweep schedule, "revisions=R" in place of the sweeps for the worklist; N counts the nodes of
// the DAG the schedule ran on, T is the contraction's time on a steady clock, in seconds with
// six decimals.
[[nodiscard]] std::string statsLine(const quarvane::headlessResult& result, quarvane::scheduleKind schedule);

// A usage error on standard error, two lines: "quarvane-cli: " + what, then the hint to --help.
[[nodiscard]] std::string usageErrorText(const std::string& what);

// The message of a run that failed before it contracted or paved, for standard error, ending
// with a line break. The compile message (the front end's, as the window shows it) follows a
// line that names the problem: "cannot compile the problem file p.csp:" ("... from the standard
// input:" for "-"). The private copy's failures ("cannot read the problem file p.csp: ...",
// "cannot copy the problem ...", "cannot make a private folder ...") say what failed already
// and are given as they are.
[[nodiscard]] std::string failureText(const std::string& problem, const std::string& message);
