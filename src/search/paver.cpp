// The paver's parallel driver: the branch and prune of branchprune.h, cut into chunks of the
// search tree that the workers of a oneTBB arena take leftmost first; the output is put back in
// depth-first order, and the limits cut it there. The first chunks run on the calling thread: a
// small paving is over before threads would have started.
#include "search/paving.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <tbb/concurrent_priority_queue.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "engine/newton.h"
#include "search/branchprune.h"
#include "search/remotechunks.h"

namespace quarvane {

namespace {

// Boxes of the search tree one chunk decides before it hands the rest of its stack on. The
// cut depends only on this count, never on timing, so the output is the same for any number
// of threads.
constexpr std::int64_t CHUNK_BUDGET = 1024;

// Subtrees left by a chunk's budget that become chunks of their own; the rest go together.
constexpr std::size_t LARGEST_ALONE = 6;

// Decided boxes that may wait for the boxes before them to go out. Beyond it a worker takes only
// the chunk the output waits for, so that a slow sink (a file) holds the workers back instead of
// letting the waiting boxes pile up in memory.
constexpr std::int64_t WAITING_LIMIT = 1 << 16;

// How long the calling thread runs chunks alone before it hands the rest out to a oneTBB arena.
// Starting the arena's threads costs about as much; a paving that ends sooner never pays it.
// Chunks are the same either way, so the output does not depend on this.
constexpr std::chrono::microseconds ALONE_FOR{1000};

enum chunkState : int { READY, RUNNING, DONE, ABANDONED };

// A part of the search tree: some subtrees, given by their roots in depth-first order. Once run
// it holds its decided boxes, and the subtrees left when its budget ran out as child chunks.
// Its output is its own boxes, then its children's, in order. Under a box limit its search's
// stack stays too, so that the boxes left undecided at any of its boxes can be given back.
struct chunk {
    std::vector<std::uint32_t> key;       // path from the first chunk: orders chunks depth first
    std::vector<interval> roots;          // dim components per root
    std::vector<bisectorTag> rootTags;    // one per root
    searchRecord record;
    searchStack history;                  // under a box limit, its search's stack
    std::vector<std::unique_ptr<chunk>> children;
    std::atomic<int> state{READY};
    bool remote = false;                  // searched by another process: no history kept
};

struct leftmostFirst {
    bool operator()(const chunk* a, const chunk* b) const { return a->key > b->key; }
};

// Newton's view of the problem, when the settings ask for it.
newtonProblem newtonOf(const pavingProblem& p, const pavingSettings& s) {
    if (!s.newton) return newtonProblem();
    return newtonProblem(p.nodes, p.constants, p.literals, p.inputs, p.outputs, s.bisected);
}

class paver {
public:
    paver(const pavingProblem& p, const pavingSettings& s, pavingSink& out, chunkCourier* remote = nullptr)
        : problem(p), settings(s), sink(out), courier(remote), dim(p.inputs.size()), test(innerTestOf(p)),
          split(s.bisector, p.inputs, s.bisected, s.precision), shared(p.nodes, p.constants, p.literals),
          newton(newtonOf(p, s)),
          stopper(s.stop, deadlineOf(s, start), s.maxBoxes >= 0), search(p, split, out, stopper, s.progress) {}

