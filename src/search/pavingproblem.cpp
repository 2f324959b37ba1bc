// Compiling a problem file into a paving problem.
#include "search/pavingproblem.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "compile/contractor.h"

namespace {

// A private folder for the intermediate files of one compilation, removed with its contents.
struct scratchFolder {
    std::filesystem::path path;
    scratchFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (base / "quarvane-pave-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~scratchFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;
};

}  // namespace

std::vector<int> componentsOf(const std::vector<std::string>& names, const std::vector<std::string>& inputNames) {
    std::vector<int> components;
    for (const std::string& name : names)
        for (std::size_t k = 1; k < inputNames.size(); ++k)
            if (inputNames[k] == name) {
                components.push_back(static_cast<int>(k));
                break;
            }
    return components;
}

std::string loadPavingInput(const std::string& problemPath, pavingInput& input) {
    scratchFolder scratch;
    std::string compiledPath = problemPath;
    const std::filesystem::path original(problemPath);
    std::error_code error;
    if (!scratch.path.empty() && original.has_filename() && !std::filesystem::is_directory(original, error)) {
        const std::filesystem::path copy = scratch.path / original.filename();
        if (std::filesystem::copy_file(original, copy, error)) compiledPath = copy.string();
    }
    contractor compiled(compiledPath);
    if (!compiled.compileMessage.empty()) return compiled.compileMessage;
    pavingProblem& p = input.problem;
    (void)compiled.loadDomains(p.inputs, p.outputs);
    p.nodes = compiled.nodes;
    p.constants = compiled.constants;
    p.inputNames = compiled.inputNames;
    p.outputNames = compiled.outputNames;
    input.options = readProblemOptions();
    input.bisected = componentsOf(input.options.bisected, p.inputNames);
    input.projected = componentsOf(input.options.projected, p.inputNames);
    input.visualized = componentsOf(input.options.visualized, p.inputNames);
    return {};
}
