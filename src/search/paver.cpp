// The paver: depth-first branch and prune, cut into chunks of the search tree that the workers
// of a oneTBB arena take leftmost first; the output is put back in depth-first order. The first
// chunks run on the calling thread: a small paving is over before threads would have started.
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

#include "search/boxworker.h"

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

// How often, in boxes, a worker looks at the clock and the stop flag.
constexpr std::int64_t STOP_CHECK_PERIOD = 64;

// How long the calling thread runs chunks alone before it hands the rest out to a oneTBB arena.
// Starting the arena's threads costs about as much; a paving that ends sooner never pays it.
// Chunks are the same either way, so the output does not depend on this.
constexpr std::chrono::microseconds ALONE_FOR{1000};

enum chunkState : int { READY, RUNNING, DONE, ABANDONED };

// A part of the search tree: some subtrees, given by their roots in depth-first order. Once run
// it holds its decided boxes, and the subtrees left when its budget ran out as child chunks.
// Its output is its own boxes, then its children's, in order.
struct chunk {
    std::vector<std::uint32_t> key;       // path from the first chunk: orders chunks depth first
    std::vector<interval> roots;          // dim components per root
    std::vector<interval> boxes;          // decided boxes, dim components each
    std::vector<boxLabel> labels;
    std::string text;                     // the sink's texts of the boxes, one after the other
    std::vector<std::size_t> textEnds;    // end of each box's text
    std::vector<std::unique_ptr<chunk>> children;
    std::int64_t searchBoxes = 0;
    std::int64_t bisections = 0;
    std::atomic<int> state{READY};
};

struct leftmostFirst {
    bool operator()(const chunk* a, const chunk* b) const { return a->key > b->key; }
};

// Where to cut a component in two: its midpoint, or for an unbounded side a point that moves
// away by doubling. False when no double lies strictly inside.
bool splitPoint(const interval& x, double& m) {
    if (x.lo == -INTERVAL_INF && x.hi == INTERVAL_INF) m = 0;
    else if (x.lo == -INTERVAL_INF) m = x.hi - std::max(1.0, std::fabs(x.hi));
    else if (x.hi == INTERVAL_INF) m = x.lo + std::max(1.0, std::fabs(x.lo));
    else m = x.lo + (x.hi - x.lo) * 0.5;
    return std::isfinite(m) && x.lo < m && m < x.hi;
}

