// One line of progress on standard error while a long run goes on, when that is a terminal:
// rewritten in place, cleared at the end, so that what follows starts on a clean line.
#pragma once
#include <chrono>
#include <string>

class progressLine {
public:
    using clock_type = std::chrono::steady_clock;

    // Shown once the run has gone on for `after`, then at most once per `every`.
    progressLine(clock_type::time_point start, clock_type::duration after, clock_type::duration every);
    ~progressLine() { clear(); }
    progressLine(const progressLine&) = delete;
    progressLine& operator=(const progressLine&) = delete;

    [[nodiscard]] bool onTerminal() const { return terminal_; }
    // True when show() would write now; lets a caller skip building the text.
    [[nodiscard]] bool due(clock_type::time_point now) const;
    // Writes "quarvane-cli: TEXT" over the line shown before, cut to the terminal's width.
    void show(const std::string& text, clock_type::time_point now);
    void clear();

private:
    clock_type::time_point start_;
    clock_type::duration after_;
    clock_type::duration every_;
    clock_type::time_point last_{};
    bool terminal_;
    bool shown_ = false;
    std::size_t width_ = 0;
};
