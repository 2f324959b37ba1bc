// How many processes mpirun started: read from the environment, so that a build without MPI can
// tell too.
#include <cstdlib>
#include <cstring>

#include "search/mpipaving.h"

namespace quarvane {

int launchedProcesses() {
    // Open MPI's launcher sets the first; PMI launchers (Slurm, MPICH's hydra) the second.
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        if (*end == '\0' && n >= 1 && n <= 1 << 24) return static_cast<int>(n);
    }
    return 1;
}

}  // namespace quarvane