class paver {
public:
    paver(const pavingProblem& p, const pavingSettings& s, pavingSink& out)
        : problem(p), settings(s), sink(out), dim(p.inputs.size()), test(innerTestOf(p)),
          shared(p.nodes, p.constants), stopper(s.stop, deadlineOf(s, start), s.maxBoxes >= 0) {
        if (settings.bisected.empty())
            for (int k = 1; k <= dim; ++k) bisected.push_back(k);
        else
            for (int k : settings.bisected)
                if (k >= 1 && k <= dim) bisected.push_back(k);
        // Widths are compared relative to the domains'. An unbounded domain gives no scale of its
        // own: it takes the widest bounded one's, so that once contraction or bisection has
        // bounded it, it is cut no more often than the others (with a scale of 1 it would be cut
        // for ever, its relative width some 1e8 times the others').
        double widestBounded = 0;
        for (int k = 1; k <= dim; ++k) {
            const double w = width(p.inputs.item(k));
            if (std::isfinite(w) && w > widestBounded) widestBounded = w;
        }
        for (int k = 1; k <= dim; ++k) {
            const double w = width(p.inputs.item(k));
            scale.push_back(std::isfinite(w) && w > 0 ? w : widestBounded > 0 ? widestBounded : 1.0);
        }
    }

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
        root = first.get();
        holder = std::move(first);
        frames.push_back({root, 0, false});
        ready.push(root);
        runAlone(settings.threads == 1);
        if (!stopper.raised() && !ready.empty()) {
            // Asking for the number of cores costs time too: only a paving that goes on asks.
            const int threads = settings.threads > 0 ? settings.threads : tbb::info::default_concurrency();
            if (threads == 1) {
                runAlone(true);
            } else {
                workers.emplace([this] { return boxWorker(problem, shared, test, settings, stopper); });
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
    // Counts of one worker's search not yet added to the shared progress.
    class progressBatch {
    public:
        explicit progressBatch(pavingProgress* p) : progress(p) {}
        ~progressBatch() { flush(); }
        progressBatch(const progressBatch&) = delete;
        progressBatch& operator=(const progressBatch&) = delete;
        void took() {
            ++searched;
            --left;
            if (searched == STOP_CHECK_PERIOD) flush();
        }
        void split() { left += 2; }

    private:
        void flush() {
            if (progress == nullptr || (searched == 0 && left == 0)) return;
            progress->searched.fetch_add(searched, std::memory_order_relaxed);
            progress->left.fetch_add(left, std::memory_order_relaxed);
            searched = 0;
            left = 0;
        }
        pavingProgress* progress;
        std::int64_t searched = 0;
        std::int64_t left = 0;
    };

    struct frame {
        chunk* c;
        std::size_t next;                 // next child to emit
        bool own;                         // own boxes emitted
    };

    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const pavingProblem& problem;
    const pavingSettings& settings;
    pavingSink& sink;
    const int dim;
    const innerTest test;
    std::vector<int> bisected;
    std::vector<double> scale;
    const contractionProblem shared;
    pavingStop stopper;                   // the limits, seen by the workers inside contractions too
    // What only the arena's threads need is made when the chunks are handed out: a task group
    // starts oneTBB's scheduler, and the thread-specific workers its allocator (a library loaded
    // the first time). The calling thread has a worker of its own.
    const std::thread::id caller = std::this_thread::get_id();
    std::optional<boxWorker> callerWorker;
    std::optional<tbb::enumerable_thread_specific<boxWorker>> workers;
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

    // The deadline the time limit gives; time_point::max() when there is none. Beyond 30 years
    // the limit cannot be reached, and the clock's count could not hold it.
    static std::chrono::steady_clock::time_point deadlineOf(const pavingSettings& s,
                                                           std::chrono::steady_clock::time_point from) {
        if (!(s.timeoutSeconds >= 0 && s.timeoutSeconds < 1e9)) return std::chrono::steady_clock::time_point::max();
        return from + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(s.timeoutSeconds));
    }

    bool shouldStop(std::int64_t count) {
        if (stopper.raised()) return true;
        if (count % STOP_CHECK_PERIOD != 0) return false;
        return stopper.check();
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
    boxWorker& worker() {
        if (std::this_thread::get_id() != caller) return workers->local();
        if (!callerWorker) callerWorker.emplace(problem, shared, test, settings, stopper);
        return *callerWorker;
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
        std::vector<interval> rest;
        const bool finished = explore(*c, worker(), CHUNK_BUDGET, -1, rest, true);
        if (!finished) {
            c->boxes.clear();
            c->labels.clear();
            c->text.clear();
            c->textEnds.clear();
            c->state.store(ABANDONED, std::memory_order_release);
            return;
        }
        // What the budget left becomes the children, in order. The stack holds the subtrees
        // smallest first from its top (each entry is the sibling of a deeper split), so the
        // small ones go together in one child and only the largest stand alone.
        const std::size_t d = static_cast<std::size_t>(dim);
        const std::size_t n = rest.size() / d;
        const std::size_t together = n > LARGEST_ALONE ? n - LARGEST_ALONE : 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == 0 || i >= together) {
                auto child = std::make_unique<chunk>();
                child->key = c->key;
                child->key.push_back(static_cast<std::uint32_t>(c->children.size()));
                c->children.push_back(std::move(child));
            }
            const auto from = rest.end() - static_cast<std::ptrdiff_t>((i + 1) * d);
            c->children.back()->roots.insert(c->children.back()->roots.end(), from, from + dim);
        }
        for (auto& child : c->children) schedule(child.get());
        waiting.fetch_add(static_cast<std::int64_t>(c->labels.size()));
        c->state.store(DONE, std::memory_order_release);
        emit();
    }

