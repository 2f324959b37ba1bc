// The contractor: compiling a problem file, contracting boxes over its DAG, the solution file.
#include "compile/contractor.h"

#include <cmath>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "compile/Treetodag1.h"
#include "compile/compiledriver.h"
#include "compile/filewrite.h"
#include "frontend/flex_bison.h"

namespace quarvane {

namespace {

// Compiles a problem through intermediate files that share one base name, loads the resulting DAG
// and literals, and narrows boxes with the engine problem built from them. The constructor runs
// the whole chain and turns any failure into a message and an empty DAG. Contraction then goes
// through the workspace and not through the loaded nodes, which is why those can be released
// early. Domains must be loaded while the object lives, since its destructor deletes their files,
// and before a solution is written, since they supply its names. One piecewise generator makes the
// solution text for both file and string.
bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The solution file's text in pieces of a few kilobytes, each handed to `piece` as it is made.
template <typename Piece>
void solutionPieces(const box& inputs, const box& outputs, const std::vector<std::string>& inputNames,
                    const std::vector<std::string>& outputNames, Piece&& piece) {
    std::ostringstream out;
    // The file's numbers use a decimal point whatever the program's locale.
    out.imbue(std::locale::classic());
    const auto handOver = [&] {
        // The view points into a temporary string that dies with this statement, so `piece` must
        // write or copy the text before it returns.
        piece(std::string_view(out.str()));
        out.str(std::string());
    };
    const auto components = [&](const box& b, const std::vector<std::string>& names) {
        for (int k = 1; k <= b.size(); ++k) {
            // A name list shorter than its box (loadDomains not called) leaves the name blank.
            if (static_cast<std::size_t>(k) < names.size()) out << names[static_cast<std::size_t>(k)];
            out << " in " << b.item(k) << "\n";
            // With 1200 components, pieces leave after 512 and 1024; the last 176 lines stay in
            // the stream and go out with whatever follows them.
            if (k % 512 == 0) handOver();
        }
    };
    out << "-----------Solutions----------\n";
    out << "Input Variables\n";
    components(inputs, inputNames);
    out << "Output Variables\n";
    components(outputs, outputNames);
    handOver();
}

}  // namespace

std::string problemBaseName(const std::string& path) {
    // ".csp" and ".ctr" (and the mixtures ".cst", ".csr"...) are cut to the dot.
    const std::size_t n = path.size();
    // "eq.csp" has n = 6 and its dot at index 2, so "eq." is kept and "dag" makes "eq.dag";
    // "eq.txt" is kept whole. Testing n >= 4 first keeps the unsigned n - 4 from wrapping.
    const bool problemExtension = n >= 4 && path[n - 4] == '.' && path[n - 3] == 'c' &&
                                  (path[n - 2] == 't' || path[n - 2] == 's') &&
                                  (path[n - 1] == 'r' || path[n - 1] == 'p');
    return problemExtension ? path.substr(0, n - 3) : path;
}

namespace {

// The literals as outward-rounded contractions hold them: each the narrowest interval of doubles
// around the decimal number written (the point itself when that number is a double), from the
// front end's record of where each number lies from its double.
std::vector<interval> literalEnclosures(const box& constants) {
    std::vector<interval> enclosures(constants.items);
    if (frontEnd.literalSides.size() != enclosures.size()) return {};
    for (std::size_t k = 0; k < enclosures.size(); ++k) {
        interval& c = enclosures[k];
        const int side = frontEnd.literalSides[k];
        if (c.empty || side == 0) continue;
        if (side < 0) c.lo = std::nextafter(c.lo, -INTERVAL_INF);
        else c.hi = std::nextafter(c.hi, INTERVAL_INF);
    }
    return enclosures;
}

}  // namespace

contractor::contractor(const std::string& path, const compileOptions& options)
    : baseName(problemBaseName(path)) {

    compileOutcome compiled = compileProblem(baseName);
    std::string message = std::move(compiled.failure);
    lists = std::move(compiled.options);
    if (message.empty() && options.auxiliariesAsOutputs) message = declareAuxiliariesAsOutputs(baseName);
    if (message.empty()) {
        // The tree-to-DAG stage still reports as the front end does: true on failure.
        std::string dagMessage;
        if (buildDag(baseName, dagMessage, options.recordConstraintLines ? &nodeLines : nullptr))
            message = dagMessage.empty() ? std::string("the problem could not be converted\n") : dagMessage;
    }
    if (message.empty()) {
        const std::string dagPath = baseName + "dag";
        const std::string loadMessage = loadDag(nodes, dagPath);
        message = readConstants(baseName + "cst", constants);
        // The DAG file is our own, but a lost file or a line the engine cannot address would
        // otherwise pass for a problem without constraints, or read outside the boxes.
        literals = literalEnclosures(constants);
        problem = contractionProblem(nodes, constants, literals);
        if (!loadMessage.empty() || !fileExists(dagPath) || !problem.usable()) {
            message += loadMessage;
            message += "Internal error: the compiled problem " + dagPath + " cannot be used\n";
            nodes.clear();
            constants = box();
            problem = contractionProblem();
        }
    }
    if (nodes.empty()) nodeLines.clear();
    compileMessage = message;
}

contractor::~contractor() {
    frontEnd.clearTables();
    for (const char* extension : {"in", "out", "dag", "cst", "log1", "log2", "log3"}) {
        const std::string path = baseName + extension;
        std::error_code error;
        // The error_code overloads keep a filesystem failure from throwing out of the destructor.
        if (std::filesystem::exists(path, error)) std::filesystem::remove(path, error);
    }
}

void contractor::releaseCompiledDag() {
    // Swapping with an empty temporary gives the storage away to be freed at once; clear() could
    // keep the capacity.
    dag().swap(nodes);
    constants = box();
    std::vector<int>().swap(nodeLines);
}

std::string contractor::loadDomains(box& inputs, box& outputs) {
    // The front end's message accumulates: the second file's failure includes the first's.
    const std::string first = readDomainFile(baseName + "in", inputs, inputNames);
    const std::string second = readDomainFile(baseName + "out", outputs, outputNames);
    return second.empty() ? first : second;
}

// Opens no log, leaves contractionSeconds unchanged and drops the engine's result.
void contractor::contractOnce(box& inputs, box& outputs) {
    contractionOptions once;
    once.firstPass = false;
    once.maxPasses = 1;
    (void)workspace.contract(inputs, outputs, once);
}

std::int64_t contractor::contractToFixpoint(box& inputs, box& outputs, double tolerance,
                                            std::int64_t maxSweeps) {
    contractionOptions options;
    options.tolerance = tolerance;
    options.maxPasses = maxSweeps;
    return contractToFixpoint(inputs, outputs, options).passes;
}

contractionResult contractor::contractToFixpoint(box& inputs, box& outputs,
                                                 const contractionOptions& options) {
    logStream.open(baseName + "log3", std::ios::out | std::ios::trunc);
    const auto start = std::chrono::steady_clock::now();
    const contractionResult result = workspace.contract(inputs, outputs, options);
    contractionSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Closing lets the next run open the same stream again; open() fails on one that is still
    // open.
    logStream.close();
    return result;
}

std::string contractor::writeSolution(const box& inputs, const box& outputs) const {
    return writeSolutionTo(baseName + "sol", inputs, outputs);
}

std::string contractor::writeSolutionTo(const std::string& path, const box& inputs, const box& outputs) const {
    fileReplacement file(path);
    solutionPieces(inputs, outputs, inputNames, outputNames, [&](std::string_view text) { file.write(text); });
    return file.commit();
}

std::string contractor::solutionText(const box& inputs, const box& outputs) const {
    std::string text;
    solutionPieces(inputs, outputs, inputNames, outputNames, [&](std::string_view piece) { text.append(piece); });
    return text;
}

// Entry 0 is skipped as a placeholder. The loop does not stop at a match, so the last of duplicate
// names wins, and equal names set both slots. Note that secondIndex comes before firstIndex, the
// reverse of the names.
void contractor::findAxisIndices(const std::string& first, const std::string& second,
                                 int& secondIndex, int& firstIndex) const {
    for (std::size_t k = 1; k < inputNames.size(); ++k) {
        if (inputNames[k] == first) firstIndex = static_cast<int>(k);
        if (inputNames[k] == second) secondIndex = static_cast<int>(k);
    }
}

}  // namespace quarvane
