// Tests of the table of schedules, of the strategies it makes, of their combinators and of the
// loop's stop rule.
#include "engine/strategies.h"
#include "engine/strategy.h"
#include "engine/newtonstrategy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/interval_testing.h"

using namespace quarvane;
using quarvane_testing::inside;
using quarvane_testing::makeBox;

namespace {

// x1^2 + x2^2 = 1 and x1 + x2 = 1 on [-10, 10]^2: solutions (0, 1) and (1, 0).
struct Circle {
    dag nodes = {{'i', 1, -1}, {'i', 2, -1}, {'^', 0, 2}, {'^', 1, 2}, {'+', 2, 3}, {'o', 1, 4},
                 {'+', 0, 1},  {'o', 2, 6}};
    box constants;
    contractionProblem problem{nodes, constants};
    box inputs = makeBox({interval(-10, 10), interval(-10, 10)});
    box outputs = makeBox({interval(1), interval(1)});
};

// x - y = 1 and y - x = 1 on [-1e9, 1e9]^2: no solution, and each sweep moves the bounds by 2
// only, so that the sweep runs for hundreds of millions of passes unless stopped.
struct Endless {
    dag nodes = {{'i', 1, -1}, {'i', 2, -1}, {'-', 0, 1}, {'o', 1, 2}, {'-', 1, 0}, {'o', 2, 4}};
    box constants;
    contractionProblem problem{nodes, constants};
    box inputs = makeBox({interval(-1e9, 1e9), interval(-1e9, 1e9)});
    box outputs = makeBox({interval(1), interval(1)});
};

bool sameBits(const box& a, const box& b) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t k = 0; k < a.items.size(); ++k) {
        const interval &x = a.items[k], &y = b.items[k];
        if (x.empty != y.empty || std::memcmp(&x.lo, &y.lo, sizeof x.lo) != 0 ||
            std::memcmp(&x.hi, &y.hi, sizeof x.hi) != 0)
            return false;
    }
    return true;
}

bool sameValues(const box& a, const box& b) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t k = 0; k < a.items.size(); ++k) {
        const interval &x = a.items[k], &y = b.items[k];
        if (x.empty != y.empty || x.lo != y.lo || x.hi != y.hi) return false;
    }
    return true;
}

