// Chunks of a paving searched by other processes. The paver's coordinator hands chunks to a
// courier and gets their records back; a worker process runs them with a chunkRunner. Nothing
// here knows how the chunks travel (mpipaving.h sends them with MPI).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/branchprune.h"
#include "search/paving.h"

namespace quarvane {

// What the search of one chunk gives back: its record and the subtrees its budget left, as the
// thread's stack held them (bottom first), with their tags.
struct chunkResult {
    std::uint64_t id = 0;
    bool finished = false;                // false: a stop cut the search; nothing else holds
    searchRecord record;
    std::vector<interval> rest;           // dim components per subtree
    std::vector<bisectorTag> restTags;
};

// Carries chunks to workers elsewhere and their results back. Called from one thread only.
class chunkCourier {
public:
    virtual ~chunkCourier() = default;
    // Chunks that may be out at once; 0: nobody to send them to.
    [[nodiscard]] virtual int capacity() const = 0;
    // Sends one chunk: count roots of dim components each, with their tags.
    virtual void send(std::uint64_t id, const interval* roots, const bisectorTag* tags, std::size_t count) = 0;
    // A result that came back, if one did; waits a short while at most.
    virtual bool poll(chunkResult& result) = 0;
    // No more chunks go out: every worker stops, and what they still send is dropped.
    virtual void end() = 0;
};

// The chunk budget every process searches with: the cut of the tree into chunks, and so the
// output, depends on it.
std::int64_t chunkBudget();

// Searches chunks for a worker process, on any of `threads` threads at once (thread 0 ..
// threads - 1, one chunk at a time each), exactly as the paver's own threads search them.
class chunkRunner {
public:
    chunkRunner(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink, int threads);
    ~chunkRunner();
    chunkRunner(const chunkRunner&) = delete;
    chunkRunner& operator=(const chunkRunner&) = delete;
    // Searches the roots on that thread's workspace into result (its id is left alone).
    void run(int thread, const interval* roots, const bisectorTag* tags, std::size_t count, chunkResult& result);
    // Cuts every search short, now and later: their results are unfinished.
    void stop();

private:
    struct state;
    std::unique_ptr<state> s;
};

// The paving of pave(), with chunks also searched by the courier's workers; the output is the
// same as pave()'s. With a courier of no capacity it is pave().
pavingResult pave(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink,
                  chunkCourier& courier);

}  // namespace quarvane
