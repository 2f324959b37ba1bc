// The depth-first branch and prune over one contraction step and one bisector.
#include "search/branchprune.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quarvane {

namespace {

// How often, in boxes, the search looks at the clock and the stop flag.
constexpr std::int64_t STOP_CHECK_PERIOD = 64;

// Counts of one search not yet added to the shared progress.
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

}  // namespace

void searchStack::reset(int dim, bool history) {
    dim_ = static_cast<std::size_t>(dim);
    history_ = history;
    pushed_.clear();
    tags_.clear();
    poppedAt_.clear();
    pending_.clear();
    pushesAt_.clear();
}

void searchStack::pendingNow(std::vector<interval>& boxes, std::vector<bisectorTag>& tags) const {
    if (!history_) {
        boxes = pushed_;
        tags = tags_;
        return;
    }
    boxes.clear();
    tags.clear();
    for (std::uint32_t i : pending_) {
        const auto from = pushed_.begin() + static_cast<std::ptrdiff_t>(i * dim_);
        boxes.insert(boxes.end(), from, from + static_cast<std::ptrdiff_t>(dim_));
        tags.push_back(tags_[i]);
    }
}

void searchStack::pendingAfter(std::int64_t n, std::vector<interval>& boxes) const {
    boxes.clear();
    if (!history_ || n < 0 || n >= static_cast<std::int64_t>(pushesAt_.size())) return;
    // A stack holds its boxes in the order they were pushed: those pushed by then and not yet
    // popped, in push order, are the stack after the n-th decided box.
    const std::int64_t pushed = pushesAt_[static_cast<std::size_t>(n)];
    for (std::int64_t i = 0; i < pushed; ++i)
        if (poppedAt_[static_cast<std::size_t>(i)] >= n) {
            const auto from = pushed_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * dim_);
            boxes.insert(boxes.end(), from, from + static_cast<std::ptrdiff_t>(dim_));
        }
}

void searchStack::release() {
    std::vector<interval>().swap(pushed_);
    std::vector<bisectorTag>().swap(tags_);
    std::vector<std::int64_t>().swap(poppedAt_);
    std::vector<std::uint32_t>().swap(pending_);
    std::vector<std::int64_t>().swap(pushesAt_);
}

void searchRecord::releaseBoxes() {
    std::vector<interval>().swap(boxes);
    std::vector<boxLabel>().swap(labels);
    std::string().swap(text);
    std::vector<std::size_t>().swap(textEnds);
}

branchPrune::branchPrune(const pavingProblem& problem, const bisector& b, pavingSink& out, pavingStop& s,
                         pavingProgress* p)
    : dim(problem.inputs.size()), split(b), sink(out), stop(s), progress(p) {}

boxLabel branchPrune::leafLabel(boxWorker& worker, interval* items) {
    // The contracted leaf may be inner even though the box it came from was not.
    return worker.isInner(items) ? boxLabel::inner : boxLabel::boundary;
}

namespace {

void toBox(const interval* items, box& b) { std::copy(items, items + b.size(), b.items.begin()); }
void fromBox(const box& b, interval* items) { std::copy(b.items.begin(), b.items.end(), items); }

}  // namespace

branchPrune::newtonVerdict branchPrune::newtonContract(searchThread& t, interval* items) {
    if (!t.newton.applicable()) return newtonVerdict::none;
    toBox(items, t.scratch);
    const contractionResult r = t.newton.contract(t.scratch, t.trial, contractionOptions());
    if (r.outcome == narrowing::empty) return newtonVerdict::empty;
    if (r.outcome == narrowing::unchanged) return newtonVerdict::none;
    // Every solution of the box is in the narrowed one.
    fromBox(t.scratch, items);
    return t.newton.proven() ? newtonVerdict::solution : newtonVerdict::none;
}

bool branchPrune::newtonCertify(searchThread& t, interval* items) {
    if (!t.newton.applicable()) return false;
    toBox(items, t.scratch);
    const std::optional<box> proven = t.newton.workspace().certify(t.scratch);
    if (!proven) return false;
    // The proven box may lie partly outside this one. Uniqueness over a box holding both says
    // that this box's solutions, if any, are that one solution: the proven box then stands for
    // this one.
    t.trial = t.scratch;
    for (int c : t.newton.variables()) {
        interval& x = t.trial.item(c);
        const interval& p = proven->item(c);
        const double lo = std::min(x.lo, p.lo), hi = std::max(x.hi, p.hi);
        // Room around both: the proven box is as narrow as rounding lets Newton go, so a box
        // barely wider could not show its image strictly inside.
        const double margin = std::max(0.125 * (hi - lo), 4 * (p.hi - p.lo));
        x = interval(lo - margin, hi + margin);
    }
    const newtonResult r = t.newton.workspace().step(t.trial);
    if (!r.unique()) return false;
    fromBox(*proven, items);
    return true;
}

