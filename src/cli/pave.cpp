// quarvane-cli --pave: compiles a problem, paves it, writes FILE.pav and prints the summary.
#include "cli/pave.h"

#include "cli/cliargs.h"
#include "cli/clireport.h"
#include "cli/export.h"
#include "cli/progressline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compile/contractor.h"
#include "frontend/Flexbisontotree.h"
#include "runs/headlessrun.h"
#include "search/mpipaving.h"
#include "search/paving.h"
#include "search/pavingoutput.h"
#include "search/pavingproblem.h"
#include "search/pavingsummary.h"

using namespace quarvane;

namespace {

// FILE.pav beside FILE.csp: the runner takes no other name of a problem file to pave.
std::string pavPathOf(const std::string& problemPath) { return problemBaseName(problemPath) + "pav"; }

// The paving's boxes go to FILE.pav, to the summary and, for JSON, to a scratch file read back
// once the header keys are known. The workers make each box's text, its .pav line followed by
// its entry in the JSON "boxes" list, so that the output's turn only writes it.
class cliSink : public pavingSink {
public:
    cliSink(pavFileWriter& pavFile, pavingSummary& boxSummary, std::FILE* jsonFile,
            const std::vector<std::string>& inputNames, pavingPicture* drawing)
        : pav(pavFile), summary(boxSummary), json(jsonFile), picture(drawing) {
        for (std::size_t k = 1; k < inputNames.size(); ++k) keys.push_back(jsonString(inputNames[k]) + ": ");
    }
    void encode(boxLabel label, const interval* items, int dim, std::string& text) const override {
        pav.encode(label, items, dim, text);
        if (json == nullptr) return;
        text += "{\"label\": \"";
        text += labelName(label);
        text += "\", \"box\": ";
        appendBoxObject(text, items, dim);
        text += '}';
    }
    void take(boxLabel label, const interval* items, int dim, std::string_view text) override {
        // The .pav line is the first line of the text: no component's text holds a line end.
        const std::size_t line = json == nullptr ? text.size() : text.find('\n') + 1;
        pav.take(label, items, dim, text.substr(0, line));
        written.store(written.load(std::memory_order_relaxed) + static_cast<std::int64_t>(line),
                      std::memory_order_relaxed);
        summary.add(items, label);
        if (picture != nullptr) picture->add(label, items, dim);
        if (json == nullptr) return;
        std::fputs(first ? "\n    " : ",\n    ", json);
        first = false;
        std::fwrite(text.data() + line, 1, text.size() - line, json);
    }
    std::string boxObject(const interval* items, int dim) const {
        std::string text;
        appendBoxObject(text, items, dim);
        return text;
    }
    // Bytes of boxes handed to FILE.pav so far; read by the progress line while the paving runs.
    std::atomic<std::int64_t> written{0};

private:
    void appendBoxObject(std::string& text, const interval* items, int dim) const {
        text += '{';
        for (int k = 1; k <= dim; ++k) {
            if (k > 1) text += ", ";
            text += keys[static_cast<std::size_t>(k - 1)];
            appendJsonInterval(text, items[k - 1]);
        }
        text += '}';
    }

    pavFileWriter& pav;
    pavingSummary& summary;
    std::FILE* json;
    std::vector<std::string> keys;        // "name": of each input component, from the first
    pavingPicture* picture;
    bool first = true;
};

// A paving shows a terminal how far it got after a second, a few times a second.
constexpr std::chrono::milliseconds PROGRESS_AFTER{1000};
constexpr std::chrono::milliseconds PROGRESS_EVERY{250};

// "960.0 MB": a size in bytes, kB, MB or GB (powers of 1000).
std::string sizeText(std::int64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    const char* const units[] = {"kB", "MB", "GB", "TB"};
    double v = static_cast<double>(bytes) / 1000;
    std::size_t u = 0;
    while (v >= 1000 && u + 1 < std::size(units)) {
        v /= 1000;
        ++u;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", v, units[u]);
    return text;
}

// "12345 boxes decided, 4100/s, 3.0 s, 1.2 MB written".
std::string progressText(std::int64_t decided, double seconds, std::int64_t bytes) {
    const double rate = seconds > 0 ? static_cast<double>(decided) / seconds : 0;
    char text[128];
    std::snprintf(text, sizeof text, "%lld %s decided, %.0f/s, %.1f s, ", static_cast<long long>(decided),
                  decided == 1 ? "box" : "boxes", rate, seconds);
    return text + sizeText(bytes) + " written";
}

// While the paving goes on, a thread of its own rewrites the progress line on a terminal from the
// paver's counts; nothing at all when standard error is not a terminal.
class paveProgress {
public:
    paveProgress(const pavingProgress& counts, const std::atomic<std::int64_t>& bytes)
        : counts_(counts), bytes_(bytes), start_(progressLine::clock_type::now()),
          line_(start_, PROGRESS_AFTER, PROGRESS_EVERY) {
        if (line_.onTerminal()) thread_ = std::thread([this] { run(); });
    }
    ~paveProgress() { end(); }
    paveProgress(const paveProgress&) = delete;
    paveProgress& operator=(const paveProgress&) = delete;

    // Stops the updates and clears the line.
    void end() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        line_.clear();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, PROGRESS_EVERY, [this] { return done_; })) {
            const auto now = progressLine::clock_type::now();
            if (!line_.due(now)) continue;
            const std::int64_t decided = counts_.inner.load(std::memory_order_relaxed) +
                                         counts_.boundary.load(std::memory_order_relaxed);
            const double seconds = std::chrono::duration<double>(now - start_).count();
            line_.show(progressText(decided, seconds, bytes_.load(std::memory_order_relaxed)), now);
        }
    }

    const pavingProgress& counts_;
    const std::atomic<std::int64_t>& bytes_;
    const progressLine::clock_type::time_point start_;
    progressLine line_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

