// How many processes mpirun started: read from the environment, so that a build without MPI can
// tell too.
#include <cstdlib>
#include <cstring>

#include "search/mpipaving.h"

namespace quarvane {

namespace {

// The first of the variables that holds a number within [low, 2^24], or `otherwise`.
int launcherNumber(const char* const* names, int count, long low, int otherwise) {
    for (int i = 0; i < count; ++i) {
        const char* value = std::getenv(names[i]);
        if (value == nullptr || *value == '\0') continue;
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        if (*end == '\0' && n >= low && n <= 1 << 24) return static_cast<int>(n);
    }
    return otherwise;
}

}  // namespace

int launchedProcesses() {
    // Open MPI's launcher sets the first; PMI launchers (Slurm, MPICH's hydra) the second.
    const char* const names[] = {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE"};
    return launcherNumber(names, 2, 1, 1);
}

int launchedRank() {
    const char* const names[] = {"OMPI_COMM_WORLD_RANK", "PMI_RANK"};
    return launcherNumber(names, 2, 0, 0);
}

}  // namespace quarvane
