// Paving: branch and prune over the bisected variables of a compiled problem, in parallel.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/dagfile.h"
#include "engine/strategies.h"
#include "interval/box.h"
#include "search/bisector.h"

namespace quarvane {

// What the paver says of one output box. An inner box is one where forward evaluation finds
// every constraint satisfied; a solution box is one where an interval Newton test, in
// outward-rounded arithmetic, proved that the equations have exactly one solution in the box and
// the inequalities hold on all of it.
enum class boxLabel : unsigned char {
    inner,        // every constraint holds on the whole box (never for an equation)
    boundary,     // narrower than the precision, not shown inner: undecided
    unexplored,   // not decided: the paving stopped at a limit first
    solution,     // exactly one solution inside, proven; narrowed as far as Newton goes
};

// "inner", "boundary", "unexplored", "solution": the word of a label in FILE.pav and the JSON.
[[nodiscard]] const char* labelName(boxLabel label);

// A compiled problem as the paver reads it; shared read-only by every worker.
struct pavingProblem {
    dag nodes;
    box constants;
    // The constants as outward-rounded steps read them (one per constant), or empty: each then
    // widened to the doubles around it.
    std::vector<interval> literals;
    box inputs;                           // the initial domains: the root of the search
    box outputs;                          // the declared output domains (residuals: [0, 0])
    std::vector<std::string> inputNames;  // entry 0 is the placeholder, entry k names component k
    std::vector<std::string> outputNames;
};

// Counts a paving publishes as it goes, for a progress display; any thread may read them while
// the paving runs. They never change what the paving outputs.
struct pavingProgress {
    std::atomic<std::int64_t> inner{0};       // boxes gone to the sink so far, by label
    std::atomic<std::int64_t> boundary{0};
    std::atomic<std::int64_t> solutions{0};
    std::atomic<std::int64_t> searched{0};    // boxes of the search tree contracted so far
    std::atomic<std::int64_t> left{0};        // boxes waiting to be searched (the halves not taken yet)
};

struct pavingSettings {
    std::vector<int> bisected;            // 1-based input components that may be split; empty: all
    double precision = 1e-3;              // a box whose bisected components are all narrower is output
    double tolerance = 1e-4;              // contraction of one box stops when no bound moves more
    int threads = 0;                      // 0: one per core
    std::int64_t maxBoxes = -1;           // at most this many inner, boundary and solution boxes; -1: no limit
    double timeoutSeconds = -1;           // wall-clock limit; -1 (or 1e9 and more, or NaN): none
    const std::atomic<bool>* stop = nullptr;   // set by another thread to stop the paving
    scheduleKind schedule = scheduleKind::sweep;
    bisectorKind bisector = bisectorKind::largest;   // which component a box is split on
    // Interval Newton on square systems (as many equations as bisected variables): it narrows
    // small boxes and proves the solutions it finds (boxLabel::solution). Elsewhere it does
    // nothing. The window and the command line ask for it with the worklist schedule.
    bool newton = false;
    pavingProgress* progress = nullptr;   // updated as the paving goes when given
};

// Where the output boxes go, in paving order (depth first, lower half first). The order and the
// boxes are the same whatever the number of threads, when no time limit or stop intervenes.
class pavingSink {
public:
    virtual ~pavingSink() = default;
    // The text take() will be given with this box; called by the workers, several at a time, so
    // it must not touch the sink's state. The default gives no text.
    virtual void encode(boxLabel label, const interval* items, int dim, std::string& text) const;
    // One output box (components items[0] .. items[dim - 1]) and its encoded text. Calls come
    // one at a time, in paving order, from any thread.
    virtual void take(boxLabel label, const interval* items, int dim, std::string_view text) = 0;
};

// Why a paving ended before its search did.
enum class stopCause : int {
    none,       // it did not: the paving is complete
    maxBoxes,   // the box limit
    timeout,    // the time limit
    request,    // a stop asked by another thread
};

// "max-boxes", "timeout", "stop"; "" for none.
[[nodiscard]] const char* stopCauseName(stopCause cause);

struct pavingResult {
    bool complete = true;                 // false when a limit or a stop ended the paving
    stopCause stopped = stopCause::none;
    std::string stoppedBy;                // stopCauseName(stopped)
    std::int64_t inner = 0;
    std::int64_t boundary = 0;
    std::int64_t unexplored = 0;
    std::int64_t solutions = 0;           // boxes labelled solution: one proven solution each
    std::int64_t bisections = 0;          // boxes split in two
    std::int64_t searchBoxes = 0;         // boxes of the search tree that were contracted
    double seconds = 0;                   // wall-clock time of the paving
    [[nodiscard]] std::int64_t total() const { return inner + boundary + unexplored + solutions; }
};

// Paves the problem's initial input box. Each box is contracted; an empty one is dropped; one
// shown inner is output; one whose bisected components are all narrower than the precision is
// output as boundary; any other is split where the settings' bisector says (by default at the
// midpoint of its widest bisected component, widths relative to the initial ones) and both
// halves go on, the lower first. Memory stays
// bounded by the depth of the search and the number of threads: boxes go to the sink as soon as
// every box before them has. A problem with no input component gives no box.
pavingResult pave(const pavingProblem& problem, const pavingSettings& settings, pavingSink& sink);

// The schedule of a paving as the command line and the window choose it: the worklist with
// interval Newton and the absolute bisector unless `picked` names another schedule (the sweep is
// the sweep's paving alone, with the largest-relative bisector); `bisector`, when given, over
// the schedule's own.
void choosePavingSchedule(pavingSettings& settings, std::optional<scheduleKind> picked,
                          std::optional<bisectorKind> bisector = std::nullopt);

}  // namespace quarvane
