// Branch and prune, the sequential search of one worker thread: depth first over some roots, each
// box contracted by the worker's step, split by the bisector, lower half first.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/newtonstrategy.h"
#include "interval/box.h"
#include "search/bisector.h"
#include "search/boxworker.h"
#include "search/paving.h"

namespace quarvane {

// The stack of a depth-first search. With a history it forgets nothing: every box pushed stays,
// with the number of boxes decided when it was popped, so that the boxes pending at any earlier
// moment (after the n-th decided box) can be given back without searching again. Without one it
// is a plain stack.
class searchStack {
public:
    void reset(int dim, bool history);
    void push(const interval* items, bisectorTag tag);
    // Copies the top box into items and returns its tag; `decided` boxes were decided so far.
    bisectorTag pop(interval* items, std::int64_t decided);
    [[nodiscard]] bool empty() const { return history_ ? pending_.empty() : tags_.empty(); }
    // Marks the moment after the roots were pushed, then after each decided box: the pushes so
    // far came before it.
    void mark() {
        if (history_) pushesAt_.push_back(pushedCount());
    }
    // The boxes pending now, bottom of the stack first, with their tags.
    void pendingNow(std::vector<interval>& boxes, std::vector<bisectorTag>& tags) const;
    // With a history: the boxes that were pending right after the n-th decided box (n = 0:
    // before any was popped), bottom of the stack first.
    void pendingAfter(std::int64_t n, std::vector<interval>& boxes) const;
    // Frees the history.
    void release();

private:
    static constexpr std::int64_t PENDING = std::numeric_limits<std::int64_t>::max();
    [[nodiscard]] std::int64_t pushedCount() const { return static_cast<std::int64_t>(tags_.size()); }
    std::size_t dim_ = 0;
    bool history_ = false;
    // With a history, every box pushed, in order; without, the boxes pending, bottom first.
    std::vector<interval> pushed_;        // dim components per box
    std::vector<bisectorTag> tags_;
    std::vector<std::int64_t> poppedAt_;  // boxes decided when it was popped; PENDING while it is not
    std::vector<std::uint32_t> pending_;  // indices of the boxes pending, bottom first
    std::vector<std::int64_t> pushesAt_;  // entry n: boxes pushed before the n-th decided box
};

// Push and pop run for every box of the search: inline.
inline void searchStack::push(const interval* items, bisectorTag tag) {
    if (history_) {
        pending_.push_back(static_cast<std::uint32_t>(tags_.size()));
        poppedAt_.push_back(PENDING);
    }
    pushed_.insert(pushed_.end(), items, items + dim_);
    tags_.push_back(tag);
}

inline bisectorTag searchStack::pop(interval* items, std::int64_t decided) {
    if (!history_) {
        std::copy(pushed_.end() - static_cast<std::ptrdiff_t>(dim_), pushed_.end(), items);
        pushed_.resize(pushed_.size() - dim_);
        const bisectorTag tag = tags_.back();
        tags_.pop_back();
        return tag;
    }
    const std::uint32_t i = pending_.back();
    pending_.pop_back();
    const auto from = pushed_.begin() + static_cast<std::ptrdiff_t>(i * dim_);
    std::copy(from, from + static_cast<std::ptrdiff_t>(dim_), items);
    poppedAt_[i] = decided;
    return tags_[i];
}

// What one thread searches with: its contraction step, its Newton step (used when the problem
// is one Newton takes), and its stack, whose room stays from one run to the next.
struct searchThread {
    searchThread(const pavingProblem& problem, const contractionProblem& shared, const newtonProblem& newtonShared,
                 const innerTest& test, const pavingSettings& settings, pavingStop& stop)
        : worker(problem, shared, test, settings, stop), newton(newtonShared, NEWTON_CEILING, NEWTON_SHARE, &problem.inputs),
          scratch(problem.inputs), trial(problem.inputs) {}
    // Newton contracts a box once every variable it solves for is at most this wide: on wider
    // boxes its interval Jacobian is too loose to narrow anything, and a step costs more than it
    // gives (0.01 took three times the bisections of 1 on a system of four equations; no
    // ceiling slowed larger systems down).
    static constexpr double NEWTON_CEILING = 1.0;
    // ... or at most this share of its domain: a linear part over domains of 1e8 is solved by
    // Newton long before a box is 1 wide (Brown's system: 7 933 bisections without, 1 934 with).
    static constexpr double NEWTON_SHARE = 0.01;
    boxWorker worker;
    newtonStrategy newton;
    box scratch, trial;                   // Newton's boxes
    std::vector<double> measures;         // per input component, for the smear bisector
    searchStack stack;
};

// One run of the search over some roots: its decided boxes in depth-first order, each with its
// label and the sink's text, and its counts.
struct searchRecord {
    std::vector<interval> boxes;          // dim components per decided box
    std::vector<boxLabel> labels;
    std::string text;                     // the sink's texts of the boxes, one after the other
    std::vector<std::size_t> textEnds;    // end of each box's text
    std::int64_t searchBoxes = 0;         // boxes contracted
    std::int64_t bisections = 0;

    // Frees the decided boxes and their texts.
    void releaseBoxes();
};

// The depth-first search of one worker thread over one bisector and one contraction step. Every
// box goes through `boxWorker::decide` (empty, inner, or contracted), and a contracted box that
// the bisector does not split through `leafLabel`: the two places where another step plugs in.
class branchPrune {
public:
    // `stop` is looked at every few boxes; `progress` (null: none) gets the counts in batches.
    branchPrune(const pavingProblem& problem, const bisector& split, pavingSink& sink, pavingStop& stop,
                pavingProgress* progress);

    // Searches from the roots (count boxes of dim components, in order, with their tags) with
    // the thread's worker until `budget` boxes were contracted (budget < 0: no budget),
    // recording into `record`; the thread's stack then holds what is left, and when asked the
    // history of this run. False when a stop or a time limit interrupted it, between boxes or inside one
    // box's contraction: the record is then of no use.
    bool run(const interval* roots, const bisectorTag* tags, std::size_t count, searchThread& thread,
             std::int64_t budget, bool history, searchRecord& record);

    // The label of a box at the precision that contraction kept (items contracted): inner when
    // a forward evaluation proves every constraint on it, else boundary. A certification step
    // (an interval Newton test, which may narrow the box further) belongs here.
    static boxLabel leafLabel(boxWorker& worker, interval* items);

    // What Newton made of a contracted box (items, narrowed in place unless empty).
    enum class newtonVerdict { none, empty, solution };
    // Newton's contraction on a box small enough for it: empty, a proven solution (the box
    // narrowed around it), or none (the box narrowed as far as Newton goes, every solution kept).
    static newtonVerdict newtonContract(searchThread& thread, interval* items);
    // At a box of the precision that Newton did not prove: a proof around the point Newton's
    // iteration finds, over a box that holds the whole of this one; on success items becomes
    // the proven solution's box.
    static bool newtonCertify(searchThread& thread, interval* items);
    // The split of a contracted box: the bisector's, or for the smear bisector the component
    // with the largest sum over the equations of |df/dx| x width.
    [[nodiscard]] bisection chooseSplit(searchThread& thread, const interval* items, bisectorTag tag) const;

private:
    void record(searchRecord& r, searchStack& stack, boxLabel label, const interval* items);
    bool shouldStop(std::int64_t count);

    const int dim;
    const bisector& split;
    pavingSink& sink;
    pavingStop& stop;
    pavingProgress* progress;
};

}  // namespace quarvane
