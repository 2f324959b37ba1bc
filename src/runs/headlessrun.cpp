// The headless run: a private copy of the problem, compilation, the fixpoint, the solution file.
#include "runs/headlessrun.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "compile/contractor.h"
#include "runs/contractionrun.h"

namespace {

std::vector<std::string> namesOf(const contractor& problem)
{
    return std::vector<std::string>(problem.inputNames.begin(), problem.inputNames.end());
}

// A private folder for the intermediate files of one headless run, removed with its contents.
struct scratchFolder {
    std::filesystem::path path;
    scratchFolder()
    {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (base / "quarvane-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~scratchFolder()
    {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;
};

bool readable(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
    std::ifstream probe(path, std::ios::binary);
    return probe.good();
}

// baseName + "sol" of a problem path, by the contractor's rule for extensions.
std::string solutionPathOf(const std::string& problemPath)
{
    const std::size_t n = problemPath.size();
    if (n >= 4 && problemPath[n - 4] == '.' && problemPath[n - 3] == 'c'
        && (problemPath[n - 2] == 't' || problemPath[n - 2] == 's')
        && (problemPath[n - 1] == 'r' || problemPath[n - 1] == 'p'))
        return problemPath.substr(0, n - 3) + "sol";
    return problemPath + "sol";
}

}  // namespace

headlessResult runWithoutView(const std::string& problemPath, double precision, bool english, char decimalSeparator)
{
    headlessResult result;
    // The contractor writes and then deletes base + "in", "out", "dag", "cst" and "log3". Run on
    // a copy in a private folder, so that files of those names beside the user's problem are
    // left alone; only the solution file comes back beside it.
    scratchFolder scratch;
    const std::filesystem::path original(problemPath);
    std::string compiledPath = problemPath;
    if (!scratch.path.empty() && readable(problemPath) && original.has_filename()) {
        const std::filesystem::path copy = scratch.path / original.filename();
        std::error_code error;
        if (std::filesystem::copy_file(original, copy, error)) compiledPath = copy.string();
    }

    contractor problem(compiledPath);
    const long t1 = processClockMilliseconds();
    if (!problem.compileMessage.empty()) {
        result.status = 2;
        result.compileMessage = problem.compileMessage;
        return result;
    }
    box inputs;
    box outputs;
    (void)problem.loadDomains(inputs, outputs);
    problem.contractToFixpoint(inputs, outputs, precision);
    const long t2 = processClockMilliseconds();
    result.lines.push_back(timeLine(0, elapsedSeconds(t1, t2), decimalSeparator));
    const std::string failure = problem.writeSolution(inputs, outputs);
    if (!failure.empty()) {
        result.status = 2;
        result.compileMessage = failure;
        return result;
    }
    if (compiledPath != problemPath) {
        std::error_code error;
        std::filesystem::copy_file(solutionPathOf(compiledPath), solutionPathOf(problemPath),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    for (const std::string& line : resultLines(inputs, outputs, namesOf(problem), english, decimalSeparator))
        result.lines.push_back(line);
    result.status = noSolution(inputs, outputs) ? 1 : 0;
    return result;
}