// Every row names a schedule, in both languages, under its own kind, and its factory makes a
// strategy that contracts as the workspace does with that schedule: the same bits, the real
// solutions kept, the outcome saying what happened, and a fixed point that a second run moves
// by no more than the tolerance.
TEST(ScheduleTable, EveryRowNamesItsScheduleAndContractsToTheWorkspacesFixedPoint) {
    std::set<std::string> names;
    ASSERT_FALSE(schedules().empty());
    for (std::size_t k = 0; k < schedules().size(); ++k) {
        const scheduleRow& row = schedules()[k];
        SCOPED_TRACE(row.name != nullptr ? row.name : "(unnamed)");
        ASSERT_NE(row.name, nullptr);
        ASSERT_NE(row.captionEnglish, nullptr);
        ASSERT_NE(row.captionFrench, nullptr);
        ASSERT_NE(row.make, nullptr);
        EXPECT_GT(std::strlen(row.name), 0u);
        EXPECT_GT(std::strlen(row.captionEnglish), 0u);
        EXPECT_GT(std::strlen(row.captionFrench), 0u);
        EXPECT_STRNE(row.captionEnglish, row.captionFrench);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_EQ(static_cast<std::size_t>(row.kind), k);
        EXPECT_EQ(&scheduleOf(row.kind), &row);
        EXPECT_EQ(findSchedule(row.name), &row);
        EXPECT_STREQ(scheduleName(row.kind), row.name);

        Circle c;
        contractionOptions options;
        options.schedule = row.kind;
        box wantInputs = c.inputs, wantOutputs = c.outputs;
        contractionWorkspace workspace(c.problem);
        const contractionResult want = workspace.contract(wantInputs, wantOutputs, options);

        const std::unique_ptr<contractionStrategy> strategy = row.make(c.problem);
        ASSERT_NE(strategy, nullptr);
        EXPECT_GT(strategy->nodeCount(), 0);
        EXPECT_EQ(strategy->nodeCount(), c.problem.nodeCount(row.kind));
        const contractionResult got = strategy->contract(c.inputs, c.outputs, options);
        EXPECT_TRUE(sameBits(c.inputs, wantInputs));
        EXPECT_TRUE(sameBits(c.outputs, wantOutputs));
        EXPECT_EQ(got.revisions, want.revisions);
        EXPECT_EQ(got.passes, want.passes);
        EXPECT_EQ(got.outcome, narrowing::narrowed);
        EXPECT_FALSE(got.empty || got.interrupted);
        EXPECT_TRUE(inside(0.0, c.inputs.item(1)) && inside(1.0, c.inputs.item(1)));
        EXPECT_TRUE(inside(0.0, c.inputs.item(2)) && inside(1.0, c.inputs.item(2)));
        EXPECT_LT(c.inputs.item(1).hi, 1.5);

        box inputs = c.inputs, outputs = c.outputs;
        const contractionResult again = strategy->contract(inputs, outputs, options);
        EXPECT_LE(boxMovement(c.inputs, inputs, c.outputs, outputs), options.tolerance);
        const bool same = sameValues(inputs, c.inputs) && sameValues(outputs, c.outputs);
        EXPECT_EQ(again.outcome == narrowing::unchanged, same);

        // No solution: x^2 = -1.
        const dag square = {{'i', 1, -1}, {'^', 0, 2}, {'o', 1, 1}};
        const contractionProblem none(square, box());
        box x = makeBox({interval(-3, 3)}), minusOne = makeBox({interval(-1)});
        const contractionResult empty = row.make(none)->contract(x, minusOne, options);
        EXPECT_TRUE(empty.empty);
        EXPECT_EQ(empty.outcome, narrowing::empty);

        // Boxes that do not fit are left as they are.
        box small = makeBox({interval(-1, 1)});
        const contractionResult unfit = strategy->contract(small, c.outputs, options);
        EXPECT_FALSE(unfit.fits);
        EXPECT_EQ(unfit.outcome, narrowing::unchanged);
        EXPECT_EQ(small.item(1).lo, -1);
    }
}

// A stop request already set, or a deadline gone by, ends every schedule's contraction at its
// first look (interrupted); a deadline ahead ends the endless sweep soon after it.
TEST(StopRule, ARequestOrADeadlineInterruptsEverySchedule) {
    for (const scheduleRow& row : schedules()) {
        SCOPED_TRACE(row.name);
        Endless e;
        const std::unique_ptr<contractionStrategy> strategy = row.make(e.problem);
        contractionOptions options;
        std::atomic<bool> request{true};
        for (int which = 0; which < 3; ++which) {
            box inputs = e.inputs, outputs = e.outputs;
            options.stop = stopRule{};
            if (which < 2) options.stop.requests[static_cast<std::size_t>(which)] = &request;
            else {
                options.stop.deadline = std::chrono::steady_clock::now();
                options.stop.clockEvery = 1;
            }
            const contractionResult r = strategy->contract(inputs, outputs, options);
            EXPECT_TRUE(r.interrupted) << which;
            EXPECT_LE(r.passes, 1) << which;
        }
    }
    Endless e;
    contractionOptions options;
    options.stop.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    options.stop.clockEvery = 1000;
    contractionWorkspace workspace(e.problem);
    const contractionResult r = workspace.contract(e.inputs, e.outputs, options);
    EXPECT_TRUE(r.interrupted);
    EXPECT_TRUE(r.stoppedEarly);
    EXPECT_FALSE(r.empty);
}

