// Tests of the paver: solutions kept, clusters, areas, the same output for any thread count,
// the limits and the stop.
#include "search/paving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"
#include "search/pavingproblem.h"
#include "search/pavingsummary.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

// Runs pave on small problems written as text and checks the boxes that reach the sink and the
// counts in the result. The fixture writes each text to a temporary file and loads it through the
// real reader; a test then fills in pavingSettings, runs pave and examines the recorded boxes.
// Since boxes are kept in order with their exact bounds, a run can be compared with a
// single-threaded reference run. Other tests ask whether a known solution lies in some box, which
// must hold even when a limit or a stop ends the search early.
struct recordedBox {
    boxLabel label;
    std::vector<interval> items;
};

// Keeps every box, in the order given.
class recordingSink : public pavingSink {
public:
    std::vector<recordedBox> boxes;
    // Copies the bounds out, as the sink receives only a pointer and a length. The vector grows
    // without a lock, so the tests count on pave making one call at a time, even with several
    // threads.
    void take(boxLabel label, const interval* items, int dim, std::string_view) override {
        boxes.push_back({label, std::vector<interval>(items, items + dim)});
    }
};

// Compares labels, order and bounds exactly, with no tolerance: a paving that differs in the last
// bit of one bound, or holds the same boxes in another order, is a different paving.
bool sameBoxes(const std::vector<recordedBox>& a, const std::vector<recordedBox>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].label != b[i].label || a[i].items.size() != b[i].items.size()) return false;
        for (std::size_t k = 0; k < a[i].items.size(); ++k)
            if (a[i].items[k].lo != b[i].items[k].lo || a[i].items[k].hi != b[i].items[k].hi) return false;
    }
    return true;
}

class PaverTest : public ::testing::Test {
protected:
    TempDir dir;
    // The front end is state shared by the whole program, so it is reset on both sides of a test
    // to keep one problem's declarations out of the next.
    void SetUp() override {
        frontEnd.reset();
        setDiagnosticsStream(nullptr);
    }
    void TearDown() override {
        frontEnd.reset();
        setDiagnosticsStream(stdout);
    }
    // An empty string from the loader means success. The check is an EXPECT because an ASSERT
    // returns without a value, which this function cannot do; a failed load is reported and the
    // test carries on with the input it has. A second call in the same test overwrites the file.
    pavingInput load(const std::string& text) {
        const std::string path = dir.file("p.csp");
        writeFile(path, text);
        pavingInput input;
        EXPECT_EQ(loadPavingInput(path, input), "");
        return input;
    }
};

// The ring between the radii 1 and sqrt(2), which lies inside the domains and has the area 2*pi -
// pi = pi.
const char* const RING2 = "Input variables\nx in [-2,2]\ny in [-2,2]\nConstraints\nx^2 + y^2 in [1,2]\nEnd\n";
// Putting y = 1 - x into the circle gives 2x^2 - 2x = 0, so the solutions are exactly (0,1) and
// (1,0).
const char* const CIRCLE_LINE = "Input variables\nx in [-2,2]\ny in [-2,2]\nConstraints\nx^2 + y^2 = 1\nx + y = 1\nEnd\n";

// One box's sweep contraction runs for many seconds: each full sweep takes a period off t.
const char* const LONG_SWEEP = "Input variables\nt in [.6,1e10]\nr in [0.5,2]\nConstraints\n"
                               "r*cos(t) = 0.5\nr*sin(t) in [1,2.5]\nEnd\n";
// The same with a domain whose contraction does not end in any time one can wait for.
const char* const ENDLESS_SWEEP = "Input variables\nt in [.6,1e15]\nr in [0.5,2]\nConstraints\n"
                                  "r*cos(t) = 0.5\nr*sin(t) in [1,2.5]\nEnd\n";
// A worklist contraction that has run on without end, revising a zero-width box.
const char* const SPINNING_WORKLIST = "Input variables\nx in [-3.08,-1.4194590290884035]\nConstraints\n"
                                      "sqrt(-x) + 2.9*x*exp(x) = 0.19587299275694303\n"
                                      "sqrt(-x) = 1.1914105208064949\nEnd\n";

