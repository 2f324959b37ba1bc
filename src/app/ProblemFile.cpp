// Writing, reading and copying problem files.
#include "app/ProblemFile.h"

#include <fstream>
#include <iterator>

namespace {

const char* const kLineEnd = "\r\n";

bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    out << text;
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

void writeProblemFile(const std::string& path, const lineList& variables, const lineList& constraints) {
    writeText(path, problemFileText(variables, constraints));
}

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

void readProblemFile(const std::string& path, lineList& variables, lineList& constraints) {
    readProblemText(readFileText(path), variables, constraints);
}

void copyProblemFile(const std::string& source, const std::string& target) {
    std::string copy;
    for (const std::string& line : splitLines(readFileText(source)))
        copy += line + kLineEnd;
    copy += kLineEnd;
    writeText(target, copy);
}
