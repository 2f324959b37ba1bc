// The MPI side of a paving across processes. Rank 0 runs the paver with an mpiCourier; every
// other rank runs serveChunks. Only the calling thread of each process touches MPI: a worker's
// threads search, its main thread carries the messages.
//
// Messages (all MPI_BYTE, tags below): a worker's HELLO (its thread count, int32); a CHUNK (id,
// count, count tags, count boxes); a RESULT (id, finished, counts, the record's labels, boxes,
// texts and text ends, then the subtrees left with their tags); END from rank 0, after which a
// worker stops, sends what it still had and DONE. A box is 2 dim doubles, [lo, hi] each; an empty
// component travels as [+oo, -oo].
#include "search/mpipaving.h"

#include <mpi.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include <tbb/info.h>

namespace quarvane {

namespace {

enum tag : int { HELLO = 1, CHUNK, RESULT, END, DONE };

using buffer = std::vector<char>;

template <class T>
void put(buffer& b, const T& v) {
    const std::size_t at = b.size();
    b.resize(at + sizeof(T));
    std::memcpy(b.data() + at, &v, sizeof(T));
}

void putBoxes(buffer& b, const interval* items, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        put(b, items[i].empty ? INTERVAL_INF : items[i].lo);
        put(b, items[i].empty ? -INTERVAL_INF : items[i].hi);
    }
}

// Reads what put() wrote, in order; a short message reads as zeros and marks the reader bad.
class reader {
public:
    explicit reader(const buffer& b) : b_(b) {}
    template <class T>
    T get() {
        T v{};
        if (at_ + sizeof(T) > b_.size()) {
            bad_ = true;
            return v;
        }
        std::memcpy(&v, b_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }
    void getBoxes(std::vector<interval>& out, std::size_t n) {
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double lo = get<double>();
            const double hi = get<double>();
            if (lo <= hi) out[i] = interval(lo, hi);
            else out[i] = interval();
        }
    }
    // A count of things of `each` bytes that the rest of the message can hold; else 0 and bad.
    std::size_t count(std::size_t each) {
        const auto n = get<std::uint64_t>();
        if (each > 0 && n > (b_.size() - std::min(at_, b_.size())) / each) {
            bad_ = true;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    void getBytes(std::string& out, std::size_t n) {
        out.resize(n);
        if (n == 0) return;
        if (at_ + n > b_.size()) {
            bad_ = true;
            return;
        }
        std::memcpy(out.data(), b_.data() + at_, n);
        at_ += n;
    }
    [[nodiscard]] bool bad() const { return bad_; }

private:
    const buffer& b_;
    std::size_t at_ = 0;
    bool bad_ = false;
};

void sendTo(int rank, int t, const buffer& b) {
    MPI_Send(b.data(), static_cast<int>(b.size()), MPI_BYTE, rank, t, MPI_COMM_WORLD);
}

// Messages on their way, each with its buffer. Rank 0 sends chunks while a worker sends results:
// with blocking sends, two large messages that cross (past the eager size, a send waits for the
// receive) would wait for each other for ever.
class outbox {
public:
    ~outbox() { finish(); }
    void send(int rank, int t, buffer b) {
        sent_.push_back(std::move(b));
        requests_.emplace_back();
        const buffer& last = sent_.back();
        MPI_Isend(last.data(), static_cast<int>(last.size()), MPI_BYTE, rank, t, MPI_COMM_WORLD, &requests_.back());
        collect();
    }
    // Frees the buffers of the messages delivered, oldest first.
    void collect() {
        while (!requests_.empty()) {
            int flag = 0;
            MPI_Test(&requests_.front(), &flag, MPI_STATUS_IGNORE);
            if (flag == 0) return;
            requests_.pop_front();
            sent_.pop_front();
        }
    }
    // Waits until every message is delivered.
    void finish() {
        for (MPI_Request& r : requests_) MPI_Wait(&r, MPI_STATUS_IGNORE);
        requests_.clear();
        sent_.clear();
    }

private:
    std::deque<buffer> sent_;
    std::deque<MPI_Request> requests_;
};

// Receives the message the status announces.
void receive(const MPI_Status& status, buffer& b) {
    int n = 0;
    MPI_Get_count(&status, MPI_BYTE, &n);
    b.resize(static_cast<std::size_t>(std::max(n, 0)));
    MPI_Recv(b.data(), n, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
}

}  // namespace

mpiJob::mpiJob() {
    if (launchedProcesses() <= 1) return;
    int provided = 0;
    MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
    initialised_ = true;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

mpiJob::~mpiJob() {
    if (initialised_) MPI_Finalize();
}

struct mpiCourier::state {
    int dim = 0;
    std::vector<int> threads;             // per rank; rank 0's unused
    std::vector<int> away;                // chunks out per rank
    std::unordered_map<std::uint64_t, int> holder;   // chunk id -> rank
    int capacity = 0;
    bool ended = false;
    outbox out;
    std::int64_t messages = 0;
    std::int64_t bytes = 0;
    buffer scratch;
};

mpiCourier::mpiCourier(const mpiJob& job, int dim) : s(std::make_unique<state>()) {
    s->dim = dim;
    const int n = job.size();
    s->threads.assign(static_cast<std::size_t>(n), 0);
    s->away.assign(static_cast<std::size_t>(n), 0);
    for (int i = 1; i < n; ++i) {
        MPI_Status status;
        MPI_Probe(MPI_ANY_SOURCE, HELLO, MPI_COMM_WORLD, &status);
        receive(status, s->scratch);
        reader r(s->scratch);
        const auto t = r.get<std::int32_t>();
        s->threads[static_cast<std::size_t>(status.MPI_SOURCE)] = std::max(1, static_cast<int>(t));
        s->capacity += 2 * std::max(1, static_cast<int>(t));
    }
}

mpiCourier::~mpiCourier() { end(); }

int mpiCourier::capacity() const { return s->ended ? 0 : s->capacity; }

void mpiCourier::send(std::uint64_t id, const interval* roots, const bisectorTag* tags, std::size_t count) {
    // The worker with the most room for its threads.
    int best = -1;
    double room = -1;
    for (std::size_t r = 1; r < s->threads.size(); ++r) {
        const double free = 2.0 - static_cast<double>(s->away[r]) / s->threads[r];
        if (free > room) {
            room = free;
            best = static_cast<int>(r);
        }
    }
    buffer& b = s->scratch;
    b.clear();
    put(b, id);
    put(b, static_cast<std::uint64_t>(count));
    for (std::size_t i = 0; i < count; ++i) put(b, static_cast<std::int32_t>(tags[i]));
    putBoxes(b, roots, count * static_cast<std::size_t>(s->dim));
    ++s->messages;
    s->bytes += static_cast<std::int64_t>(b.size());
    s->out.send(best, CHUNK, b);
    ++s->away[static_cast<std::size_t>(best)];
    s->holder[id] = best;
}

bool mpiCourier::poll(chunkResult& result) {
    // Every worker holds a chunk more than it searches, so a result may wait a little: the
    // coordinator's thread sleeps between looks, which leaves the core to the searching threads
    // when mpirun binds the whole process to one.
    int flag = 0;
    MPI_Status status;
    s->out.collect();
    MPI_Iprobe(MPI_ANY_SOURCE, RESULT, MPI_COMM_WORLD, &flag, &status);
    if (flag == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(10));
        MPI_Iprobe(MPI_ANY_SOURCE, RESULT, MPI_COMM_WORLD, &flag, &status);
        if (flag == 0) return false;
    }
    buffer& b = s->scratch;
    receive(status, b);
    ++s->messages;
    s->bytes += static_cast<std::int64_t>(b.size());
    const std::size_t d = static_cast<std::size_t>(s->dim);
    const std::size_t boxBytes = 2 * sizeof(double) * std::max<std::size_t>(d, 1);
    reader r(b);
    result.id = r.get<std::uint64_t>();
    result.finished = r.get<std::uint8_t>() != 0;
    searchRecord& rec = result.record;
    rec.searchBoxes = r.get<std::int64_t>();
    rec.bisections = r.get<std::int64_t>();
    const std::size_t n = r.count(1 + boxBytes);
    rec.labels.resize(n);
    for (std::size_t i = 0; i < n; ++i) rec.labels[i] = static_cast<boxLabel>(r.get<std::uint8_t>());
    r.getBoxes(rec.boxes, n * d);
    const std::size_t textSize = r.count(1);
    r.getBytes(rec.text, textSize);
    rec.textEnds.resize(n);
    for (std::size_t i = 0; i < n; ++i) rec.textEnds[i] = static_cast<std::size_t>(r.get<std::uint64_t>());
    const std::size_t m = r.count(sizeof(std::int32_t) + boxBytes);
    result.restTags.resize(m);
    for (std::size_t i = 0; i < m; ++i) result.restTags[i] = r.get<std::int32_t>();
    r.getBoxes(result.rest, m * d);
    for (std::size_t i = 0; i < n && !r.bad(); ++i)
        if (rec.textEnds[i] > textSize || (i > 0 && rec.textEnds[i] < rec.textEnds[i - 1])) result.finished = false;
    if (r.bad()) result.finished = false;
    const auto at = s->holder.find(result.id);
    if (at != s->holder.end()) {
        --s->away[static_cast<std::size_t>(at->second)];
        s->holder.erase(at);
    }
    return true;
}

void mpiCourier::end() {
    if (s->ended) return;
    s->ended = true;
    for (std::size_t r = 1; r < s->threads.size(); ++r) s->out.send(static_cast<int>(r), END, buffer());
    // Whatever a worker still sends comes before its DONE.
    for (std::size_t r = 1; r < s->threads.size(); ++r) {
        for (;;) {
            MPI_Status status;
            MPI_Probe(static_cast<int>(r), MPI_ANY_TAG, MPI_COMM_WORLD, &status);
            receive(status, s->scratch);
            if (status.MPI_TAG == DONE) break;
        }
    }
    s->out.finish();
}

std::int64_t mpiCourier::messages() const { return s->messages; }
std::int64_t mpiCourier::bytes() const { return s->bytes; }

void serveChunks(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink) {
    const int threads = settings.threads > 0 ? settings.threads : tbb::info::default_concurrency();
    const std::size_t d = problem.inputs.size() > 0 ? static_cast<std::size_t>(problem.inputs.size()) : 0;
    chunkRunner runner(problem, settings, sink, threads);
    {
        buffer hello;
        put(hello, static_cast<std::int32_t>(threads));
        sendTo(0, HELLO, hello);
    }
    std::mutex mutex;
    std::condition_variable wake;         // a chunk to search, or the end
    std::condition_variable resultReady;  // a result to send
    std::deque<buffer> todo;              // chunks received, not started
    std::deque<buffer> done;              // results not sent yet
    bool quit = false;
    std::vector<std::thread> searchers;
    for (int i = 0; i < threads; ++i)
        searchers.emplace_back([&, i] {
            std::vector<interval> roots;
            std::vector<bisectorTag> tags;
            chunkResult result;
            for (;;) {
                buffer chunkMessage;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    wake.wait(lock, [&] { return quit || !todo.empty(); });
                    if (quit) return;
                    chunkMessage = std::move(todo.front());
                    todo.pop_front();
                }
                reader r(chunkMessage);
                const auto id = r.get<std::uint64_t>();
                const std::size_t count = r.count(sizeof(std::int32_t));
                tags.resize(count);
                for (std::size_t k = 0; k < count; ++k) tags[k] = r.get<std::int32_t>();
                r.getBoxes(roots, count * d);
                result.finished = false;
                if (!r.bad()) runner.run(i, roots.data(), tags.data(), count, result);
                const searchRecord& rec = result.record;
                const std::size_t n = result.finished ? rec.labels.size() : 0;
                const std::size_t m = result.finished ? result.restTags.size() : 0;
                buffer b;
                b.reserve(64 + n * (1 + 16 * d + 8) + (result.finished ? rec.text.size() : 0) + m * (4 + 16 * d));
                put(b, id);
                put(b, static_cast<std::uint8_t>(result.finished ? 1 : 0));
                put(b, rec.searchBoxes);
                put(b, rec.bisections);
                put(b, static_cast<std::uint64_t>(n));
                for (std::size_t k = 0; k < n; ++k) put(b, static_cast<std::uint8_t>(rec.labels[k]));
                putBoxes(b, rec.boxes.data(), n * d);
                const std::size_t textSize = result.finished ? rec.text.size() : 0;
                put(b, static_cast<std::uint64_t>(textSize));
                b.insert(b.end(), rec.text.data(), rec.text.data() + textSize);
                for (std::size_t k = 0; k < n; ++k) put(b, static_cast<std::uint64_t>(rec.textEnds[k]));
                put(b, static_cast<std::uint64_t>(m));
                for (std::size_t k = 0; k < m; ++k) put(b, static_cast<std::int32_t>(result.restTags[k]));
                putBoxes(b, result.rest.data(), m * d);
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    done.push_back(std::move(b));
                }
                resultReady.notify_one();
            }
        });
    outbox results;
    const auto flush = [&] {
        std::deque<buffer> ready;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ready.swap(done);
        }
        for (buffer& b : ready) results.send(0, RESULT, std::move(b));
        results.collect();
        return !ready.empty();
    };
    std::chrono::microseconds nap{10};   // grows while nothing happens, to 200 us
    for (;;) {
        const bool sent = flush();
        int flag = 0;
        MPI_Status status;
        MPI_Iprobe(0, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status);
        if (flag != 0) {
            buffer b;
            receive(status, b);
            if (status.MPI_TAG == END) break;
            if (status.MPI_TAG == CHUNK) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    todo.push_back(std::move(b));
                }
                wake.notify_one();
            }
            nap = std::chrono::microseconds(10);
            continue;
        }
        if (sent) {
            nap = std::chrono::microseconds(10);
        } else {
            // A result wakes this thread at once; a message from rank 0 waits for the next look.
            std::unique_lock<std::mutex> lock(mutex);
            resultReady.wait_for(lock, nap, [&] { return !done.empty(); });
            nap = std::min(2 * nap, std::chrono::microseconds(200));
        }
    }
    runner.stop();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quit = true;
        todo.clear();
    }
    wake.notify_all();
    for (std::thread& t : searchers) t.join();
    flush();
    results.send(0, DONE, buffer());
    results.finish();
}

}  // namespace quarvane