// Boxes of any label count, unexplored ones included: the question is whether a solution was lost,
// not whether it was proved. Each box needs at least as many components as the point.
bool covered(const std::vector<recordedBox>& boxes, const std::vector<double>& point) {
    for (const recordedBox& b : boxes) {
        bool inside = true;
        for (std::size_t k = 0; k < point.size() && inside; ++k) inside = containsNear(point[k], b.items[k]);
        if (inside) return true;
    }
    return false;
}

// The steady clock cannot be set back or forward, so an adjustment of the system time does not
// disturb the time checks.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// For boxes of two variables. Inner boxes alone give a lower bound of the area and boundary boxes
// raise it to an upper one; that holds for a complete paving, as unexplored boxes are not counted.
double area(const std::vector<recordedBox>& boxes, bool withBoundary) {
    double sum = 0;
    for (const recordedBox& b : boxes)
        if (b.label == boxLabel::inner || (withBoundary && b.label == boxLabel::boundary))
            sum += width(b.items[0]) * width(b.items[1]);
    return sum;
}

TEST_F(PaverTest, PlantedSolutionsAreNeverLost) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coefficient(-2, 2);
    // Stays within 0.9 so that the planted point lies well inside the domains [-1,1].
    std::uniform_real_distribution<double> coordinate(-0.9, 0.9);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int n = 2 + trial % 2;
        std::vector<double> point(static_cast<std::size_t>(n));
        for (double& v : point) v = coordinate(random);
        std::string text = "Input variables\n";
        for (int j = 0; j < n; ++j) text.append("x").append(std::to_string(j)).append(" in [-1,1]\n");
        text += "Constraints\n";
        // n equations a x_i^2 + b x_i x_j + c x_j = d, with d worked out at the planted point.
        for (int i = 0; i < n; ++i) {
            // Links each variable to the next in a ring: for n = 3 the pairs are (0,1), (1,2) and
            // (2,0).
            const int j = (i + 1) % n;
            const double a = coefficient(random), b = coefficient(random), c = coefficient(random);
            const double xi = point[static_cast<std::size_t>(i)], xj = point[static_cast<std::size_t>(j)];
            // Computed in doubles, so the planted point solves the written equations only up to
            // rounding; this is why the search below uses containsNear.
            const double d = a * xi * xi + b * xi * xj + c * xj;
            char line[256];
            // 17 significant digits are enough for a double to read back unchanged, so the paver
            // sees the same coefficients as this test.
            std::snprintf(line, sizeof line, "%.17g*x%d^2 + %.17g*x%d*x%d + %.17g*x%d = %.17g\n", a, i, b, i, j,
                          c, j, d);
            text += line;
        }
        text += "End\n";
        const pavingInput input = load(text);
        pavingSettings settings;
        settings.precision = 1e-2;
        settings.tolerance = 1e-3;
        recordingSink sink;
        const pavingResult result = pave(input.problem, settings, sink);
        // Once the paving is complete, a planted point in none of its boxes has been lost by the
        // search and not merely left for later.
        ASSERT_TRUE(result.complete);
        bool found = false;
        for (const recordedBox& b : sink.boxes) {
            bool inside = true;
            for (int k = 0; k < n && inside; ++k)
                inside = containsNear(point[static_cast<std::size_t>(k)], b.items[static_cast<std::size_t>(k)]);
            found = found || inside;
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(PaverTest, CircleAndLineGiveTwoClusters) {
    const pavingInput input = load(CIRCLE_LINE);
    pavingSummary summary(2, {1, 2});
    // Feeds each box straight to the summary instead of storing it, so the clusters are built
    // while the paving runs.
    class summarySink : public pavingSink {
    public:
        explicit summarySink(pavingSummary& target) : s(target) {}
        void take(boxLabel label, const interval* items, int, std::string_view) override {
            EXPECT_EQ(label, boxLabel::boundary);   // equations are never inner
            s.add(items);
        }
        // A reference, so the summary has to outlive the sink; it is declared first for that
        // reason.
        pavingSummary& s;
    } sink(summary);
    const pavingResult result = pave(input.problem, pavingSettings{}, sink);
    EXPECT_TRUE(result.complete);
    const std::vector<pavingCluster> clusters = summary.clusters();
    ASSERT_EQ(clusters.size(), 2u);
    // Listed by rising x, the order in which the clusters are expected. The assertion on the count
    // comes first because the loop indexes both.
    const double solutions[2][2] = {{0, 1}, {1, 0}};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(containsNear(solutions[c][0], clusters[static_cast<std::size_t>(c)].hull.item(1)));
        EXPECT_TRUE(containsNear(solutions[c][1], clusters[static_cast<std::size_t>(c)].hull.item(2)));
        // The boundary boxes around one solution must merge into a single tight hull; a stray box
        // joined to it would widen the hull past this.
        EXPECT_LT(width(clusters[static_cast<std::size_t>(c)].hull.item(1)), 1e-2);
    }
    // The projections: two small pieces on each axis.
    EXPECT_EQ(summary.projections()[0].size(), 2u);
}