bisection branchPrune::chooseSplit(searchThread& t, const interval* items, bisectorTag tag) const {
    if (split.kind() != bisectorKind::smear || !t.newton.applicable()) return split.choose(items, tag);
    toBox(items, t.scratch);
    newtonWorkspace& w = t.newton.workspace();
    if (!w.differentiate(t.scratch)) return split.choose(items, tag);
    const std::vector<int>& variables = t.newton.variables();
    const std::size_t n = variables.size();
    const std::vector<interval>& jacobian = w.jacobian();
    t.measures.assign(static_cast<std::size_t>(dim), 0.0);
    // Each equation shares one unit among its variables in proportion to |df/dx| x width, so
    // that an equation of large values does not decide alone; a variable's measure is its sum.
    for (std::size_t i = 0; i < n; ++i) {
        double row = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const interval& d = jacobian[i * n + j];
            const interval& x = items[variables[j] - 1];
            row += std::max(std::fabs(d.lo), std::fabs(d.hi)) * (x.hi - x.lo);
        }
        if (!std::isfinite(row)) return split.choose(items, tag);
        if (!(row > 0)) continue;
        for (std::size_t j = 0; j < n; ++j) {
            const interval& d = jacobian[i * n + j];
            const interval& x = items[variables[j] - 1];
            t.measures[static_cast<std::size_t>(variables[j] - 1)] +=
                std::max(std::fabs(d.lo), std::fabs(d.hi)) * (x.hi - x.lo) / row;
        }
    }
    return split.chooseByMeasure(items, t.measures.data());
}

bool branchPrune::shouldStop(std::int64_t count) {
    if (stop.raised()) return true;
    if (count % STOP_CHECK_PERIOD != 0) return false;
    return stop.check();
}

bool branchPrune::run(const interval* roots, const bisectorTag* tags, std::size_t count, searchThread& thread,
                      std::int64_t budget, bool history, searchRecord& r) {
    const std::size_t d = static_cast<std::size_t>(dim);
    boxWorker& worker = thread.worker;
    searchStack& stack = thread.stack;
    stack.reset(dim, history);
    for (std::size_t i = count; i-- > 0;) stack.push(roots + i * d, tags[i]);
    stack.mark();
    std::vector<interval> current(d);
    std::int64_t decided = 0;
    // The counts go to the shared progress in batches, so that workers seldom touch it.
    progressBatch batch(progress);
    while (!stack.empty()) {
        if (budget >= 0 && r.searchBoxes >= budget) return true;
        if (shouldStop(r.searchBoxes)) return false;
        const bisectorTag tag = stack.pop(current.data(), decided);
        ++r.searchBoxes;
        batch.took();
        const boxWorker::outcome o = worker.decide(current.data(), true);
        if (o == boxWorker::outcome::interrupted) return false;
        if (o == boxWorker::outcome::empty) continue;
        if (o == boxWorker::outcome::inner) {
            record(r, stack, boxLabel::inner, current.data());
            ++decided;
            continue;
        }
        const newtonVerdict nv = newtonContract(thread, current.data());
        if (nv == newtonVerdict::empty) continue;
        if (nv == newtonVerdict::solution) {
            record(r, stack, boxLabel::solution, current.data());
            ++decided;
            continue;
        }
        const bisection cut = chooseSplit(thread, current.data(), tag);
        if (cut.component == 0) {
            boxLabel label = leafLabel(worker, current.data());
            if (label == boxLabel::boundary && newtonCertify(thread, current.data())) label = boxLabel::solution;
            record(r, stack, label, current.data());
            ++decided;
            continue;
        }
        ++r.bisections;
        batch.split();
        interval& x = current[static_cast<std::size_t>(cut.component - 1)];
        const interval whole = x;
        // Upper half below the lower one, so that the lower half goes on first.
        x.lo = cut.at;
        stack.push(current.data(), cut.tag);
        x.lo = whole.lo;
        x.hi = cut.at;
        stack.push(current.data(), cut.tag);
    }
    return true;
}

void branchPrune::record(searchRecord& r, searchStack& stack, boxLabel label, const interval* items) {
    r.boxes.insert(r.boxes.end(), items, items + dim);
    r.labels.push_back(label);
    sink.encode(label, items, dim, r.text);
    r.textEnds.push_back(r.text.size());
    stack.mark();
}

}  // namespace quarvane
