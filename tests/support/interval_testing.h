// Test helpers shared by the test programs: comparing intervals (and, through file_testing.h,
// temporary folders and whole-file reads and writes).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "interval/box.h"
#include "interval/interval.h"
#include "support/file_testing.h"

namespace quarvane_testing {

// A box of the given components, in order.
inline quarvane::box makeBox(const std::vector<quarvane::interval>& items) {
    quarvane::box b(static_cast<int>(items.size()));
    for (std::size_t k = 0; k < items.size(); ++k) b.item(static_cast<int>(k) + 1) = items[k];
    return b;
}

// v lies in x, bounds included (no tolerance).
inline bool inside(double v, const quarvane::interval& x) { return !x.empty && x.lo <= v && v <= x.hi; }

// Two bounds are the same when both are the same infinity or they differ by at most tol.
inline bool sameBound(double a, double b, double tol) {
    if (std::isnan(a) || std::isnan(b)) return false;
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= tol;
}

// Both empty, or both non-empty with bounds equal within tol (infinities compared exactly).
inline ::testing::AssertionResult sameInterval(const quarvane::interval& actual, const quarvane::interval& expected,
                                               double tol = 1e-9) {
    auto text = [](const quarvane::interval& x) {
        if (x.empty) return std::string("EmptyInterval");
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "[%.17g, %.17g]", x.lo, x.hi);
        return std::string(buffer);
    };
    const bool same = actual.empty == expected.empty &&
                      (actual.empty || (sameBound(actual.lo, expected.lo, tol) &&
                                        sameBound(actual.hi, expected.hi, tol)));
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << text(actual) << ", expected " << text(expected) << " (tolerance " << tol
           << ")";
}

}  // namespace quarvane_testing

// Both empty, or both non-empty with bounds equal within tol (infinities compared exactly).
// For the caller's line in the failure message, write EXPECT_TRUE(sameInterval(a, b)) instead.
inline void expectSameInterval(const quarvane::interval& actual, const quarvane::interval& expected,
                               double tol = 1e-9) {
    EXPECT_TRUE(quarvane_testing::sameInterval(actual, expected, tol));
}

using quarvane_testing::sameInterval;
