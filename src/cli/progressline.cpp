// The progress line of quarvane-cli.
#include "cli/progressline.h"

#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Columns of the terminal on standard error; 80 when it does not say.
std::size_t terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

progressLine::progressLine(clock_type::time_point start, clock_type::duration after, clock_type::duration every)
    : start_(start), after_(after), every_(every), terminal_(::isatty(STDERR_FILENO) == 1) {}

bool progressLine::due(clock_type::time_point now) const {
    return terminal_ && now - start_ >= after_ && !(shown_ && now - last_ < every_);
}

void progressLine::show(const std::string& text, clock_type::time_point now) {
    if (!due(now)) return;
    std::string line = "quarvane-cli: " + text;
    // A line as wide as the terminal would wrap, and the carriage return would then rewrite
    // only its last row.
    const std::size_t columns = terminalColumns();
    if (line.size() >= columns) line.resize(columns - 1);
    // Blanks over what a longer line before left.
    const std::size_t shown = line.size();
    if (shown < width_) line.append(width_ - shown, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    if (shown > width_) width_ = shown;
    shown_ = true;
    last_ = now;
}

void progressLine::clear() {
    if (!shown_) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stderr);
    shown_ = false;
}
