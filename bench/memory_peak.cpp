// Peak memory of one run on a scalable problem, stage by stage:
//   quarvane-memory KIND N [--stages]
// Writes the problem into a private folder and runs it as the command-line runner does (compile,
// domains, fixpoint, solution file), printing after each step the peak resident set size so far
// and its ratio to the problem file. With --stages the compile stages are run one by one instead
// (problem text to tables and domain files, tree-to-DAG, DAG load and literal file), which shows
// the front end's share. Peak sizes only grow, so each line's increase is its step's own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "compile/Treetodag1.h"
#include "compile/compiledriver.h"
#include "compile/contractor.h"
#include "compile/dagfile.h"
#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "problems.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

// The highest resident set size of this process so far, in bytes (Linux counts kilobytes).
double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

struct report {
    double fileBytes = 1;
    void line(const char* step) const {
        const double peak = peakResidentBytes();
        std::printf("%-26s peak RSS %9.1f MB  %6.1f x the file\n", step, peak / 1e6, peak / fileBytes);
        std::fflush(stdout);
    }
};

// A private folder for the problem and its intermediate files, removed with its contents.
struct scratchFolder {
    fs::path path;
    scratchFolder() {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "quarvane-memory-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~scratchFolder() {
        std::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;
};

int runStages(const std::string& base, const report& r) {
    std::string message = compileProblem(base).failure;
    if (!message.empty()) {
        std::fprintf(stderr, "%s", message.c_str());
        return 2;
    }
    r.line("problem text to tables");
    if (buildDag(base, message)) {
        std::fprintf(stderr, "%s", message.c_str());
        return 2;
    }
    r.line("tree-to-DAG");
    dag nodes;
    (void)loadDag(nodes, base + "dag");
    r.line("DAG loaded");
    box constants;
    (void)readConstants(base + "cst", constants);
    r.line("literals read back");
    frontEnd.clearTables();
    for (const char* extension : {"in", "out", "dag", "cst"}) fs::remove(base + extension);
    return 0;
}

int runAll(const std::string& problemPath, const report& r) {
    contractor problem(problemPath);
    if (!problem.compileMessage.empty()) {
        std::fprintf(stderr, "%s", problem.compileMessage.c_str());
        return 2;
    }
    // The DAG and literals live on in the engine's form only, as in the command-line runner.
    problem.releaseCompiledDag();
    r.line("compiled");
    box inputs;
    box outputs;
    (void)problem.loadDomains(inputs, outputs);
    r.line("domains read back");
    problem.contractToFixpoint(inputs, outputs, 1e-4);
    r.line("contracted");
    if (const std::string failure = problem.writeSolution(inputs, outputs); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 2;
    }
    r.line("solution written");
    std::printf("input box %s\n", inputs.isEmpty() ? "empty" : "not empty");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    problemKind kind{};
    char* end = nullptr;
    const long n = argc >= 3 ? std::strtol(argv[2], &end, 10) : 0;
    const bool stages = argc == 4 && std::strcmp(argv[3], "--stages") == 0;
    if ((argc != 3 && !stages) || !parseProblemName(argv[1], kind) || *end != '\0' || n < 1 ||
        n > 100000000) {
        std::fprintf(stderr,
                     "usage: quarvane-memory banded|tridiagonal|trigonometric|short N [--stages]\n");
        return 2;
    }
    setDiagnosticsStream(nullptr);
    scratchFolder scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    const std::string problemPath = (scratch.path / "problem.csp").string();
    // The problem text is built in a child process, so that its memory does not count here.
    const pid_t child = fork();
    if (child == 0) _exit(writeProblem(problemPath, kind, static_cast<int>(n)) ? 0 : 1);
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cannot write %s\n", problemPath.c_str());
        return 2;
    }
    report r;
    std::error_code error;
    r.fileBytes = static_cast<double>(fs::file_size(problemPath, error));
    std::printf("%s %ld: problem file %.1f MB\n", problemName(kind), n, r.fileBytes / 1e6);
    r.line("problem written");
    const std::string base = problemBaseName(problemPath);
    return stages ? runStages(base, r) : runAll(problemPath, r);
}
