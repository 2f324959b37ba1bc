// Constraint lines and texts from the compiled DAG and the problem file.
#include "explain/constraints.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/nodecodes.h"

namespace quarvane {

namespace {

std::string trimmed(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && blank(s[begin])) ++begin;
    while (end > begin && blank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// The scanner joins a line ending in "..." to the next one.
bool continues(const std::string& line) {
    return line.size() >= 3 && line.compare(line.size() - 3, 3, "...") == 0;
}

// A trailing comment is not part of the constraint.
std::string withoutComment(const std::string& line) {
    const std::size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

}  // namespace

bool isRoot(const nodedag& node) {
    return node.code == nodeCode::OUTPUT || node.code == nodeCode::BOOLEAN || node.code == nodeCode::INTEGER;
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constraintList listConstraints(const dag& nodes, const std::vector<int>& nodeLines,
                               const std::string& problemText) {
    constraintList list;
    const std::vector<std::string> lines = textLines(problemText);
    // The parser counts the line breaks before the point where it recognised the constraint,
    // so its line is the last physical line of the constraint: walk back over continued lines.
    std::map<int, int> entryOfLine;
    for (const int mark : nodeLines)
        if (mark >= 0) entryOfLine.emplace(mark, 0);
    for (auto& [mark, entry] : entryOfLine) {
        entry = static_cast<int>(list.entries.size());
        constraintEntry c;
        int first = mark;
        const int count = static_cast<int>(lines.size());
        while (first > 0 && first - 1 < count && continues(lines[static_cast<std::size_t>(first - 1)]))
            --first;
        c.line = first + 1;
        for (int k = first; k <= mark && k < count; ++k) {
            std::string part = lines[static_cast<std::size_t>(k)];
            if (k < mark && continues(part)) part.resize(part.size() - 3);
            part = trimmed(withoutComment(part));
            if (part.empty()) continue;
            if (!c.text.empty()) c.text += ' ';
            c.text += part;
        }
        list.entries.push_back(std::move(c));
    }
    list.ownerOf.assign(nodes.size(), -1);
    for (std::size_t k = 0; k < nodes.size() && k < nodeLines.size(); ++k) {
        if (nodeLines[k] < 0) continue;
        const int entry = entryOfLine[nodeLines[k]];
        list.ownerOf[k] = entry;
        if (isRoot(nodes[k])) list.entries[static_cast<std::size_t>(entry)].roots.push_back(static_cast<int>(k));
    }
    return list;
}

}  // namespace quarvane
