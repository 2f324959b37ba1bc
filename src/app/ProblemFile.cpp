// Writing, reading and copying problem files.
#include "app/ProblemFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compile/filewrite.h"

namespace {

const char* const kLineEnd = "\r\n";

bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// The file's bytes. A missing file reads as empty without complaint (the working problem file
// before the first run); anything else that stops the read is returned as its reason.
std::string readText(const std::string& path, std::string& failure) {
    failure.clear();
    // Opened without waiting, so that a FIFO in place of the file cannot block the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            failure = "cannot read " + path + ": " + systemReason(errno);
        return std::string();
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failure = "cannot read " + path + ": " + systemReason(errno);
        ::close(fd);
        return std::string();
    }
    if (!S_ISREG(info.st_mode)) {
        failure = "cannot read " + path + ": it is " + fileKindText(info.st_mode);
        ::close(fd);
        return std::string();
    }
    std::string text;
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = "cannot read " + path + ": " + systemReason(errno);
            text.clear();
            break;
        }
        if (n == 0)
            break;
        text.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

std::string problemFileText(const lineList& variables, const lineList& constraints) {
    std::string text = std::string("Input variables") + kLineEnd;
    for (const std::string& line : variables)
        text += line + kLineEnd;
    text += std::string("Output variables") + kLineEnd;
    text += std::string("Constraints") + kLineEnd;
    for (const std::string& line : constraints)
        text += line + kLineEnd;
    text += std::string("End") + kLineEnd;
    return text;
}

std::string writeProblemFile(const std::string& path, const lineList& variables, const lineList& constraints) {
    return replaceFileText(path, problemFileText(variables, constraints));
}

std::string readFileText(const std::string& path) {
    std::string failure;
    return readText(path, failure);
}

lineList splitLines(const std::string& text) {
    lineList lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool lastWithoutEnd = end == std::string::npos;
        if (lastWithoutEnd)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

void readProblemText(const std::string& text, lineList& variables, lineList& constraints) {
    enum class section { none, inputLines, outputLines, constraintLines, endLines };
    variables.clear();
    constraints.clear();
    section current = section::none;
    for (const std::string& line : splitLines(text)) {
        // The closing tests come before the append and the opening ones after it, so no header
        // is kept in the section that it opens or closes.
        if (startsWith(line, "Outpu"))
            current = section::outputLines;
        if (startsWith(line, "End"))
            current = section::endLines;
        if (!line.empty()) {
            if (current == section::inputLines)
                variables.push_back(line);
            else if (current == section::constraintLines)
                constraints.push_back(line);
        }
        if (startsWith(line, "Input"))
            current = section::inputLines;
        if (startsWith(line, "Const"))
            current = section::constraintLines;
    }
}

std::string readProblemFile(const std::string& path, lineList& variables, lineList& constraints) {
    std::string failure;
    readProblemText(readText(path, failure), variables, constraints);
    return failure;
}

std::string copyProblemFile(const std::string& source, const std::string& target) {
    std::string failure;
    const std::string text = readText(source, failure);
    if (!failure.empty())
        return failure;
    std::string copy;
    for (const std::string& line : splitLines(text))
        copy += line + kLineEnd;
    copy += kLineEnd;
    return replaceFileText(target, copy);
}
