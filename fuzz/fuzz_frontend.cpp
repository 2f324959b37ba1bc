// libFuzzer target: arbitrary bytes as a problem file, as a domain line and as a problem text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/Flexbisontotree.h"
#include "frontend/expand.h"
#include "frontend/flex_bison.h"

using namespace quarvane;

namespace {

// Aborts (a finding) when a parse leaves tables that break what later stages rely on.
void checkTables(int result) {
    const Flex_Bison& fe = frontEnd;
    if (result < 0 || result > 2) std::abort();
    if ((result != 0) != fe.errorFlag) std::abort();
    if (fe.errorFlag && fe.errorText.empty()) std::abort();
    const int nodes = static_cast<int>(fe.trees.size());
    const int variables = static_cast<int>(fe.variables.size());
    for (int i = 0; i < nodes; ++i) {
        const NodeTree& n = fe.trees[i];
        if (n.LeftSon >= i || n.RightSon >= i || n.LeftSon < -1 || n.RightSon < -1) std::abort();
        if (n.Father != -1 && (n.Father <= i || n.Father >= nodes)) std::abort();
        if (n.Code == 'V' && (n.Mark < 0 || n.Mark >= variables)) std::abort();
        if (n.Code == 'N' && (n.Mark < 0 || n.Mark >= static_cast<int>(fe.literals.size())))
            std::abort();
    }
    for (int p = 0; p < variables; ++p) {
        const Variable& v = fe.variables[p];
        if (fe.identifiers.lookup(v.NameVar) != p) std::abort();
        if (v.Interval.empty || !(v.Interval.lo <= v.Interval.hi)) std::abort();
        for (const int node : v.Occurrences)
            if (node < 0 || node >= nodes || fe.trees[node].Code != 'V' || fe.trees[node].Mark != p)
                std::abort();
    }
    for (const double literal : fe.literals)
        if (!std::isfinite(literal) || literal < 0.0) std::abort();   // numbers carry no sign
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The echo of unknown characters and the error lines still run, into nowhere.
    setDiagnosticsStream(std::fopen("/dev/null", "w"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // A whole problem file, NUL bytes included, read through the file buffer.
    if (std::FILE* file = std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
        frontEnd.reset();
        restartScanner(file);
        checkTables(parse());
        scanString("");                    // leave the file before it is closed
        std::fclose(file);
    }

    // One declaration line of a domain file (the text up to its first NUL).
    frontEnd.reset();
    frontEnd.sectionKind = SECTION_DOMAIN_LINE;
    scanString(bytes.c_str());
    checkTables(parse());

    // The same text as a problem from memory, after clearTables only: counters, lists and
    // the last domain carry over from the line before, as between two real parses.
    frontEnd.clearTables();
    frontEnd.errorFlag = false;
    frontEnd.errorText.clear();
    frontEnd.lineCount = 0;
    scanString(bytes.c_str());
    checkTables(parse());

    // Constants, vectors and loops: the expansion, with a limit small enough for a fuzzer,
    // parsed as the compiler parses it; every line it writes names a line of the input.
    const expansion expanded = expandProblem(bytes, 10000);
    if (expanded.changed && expanded.errors.empty()) {
        if (expanded.sourceLines.size() < static_cast<std::size_t>(std::count(expanded.text.begin(), expanded.text.end(), '\n')))
            std::abort();
        frontEnd.reset();
        frontEnd.sourceLines = expanded.sourceLines;
        scanString(expanded.text.c_str());
        checkTables(parse());
    }

    frontEnd.reset();
    return 0;
}