    pavingResult run() {
        if (pavingProgress* p = settings.progress) {
            p->inner.store(0);
            p->boundary.store(0);
            p->searched.store(0);
            p->left.store(0);
        }
        if (dim == 0 || problem.inputs.isEmpty()) return finish();
        if (settings.progress != nullptr) settings.progress->left.store(1);
        auto first = std::make_unique<chunk>();
        first->roots = problem.inputs.items;
        first->rootTags.push_back(ROOT_TAG);
        root = first.get();
        holder = std::move(first);
        frames.push_back({root, 0, false});
        ready.push(root);
        runAlone(settings.threads == 1 && courier == nullptr);
        if (courier != nullptr && !stopper.raised() && !ready.empty()) {
            runWithCourier();
        } else if (!stopper.raised() && !ready.empty()) {
            // Asking for the number of cores costs time too: only a paving that goes on asks.
            const int threads = settings.threads > 0 ? settings.threads : tbb::info::default_concurrency();
            if (threads == 1) {
                runAlone(true);
            } else {
                workers.emplace([this] { return searchThread(problem, shared, newton, test, settings, stopper); });
                tbb::task_arena arena(threads);
                arena.execute([this] {
                    group.emplace();
                    // One task per chunk ready, as schedule() gives each chunk it adds.
                    for (std::size_t n = ready.size(); n > 0; --n) group->run([this] { runOne(); });
                    group->wait();
                });
            }
        }
        // Every worker is idle now: what is left of the order goes out, undecided parts as
        // unexplored boxes.
        advance(true);
        return finish();
    }

private:
    struct frame {
        chunk* c;
        std::size_t next;                 // next child to emit
        bool own;                         // own boxes emitted
    };

    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const pavingProblem& problem;
    const pavingSettings& settings;
    pavingSink& sink;
    chunkCourier* const courier;          // null: every chunk is searched here
    std::atomic<std::int64_t> outstanding{0};   // with a courier: chunks ready or being searched
    const int dim;
    const innerTest test;
    const bisector split;
    const contractionProblem shared;
    const newtonProblem newton;           // not applicable unless the settings ask for Newton
    pavingStop stopper;                   // the limits, seen by the workers inside contractions too
    branchPrune search;                   // shared by the workers: it keeps no state of its own
    // What only the arena's threads need is made when the chunks are handed out: a task group
    // starts oneTBB's scheduler, and the thread-specific workers its allocator (a library loaded
    // the first time). The calling thread has a worker of its own.
    const std::thread::id caller = std::this_thread::get_id();
    std::optional<searchThread> callerThread;
    std::optional<tbb::enumerable_thread_specific<searchThread>> workers;
    tbb::concurrent_priority_queue<chunk*, leftmostFirst, std::allocator<chunk*>> ready;
    std::optional<tbb::task_group> group;
    std::atomic<std::int64_t> waiting{0};   // decided boxes of chunks run and not yet out
    std::mutex frontierMutex;
    std::vector<std::uint32_t> frontierKey;   // the chunk the output waits for

    // Emission, under emitMutex.
    std::mutex emitMutex;
    std::atomic<bool> emitWanted{false};
    std::unique_ptr<chunk> holder;
    chunk* root = nullptr;
    std::vector<frame> frames;
    bool unexploredOnly = false;          // past the box limit: every later subtree is unexplored
    pavingResult result;
    std::string scratch;
    std::vector<interval> provenBoxes;    // the solution boxes emitted so far, dim components each

    // The deadline the time limit gives; time_point::max() when there is none. Beyond 30 years
    // the limit cannot be reached, and the clock's count could not hold it.
    static std::chrono::steady_clock::time_point deadlineOf(const pavingSettings& s,
                                                           std::chrono::steady_clock::time_point from) {
        if (!(s.timeoutSeconds >= 0 && s.timeoutSeconds < 1e9)) return std::chrono::steady_clock::time_point::max();
        return from + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(s.timeoutSeconds));
    }

    // Runs the ready chunks on the calling thread, leftmost first, each one's output sent out as
    // it ends: all of them when `whole`, else until the time alone runs out.
    void runAlone(bool whole) {
        chunk* c = nullptr;
        while (!stopper.raised() && (whole || std::chrono::steady_clock::now() - start < ALONE_FOR) &&
               ready.try_pop(c))
            runChunk(c);
    }

    void schedule(chunk* c) {
        ready.push(c);
        if (group) group->run([this] { runOne(); });
    }

    // The worker of the thread that asks.
    searchThread& thread() {
        if (std::this_thread::get_id() != caller) return workers->local();
        if (!callerThread) callerThread.emplace(problem, shared, newton, test, settings, stopper);
        return *callerThread;
    }