TEST_F(PaverTest, RingAreasBracketPiAndCloseInOnIt) {
    const pavingInput input = load(RING2);
    // Only a loose start for the first pass. Each pass then stores its own gap, so the finer
    // precision has to beat the coarser one.
    double gap = 10;
    for (double eps : {0.1, 0.02}) {
        SCOPED_TRACE(eps);
        pavingSettings settings;
        settings.precision = eps;
        settings.tolerance = eps / 10;
        recordingSink sink;
        pave(input.problem, settings, sink);
        const double inner = area(sink.boxes, false);
        const double outer = area(sink.boxes, true);
        // Inner boxes lie wholly in the ring, and inner and boundary boxes together cover it, so
        // the two sums must enclose its area pi.
        EXPECT_LT(inner, M_PI);
        EXPECT_GT(outer, M_PI);
        EXPECT_LT(outer - inner, gap);
        gap = outer - inner;
    }
    EXPECT_LT(gap, 0.5);
}

TEST_F(PaverTest, SameBoxesInTheSameOrderForAnyThreadCount) {
    // A maxBoxes of -1 stands for no limit, as 0 is a limit of its own.
    struct Case { const char* name; const char* text; std::int64_t maxBoxes; };
    // The ring takes milliseconds: the calling thread starts alone and hands the rest out, so
    // a limit may bite before or after the threads take over; circle and line ends alone.
    const Case cases[] = {
        {"ring", RING2, -1},
        {"ring cut by the box limit", RING2, 5000},
        {"ring cut by the box limit early", RING2, 300},
        {"circle and line", CIRCLE_LINE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pavingInput input = load(c.text);
        std::vector<recordedBox> reference;
        // One thread has to come first, because its boxes are the reference for the other counts.
        for (int threads : {1, 8, 3}) {
            pavingSettings settings;
            settings.precision = 0.005;
            settings.threads = threads;
            settings.maxBoxes = c.maxBoxes;
            recordingSink sink;
            const pavingResult result = pave(input.problem, settings, sink);
            // The result's total counts each box handed to the sink, unexplored ones included.
            EXPECT_EQ(result.total(), static_cast<std::int64_t>(sink.boxes.size()));
            if (threads == 1) reference = sink.boxes;
            else EXPECT_TRUE(sameBoxes(reference, sink.boxes)) << threads << " threads";
        }
    }
}

TEST_F(PaverTest, LimitsAndStopLeaveUnexploredBoxesThatStillCoverTheSolutions) {
    const pavingInput input = load(CIRCLE_LINE);
    // Set before pave is called, so the stopped case tests a request that is already there at the
    // start.
    std::atomic<bool> stopNow{true};
    struct Case { const char* name; std::int64_t maxBoxes; double timeout; bool stop; const char* by; };
    const Case cases[] = {
        {"one box", 1, -1, false, "max-boxes"},
        {"no box", 0, -1, false, "max-boxes"},
        {"no time", -1, 0, false, "timeout"},
        {"stopped", -1, -1, true, "stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pavingSettings settings;
        // Fine enough that the one-box limit is met long before the search could finish.
        settings.precision = 1e-6;
        settings.maxBoxes = c.maxBoxes;
        settings.timeoutSeconds = c.timeout;
        settings.stop = c.stop ? &stopNow : nullptr;
        recordingSink sink;
        const pavingResult result = pave(input.problem, settings, sink);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.stoppedBy, c.by);
        EXPECT_GT(result.unexplored, 0);
        // Exactly the limit is delivered as decided boxes; the unexplored ones come on top of it
        // and do not count against it.
        if (c.maxBoxes >= 0) {
            EXPECT_EQ(result.inner + result.boundary, c.maxBoxes);
        }
        // Ending early may leave boxes undecided but may not drop them, so both solutions must
        // still be inside something that was delivered.
        for (const auto& solution : {std::pair<double, double>{0, 1}, std::pair<double, double>{1, 0}}) {
            bool found = false;
            for (const recordedBox& b : sink.boxes)
                found = found || (containsNear(solution.first, b.items[0]) && containsNear(solution.second, b.items[1]));
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(PaverTest, ATimeLimitEndsOneLongContraction) {
    // Generous bounds: the limit is 1 s, the contraction alone would take far longer.
    struct Case { const char* name; const char* text; scheduleKind schedule; std::vector<double> solution; };
    // For the sweep, r = 2 and cos(t) = 0.25 give r*cos(t) = 0.5 and r*sin(t) of about 1.94,
    // inside [1,2.5]. For the worklist, the second equation gives x as minus the square of its
    // right side, about -1.4195, right at the upper end of the domain.
    const Case cases[] = {
        {"sweep", LONG_SWEEP, scheduleKind::sweep, {std::acos(0.25), 2}},
        {"worklist", SPINNING_WORKLIST, scheduleKind::worklist, {-1.1914105208064949 * 1.1914105208064949}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pavingInput input = load(c.text);
        for (int threads : {1, 2}) {
            SCOPED_TRACE(threads);
            pavingSettings settings;
            settings.schedule = c.schedule;
            settings.threads = threads;
            settings.timeoutSeconds = 1;
            recordingSink sink;
            const auto start = std::chrono::steady_clock::now();
            const pavingResult result = pave(input.problem, settings, sink);
            // Passes only if the time limit is noticed within the contraction of one box; looking
            // at the clock between boxes would come too late.
            EXPECT_LT(secondsSince(start), 5);
            // Once the worklist ends on its own, its paving may be complete within the second.
            if (!result.complete) {
                EXPECT_EQ(result.stoppedBy, "timeout");
                EXPECT_GT(result.unexplored, 0);
            }
            EXPECT_EQ(result.total(), static_cast<std::int64_t>(sink.boxes.size()));
            EXPECT_TRUE(covered(sink.boxes, c.solution));
        }
    }
}

TEST_F(PaverTest, AStopRequestFromAnotherThreadEndsOneLongContraction) {
    const pavingInput input = load(ENDLESS_SWEEP);
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        // A fresh flag for each thread count. It outlives both pave and the requesting thread,
        // which is joined before the flag goes out of scope.
        std::atomic<bool> stopNow{false};
        pavingSettings settings;
        settings.threads = threads;
        settings.stop = &stopNow;
        recordingSink sink;
        const auto start = std::chrono::steady_clock::now();
        std::thread requester([&stopNow] {
            // Gives pave time to get into the long contraction, so that the request arrives in the
            // middle of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stopNow.store(true);
        });
        const pavingResult result = pave(input.problem, settings, sink);
        // Joined before the checks: destroying a thread that is still joinable ends the whole
        // program.
        requester.join();
        EXPECT_LT(secondsSince(start), 5);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.stoppedBy, "stop");
        // The box whose contraction was cut short is neither dropped nor called inner.
        EXPECT_EQ(result.inner, 0);
        EXPECT_GT(result.unexplored, 0);
        EXPECT_TRUE(covered(sink.boxes, {std::acos(0.25), 2}));
    }
}

TEST_F(PaverTest, LimitsThatDoNotBiteLeaveThePavingAsItIs) {
    // Enough boxes for several chunks of work, inner and boundary ones.
    const pavingInput input = load(RING2);
    for (scheduleKind schedule : {scheduleKind::sweep, scheduleKind::worklist}) {
        SCOPED_TRACE(scheduleName(schedule));
        std::vector<recordedBox> reference;
        // The run without limits goes first and supplies the reference. The limited run also
        // changes the thread count, so the limits are exercised with the work shared out.
        for (bool limited : {false, true}) {
            std::atomic<bool> never{false};
            pavingSettings settings;
            settings.schedule = schedule;
            settings.precision = 0.005;
            settings.threads = limited ? 3 : 1;
            if (limited) {
                // More than eleven days, and below it over a billion boxes: both limits are
                // switched on and neither can be reached here.
                settings.timeoutSeconds = 1e6;
                settings.maxBoxes = 1 << 30;
                settings.stop = &never;
            }
            recordingSink sink;
            const pavingResult result = pave(input.problem, settings, sink);
            EXPECT_TRUE(result.complete);
            if (!limited) reference = sink.boxes;
            else EXPECT_TRUE(sameBoxes(reference, sink.boxes));
        }
        // Keeps the comparison meaningful, since a small paving could end before the work is split
        // into several chunks.
        EXPECT_GT(reference.size(), 4096u);
    }
}

TEST_F(PaverTest, OnlyTheBisectedVariablesAreSplit) {
    const pavingInput input = load(RING2);
    pavingSettings settings;
    settings.precision = 0.05;
    // Variables are numbered from 1, so this is x, which is items[0] in the recorded boxes.
    settings.bisected = {1};
    recordingSink sink;
    pave(input.problem, settings, sink);
    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(sink.boxes.empty());
    for (const recordedBox& b : sink.boxes) EXPECT_LT(width(b.items[0]), 0.05);
    // y is only contracted: some boxes keep it wide.
    bool wide = false;
    for (const recordedBox& b : sink.boxes) wide = wide || width(b.items[1]) > 0.5;
    EXPECT_TRUE(wide);
}

TEST_F(PaverTest, InnerNeedsEveryPartialFunctionDefined) {
    // sqrt(x) in [0, 10] holds wherever it is defined, but not for x < 0.
    const pavingInput input = load("Input variables\nx in [-1,4]\nConstraints\nsqrt(x) in [0,10]\nEnd\n");
    pavingSettings settings;
    settings.precision = 0.1;
    recordingSink sink;
    pave(input.problem, settings, sink);
    for (const recordedBox& b : sink.boxes)
        if (b.label == boxLabel::inner) {
            // A box that reaches below 0 contains points where sqrt has no value, so it may not be
            // called inner although the values that exist all fit the range.
            EXPECT_GE(b.items[0].lo, 0);
        }
    ASSERT_FALSE(sink.boxes.empty());
    // The loop above also passes when nothing is labelled inner; this makes sure that the label is
    // really given.
    EXPECT_EQ(sink.boxes.back().label, boxLabel::inner);
}

}  // namespace

namespace {

// Three equations with sixteen real solutions, one domain unbounded, two of 1e8.
const char* const CYCLOHEXANE = "Input variables\nx in [-oo,+oo]\ny in [-1e08,1e08]\nz in [-1e08,1e08]\n"
                                "Constraints\ny^2 * (1 + z^2) + z * (z - 24 * y) = -13\n"
                                "x^2 * (1 + y^2) + y * (y - 24 * x) = -13\n"
                                "z^2 * (1 + x^2) + x * (x - 24 * z) = -13\nEnd\n";

const bisectorKind BISECTORS[] = {bisectorKind::largest, bisectorKind::roundRobin, bisectorKind::absolute,
                                  bisectorKind::smear};

// True when the box lies inside the other, bounds included.
bool within(const std::vector<interval>& inner, const std::vector<interval>& outer) {
    // The outer box must have at least as many components as the inner one. Bounds are compared
    // without tolerance, so a box counts as lying within itself.
    for (std::size_t k = 0; k < inner.size(); ++k)
        if (inner[k].lo < outer[k].lo || inner[k].hi > outer[k].hi) return false;
    return true;
}

TEST_F(PaverTest, AnUnboundedDomainTakesFewBisectionsWithEveryBisector) {
    // At precision 1e-6 a bounded x of [-1e8, 1e8] takes some 2 600 bisections; the unbounded one
    // must take about as many, not run until a limit.
    const pavingInput input = load(CYCLOHEXANE);
    for (scheduleKind schedule : {scheduleKind::sweep, scheduleKind::worklist})
        for (bisectorKind kind : BISECTORS) {
            SCOPED_TRACE(std::string(scheduleName(schedule)) + ", " + bisectorName(kind));
            pavingSettings settings;
            settings.schedule = schedule;
            settings.bisector = kind;
            settings.precision = 1e-6;
            settings.tolerance = 1e-7;
            settings.threads = 1;
            settings.maxBoxes = 100000;   // a guard: the paving needs some hundred
            recordingSink sink;
            const pavingResult result = pave(input.problem, settings, sink);
            EXPECT_TRUE(result.complete) << result.stoppedBy;
            EXPECT_LT(result.bisections, 10000);
            // The sixteen solutions lie apart from one another, so far more than a handful of
            // boxes has to remain at this precision.
            EXPECT_GT(result.boundary, 16);
            // x = y = z = t with t^2 (2 + t^2) - 24 t^2 = -13: t^2 = 11 - sqrt(108).
            const double t = std::sqrt(11 - std::sqrt(108.0));
            EXPECT_TRUE(covered(sink.boxes, {t, t, t}));
            EXPECT_TRUE(covered(sink.boxes, {-t, -t, -t}));
        }
}

TEST_F(PaverTest, EveryBisectorGivesTheSameBoxesForAnyThreadCount) {
    const pavingInput input = load(RING2);
    for (bisectorKind kind : BISECTORS)
        for (std::int64_t maxBoxes : {std::int64_t{-1}, std::int64_t{2500}}) {
            SCOPED_TRACE(std::string(bisectorName(kind)) + ", limit " + std::to_string(maxBoxes));
            std::vector<recordedBox> reference;
            for (int threads : {1, 8, 3}) {
                pavingSettings settings;
                settings.bisector = kind;
                settings.precision = 0.005;
                settings.threads = threads;
                settings.maxBoxes = maxBoxes;
                recordingSink sink;
                pave(input.problem, settings, sink);
                if (threads == 1) reference = sink.boxes;
                else EXPECT_TRUE(sameBoxes(reference, sink.boxes)) << threads << " threads";
            }
            // Guards against agreement on a trivial paving: the runs have to produce enough boxes
            // for the threads to share.
            EXPECT_GT(reference.size(), 2000u);
        }
}

TEST_F(PaverTest, ABoxLimitCutsThePavingWhereTheWholePavingGoesOn) {
    // Limits inside the first chunk, at and around chunk ends, and far in: the first N boxes are
    // the whole paving's, and every later box of the whole paving lies in the unexplored boxes
    // that follow, in their order (each is an undecided box of the search at the cut).
    const pavingInput input = load(RING2);
    for (bisectorKind kind : {bisectorKind::largest, bisectorKind::roundRobin}) {
        pavingSettings settings;
        settings.bisector = kind;
        settings.precision = 0.005;
        // The whole paving is made while no box limit is set. The same settings object is changed
        // afterwards, so this run has to stay ahead of the loop over the limits.
        settings.threads = 1;
        recordingSink whole;
        pave(input.problem, settings, whole);
        for (std::int64_t limit : {0, 1, 2, 511, 512, 513, 1000, 1500, 4000}) {
            SCOPED_TRACE(std::string(bisectorName(kind)) + ", limit " + std::to_string(limit));
            // A limit at or above the size of the whole paving would not cut anything.
            ASSERT_LT(limit, static_cast<std::int64_t>(whole.boxes.size()));
            settings.maxBoxes = limit;
            // Even limits run on one thread and odd ones, such as 511 and 513, on four, yet both
            // are compared with the same single-threaded paving.
            settings.threads = limit % 2 == 0 ? 1 : 4;
            recordingSink cut;
            const pavingResult result = pave(input.problem, settings, cut);
            EXPECT_EQ(result.stopped, stopCause::maxBoxes);
            EXPECT_EQ(result.inner + result.boundary, limit);
            const std::size_t n = static_cast<std::size_t>(limit);
            // Something must follow the first N boxes, as the cut leaves part of the search
            // undecided.
            ASSERT_GT(cut.boxes.size(), n);
            EXPECT_TRUE(sameBoxes(std::vector<recordedBox>(whole.boxes.begin(), whole.boxes.begin() + limit),
                                  std::vector<recordedBox>(cut.boxes.begin(), cut.boxes.begin() + limit)));
            // Walks both lists once. The position in the cut paving only moves forward, so several
            // later boxes may share one unexplored box, but a box whose container came earlier in
            // the list runs the position off the end and fails. That is how the order is tested
            // along with the coverage.
            std::size_t at = n;
            for (std::size_t i = n; i < whole.boxes.size(); ++i) {
                while (at < cut.boxes.size() && !within(whole.boxes[i].items, cut.boxes[at].items)) ++at;
                ASSERT_LT(at, cut.boxes.size()) << "box " << i << " of the whole paving is in no unexplored box";
            }
            for (std::size_t i = n; i < cut.boxes.size(); ++i) EXPECT_EQ(cut.boxes[i].label, boxLabel::unexplored);
        }
    }
}

TEST_F(PaverTest, StopCausesAreNamed) {
    const pavingInput input = load(CIRCLE_LINE);
    std::atomic<bool> stopNow{true};
    struct Case { stopCause cause; const char* name; };
    const Case cases[] = {
        {stopCause::none, ""}, {stopCause::maxBoxes, "max-boxes"}, {stopCause::timeout, "timeout"}, {stopCause::request, "stop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(stopCauseName(c.cause), c.name);
        pavingSettings settings;
        // The circle and line still finish at this precision when no limit is set, which the row
        // for stopCause::none depends on.
        settings.precision = 1e-6;
        // Each row sets off just one cause, so the reported one cannot come from another limit.
        if (c.cause == stopCause::maxBoxes) settings.maxBoxes = 1;
        if (c.cause == stopCause::timeout) settings.timeoutSeconds = 0;
        if (c.cause == stopCause::request) settings.stop = &stopNow;
        recordingSink sink;
        const pavingResult result = pave(input.problem, settings, sink);
        EXPECT_EQ(result.stopped, c.cause);
        EXPECT_EQ(result.stoppedBy, c.name);
        EXPECT_EQ(result.complete, c.cause == stopCause::none);
    }
}

}  // namespace

// Interval Newton in the paving: square systems whose solutions are known exactly.
TEST_F(PaverTest, NewtonProvesEachSolutionOnceAndLosesNone) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::vector<double>> solutions;   // every real solution, exactly
    };
    // Two circles: subtracting the equations gives x = 1, so y is plus or minus sqrt(3). Product
    // and sum: x and y are the roots of t^2 - 3t + 2, which are 1 and 2. Last system: x = 2, then
    // y + 2 = 9 gives y = 7, where both terms of the inequality are 0.
    const Case cases[] = {
        {"circle and line", CIRCLE_LINE, {{0, 1}, {1, 0}}},
        {"two circles", "Input variables\nx in [-3,3]\ny in [-3,3]\nConstraints\nx^2 + y^2 = 4\n(x-2)^2 + y^2 = 4\nEnd\n",
         {{1, 1.7320508075688772}, {1, -1.7320508075688772}}},
        {"a product and a sum", "Input variables\nx in [-5,5]\ny in [-5,5]\nConstraints\nx*y = 2\nx + y = 3\nEnd\n",
         {{1, 2}, {2, 1}}},
        // The inequality's value is exactly 0 at the solution: its lower bound must stay 0.
        {"an inequality at its bound",
         "Input variables\nx in [-10,10]\ny in [-10,10]\nConstraints\nx^3 = 8\nsqrt(y + x) = 3\n"
         "abs(y - 7) + sqr(x - 2) in [0,0.01]\nEnd\n",
         {{2, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pavingInput input = load(c.text);
        std::vector<recordedBox> reference;
        // Runs 0 and 1 use the absolute bisector and runs 2 and 3 smear, each with one thread and
        // then four, so the reference is renewed when the bisector changes.
        for (int run = 0; run < 4; ++run) {
            const int threads = run % 2 == 0 ? 1 : 4;
            pavingSettings settings;
            settings.bisector = run < 2 ? bisectorKind::absolute : bisectorKind::smear;
            settings.precision = 1e-6;
            settings.tolerance = 1e-7;
            settings.schedule = scheduleKind::worklist;
            settings.newton = true;
            settings.threads = threads;
            recordingSink sink;
            const pavingResult result = pave(input.problem, settings, sink);
            ASSERT_TRUE(result.complete);
            // Counts proved solutions: a higher number would mean that one root was reported
            // twice, a lower one that a root was left unproved.
            EXPECT_EQ(result.solutions, static_cast<std::int64_t>(c.solutions.size()));
            for (const std::vector<double>& s : c.solutions) {
                int holding = 0;
                // Hides the function of the same name inside this loop. Here boxes of any label
                // count, while holding counts only those labelled as solutions.
                bool covered = false;
                for (const recordedBox& b : sink.boxes) {
                    bool inside = true;
                    for (std::size_t k = 0; k < s.size() && inside; ++k)
                        inside = containsNear(s[k], b.items[k]);
                    covered = covered || inside;
                    if (inside && b.label == boxLabel::solution) ++holding;
                }
                // The irrational root is written rounded: near is as close as the test can say.
                EXPECT_TRUE(covered);
                // Neighbouring boxes can close in on the same root from both sides of a cut, and
                // still only one solution box may contain it.
                EXPECT_EQ(holding, 1);
            }
            if (threads == 1) reference = sink.boxes;
            else EXPECT_TRUE(sameBoxes(reference, sink.boxes)) << bisectorName(settings.bisector);
        }
    }
}

// Points planted exactly (few-bit binary fractions, so every product of the equations is exact):
// with Newton proving, every planted point stays in the paving, no tolerance.
TEST_F(PaverTest, NewtonKeepsEveryExactlyPlantedPoint) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> small(-16, 16);
    for (int trial = 0; trial < 16; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int n = 2 + trial % 3;
        std::vector<double> point(static_cast<std::size_t>(n));
        // Multiples of 1/32 between -0.5 and 0.5, well inside the domains.
        for (double& v : point) v = small(random) / 32.0;
        std::string text = "Input variables\n";
        for (int j = 0; j < n; ++j) text.append("x").append(std::to_string(j)).append(" in [-1,1]\n");
        text += "Constraints\n";
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            // Multiples of 1/8, so a*xi*xi is a multiple of 1/8192 and the sum d stays small: each
            // step fits a double without rounding.
            const double a = small(random) / 8.0, b = small(random) / 8.0, c = 1 + small(random) / 8.0;
            const double xi = point[static_cast<std::size_t>(i)], xj = point[static_cast<std::size_t>(j)];
            // The separate xi keeps variable i in its equation even when a and b are both drawn as
            // 0.
            const double d = a * xi * xi + b * xi * xj + c * xj + xi;
            char line[256];
            // The values have at most 13 decimals and one digit before the point, so 17
            // significant digits write them out exactly and the text has the planted point as a
            // true solution.
            std::snprintf(line, sizeof line, "%.17g*x%d^2 + %.17g*x%d*x%d + %.17g*x%d + x%d = %.17g\n", a, i, b, i,
                          j, c, j, i, d);
            text += line;
        }
        text += "End\n";
        const pavingInput input = load(text);
        pavingSettings settings;
        settings.precision = 1e-4;
        settings.tolerance = 1e-5;
        settings.schedule = scheduleKind::worklist;
        settings.newton = true;
        recordingSink sink;
        const pavingResult result = pave(input.problem, settings, sink);
        ASSERT_TRUE(result.complete);
        bool found = false;
        for (const recordedBox& b : sink.boxes) {
            bool inside = true;
            for (int k = 0; k < n && inside; ++k) {
                const interval& x = b.items[static_cast<std::size_t>(k)];
                const double v = point[static_cast<std::size_t>(k)];
                // Plain comparisons in place of containsNear: the point solves the equations
                // exactly, so missing it by a single rounding step is already a loss. An empty
                // interval holds nothing, whatever its bounds say.
                inside = !x.empty && x.lo <= v && v <= x.hi;
            }
            found = found || inside;
        }
        EXPECT_TRUE(found);
    }
}
