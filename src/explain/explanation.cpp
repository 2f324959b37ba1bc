// The explanation of one problem file, as the command-line runner and the window ask for it.
#include "explain/explanation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "explain/explaintext.h"

namespace quarvane {

namespace {

// A private folder for the intermediate files, removed with them.
struct scratchFolder {
    // Stays empty when no temporary directory is found or the folder cannot be made;
    // explainProblem tests for that, and the destructor then removes nothing.
    std::filesystem::path path;
    scratchFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and after
        // success `pattern` holds the real folder name.
        std::string pattern = (base / "quarvane-explain-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~scratchFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;
};

}  // namespace

// Status keeps its default EXPLAIN_FAILED until the contracted box has been judged, so each return
// before that point reports failure without setting it.
explanation explainProblem(const std::string& problemPath, double precision, explainedRun run,
                           const std::function<bool()>& goOn, std::int64_t maxSweeps) {
    explanation e;
    // Every contraction asks goOn after each pass; once it says stop, so does every later one.
    const auto goingOn = [&](const passReport&) {
        // The stop is latched in `e.stopped`: after the first refusal goOn is not called again,
        // even by the core search that shares this lambda.
        if (!e.stopped && goOn && !goOn()) e.stopped = true;
        return !e.stopped;
    };
    const std::string text = fileText(problemPath);
    scratchFolder scratch;
    if (scratch.path.empty()) {
        e.compileMessage = "Cannot create a private folder for the explanation\n";
        return e;
    }
    // The text goes to a file of our own name, so the contractor's rule for extensions and the
    // user's intermediate files play no part; an unreadable file compiles as an empty text.
    const std::string copy = (scratch.path / "problem.csp").string();
    {
        std::error_code error;
        std::filesystem::copy_file(problemPath, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            e.compileMessage = "Cannot open the problem file " + problemPath + "\n";
            return e;
        }
    }

    // Declared outside the block because the emptiness test below needs it after the first
    // contractor is gone.
    box outputs;
    {
        contractor problem(copy, compileOptions{true, false});
        if (!problem.compileMessage.empty()) {
            e.compileMessage = problem.compileMessage;
            return e;
        }
        (void)problem.loadDomains(e.inputs, outputs);
        e.inputNames = problem.inputNames;
        e.constraints = listConstraints(problem.nodes, problem.nodeLines, text);
        boundRecorder recorder(problem.nodes, problem.constants.size(), e.constraints, e.inputs.size());
        contractionWorkspace workspace(problem.engineProblem());
        contractionOptions options;
        options.tolerance = precision;
        options.recorder = &recorder;
        options.observer = goingOn;
        options.maxPasses = maxSweeps;
        // The views contract as the run without view does and number the same passes from 1.
        if (run == explainedRun::withView) recorder.restart(1);
        (void)workspace.contract(e.inputs, outputs, options);
        e.causes = recorder.causes();
    }
    // A stop here leaves status at EXPLAIN_FAILED with no message, while one during the core
    // search leaves EXPLAINED_EMPTY, so a caller has to look at `stopped` as well as status.
    if (e.stopped) return e;
    if (!boxesEmpty(e.inputs, outputs)) {
        e.status = EXPLAINED_BOX;
        return e;
    }
    e.status = EXPLAINED_EMPTY;
    e.causes.clear();
    // Aliases hide the constraints that define auxiliary variables; as outputs they get roots.
    contractor problem(copy, compileOptions{true, true});
    // The box is already known to be empty, so the status stands; `core.found` stays false and
    // coreLines then gives nothing.
    if (!problem.compileMessage.empty()) return e;
    // The domains are loaded afresh because `e.inputs` was already narrowed by the first
    // contraction, and the subsets must start from the declared ones.
    box inputs;
    box declared;
    (void)problem.loadDomains(inputs, declared);
    // Replaces the first list: the node numbers and owners must belong to this DAG, and the
    // members of the core index these entries.
    e.constraints = listConstraints(problem.nodes, problem.nodeLines, text);
    subsetTester tester(problem.nodes, problem.constants, e.constraints, inputs, declared, precision, goingOn);
    e.core = infeasibleCore(tester, static_cast<int>(e.constraints.entries.size()));
    return e;
}

std::vector<std::string> boundLines(const explanation& e, int k, bool english) {
    // With three causes, k = 3 reads causes[2], while k = 0 or 4 gives an empty vector.
    if (k < 1 || static_cast<std::size_t>(k) > e.causes.size()) return {};
    const componentCauses& c = e.causes[static_cast<std::size_t>(k - 1)];
    return {boundText(true, c.lower, e.constraints, english), boundText(false, c.upper, e.constraints, english)};
}

std::vector<std::string> coreLines(const explanation& e, bool english, const std::vector<int>& rowOfLine) {
    if (!e.core.found || e.core.constraints.empty()) return {};
    coreNumbers numbers;
    bool everyRow = !rowOfLine.empty();
    for (const int member : e.core.constraints) {
        const int line = e.constraints.entries[static_cast<std::size_t>(member)].line;
        numbers.lines.push_back(line);
        const int row = line >= 1 && static_cast<std::size_t>(line) <= rowOfLine.size()
                            ? rowOfLine[static_cast<std::size_t>(line - 1)] : 0;
        if (row < 1) everyRow = false;
        numbers.rows.push_back(row);
    }
    // Rows are named for all members or for none, so one member without a row drops them all.
    if (!everyRow) numbers.rows.clear();
    std::vector<std::string> lines{coreText(numbers, english)};
    for (const int member : e.core.constraints)
        lines.push_back(coreMemberText(e.constraints.entries[static_cast<std::size_t>(member)], english));
    return lines;
}

std::vector<std::string> withExplanation(const std::vector<std::string>& runLines, const explanation& e,
                                         bool english) {
    if (runLines.empty()) return runLines;
    std::vector<std::string> lines{runLines.front()};
    if (e.status == EXPLAINED_BOX && runLines.size() == e.causes.size() + 1) {
        for (std::size_t k = 1; k < runLines.size(); ++k) {
            lines.push_back(runLines[k]);
            for (std::string& line : boundLines(e, static_cast<int>(k), english)) lines.push_back(std::move(line));
        }
        return lines;
    }
    // Two lines are the time line and the empty box line; without a core nothing is appended and
    // the result equals the input.
    if (e.status == EXPLAINED_EMPTY && runLines.size() == 2) {
        lines.push_back(runLines[1]);
        for (std::string& line : coreLines(e, english)) lines.push_back(std::move(line));
        return lines;
    }
    return runLines;
}

}  // namespace quarvane
