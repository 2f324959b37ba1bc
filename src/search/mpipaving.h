// A paving across the processes of an MPI job: rank 0 coordinates and writes, the other ranks
// search the chunks it hands out (remotechunks.h) and send their records back.
#pragma once
#include <cstdint>
#include <memory>

#include "search/remotechunks.h"

namespace quarvane {

// The processes mpirun started, as this one sees them; the environment tells, before MPI is
// initialised. 1 when not started by mpirun.
[[nodiscard]] int launchedProcesses();
// This process's rank in that job, from the environment as well; 0 when not started by mpirun.
[[nodiscard]] int launchedRank();

// This process's part in an MPI job: MPI is initialised while it lives (only when started as
// one of several), finalised when it goes.
class mpiJob {
public:
    mpiJob();
    ~mpiJob();
    mpiJob(const mpiJob&) = delete;
    mpiJob& operator=(const mpiJob&) = delete;
    [[nodiscard]] int rank() const { return rank_; }
    [[nodiscard]] int size() const { return size_; }

private:
    int rank_ = 0;
    int size_ = 1;
    bool initialised_ = false;
};

// Rank 0's courier: the chunks go to the other ranks, each kept busy with twice as many as it has
// threads. Its construction waits for every worker to say how many threads it has.
class mpiCourier : public chunkCourier {
public:
    mpiCourier(const mpiJob& job, int dim);
    ~mpiCourier() override;
    [[nodiscard]] int capacity() const override;
    void send(std::uint64_t id, const interval* roots, const bisectorTag* tags, std::size_t count) override;
    bool poll(chunkResult& result) override;
    void end() override;
    // Messages and bytes sent either way so far.
    [[nodiscard]] std::int64_t messages() const;
    [[nodiscard]] std::int64_t bytes() const;

private:
    struct state;
    std::unique_ptr<state> s;
};

// A worker rank's part: searches the chunks rank 0 sends until it says the paving is over.
void serveChunks(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink);

}  // namespace quarvane