void printJson(const pavingResult& result, const pavingSummary& summary, const cliSink& sink, std::FILE* boxes,
               const std::vector<std::string>& names) {
    std::printf("{\n  \"status\": \"%s\",\n", result.complete ? "complete" : "incomplete");
    std::printf("  \"counts\": {\"inner\": %lld, \"boundary\": %lld, \"unexplored\": %lld},\n",
                static_cast<long long>(result.inner), static_cast<long long>(result.boundary),
                static_cast<long long>(result.unexplored));
    std::printf("  \"solutions\": %lld,\n", static_cast<long long>(result.solutions));
    std::fputs("  \"boxes\": [", stdout);
    std::rewind(boxes);
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, boxes)) > 0) std::fwrite(buffer, 1, n, stdout);
    std::fputs(result.total() > 0 ? "\n  ],\n" : "],\n", stdout);
    if (summary.clustersKnown()) {
        std::fputs("  \"clusters\": [", stdout);
        const std::vector<pavingCluster> clusters = summary.clusters();
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            const std::string hull = sink.boxObject(clusters[i].hull.items.data(), clusters[i].hull.size());
            std::printf("%s\n    {\"hull\": %s, \"boxes\": %lld, \"proven\": %s}", i == 0 ? "" : ",", hull.c_str(),
                        static_cast<long long>(clusters[i].boxes), clusters[i].proven ? "true" : "false");
        }
        std::fputs(clusters.empty() ? "],\n" : "\n  ],\n", stdout);
    } else {
        std::fputs("  \"clusters\": null,\n", stdout);
    }
    std::fputs("  \"projections\": {", stdout);
    const std::vector<std::vector<interval>> projections = summary.projections();
    for (std::size_t j = 0; j < projections.size(); ++j) {
        std::string pieces;
        for (std::size_t i = 0; i < projections[j].size(); ++i) {
            if (i > 0) pieces += ", ";
            pieces += jsonInterval(projections[j][i]);
        }
        const std::size_t k = static_cast<std::size_t>(summary.projectedComponents()[j]);
        std::printf("%s%s: [%s]", j == 0 ? "" : ", ", jsonString(names[k]).c_str(), pieces.c_str());
    }
    std::fputs("},\n", stdout);
    std::printf("  \"bisections\": %lld,\n", static_cast<long long>(result.bisections));
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.seconds);
    std::printf("  \"time_s\": %s\n}\n", seconds);
}

}  // namespace