// The sweep measured from pass 0 stops where an observer stopping at the first pass that moves
// no bound by more than the tolerance (measured from the pass before) did, bit for bit, on
// random boxes of the circle and of a line x1 + x2 = 1 (whose pass 0 does all the work): the
// paver's early end as an option of the loop, one sweep shorter where pass 0 did the work.
TEST(StopRule, FirstSweepFromPassZeroEndsWhereAPassToPassObserverDid) {
    std::mt19937 random(21);
    const auto number = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    Circle c;
    const dag lineNodes = {{'i', 1, -1}, {'i', 2, -1}, {'+', 0, 1}, {'o', 1, 2}};
    const contractionProblem line(lineNodes, box());
    const box lineOutputs = makeBox({interval(1)});
    int shorter = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const bool onLine = trial % 2 == 1;
        contractionWorkspace workspace(onLine ? line : c.problem);
        const box& startOutputs = onLine ? lineOutputs : c.outputs;
        const double lo1 = number(-3, 1.5), lo2 = number(-3, 1.5);
        const box start = makeBox({interval(lo1, lo1 + number(0, 4)), interval(lo2, lo2 + number(0, 4))});
        contractionOptions options;
        options.tolerance = std::pow(10.0, -number(1, 8));
        box observedInputs = start, observedOutputs = startOutputs;
        box passInputs, passOutputs;
        options.observer = [&](const passReport& report) {
            bool goOn = true;
            if (report.pass > 0)
                goOn = boxMovement(passInputs, report.inputs, passOutputs, report.outputs) > options.tolerance;
            passInputs = report.inputs;
            passOutputs = report.outputs;
            return goOn;
        };
        const contractionResult observed = workspace.contract(observedInputs, observedOutputs, options);
        options.observer = nullptr;
        options.firstSweepFromPassZero = true;
        box inputs = start, outputs = startOutputs;
        const contractionResult r = workspace.contract(inputs, outputs, options);
        ASSERT_TRUE(sameBits(inputs, observedInputs)) << trial;
        ASSERT_TRUE(sameBits(outputs, observedOutputs)) << trial;
        ASSERT_EQ(r.passes, observed.passes) << trial;
        options.firstSweepFromPassZero = false;
        box plainInputs = start, plainOutputs = startOutputs;
        shorter += workspace.contract(plainInputs, plainOutputs, options).passes > r.passes ? 1 : 0;
    }
    EXPECT_GT(shorter, 0);
}

