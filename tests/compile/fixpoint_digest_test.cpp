// The sweep schedule's results, bit for bit, on the scalable benchmark problems: a digest of every
// bound of both boxes and the number of sweeps, against recorded digests (the first ones from the
// engine before its loop had schedules). A change of any bit of any bound changes a digest.
#include "compile/contractor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "problems.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace {

// FNV-1a over the empty flag and the bits of the bounds of every component, then the sweeps.
struct digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(const box& b) {
        for (const interval& x : b.items) {
            const unsigned char e = x.empty ? 1 : 0;
            add(&e, 1);
            if (x.empty) continue;   // the bounds of an empty interval mean nothing
            add(&x.lo, sizeof x.lo);
            add(&x.hi, sizeof x.hi);
        }
    }
};

std::string hex(std::uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

class FixpointDigestTest : public QuietFrontEnd {
protected:
    TempDir dir;
};

TEST_F(FixpointDigestTest, SweepScheduleGivesTheRecordedBoxes) {
    struct Case {
        problemKind kind;
        int n;
        double tolerance;
        const char* want;
    };
    const Case cases[] = {
        {problemKind::broydenBandedUnit, 60, 1e-4, "e0b09aeebab634a1"},
        {problemKind::broydenTridiagonal, 40, 1e-4, "4442ff005f87e70a"},
        {problemKind::chain, 30, 1e-4, "06cf91dc2c0f3e65"},
        {problemKind::chainInfeasible, 20, 1e-4, "e8258276c3a4bc73"},
        {problemKind::trigonometricAux, 20, 1e-4, "32655fddbbda8c9a"},
        {problemKind::circle, 2, 1e-9, "3889b8abf7cc2f37"},
        {problemKind::trigonometric, 30, 1e-4, "e71898fc89194e32"},
        {problemKind::trigonometric, 200, 1e-9, "00dc03b7641751ba"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(problemName(c.kind)) + std::to_string(c.n);
        SCOPED_TRACE(name);
        const std::string file = dir.file(name + ".csp");
        ASSERT_TRUE(writeProblem(file, c.kind, c.n));
        contractor problem(file);
        ASSERT_EQ(problem.compileMessage, "");
        box inputs, outputs;
        problem.loadDomains(inputs, outputs);
        const std::int64_t sweeps = problem.contractToFixpoint(inputs, outputs, c.tolerance);
        digest d;
        d.add(inputs);
        d.add(outputs);
        d.add(&sweeps, sizeof sweeps);
        EXPECT_EQ(hex(d.h), c.want) << "sweeps " << sweeps;
    }
}

// contractOnce restarts from fresh node values at every call, as the runs with a view call it.
TEST_F(FixpointDigestTest, RepeatedSingleSweepsGiveTheRecordedBoxes) {
    const std::string file = dir.file("banded30.csp");
    ASSERT_TRUE(writeProblem(file, problemKind::broydenBandedUnit, 30));
    contractor problem(file);
    ASSERT_EQ(problem.compileMessage, "");
    box inputs, outputs;
    problem.loadDomains(inputs, outputs);
    for (int pass = 0; pass < 7; ++pass) problem.contractOnce(inputs, outputs);
    digest d;
    d.add(inputs);
    d.add(outputs);
    EXPECT_EQ(hex(d.h), "4f702c48f1ff7085");
}

// The worklist on the same problems: the same verdict (a box, or the empty box), a box inside the
// sweep's but for the sweep's tolerance, and far fewer node steps where a narrowing travels.
TEST_F(FixpointDigestTest, WorklistReachesTheSweepsBoxesWithFewerSteps) {
    struct Case {
        problemKind kind;
        int n;
        bool fewerSteps;
    };
    const Case cases[] = {
        {problemKind::chain, 60, true},           {problemKind::chainInfeasible, 60, true},
        {problemKind::broydenBandedUnit, 40, true}, {problemKind::trigonometricAux, 30, false},
        {problemKind::circle, 2, false},          {problemKind::broydenTridiagonal, 30, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(problemName(c.kind)) + std::to_string(c.n);
        SCOPED_TRACE(name);
        const std::string file = dir.file(name + ".csp");
        ASSERT_TRUE(writeProblem(file, c.kind, c.n));
        contractor problem(file);
        ASSERT_EQ(problem.compileMessage, "");
        box inputs, outputs;
        problem.loadDomains(inputs, outputs);
        box sweepInputs = inputs, sweepOutputs = outputs;
        contractionOptions options;
        const contractionResult sweep = problem.contractToFixpoint(sweepInputs, sweepOutputs, options);
        options.schedule = scheduleKind::worklist;
        const contractionResult worklist = problem.contractToFixpoint(inputs, outputs, options);
        ASSERT_EQ(worklist.empty, sweep.empty);
        EXPECT_FALSE(worklist.stoppedEarly);
        if (c.fewerSteps) {
            EXPECT_LT(worklist.revisions * 2, sweep.revisions);
        }
        if (sweep.empty) continue;
        for (int k = 1; k <= inputs.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_GE(inputs.item(k).lo, sweepInputs.item(k).lo - 1e-3);
            EXPECT_LE(inputs.item(k).hi, sweepInputs.item(k).hi + 1e-3);
        }
    }
}

// The worklist's tables are built by the first worklist contraction of a problem; threads that
// start on a fresh problem at once share one build and all reach the one thread's boxes.
TEST_F(FixpointDigestTest, WorklistOnOneProblemFromThreadsStartingTogether) {
    const std::string file = dir.file("banded.csp");
    ASSERT_TRUE(writeProblem(file, problemKind::broydenBandedUnit, 40));
    contractor compiled(file);
    ASSERT_EQ(compiled.compileMessage, "");
    box inputs, outputs;
    compiled.loadDomains(inputs, outputs);
    contractionOptions options;
    options.schedule = scheduleKind::worklist;
    box wantInputs = inputs, wantOutputs = outputs;
    const contractionResult want = compiled.contractToFixpoint(wantInputs, wantOutputs, options);

    const contractionProblem problem(compiled.nodes, compiled.constants);
    constexpr int THREADS = 8;
    std::vector<box> gotInputs(THREADS, inputs), gotOutputs(THREADS, outputs);
    std::vector<std::int64_t> revisions(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            contractionWorkspace workspace(problem);
            revisions[static_cast<std::size_t>(t)] =
                workspace.contract(gotInputs[static_cast<std::size_t>(t)], gotOutputs[static_cast<std::size_t>(t)], options)
                    .revisions;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(problem.sharedNodeCount(), compiled.engineProblem().sharedNodeCount());
    digest expected;
    expected.add(wantInputs);
    expected.add(wantOutputs);
    for (int t = 0; t < THREADS; ++t) {
        SCOPED_TRACE(t);
        digest got;
        got.add(gotInputs[static_cast<std::size_t>(t)]);
        got.add(gotOutputs[static_cast<std::size_t>(t)]);
        EXPECT_EQ(hex(got.h), hex(expected.h));
        EXPECT_EQ(revisions[static_cast<std::size_t>(t)], want.revisions);
    }
}

}  // namespace
