// The contractor: compiling a problem file, contracting boxes over its DAG, the solution file.
#include "compile/contractor.h"

#include <algorithm>
#include <filesystem>
#include <locale>
#include <system_error>

#include "compile/Treetodag1.h"
#include "compile/compiledriver.h"
#include "engine/nodeeval.h"
#include "frontend/flex_bison.h"

namespace {

const interval WHOLE_LINE(-INTERVAL_INF, INTERVAL_INF);

// ".csp" and ".ctr" (and the mixtures ".cst", ".csr"...) are cut to the dot; case matters.
bool hasProblemExtension(const std::string& path) {
    const std::size_t n = path.size();
    return n >= 4 && path[n - 4] == '.' && path[n - 3] == 'c' &&
           (path[n - 2] == 't' || path[n - 2] == 's') && (path[n - 1] == 'r' || path[n - 1] == 'p');
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The larger movement of the two boxes; -1 for a box with an empty component.
double movement(const box& inputsBefore, const box& inputs, const box& outputsBefore,
                const box& outputs) {
    return std::max(distance(outputsBefore, outputs), distance(inputsBefore, inputs));
}

void writeComponents(std::ostream& out, const box& b, const std::vector<std::string>& names) {
    for (int k = 1; k <= b.size(); ++k) {
        // A name list shorter than its box (loadDomains not called) leaves the name blank.
        if (static_cast<std::size_t>(k) < names.size()) out << names[static_cast<std::size_t>(k)];
        out << " in " << b.item(k) << "\n";
    }
}

}  // namespace

contractor::contractor(const std::string& path, const compileOptions& options) : baseName(path) {
    if (hasProblemExtension(baseName)) baseName.resize(baseName.size() - 3);

    std::string message;
    bool failed = compileProblem(baseName, message);
    if (!failed && options.auxiliariesAsOutputs) declareAuxiliariesAsOutputs(baseName);
    if (!failed)
        failed = buildDag(baseName, message, options.recordConstraintLines ? &nodeLines : nullptr);
    if (!failed) {
        const std::string dagPath = baseName + "dag";
        loadDag(nodes, dagPath);
        readConstants(baseName + "cst", constants, message);
        // The DAG file is our own, but a lost file or a line the engine cannot address would
        // otherwise pass for a problem without constraints, or read outside the boxes.
        const dagExtent extent = measureDag(nodes);
        if (!fileExists(dagPath) || !extent.wellFormed || extent.constants > constants.size()) {
            message += "Internal error: the compiled problem " + dagPath + " cannot be used\n";
            nodes.clear();
            constants = box();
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
        if (std::filesystem::exists(path, error)) std::filesystem::remove(path, error);
    }
}

std::string contractor::loadDomains(box& inputs, box& outputs) {
    std::string message;
    readDomainFile(baseName + "in", inputs, inputNames, message);
    readDomainFile(baseName + "out", outputs, outputNames, message);
    return message;
}

void contractor::contractOnce(box& inputs, box& outputs) {
    values.assign(nodes.size(), WHOLE_LINE);
    sweepData data{nodes, constants, inputs, values, outputs};
    // Boxes that do not match the DAG are left as they are rather than read out of range.
    if (!dagFits(measureDag(nodes), data)) return;
    fullSweep(data);
}

std::int64_t contractor::contractToFixpoint(box& inputs, box& outputs, double tolerance,
                                            std::int64_t maxSweeps) {
    values.assign(nodes.size(), WHOLE_LINE);
    logStream.open(baseName + "log3", std::ios::out | std::ios::trunc);

    box inputsBefore = inputs;
    box outputsBefore = outputs;
    box firstValues = outputs;
    std::int64_t sweeps = 0;

    sweepData first{nodes, constants, inputs, values, firstValues};
    if (dagFits(measureDag(nodes), first)) {
        // Every 'o' leaf overwrites its component of firstValues with its expression's value;
        // the declared domains are then narrowed by those values.
        firstPassSweep(first);
        outputs = intersect(outputs, firstValues);
        sweepData data{nodes, constants, inputs, values, outputs};
        backwardSweep(data);

        // Until the end of the first iteration the "before" boxes are the boxes on entry, so
        // the first two tests measure the change since entry.
        double d = movement(inputsBefore, inputs, outputsBefore, outputs);
        while (!inputs.isEmpty() && d > tolerance && (maxSweeps < 0 || sweeps < maxSweeps)) {
            fullSweep(data);
            ++sweeps;
            d = movement(inputsBefore, inputs, outputsBefore, outputs);
            inputsBefore = inputs;
            outputsBefore = outputs;
        }
    }
    logStream.close();
    return sweeps;
}

void contractor::writeSolution(const box& inputs, const box& outputs) const {
    std::ofstream out(baseName + "sol", std::ios::out | std::ios::trunc);
    if (!out) return;
    // The file's numbers use a decimal point whatever the program's locale.
    out.imbue(std::locale::classic());
    out << "-----------Solutions----------\n";
    out << "Input Variables\n";
    writeComponents(out, inputs, inputNames);
    out << "Output Variables\n";
    writeComponents(out, outputs, outputNames);
}

void contractor::findAxisIndices(const std::string& first, const std::string& second,
                                 int& secondIndex, int& firstIndex) const {
    for (std::size_t k = 1; k < inputNames.size(); ++k) {
        if (inputNames[k] == first) firstIndex = static_cast<int>(k);
        if (inputNames[k] == second) secondIndex = static_cast<int>(k);
    }
}