// sequence runs its stages in turn, adding their counts, and stops at the first that empties the
// boxes; fixpoint runs its stage again until a run moves no bound by more than the tolerance, or
// as many rounds as it is allowed.
TEST(Combinators, SequenceAndFixpointCombineTheirPartsRuns) {
    Circle c;
    contractionOptions options;
    options.maxPasses = 1;
    std::vector<std::unique_ptr<contractionStrategy>> stages;
    for (const scheduleRow& row : schedules()) stages.push_back(row.make(c.problem));
    std::vector<contractionResult> alone;
    box inputs = c.inputs, outputs = c.outputs;
    for (const scheduleRow& row : schedules()) alone.push_back(row.make(c.problem)->contract(inputs, outputs, options));
    box seqInputs = c.inputs, seqOutputs = c.outputs;
    const contractionResult both = sequence(std::move(stages))->contract(seqInputs, seqOutputs, options);
    EXPECT_TRUE(sameBits(seqInputs, inputs));
    std::int64_t revisions = 0;
    for (const contractionResult& r : alone) revisions += r.revisions;
    EXPECT_EQ(both.revisions, revisions);
    EXPECT_EQ(both.outcome, narrowing::narrowed);

    // One sweep pass at a time until a run moves nothing beyond the tolerance.
    const auto onePass = [&] { return scheduleOf(scheduleKind::sweep).make(c.problem); };
    box fixInputs = c.inputs, fixOutputs = c.outputs;
    const contractionResult fixed = fixpoint(onePass())->contract(fixInputs, fixOutputs, options);
    EXPECT_GT(fixed.revisions, alone.front().revisions);
    box nextInputs = fixInputs, nextOutputs = fixOutputs;
    onePass()->contract(nextInputs, nextOutputs, options);
    EXPECT_LE(boxMovement(fixInputs, nextInputs, fixOutputs, nextOutputs), options.tolerance);
    EXPECT_TRUE(inside(0.0, fixInputs.item(1)) && inside(1.0, fixInputs.item(1)));
    box twoInputs = c.inputs, twoOutputs = c.outputs;
    const contractionResult two = fixpoint(onePass(), 2)->contract(twoInputs, twoOutputs, options);
    box byHandInputs = c.inputs, byHandOutputs = c.outputs;
    const std::unique_ptr<contractionStrategy> byHand = onePass();
    std::int64_t twoRuns = byHand->contract(byHandInputs, byHandOutputs, options).revisions;
    twoRuns += byHand->contract(byHandInputs, byHandOutputs, options).revisions;
    EXPECT_EQ(two.revisions, twoRuns);
    EXPECT_TRUE(sameBits(twoInputs, byHandInputs));

    // The first stage that empties the boxes ends the sequence.
    const dag square = {{'i', 1, -1}, {'^', 0, 2}, {'o', 1, 1}};
    const contractionProblem none(square, box());
    std::vector<std::unique_ptr<contractionStrategy>> twice;
    twice.push_back(scheduleOf(scheduleKind::sweep).make(none));
    twice.push_back(scheduleOf(scheduleKind::sweep).make(none));
    box x = makeBox({interval(-3, 3)}), minusOne = makeBox({interval(-1)});
    const contractionResult empty = sequence(std::move(twice))->contract(x, minusOne, options);
    EXPECT_EQ(empty.outcome, narrowing::empty);
    box y = makeBox({interval(-3, 3)}), alsoMinusOne = makeBox({interval(-1)});
    const contractionResult once = scheduleOf(scheduleKind::sweep).make(none)->contract(y, alsoMinusOne, options);
    EXPECT_EQ(empty.revisions, once.revisions);
}

// Newton is one more strategy: it composes with a schedule and says when it proved its box.
TEST(Combinators, NewtonNarrowsAfterTheWorklistAndProvesTheSolution) {
    Circle c;
    const newtonProblem equations(c.nodes, c.constants, {}, c.inputs, c.outputs);
    ASSERT_TRUE(equations.applicable()) << equations.whyNot();
    contractionOptions options;

    // Too wide for the ceiling: left alone.
    newtonStrategy ceiling(equations, 1.0);
    box wide = c.inputs, wideOutputs = c.outputs;
    EXPECT_EQ(ceiling.contract(wide, wideOutputs, options).outcome, narrowing::unchanged);
    EXPECT_TRUE(sameBits(wide, c.inputs));
    EXPECT_FALSE(ceiling.proven());

    // Newton, then the worklist, on a box around (0, 1) only: one proven solution, kept. (The
    // worklist first would end on the point itself, where no image lies strictly inside.)
    std::vector<std::unique_ptr<contractionStrategy>> stages;
    auto newton = std::make_unique<newtonStrategy>(equations);
    newtonStrategy* proof = newton.get();
    stages.push_back(std::move(newton));
    stages.push_back(scheduleOf(scheduleKind::worklist).make(c.problem));
    box near = makeBox({interval(-0.25, 0.5), interval(0.5, 1.25)}), nearOutputs = c.outputs;
    const std::unique_ptr<contractionStrategy> both = sequence(std::move(stages));
    const contractionResult r = both->contract(near, nearOutputs, options);
    EXPECT_NE(r.outcome, narrowing::empty);
    EXPECT_TRUE(proof->proven());
    EXPECT_TRUE(inside(0.0, near.item(1)) && inside(1.0, near.item(2)));
    EXPECT_LT(near.item(1).hi - near.item(1).lo, 1e-12);

    // A box without a solution comes out empty.
    newtonStrategy empty(equations);
    box none = makeBox({interval(0.25, 0.375), interval(0.25, 0.375)}), noneOutputs = c.outputs;
    EXPECT_EQ(empty.contract(none, noneOutputs, options).outcome, narrowing::empty);
}

}  // namespace
