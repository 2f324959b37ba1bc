// quarvane-cli --explain: the run's lines with the explanation of its result put in.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cli/cliargs.h"
#include "runs/headlessrun.h"

// Why --explain cannot go with the other options chosen ("" when it can): it reads the problem
// file a second time, so not the standard input, prints text lines only, and explains the steps
// of the sweep schedule.
[[nodiscard]] std::string explainRefusal(const cliOptions& cli);

// The lines of a run, each variable's line followed by the causes of its two bounds, or the
// empty box line followed by a core. A run that failed or stopped early keeps its lines, and so
// does an explanation that `goOn` stopped (asked after every pass; `stopped` then says so).
[[nodiscard]] std::vector<std::string> explainedLines(const cliOptions& cli, const quarvane::headlessResult& result,
                                                    const std::function<bool()>& goOn, bool& stopped);
