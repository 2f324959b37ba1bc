// What the solver fuzz targets share: a work folder for the problem file, failure reports, the
// checks every box must pass, and points at which a problem's constraints hold exactly.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/dag.h"
#include "frontend/Flexbisontotree.h"
#include "interval/box.h"

namespace fuzz_support {

namespace fs = std::filesystem;

// One folder per process, made on first use; removeWorkFolder() takes it away.
inline const fs::path& workFolder(const char* target) {
    static const fs::path folder = [target] {
        const fs::path f = fs::temp_directory_path() / (std::string("quarvane-") + target + "-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

inline void removeWorkFolder(const char* target) {
    std::error_code error;
    fs::remove_all(workFolder(target), error);
}

// A target's start, for LLVMFuzzerInitialize: the front end's diagnostics silenced, the work
// folder made, and taken away at exit.
inline void startTarget(const char* target) {
    static const char* const started = target;
    quarvane::setDiagnosticsStream(nullptr);
    workFolder(started);
    std::atexit([] { removeWorkFolder(started); });
}

// Writes the fuzzer's bytes as the problem file `name` of the folder and gives its path.
inline std::string writeProblem(const fs::path& folder, const char* name, const std::uint8_t* data, std::size_t size) {
    const fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

// A finding: says what broke, on one line after the target's name, and aborts so that libFuzzer
// keeps the input.
[[noreturn]] inline void fail(const char* target, const char* format, ...) {
    std::fprintf(stderr, "%s: ", target);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

// Turns a call that does not end into a finding with a message, before libFuzzer's own timeout
// would report it without one: fails when it is still alive `seconds` after it was made.
class watchdog {
public:
    watchdog(const char* target, const char* what, int seconds)
        : thread_([this, target, what, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; }))
                  fail(target, "%s did not end within %d s", what, seconds);
          }) {}
    ~watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    watchdog(const watchdog&) = delete;
    watchdog& operator=(const watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// Empty, or bounds that are no NaN and in order.
inline bool wellFormed(const quarvane::interval& x) {
    return x.empty || (!std::isnan(x.lo) && !std::isnan(x.hi) && x.lo <= x.hi);
}

// The first component (1-based) that is not well formed, or 0.
inline int malformedComponent(const quarvane::box& b) {
    for (int k = 1; k <= b.size(); ++k)
        if (!wellFormed(b.item(k))) return k;
    return 0;
}

// Empty, or inside `outer` (bounds included).
inline bool within(const quarvane::interval& x, const quarvane::interval& outer) {
    return x.empty || (!outer.empty && outer.lo <= x.lo && x.hi <= outer.hi);
}

// The first component (1-based) of `inner` that is not within the same component of `outer`, or 0.
inline int componentOutside(const quarvane::box& inner, const quarvane::box& outer) {
    for (int k = 1; k <= inner.size() && k <= outer.size(); ++k)
        if (!within(inner.item(k), outer.item(k))) return k;
    return 0;
}

// True when a component of either box is empty.
inline bool anyEmpty(const quarvane::box& a, const quarvane::box& b) {
    for (const quarvane::interval& x : a.items)
        if (x.empty) return true;
    for (const quarvane::interval& x : b.items)
        if (x.empty) return true;
    return false;
}

namespace exact {

// Below this magnitude the error of a product or a quotient might not be a double: such results
// are not used to show exactness.
constexpr double TINY = 1e-250;

// Each operation gives false when its result in doubles is not the exact real result.
inline bool sum(double a, double b, double& s) {
    s = a + b;
    if (!std::isfinite(s)) return false;
    const double bb = s - a;
    return (a - (s - bb)) + (b - bb) == 0;
}
inline bool product(double a, double b, double& p) {
    p = a * b;
    if (!std::isfinite(p)) return false;
    if (p == 0) return a == 0 || b == 0;
    return std::fabs(p) >= TINY && std::fma(a, b, -p) == 0;
}
inline bool quotient(double a, double b, double& q) {
    if (b == 0) return false;
    q = a / b;
    if (!std::isfinite(q)) return false;
    if (a == 0) return true;
    return std::fabs(q) >= TINY && std::fabs(a) >= TINY && std::fma(q, b, -a) == 0;
}
inline bool squareRoot(double a, double& r) {
    if (!(a >= 0)) return false;
    r = std::sqrt(a);
    return a == 0 || (a >= TINY && std::fma(r, r, -a) == 0);
}

// The node values of the DAG at one point of the input box, every one of them exact; false when
// an operation is inexact, undefined there, or not one of the few whose exactness is checked.
inline bool evaluate(const quarvane::dag& nodes, const quarvane::box& constants, const std::vector<double>& point,
                     std::vector<double>& v) {
    v.assign(nodes.size(), 0.0);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const quarvane::nodedag& nd = nodes[k];
        const auto operand = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
        const auto below = [k](std::int32_t node) { return node >= 0 && static_cast<std::size_t>(node) < k; };
        double& r = v[k];
        const bool leaf = nd.code == 'i' || nd.code == 'N';
        if (!leaf && !below(nd.code == 'o' ? nd.arg2 : nd.arg1)) return false;
        if ((nd.code == '+' || nd.code == '-' || nd.code == '*' || nd.code == '/' || nd.code == 'M' ||
             nd.code == 'm') && !below(nd.arg2))
            return false;
        switch (nd.code) {
        case 'i': r = point[static_cast<std::size_t>(nd.arg1 - 1)]; break;
        case 'N': {
            const quarvane::interval& c = constants.item(nd.arg1);
            if (c.empty || c.lo != c.hi || !std::isfinite(c.lo)) return false;
            r = c.lo;
            break;
        }
        case 'o': r = operand(nd.arg2); break;
        case '+': if (!sum(operand(nd.arg1), operand(nd.arg2), r)) return false; break;
        case '-': if (!sum(operand(nd.arg1), -operand(nd.arg2), r)) return false; break;
        case '*': if (!product(operand(nd.arg1), operand(nd.arg2), r)) return false; break;
        case '/': if (!quotient(operand(nd.arg1), operand(nd.arg2), r)) return false; break;
        case 'M': r = std::max(operand(nd.arg1), operand(nd.arg2)); break;
        case 'm': r = std::min(operand(nd.arg1), operand(nd.arg2)); break;
        case '_': r = -operand(nd.arg1); break;
        case 'B': r = std::fabs(operand(nd.arg1)); break;
        case '2': if (!product(operand(nd.arg1), operand(nd.arg1), r)) return false; break;
        case 'R': if (!squareRoot(operand(nd.arg1), r)) return false; break;
        case '^': {
            if (nd.arg2 < 1 || nd.arg2 > 64) return false;
            const double base = operand(nd.arg1);
            r = base;
            for (std::int32_t i = 1; i < nd.arg2; ++i)
                if (!product(r, base, r)) return false;
            break;
        }
        default: return false;
        }
    }
    return true;
}

}  // namespace exact

// Points of the input box at which every constraint holds exactly: evaluated in doubles without
// any rounding error, every output leaf inside its declared domain. Each is a real solution of
// the problem as the engine reads it (literals as the doubles it holds), which a contraction that
// rounds outward may never remove. The points tried mix, per variable, its bounds, its midpoint,
// a few small numbers and the problem's literals (with both signs) that lie in its domain.
inline std::vector<std::vector<double>> exactSolutions(const quarvane::dag& nodes, const quarvane::box& constants,
                                                       const quarvane::box& inputs, const quarvane::box& outputs,
                                                       std::size_t tries = 512, std::size_t wanted = 8) {
    std::vector<std::vector<double>> solutions;
    const int dim = inputs.size();
    if (dim == 0 || nodes.empty()) return solutions;
    for (const quarvane::nodedag& nd : nodes) {
        if (nd.code == 'i' && (nd.arg1 < 1 || nd.arg1 > dim)) return solutions;
        if (nd.code == 'N' && (nd.arg1 < 1 || nd.arg1 > constants.size())) return solutions;
        if (nd.code == 'o' && (nd.arg1 < 1 || nd.arg1 > outputs.size())) return solutions;
    }
    std::vector<double> common{0, 1, -1, 0.5, -0.5, 2, -2};
    for (const quarvane::interval& c : constants.items)
        if (!c.empty && c.lo == c.hi && std::isfinite(c.lo)) {
            common.push_back(c.lo);
            common.push_back(-c.lo);
        }
    std::vector<std::vector<double>> candidates(static_cast<std::size_t>(dim));
    for (int k = 1; k <= dim; ++k) {
        const quarvane::interval& x = inputs.item(k);
        if (x.empty) return solutions;
        std::vector<double> values{x.lo, x.hi, x.lo + (x.hi - x.lo) / 2};
        values.insert(values.end(), common.begin(), common.end());
        std::vector<double>& kept = candidates[static_cast<std::size_t>(k - 1)];
        for (double value : values)
            if (std::isfinite(value) && x.lo <= value && value <= x.hi &&
                std::find(kept.begin(), kept.end(), value) == kept.end() && kept.size() < 12)
                kept.push_back(value);
        if (kept.empty()) return solutions;
    }
    std::vector<std::size_t> digit(static_cast<std::size_t>(dim), 0);
    std::vector<double> point(static_cast<std::size_t>(dim));
    std::vector<double> values;
    for (std::size_t attempt = 0; attempt < tries && solutions.size() < wanted; ++attempt) {
        for (std::size_t j = 0; j < point.size(); ++j) point[j] = candidates[j][digit[j]];
        if (exact::evaluate(nodes, constants, point, values)) {
            bool holds = true;
            for (std::size_t k = 0; k < nodes.size() && holds; ++k)
                if (nodes[k].code == 'o') {
                    const quarvane::interval& domain = outputs.item(nodes[k].arg1);
                    holds = !domain.empty && domain.lo <= values[k] && values[k] <= domain.hi;
                }
            if (holds) solutions.push_back(point);
        }
        // The next point: a mixed-radix count over the candidates, the first variable fastest.
        std::size_t j = 0;
        while (j < digit.size() && ++digit[j] == candidates[j].size()) digit[j++] = 0;
        if (j == digit.size()) break;
    }
    return solutions;
}

// True when every component of the point lies in the box's (components in order; bounds
// included, no tolerance).
inline bool contains(const std::vector<quarvane::interval>& b, const std::vector<double>& point) {
    if (b.size() < point.size()) return false;
    for (std::size_t j = 0; j < point.size(); ++j) {
        const quarvane::interval& x = b[j];
        if (x.empty || point[j] < x.lo || point[j] > x.hi) return false;
    }
    return true;
}

// The point as text, for a finding's message.
inline std::string pointText(const std::vector<double>& point) {
    std::string text = "(";
    for (std::size_t j = 0; j < point.size(); ++j) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", point[j]);
        if (j > 0) text += ", ";
        text += number;
    }
    return text + ")";
}

}  // namespace fuzz_support