int runPave(const cliOptions& cli) {
    const std::string& problemPath = cli.problem;
    const paveOptions& options = cli.pave;
    const exportOptions* pictures = &cli.pictures;
    const bool jsonOutput = cli.format == outputFormat::json;
    // In a job of several processes only rank 0 speaks: the others compile the same problem
    // silently (its messages would come once per process).
    const bool worker = launchedRank() > 0;
    if (worker) setDiagnosticsStream(nullptr);
    pavingInput input;
    const std::string message = loadPavingInput(problemPath, input);
    if (!message.empty()) {
        if (!worker) std::fputs(failureText(problemPath, message).c_str(), stderr);
        return HEADLESS_FAILED;
    }
    const std::string refused = pictures != nullptr && pictures->wanted()
                                    ? axesRefusal(*pictures, input.problem.inputNames, problemPath) : std::string();
    if (!refused.empty()) {
        std::fputs(usageErrorText(refused).c_str(), stderr);
        return HEADLESS_FAILED;
    }
    pavingSettings settings;
    settings.bisected = input.bisected;
    settings.precision = options.hasEpsilon ? options.epsilon : input.options.epsilonA;
    settings.tolerance = input.options.hasEpsilonB ? input.options.epsilonB : settings.precision / 10;
    settings.threads = options.threads;
    settings.maxBoxes = options.maxBoxes;
    settings.timeoutSeconds = cli.timeoutSeconds;
    choosePavingSchedule(settings, cli.scheduleGiven ? std::optional(cli.contraction.schedule) : std::nullopt,
                         options.bisectorGiven ? std::optional(options.bisector) : std::nullopt);

    const std::vector<std::string>& names = input.problem.inputNames;
#ifdef QUARVANE_WITH_MPI
    // Started by mpirun as one of several processes: rank 0 paves and writes everything, the
    // others search the chunks it hands out, their boxes' texts made as rank 0 would make them.
    mpiJob job;
    if (job.rank() > 0) {
        pavFileWriter encoder;
        pavingSummary unused(input.problem.inputs.size(), input.projected);
        // Only encode() is called on a worker's sink: the JSON file is never written.
        cliSink sink(encoder, unused, jsonOutput ? stdout : nullptr, names, nullptr);
        serveChunks(input.problem, settings, sink);
        return HEADLESS_OK;
    }
#endif
    const std::string pavPath = pavPathOf(problemPath);
    pavFileWriter pav;
    const std::string unopened = pav.open(pavPath, settings, names);
    if (!unopened.empty()) {
        std::fprintf(stderr, "quarvane-cli: %s\n", unopened.c_str());
        return HEADLESS_FAILED;
    }
    pavingSummary summary(input.problem.inputs.size(), input.projected);
    summary.setReach(settings.precision);
    std::FILE* json = jsonOutput ? std::tmpfile() : nullptr;
    if (jsonOutput && json == nullptr) {
        std::fputs("quarvane-cli: cannot create a scratch file for the JSON output\n", stderr);
        return HEADLESS_FAILED;
    }
    pavingPicture picture;
    const bool drawn = pictures != nullptr && pictures->wanted();
    if (drawn) {
        std::string error;
        if (!picture.begin(input.problem.inputs, names, *pictures, error)) {
            std::fprintf(stderr, "quarvane-cli: %s\n", error.c_str());
            if (json != nullptr) std::fclose(json);
            return HEADLESS_FAILED;
        }
    }
    cliSink sink(pav, summary, json, names, drawn ? &picture : nullptr);
    pavingProgress counts;
    settings.progress = &counts;
    paveProgress progress(counts, sink.written);
#ifdef QUARVANE_WITH_MPI
    std::optional<mpiCourier> courier;
    if (job.size() > 1) courier.emplace(job, input.problem.inputs.size());
    const pavingResult result = courier ? pave(input.problem, settings, sink, *courier)
                                        : pave(input.problem, settings, sink);
    if (courier && std::getenv("QUARVANE_MPI_STATS") != nullptr)
        std::fprintf(stderr, "quarvane-cli: %d processes, %lld messages, %lld bytes for %lld boxes searched\n",
                     job.size(), static_cast<long long>(courier->messages()),
                     static_cast<long long>(courier->bytes()), static_cast<long long>(result.searchBoxes));
    courier.reset();
#else
    const pavingResult result = pave(input.problem, settings, sink);
#endif
    progress.end();
    const std::string unwritten = pav.finish(result);
    if (json != nullptr) {
        printJson(result, summary, sink, json, names);
        std::fclose(json);
    } else {
        for (const std::string& line : summaryLines(result, summary, names)) std::printf("%s\n", line.c_str());
        if (unwritten.empty()) std::printf("boxes written to %s\n", pavPath.c_str());
    }
    std::fflush(stdout);
    if (!unwritten.empty()) {
        std::fprintf(stderr, "quarvane-cli: %s\n", unwritten.c_str());
        return HEADLESS_FAILED;
    }
    if (drawn) {
        std::string error;
        if (!picture.finish(*pictures, error)) {
            std::fprintf(stderr, "quarvane-cli: %s\n", error.c_str());
            return HEADLESS_FAILED;
        }
    }
    if (!result.complete) return HEADLESS_STOPPED;
    return result.total() > 0 ? HEADLESS_OK : HEADLESS_EMPTY;
}