    bool isFrontier(const chunk* c) {
        const std::lock_guard<std::mutex> lock(frontierMutex);
        return c->key == frontierKey;
    }

    void runOne() {
        chunk* c = nullptr;
        if (!ready.try_pop(c)) return;
        // Too much output waits: only the chunk it waits for may run; any other goes back,
        // and this worker helps the output along meanwhile. The chunk waited for is either
        // running, and will end, or the leftmost ready one, which this loop then takes.
        while (!stopper.raised() && waiting.load() > WAITING_LIMIT && !isFrontier(c)) {
            ready.push(c);
            emit();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (!ready.try_pop(c)) return;
        }
        if (stopper.raised()) {
            c->state.store(ABANDONED, std::memory_order_release);
            return;
        }
        runChunk(c);
    }

    // Searches the chunk up to its budget, schedules what is left as its children and sends out
    // whatever the output no longer waits for.
    void runChunk(chunk* c) {
        c->state.store(RUNNING, std::memory_order_relaxed);
        searchRecord& r = c->record;
        searchThread& t = thread();
        const bool finished = search.run(c->roots.data(), c->rootTags.data(), c->rootTags.size(), t, CHUNK_BUDGET,
                                         settings.maxBoxes >= 0, r);
        if (!finished) {
            r.releaseBoxes();
            c->state.store(ABANDONED, std::memory_order_release);
            return;
        }
        std::vector<interval> rest;
        std::vector<bisectorTag> restTags;
        t.stack.pendingNow(rest, restTags);
        // Only a box limit cuts inside a chunk's boxes: the chunk keeps its history then. Else
        // the thread's stack keeps its room for the next chunk.
        if (settings.maxBoxes >= 0) c->history = std::move(t.stack);
        adopt(c, rest, restTags);
    }

