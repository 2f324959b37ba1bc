// Branch and prune, one worker's sequential part of a paving: depth first over some roots, each
// box contracted by the worker's step, split by the bisector, lower half first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interval/box.h"
#include "search/bisector.h"
#include "search/boxworker.h"
#include "search/paving.h"

namespace quarvane {

// The stack of a depth-first search that forgets nothing: every box pushed stays, with the number
// of boxes decided when it was popped, so that the boxes pending at any earlier moment (after the
// n-th decided box) can be given back without searching again.
class searchStack {
public:
    void reset(int dim);
    void push(const interval* items, bisectorTag tag);
    // Copies the top box into items and returns its tag; `decided` boxes were decided so far.
    bisectorTag pop(interval* items, std::int64_t decided);
    [[nodiscard]] bool empty() const { return pending_.empty(); }
    // Marks the moment after the roots were pushed, then after each decided box: the pushes so
    // far came before it.
    void mark() { pushesAt_.push_back(pushedCount()); }
    // The boxes pending now, bottom of the stack first, with their tags.
    void pendingNow(std::vector<interval>& boxes, std::vector<bisectorTag>& tags) const;
    // The boxes that were pending right after the n-th decided box (n = 0: before any was
    // popped), bottom of the stack first.
    void pendingAfter(std::int64_t n, std::vector<interval>& boxes) const;
    // Frees the history.
    void release();

private:
    [[nodiscard]] std::int64_t pushedCount() const { return static_cast<std::int64_t>(tags_.size()); }
    std::size_t dim_ = 0;
    std::vector<interval> pushed_;        // dim components per box pushed, in order
    std::vector<bisectorTag> tags_;
    std::vector<std::int64_t> poppedAt_;  // boxes decided when it was popped; PENDING while it is not
    std::vector<std::uint32_t> pending_;  // indices of the boxes pending, bottom first
    std::vector<std::int64_t> pushesAt_;  // entry n: boxes pushed before the n-th decided box
};

// One run of the search over some roots: its decided boxes in depth-first order, each with its
// label and the sink's text, its counts, and its stack.
struct searchRecord {
    std::vector<interval> boxes;          // dim components per decided box
    std::vector<boxLabel> labels;
    std::string text;                     // the sink's texts of the boxes, one after the other
    std::vector<std::size_t> textEnds;    // end of each box's text
    std::int64_t searchBoxes = 0;         // boxes contracted
    std::int64_t bisections = 0;
    searchStack stack;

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

    // Searches from the roots (count boxes of dim components, in order, with their tags) until
    // `budget` boxes were contracted (budget < 0: no budget), recording into `record`, whose
    // stack then holds what is left. False when a stop or a time limit interrupted it, between
    // boxes or inside one box's contraction: the record is then of no use.
    bool run(const interval* roots, const bisectorTag* tags, std::size_t count, boxWorker& worker,
             std::int64_t budget, searchRecord& record);

    // The label of a box at the precision that contraction kept (items contracted): inner when
    // a forward evaluation proves every constraint on it, else boundary. A certification step
    // (an interval Newton test, which may narrow the box further) belongs here.
    static boxLabel leafLabel(boxWorker& worker, interval* items);

private:
    void record(searchRecord& r, boxLabel label, const interval* items);
    bool shouldStop(std::int64_t count);

    const int dim;
    const bisector& split;
    pavingSink& sink;
    pavingStop& stop;
    pavingProgress* progress;
};

}  // namespace quarvane
