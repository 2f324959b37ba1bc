// What quarvane-cli prints of a headless run: the memo's lines, or one JSON object.
#pragma once

#include <string>

#include "engine/schedule.h"
#include "runs/headlessrun.h"

// "ok", "empty", "error" or "stopped" for a headlessStatus.
[[nodiscard]] std::string statusName(int status);

// "sweep" or "worklist".
[[nodiscard]] std::string scheduleName(quarvane::scheduleKind schedule);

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
