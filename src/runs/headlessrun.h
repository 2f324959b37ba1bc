// The run without view that the command-line runner makes of any problem file.
#pragma once

#include <string>
#include <vector>

// A run without view on any problem file, as the command-line runner does it: the solution
// file is written beside the problem, the intermediate files go in a private folder.
struct headlessResult {
    int status = 2;                       // 0 a non-empty box, 1 the empty box, 2 compile failure
    std::string compileMessage;           // set when status is 2
    std::vector<std::string> lines;       // time line, then the result lines
};
[[nodiscard]] headlessResult runWithoutView(const std::string& problemPath, double precision, bool english,
                                            char decimalSeparator);