    // Depth-first search over the chunk's roots. Stops when `budget` boxes were contracted
    // (budget < 0: no budget) or when `stopAfter` boxes were decided (stopAfter < 0: never),
    // leaving the undecided boxes in `rest` (bottom of the stack first). Returns false when a
    // stop or a time limit interrupted it, between boxes or inside one box's contraction (only
    // when `interruptible`).
    bool explore(chunk& c, boxWorker& worker, std::int64_t budget, std::int64_t stopAfter,
                 std::vector<interval>& rest, bool interruptible) {
        const std::size_t d = static_cast<std::size_t>(dim);
        std::vector<interval>& stack = rest;
        stack.clear();
        const std::size_t roots = c.roots.size() / d;
        for (std::size_t i = roots; i-- > 0;)
            stack.insert(stack.end(), c.roots.begin() + static_cast<std::ptrdiff_t>(i * d),
                         c.roots.begin() + static_cast<std::ptrdiff_t>((i + 1) * d));
        std::vector<interval> current(d);
        std::int64_t decided = 0;
        // The search proper publishes its progress (the replay up to the box limit does not),
        // in batches so that the workers seldom touch the shared counters.
        progressBatch batch(interruptible ? settings.progress : nullptr);
        while (!stack.empty()) {
            if (budget >= 0 && c.searchBoxes >= budget) return true;
            if (stopAfter >= 0 && decided >= stopAfter) return true;
            if (interruptible && shouldStop(c.searchBoxes)) return false;
            std::copy(stack.end() - static_cast<std::ptrdiff_t>(d), stack.end(), current.begin());
            stack.resize(stack.size() - d);
            ++c.searchBoxes;
            batch.took();
            const boxWorker::outcome o = worker.decide(current.data(), interruptible);
            if (o == boxWorker::outcome::interrupted) return false;
            if (o == boxWorker::outcome::empty) continue;
            if (o == boxWorker::outcome::inner) {
                record(c, boxLabel::inner, current.data());
                ++decided;
                continue;
            }
            int best = 0;
            double bestWidth = -1;
            double cut = 0;
            for (int k : bisected) {
                const interval& x = current[static_cast<std::size_t>(k - 1)];
                const double w = width(x);
                double m = 0;
                if (!(w >= settings.precision) || !splitPoint(x, m)) continue;
                const double relative = w / scale[static_cast<std::size_t>(k - 1)];
                if (relative > bestWidth) {
                    bestWidth = relative;
                    best = k;
                    cut = m;
                }
            }
            if (best == 0) {
                // The contracted leaf may be inner even though the box it came from was not.
                record(c, worker.isInner(current.data()) ? boxLabel::inner : boxLabel::boundary,
                       current.data());
                ++decided;
                continue;
            }
            ++c.bisections;
            batch.split();
            const std::size_t at = static_cast<std::size_t>(best - 1);
            // Upper half below the lower one, so that the lower half goes on first.
            stack.insert(stack.end(), current.begin(), current.end());
            stack[stack.size() - d + at].lo = cut;
            stack.insert(stack.end(), current.begin(), current.end());
            stack[stack.size() - d + at].hi = cut;
        }
        return true;
    }

    void record(chunk& c, boxLabel label, const interval* items) {
        c.boxes.insert(c.boxes.end(), items, items + dim);
        c.labels.push_back(label);
        sink.encode(label, items, dim, c.text);
        c.textEnds.push_back(c.text.size());
    }

    // Hands one box to the sink, with the counts.
    void put(boxLabel label, const interval* items, std::string_view text) {
        switch (label) {
        case boxLabel::inner: ++result.inner; break;
        case boxLabel::boundary: ++result.boundary; break;
        case boxLabel::unexplored: ++result.unexplored; break;
        }
        if (pavingProgress* p = settings.progress) {
            p->inner.store(result.inner, std::memory_order_relaxed);
            p->boundary.store(result.boundary, std::memory_order_relaxed);
        }
        sink.take(label, items, dim, text);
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
    // wait for the final pass.
    bool emitOwn(chunk& c, bool final) {
        const std::size_t n = c.labels.size();
        std::size_t take = n;
        bool limited = false;
        if (settings.maxBoxes >= 0) {
            const std::int64_t room = settings.maxBoxes - (result.inner + result.boundary);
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
            const std::size_t from = i == 0 ? 0 : c.textEnds[i - 1];
            put(c.labels[i], c.boxes.data() + i * d,
                std::string_view(c.text).substr(from, c.textEnds[i] - from));
        }
        result.searchBoxes += c.searchBoxes;
        result.bisections += c.bisections;
        waiting.fetch_sub(static_cast<std::int64_t>(n));
        // The chunk stays until its children are out; its own boxes are not needed any more.
        std::vector<interval>().swap(c.boxes);
        std::vector<boxLabel>().swap(c.labels);
        std::string().swap(c.text);
        std::vector<std::size_t>().swap(c.textEnds);
        if (limited) {
            // The search stopped at the limit: run the chunk again to that box, and what its
            // stack holds then is what is left undecided, as a depth-first search would leave it.
            stopper.raise(stopCause::maxBoxes);
            chunk again;
            again.roots = c.roots;
            std::vector<interval> rest;
            explore(again, worker(), -1, static_cast<std::int64_t>(take), rest, false);
            putUnexplored(rest, true);
            unexploredOnly = true;
            return true;
        }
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
        const stopCause cause = stopper.cause();
        result.complete = cause == stopCause::none;
        result.stoppedBy = cause == stopCause::maxBoxes ? "max-boxes"
                           : cause == stopCause::timeout ? "timeout"
                           : cause == stopCause::request ? "stop"
                                                          : "";
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Nothing waits any more: what was not searched went out as unexplored.
        if (settings.progress != nullptr) settings.progress->left.store(0);
        return result;
    }
};

}  // namespace

const char* labelName(boxLabel label) {
    switch (label) {
    case boxLabel::inner: return "inner";
    case boxLabel::boundary: return "boundary";
    case boxLabel::unexplored: return "unexplored";
    }
    return "";
}

void pavingSink::encode(boxLabel, const interval*, int, std::string&) const {}

pavingResult pave(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink) {
    paver p(problem, settings, sink);
    return p.run();
}

}  // namespace quarvane
