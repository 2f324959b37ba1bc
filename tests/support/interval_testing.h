// Test helpers shared by the test programs: comparing intervals, and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "interval/interval.h"

namespace quarvane_testing {

// Two bounds are the same when both are the same infinity or they differ by at most tol.
inline bool sameBound(double a, double b, double tol) {
    if (std::isnan(a) || std::isnan(b)) return false;
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= tol;
}

// Both empty, or both non-empty with bounds equal within tol (infinities compared exactly).
inline ::testing::AssertionResult sameInterval(const interval& actual, const interval& expected,
                                               double tol = 1e-9) {
    auto text = [](const interval& x) {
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
inline void expectSameInterval(const interval& actual, const interval& expected,
                               double tol = 1e-9) {
    EXPECT_TRUE(quarvane_testing::sameInterval(actual, expected, tol));
}

using quarvane_testing::sameInterval;

// A fresh temporary folder, removed with everything in it when the struct goes.
struct TempDir {
    std::filesystem::path path;

    TempDir() {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = base / ("quarvane-test-" + std::to_string(::getpid()) + "-" +
                           std::to_string(stamp) + "-" + std::to_string(counter++));
            std::error_code error;
            if (std::filesystem::create_directory(path, error)) return;
        }
        ADD_FAILURE() << "cannot create a temporary folder under " << base;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a file name inside the folder, as a string.
    std::string file(const std::string& name) const { return (path / name).string(); }
};
