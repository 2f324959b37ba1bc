// Fuzz target: arbitrary problem texts through the whole pipeline (compile, load the domains,
// contract with a bounded loop, write the solution, destroy). Nothing may crash, and nothing but
// the problem file and its solution file may be left behind; the problem file must not change.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "compile/contractor.h"
#include "frontend/Flexbisontotree.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

// Enough full sweeps for any small problem that converges at all.
constexpr std::int64_t SWEEP_LIMIT = 2000;

const fs::path& workFolder() {
    static const fs::path folder = [] {
        const fs::path f =
            fs::temp_directory_path() / ("quarvane-fuzz-pipeline-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The fuzzer ends with exit(): the work folder goes with it.
void removeWorkFolder() {
    std::error_code error;
    fs::remove_all(workFolder(), error);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setDiagnosticsStream(nullptr);
    workFolder();
    std::atexit(removeWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int slowReports = 0;
    const fs::path& folder = workFolder();
    const fs::path problem = folder / "p.csp";
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(problem, std::ios::binary | std::ios::trunc);
        out << text;
    }
    {
        contractor c(problem.string());
        if (c.compileMessage.empty()) {
            box inputs, outputs;
            c.loadDomains(inputs, outputs);
            const std::int64_t sweeps = c.contractToFixpoint(inputs, outputs, 0.0001, SWEEP_LIMIT);
            if (sweeps == SWEEP_LIMIT && slowReports < 3) {
                ++slowReports;
                std::fprintf(stderr, "fuzz_pipeline: %lld sweeps without reaching the fixed point\n",
                             static_cast<long long>(sweeps));
            }
            (void)c.writeSolution(inputs, outputs);
        }
    }
    if (readAll(problem) != text) {
        std::fprintf(stderr, "fuzz_pipeline: the problem file was changed\n");
        std::abort();
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "p.csp" && name != "p.sol") {
            std::fprintf(stderr, "fuzz_pipeline: %s left behind\n", name.c_str());
            std::abort();
        }
    }
    std::error_code error;
    fs::remove(folder / "p.sol", error);
    fs::remove(problem, error);
    return 0;
}