    // What the budget left (the stack's boxes, bottom first) becomes the children, in order. The
    // stack holds the subtrees smallest first from its top (each entry is the sibling of a deeper
    // split), so the small ones go together in one child and only the largest stand alone.
    void adopt(chunk* c, const std::vector<interval>& rest, const std::vector<bisectorTag>& restTags) {
        searchRecord& r = c->record;
        const std::size_t d = static_cast<std::size_t>(dim);
        const std::size_t n = restTags.size();
        const std::size_t together = n > LARGEST_ALONE ? n - LARGEST_ALONE : 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == 0 || i >= together) {
                auto child = std::make_unique<chunk>();
                child->key = c->key;
                child->key.push_back(static_cast<std::uint32_t>(c->children.size()));
                c->children.push_back(std::move(child));
            }
            const std::size_t from = n - 1 - i;
            chunk& last = *c->children.back();
            last.roots.insert(last.roots.end(), rest.begin() + static_cast<std::ptrdiff_t>(from * d),
                              rest.begin() + static_cast<std::ptrdiff_t>((from + 1) * d));
            last.rootTags.push_back(restTags[from]);
        }
        if (courier != nullptr) outstanding.fetch_add(static_cast<std::int64_t>(c->children.size()));
        for (auto& child : c->children) schedule(child.get());
        waiting.fetch_add(static_cast<std::int64_t>(r.labels.size()));
        c->state.store(DONE, std::memory_order_release);
        emit();
    }

    // Searches a chunk that another process searched again here, for its history: the same search
    // from the same roots, with a stop of its own (the paving's is raised by now).
    void replay(chunk& c) {
        pavingStop never(nullptr, std::chrono::steady_clock::time_point::max(), false);
        branchPrune again(problem, split, sink, never, nullptr);
        searchThread t(problem, shared, newton, test, settings, never);
        searchRecord r;
        again.run(c.roots.data(), c.rootTags.data(), c.rootTags.size(), t, CHUNK_BUDGET, true, r);
        c.history = std::move(t.stack);
    }

    // The leftmost ready chunk, unless too much output waits and it is not the one waited for:
    // then it goes back and the output is helped along instead.
    chunk* takeReady() {
        chunk* c = nullptr;
        if (!ready.try_pop(c)) return nullptr;
        if (waiting.load() > WAITING_LIMIT && !isFrontier(c)) {
            ready.push(c);
            emit();
            return nullptr;
        }
        return c;
    }

    // Local threads search ready chunks while this thread keeps the courier's workers busy with
    // the leftmost ones and adopts what they send back. Both take from the one queue, so the cut
    // and the output are those of a paving here alone.
    void runWithCourier() {
        outstanding.store(static_cast<std::int64_t>(ready.size()));
        const int local = settings.threads > 0 ? settings.threads : tbb::info::default_concurrency();
        workers.emplace([this] { return searchThread(problem, shared, newton, test, settings, stopper); });
        std::vector<std::thread> threads;
        for (int i = 0; i < local; ++i)
            threads.emplace_back([this] {
                while (!stopper.raised()) {
                    if (chunk* c = takeReady()) {
                        runChunk(c);
                        outstanding.fetch_sub(1);
                    } else if (outstanding.load() == 0) {
                        return;
                    } else {
                        std::this_thread::sleep_for(std::chrono::microseconds(20));
                    }
                }
            });
        std::vector<chunk*> away;             // sent, not back yet
        chunkResult back;
        while (!stopper.check()) {
            while (static_cast<int>(away.size()) < courier->capacity()) {
                // Past one chunk per remote thread, a chunk waits there for a thread: send it only
                // when the threads here have enough ready chunks left of their own.
                if (2 * static_cast<int>(away.size()) >= courier->capacity() &&
                    static_cast<int>(ready.size()) <= local)
                    break;
                chunk* c = takeReady();
                if (c == nullptr) break;
                c->state.store(RUNNING, std::memory_order_relaxed);
                c->remote = true;
                courier->send(reinterpret_cast<std::uintptr_t>(c), c->roots.data(), c->rootTags.data(),
                              c->rootTags.size());
                away.push_back(c);
            }
            if (courier->poll(back)) {
                const auto at = std::find_if(away.begin(), away.end(), [&](const chunk* a) {
                    return reinterpret_cast<std::uintptr_t>(a) == back.id;
                });
                if (at == away.end()) continue;
                chunk* c = *at;
                away.erase(at);
                if (back.finished) {
                    c->record = std::move(back.record);
                    adopt(c, back.rest, back.restTags);
                    outstanding.fetch_sub(1);
                } else {
                    // Only a worker told to end cuts a search short; should one ever come back
                    // unsearched otherwise, it is searched here.
                    c->remote = false;
                    c->state.store(READY, std::memory_order_relaxed);
                    ready.push(c);
                }
                back = chunkResult();
            } else if (outstanding.load() == 0) {
                break;
            }
        }
        // A stop: what is still away is not waited for; its roots go out unexplored.
        for (chunk* c : away) c->state.store(ABANDONED, std::memory_order_release);
        courier->end();
        for (std::thread& t : threads) t.join();
    }

    // Hands one box to the sink, with the counts.
    void put(boxLabel label, const interval* items, std::string_view text) {
        if (label == boxLabel::solution && provenBefore(items)) {
            // Two proven boxes that meet hold the same solution as far as anyone can tell (each
            // holds one, and Newton narrows them to a few units wide): the later one is counted
            // as undecided, which keeps what it covers and counts the solution once.
            label = boxLabel::boundary;
            scratch.clear();
            sink.encode(label, items, dim, scratch);
            text = scratch;
        }
        switch (label) {
        case boxLabel::inner: ++result.inner; break;
        case boxLabel::boundary: ++result.boundary; break;
        case boxLabel::unexplored: ++result.unexplored; break;
        case boxLabel::solution:
            ++result.solutions;
            provenBoxes.insert(provenBoxes.end(), items, items + dim);
            break;
        }
        if (pavingProgress* p = settings.progress) {
            p->inner.store(result.inner, std::memory_order_relaxed);
            p->boundary.store(result.boundary, std::memory_order_relaxed);
            p->solutions.store(result.solutions, std::memory_order_relaxed);
        }
        sink.take(label, items, dim, text);
    }

    // True when a solution box already emitted meets this one.
    bool provenBefore(const interval* items) const {
        const std::size_t d = static_cast<std::size_t>(dim);
        for (std::size_t at = 0; at < provenBoxes.size(); at += d) {
            bool meets = true;
            for (std::size_t k = 0; k < d && meets; ++k) {
                const interval& a = provenBoxes[at + k];
                meets = !a.empty && !items[k].empty && a.lo <= items[k].hi && items[k].lo <= a.hi;
            }
            if (meets) return true;
        }
        return false;
    }

    void putUnexplored(const std::vector<interval>& boxes, bool stackOrder) {
        const std::size_t d = static_cast<std::size_t>(dim);
        const std::size_t n = boxes.size() / d;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = stackOrder ? n - 1 - j : j;
            const interval* items = boxes.data() + i * d;
            scratch.clear();
            sink.encode(boxLabel::unexplored, items, dim, scratch);
            put(boxLabel::unexplored, items, scratch);
        }
    }

    // Emits the chunk's own boxes; false when the box limit falls inside them and the chunk must
    // wait for the final pass. At the limit, what the chunk's search had left undecided right
    // after its last box that goes out follows as unexplored boxes, as a depth-first search
    // stopped there would leave it.
    bool emitOwn(chunk& c, bool final) {
        searchRecord& r = c.record;
        const std::size_t n = r.labels.size();
        std::size_t take = n;
        bool limited = false;
        if (settings.maxBoxes >= 0) {
            const std::int64_t room = settings.maxBoxes - (result.inner + result.boundary + result.solutions);
            if (static_cast<std::int64_t>(n) > room) {
                if (!final) {
                    stopper.raise(stopCause::maxBoxes);
                    return false;
                }
                take = static_cast<std::size_t>(std::max<std::int64_t>(room, 0));
                limited = true;
            }
        }
        const std::size_t d = static_cast<std::size_t>(dim);
        for (std::size_t i = 0; i < take; ++i) {
            const std::size_t from = i == 0 ? 0 : r.textEnds[i - 1];
            put(r.labels[i], r.boxes.data() + i * d, std::string_view(r.text).substr(from, r.textEnds[i] - from));
        }
        result.searchBoxes += r.searchBoxes;
        result.bisections += r.bisections;
        waiting.fetch_sub(static_cast<std::int64_t>(n));
        // The chunk stays until its children are out; its own boxes are not needed any more.
        r.releaseBoxes();
        if (limited) {
            stopper.raise(stopCause::maxBoxes);
            if (c.remote) replay(c);
            std::vector<interval> rest;
            c.history.pendingAfter(static_cast<std::int64_t>(take), rest);
            putUnexplored(rest, true);
            unexploredOnly = true;
        }
        c.history.release();
        return true;
    }

    // Sends out, in order, everything that is ready; in the final pass (no worker running)
    // everything left, a chunk not run as its roots, unexplored.
    void advance(bool final) {
        while (!frames.empty()) {
            frame& f = frames.back();
            chunk& c = *f.c;
            if (!f.own) {
                const int state = c.state.load(std::memory_order_acquire);
                if (unexploredOnly || (final && state != DONE)) {
                    putUnexplored(c.roots, false);
                    pop();
                    continue;
                }
                if (state != DONE) {
                    const std::lock_guard<std::mutex> lock(frontierMutex);
                    frontierKey = c.key;
                    return;
                }
                if (!emitOwn(c, final)) return;
                f.own = true;
                if (unexploredOnly) {
                    pop();
                    continue;
                }
            }
            if (f.next < c.children.size()) {
                chunk* child = c.children[f.next++].get();
                frames.push_back({child, 0, false});
                continue;
            }
            pop();
        }
    }

    // Drops the frame on top and frees its chunk, whose subtree is all out.
    void pop() {
        frames.pop_back();
        if (frames.empty()) return;
        frame& parent = frames.back();
        parent.c->children[parent.next - 1].reset();
    }

    // Any worker that finished a chunk: whoever holds the lock emits for all, and looks again
    // if a chunk finished meanwhile.
    void emit() {
        emitWanted.store(true);
        while (emitWanted.load()) {
            std::unique_lock<std::mutex> lock(emitMutex, std::try_to_lock);
            if (!lock.owns_lock()) return;
            emitWanted.store(false);
            advance(false);
        }
    }

    pavingResult finish() {
        result.stopped = stopper.cause();
        result.complete = result.stopped == stopCause::none;
        result.stoppedBy = stopCauseName(result.stopped);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Nothing waits any more: what was not searched went out as unexplored.
        if (settings.progress != nullptr) settings.progress->left.store(0);
        return result;
    }
};

}  // namespace

