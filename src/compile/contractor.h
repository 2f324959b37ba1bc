// A compiled problem and the operations of one run: domains, contraction, solution file.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "compile/dagfile.h"
#include "compile/problemoptions.h"
#include "engine/schedule.h"
#include "interval/box.h"

namespace quarvane {

// What a compilation keeps besides the DAG, for explaining a contraction. Both off by default.
struct compileOptions {
    // Fills contractor::nodeLines.
    bool recordConstraintLines = false;
    // Auxiliary variables become output variables of domain [-oo, +oo], so that every converted
    // constraint has a root of its own in the DAG (see declareAuxiliariesAsOutputs).
    bool auxiliariesAsOutputs = false;
};

// The base name of a problem path, to which every file of its run adds an extension: the path
// without its extension when it ends in ".c" + "t"/"s" + "r"/"p" (".csp", ".ctr", ...; case
// matters; the dot is kept), otherwise the whole path.
[[nodiscard]] std::string problemBaseName(const std::string& path);

// Built from the path of a problem file: the constructor compiles it (problem text -> domain
// and literal files -> DAG file -> `nodes` and `constants`); the destructor empties the front
// end and deletes the intermediate files. The input and output boxes belong to the caller.
// The front end is global, so at most one contractor exists at a time.
class contractor {
public:
    // problemBaseName of the path. Every file of the run is baseName + an extension.
    std::string baseName;
    // Entry 0 is "notaparameter"; entry k names component k of the input box. Filled by loadDomains.
    std::vector<std::string> inputNames;
    // The same for the output box, generated residual variables included.
    std::vector<std::string> outputNames;
    // Component k is the k-th numeric literal of the problem.
    box constants;
    // Entry k: the narrowest interval of doubles around the decimal number of literal k, as
    // outward-rounded steps read it; empty when the front end did not say how each was rounded.
    std::vector<interval> literals;
    // The DAG of the problem; empty when compilation failed.
    dag nodes;
    // Open only during contractToFixpoint, on baseName + "log3".
    std::ofstream logStream;
    // Empty when every stage succeeded; otherwise the message of the stage that failed.
    std::string compileMessage;
    // The problem's "Visualization", "Projected" and "Bisected variables" lists and its
    // epsilons, as compileProblem read them; the defaults when compilation failed.
    problemOptions lists;
    // Entry k: the line of the constraint whose conversion created node k, as the parser counts
    // it (0-based, the Mark of the constraint's root); -1 for input leaves. Empty unless the
    // options asked for it, or when compilation failed.
    std::vector<int> nodeLines;

    // Compiles baseName + "csp". Throws nothing of its own; failures end up in compileMessage.
    explicit contractor(const std::string& path, const compileOptions& options = compileOptions());
    // Empties the front end's tables and deletes baseName + "in", "out", "dag", "cst", "log1",
    // "log2", "log3". The problem file and the solution file stay.
    ~contractor();

    contractor(const contractor&) = delete;
    contractor& operator=(const contractor&) = delete;

    // Replaces both boxes by the domains read back from baseName + "in" and "out" and appends
    // their names to inputNames and outputNames (so call it once). Returns the front end's
    // message after the second file.
    std::string loadDomains(box& inputs, box& outputs);

    // One forward and one backward sweep over fresh node values; narrows both boxes in place.
    void contractOnce(box& inputs, box& outputs);

    // A first evaluation pass and a backward sweep, then full sweeps while the input box is not
    // empty and the largest bound movement d is strictly above `tolerance` (d = tolerance
    // stops). Creates baseName + "log3", empty. At most `maxSweeps` full sweeps when it is not
    // negative (for callers that must bound the run; the window and the runner pass none).
    // Returns the number of full sweeps of the loop.
    std::int64_t contractToFixpoint(box& inputs, box& outputs, double tolerance,
                                    std::int64_t maxSweeps = -1);
    // The same loop with any options (schedule, observer, limits); creates the log file too.
    contractionResult contractToFixpoint(box& inputs, box& outputs, const contractionOptions& options);

    // Builds and allocates ahead what contractions with `schedule` need, so that the next one
    // does only its own work (see contractionWorkspace::prepare).
    void prepareContraction(scheduleKind schedule) { workspace.prepare(schedule); }
    // Steady-clock seconds of the last contraction of contractToFixpoint, its log file's
    // creation left out.
    [[nodiscard]] double lastContractionSeconds() const { return contractionSeconds; }

    // Frees `nodes`, `constants` and `nodeLines`, which read empty afterwards, for a run that
    // only contracts and writes its solution: the engine problem keeps its own form of the DAG
    // and of the literals, so a large problem is not held twice. Callers that read the DAG
    // (explanations, pavings) do not call it.
    void releaseCompiledDag();

    // The compiled problem as the fixpoint loop runs it, built once with `nodes` and
    // `constants`: for callers that contract with their own workspaces and options.
    [[nodiscard]] const contractionProblem& engineProblem() const { return problem; }

    // Writes baseName + "sol": a header, "Input Variables", one "name in <interval>" line per
    // input component, "Output Variables", the same for the outputs. The file is replaced whole
    // (a reader never sees it cut; a failed write keeps the old one). Returns "" on success,
    // otherwise "cannot write FILE: reason".
    [[nodiscard]] std::string writeSolution(const box& inputs, const box& outputs) const;
    // The same file at another path. The text goes to the file as it is made, never whole in
    // memory.
    [[nodiscard]] std::string writeSolutionTo(const std::string& path, const box& inputs, const box& outputs) const;
    // The text writeSolution writes.
    [[nodiscard]] std::string solutionText(const box& inputs, const box& outputs) const;

    // Stores in secondIndex / firstIndex the input component named second / first (exact
    // comparison); a slot whose name is not an input variable is left as it was.
    void findAxisIndices(const std::string& first, const std::string& second, int& secondIndex,
                         int& firstIndex) const;

private:
    contractionProblem problem;
    // Node values of the contractions run through this contractor, reused from run to run.
    contractionWorkspace workspace{problem};
    double contractionSeconds = 0;
};

}  // namespace quarvane
