// Runs sweeps on one scalable problem and prints a digest of every bound they leave:
//   quarvane-sweep KIND N SWEEPS
// The fixpoint loop's sweep schedule runs its pass 0 (first pass, output box narrowed, backward
// sweep), then SWEEPS full sweeps. The digest covers the bits of every node value and box component, so two
// builds of the engine can be checked to give the same results bit for bit; the tool is also a
// small, steady workload for instruction counts (callgrind, perf stat).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "compile/contractor.h"
#include "engine/schedule.h"
#include "frontend/Flexbisontotree.h"
#include "problems.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

// FNV-1a over the bytes of each bound and of the empty flag.
struct digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(const interval& x) {
        const unsigned char e = x.empty ? 1 : 0;
        add(&e, 1);
        if (x.empty) return;  // the bounds of an empty interval mean nothing
        add(&x.lo, sizeof x.lo);
        add(&x.hi, sizeof x.hi);
    }
};

bool parseCount(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    problemKind kind{};
    long n = 0, sweeps = 0;
    if (argc != 4 || !parseProblemName(argv[1], kind) || !parseCount(argv[2], 1, 10000000, n) ||
        !parseCount(argv[3], 0, 1000000000, sweeps)) {
        std::fprintf(stderr, "usage: quarvane-sweep %s N SWEEPS\n", problemNameList().c_str());
        return 2;
    }
    setDiagnosticsStream(nullptr);
    const fs::path dir = fs::temp_directory_path() / ("quarvane-sweep-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / (std::string(argv[1]) + ".csp");
    int status = 0;
    if (!writeProblem(file.string(), kind, static_cast<int>(n))) {
        std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        status = 2;
    } else {
        contractor c(file.string());
        if (!c.compileMessage.empty()) {
            std::fprintf(stderr, "%s\n", c.compileMessage.c_str());
            status = 2;
        } else {
            box inputs, outputs;
            c.loadDomains(inputs, outputs);
            // The fixpoint loop with a tolerance no movement can meet, stopped by its limit.
            contractionOptions options;
            options.tolerance = -std::numeric_limits<double>::infinity();
            options.maxPasses = sweeps;
            contractionWorkspace workspace(c.engineProblem());
            workspace.contract(inputs, outputs, options);
            const std::vector<interval>& values = workspace.values();
            digest d;
            for (std::size_t k = 0; k < c.nodes.size(); ++k) d.add(values[k]);
            for (const interval& v : inputs.items) d.add(v);
            for (const interval& v : outputs.items) d.add(v);
            std::printf("nodes %zu digest %016llx\n", c.nodes.size(),
                        static_cast<unsigned long long>(d.h));
        }
    }
    std::error_code error;
    fs::remove_all(dir, error);
    return status;
}