void choosePavingSchedule(pavingSettings& settings, std::optional<scheduleKind> picked,
                          std::optional<bisectorKind> bisector) {
    settings.schedule = picked.value_or(scheduleKind::worklist);
    settings.newton = settings.schedule == scheduleKind::worklist;
    settings.bisector = bisector.value_or(settings.newton ? bisectorKind::absolute : bisectorKind::largest);
}

const char* stopCauseName(stopCause cause) {
    switch (cause) {
    case stopCause::none: return "";
    case stopCause::maxBoxes: return "max-boxes";
    case stopCause::timeout: return "timeout";
    case stopCause::request: return "stop";
    }
    return "";
}

void pavingSink::encode(boxLabel, const interval*, int, std::string&) const {}

pavingResult pave(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink) {
    paver p(problem, settings, sink);
    return p.run();
}

pavingResult pave(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink,
                  chunkCourier& courier) {
    if (courier.capacity() <= 0) return pave(problem, settings, sink);
    paver p(problem, settings, sink, &courier);
    return p.run();
}

std::int64_t chunkBudget() { return CHUNK_BUDGET; }

struct chunkRunner::state {
    state(const pavingProblem& p, const pavingSettings& s, pavingSink& out, int threads)
        : problem(p), settings(s), test(innerTestOf(p)), split(s.bisector, p.inputs, s.bisected, s.precision),
          shared(p.nodes, p.constants, p.literals), newton(newtonOf(p, s)),
          stopper(&stopFlag, std::chrono::steady_clock::time_point::max(), false),
          search(p, split, out, stopper, nullptr) {
        for (int i = 0; i < threads; ++i)
            workspaces.push_back(std::make_unique<searchThread>(p, shared, newton, test, s, stopper));
    }
    const pavingProblem& problem;
    const pavingSettings& settings;
    const innerTest test;
    const bisector split;
    const contractionProblem shared;
    const newtonProblem newton;
    std::atomic<bool> stopFlag{false};
    pavingStop stopper;
    branchPrune search;
    std::vector<std::unique_ptr<searchThread>> workspaces;
};

chunkRunner::chunkRunner(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink, int threads)
    : s(std::make_unique<state>(problem, settings, sink, threads)) {}

chunkRunner::~chunkRunner() = default;

void chunkRunner::run(int thread, const interval* roots, const bisectorTag* tags, std::size_t count,
                      chunkResult& result) {
    searchThread& t = *s->workspaces[static_cast<std::size_t>(thread)];
    result.record = searchRecord();
    result.rest.clear();
    result.restTags.clear();
    result.finished = s->search.run(roots, tags, count, t, CHUNK_BUDGET, false, result.record);
    if (result.finished) t.stack.pendingNow(result.rest, result.restTags);
}

void chunkRunner::stop() {
    s->stopFlag.store(true);
    s->stopper.raise(stopCause::request);
}

}  // namespace quarvane
