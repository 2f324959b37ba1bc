// Writing, reading and copying problem files.
#include "app/ProblemFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/PavingOptions.h"
#include "compile/filewrite.h"
#include <utility>

using namespace quarvane;

namespace {

const char* const kLineEnd = "\r\n";

// Searching backwards from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// The file's bytes. A missing file reads as empty without complaint (the working problem file
// before the first run); anything else that stops the read is returned as its reason.
std::string readText(const std::string& path, std::string& failure) {
    // Cleared first, so a string reused by the caller does not keep an earlier reason.
    failure.clear();
    // Opened without waiting, so that a FIFO in place of the file cannot block the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The caller of a missing file gets "" with no reason, just as for an empty file.
        if (errno != ENOENT)
            failure = "cannot read " + path + ": " + systemReason(errno);
        return std::string();
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the kind that is checked belongs to the
    // very file that is read.
    if (::fstat(fd, &info) != 0) {
        // The reason is built before the close, which may change errno.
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
        // A signal interrupted the read before any byte came; that is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = "cannot read " + path + ": " + systemReason(errno);
            // Drops the blocks read so far: the caller gets the whole file or nothing, never a cut
            // text.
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

// Drops the reason, so a caller that must tell a missing file from an unreadable one needs the
// other overload.
std::string readFileText(const std::string& path) {
    std::string failure;
    return readText(path, failure);
}

std::string readFileText(const std::string& path, std::string& failure) { return readText(path, failure); }

// "a\r\n\r\nb" gives "a", "" and "b"; a line end at the very end of the text adds no further empty
// line.
lineList splitLines(const std::string& text) {
    lineList lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool lastWithoutEnd = end == std::string::npos;
        if (lastWithoutEnd)
            end = text.size();
        size_t stop = end;
        // The test against start keeps the look back inside the current line, and inside the text
        // when the line is the first and empty.
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        lines.push_back(text.substr(start, stop - start));
        // After a last line without LF, start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return lines;
}

// The header of the problem language's named constants, which come before the variables. Its
// lines are no list's: the window keeps them where they are. Other lines that start with
// "Const" open the constraints.
static bool isConstantsHeader(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    const size_t last = line.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::string word = line.substr(first, last - first + 1);
    return word == "Constants" || word == "constants";
}

static bool opensConstraints(const std::string& line) {
    return startsWith(line, "Const") && !isConstantsHeader(line);
}

std::string constantsSectionText(const std::vector<layoutLine>& layout) {
    std::string text;
    bool inside = false;
    for (const layoutLine& line : layout) {
        if (line.isItem)
            break;
        if (!inside && isConstantsHeader(line.text)) {
            inside = true;
        } else if (inside && (startsWith(line.text, "Input") || startsWith(line.text, "Outpu")
                              || startsWith(line.text, "Const") || startsWith(line.text, "End"))) {
            break;
        }
        if (inside)
            text += line.text + "\n";
    }
    return text;
}

problemDocument::problemDocument() {
    for (const char* header : {"Input variables", "Output variables", "Constraints", "End"})
        layout.push_back(layoutLine{false, problemList::variables, header});
}

lineList& problemDocument::items(problemList which) {
    switch (which) {
    case problemList::outputs: return outputs;
    case problemList::constraints: return constraints;
    case problemList::paving: return paving;
    case problemList::variables: break;
    }
    return variables;
}

const lineList& problemDocument::items(problemList which) const {
    return const_cast<problemDocument&>(*this).items(which);
}

// Only a line that begins with the marks counts: "x + y // note" is not a comment line, nor is a
// line of blanks.
bool isCommentLine(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 2, "//") == 0;
}

problemDocument readProblemDocument(const std::string& text) {
    enum class section { none, constantLines, inputLines, outputLines, constraintLines, pavingLines, endLines };
    problemDocument document;
    const lineList lines = splitLines(text);
    if (lines.empty())
        return document;   // a missing or empty file: a new problem with its four headers
    document.layout.clear();
    section current = section::none;
    for (const std::string& line : lines) {
        // The closing tests come before the append and the opening ones after it, so no header
        // is kept in the section that it opens or closes.
        const bool closes = startsWith(line, "Outpu") || startsWith(line, "End");
        if (startsWith(line, "Outpu"))
            current = section::outputLines;
        if (startsWith(line, "End"))
            current = section::endLines;
        // The language wants the lists and epsilons after the constraints: the first of their
        // headers ends the constraints of the section.
        if (current == section::constraintLines && isOptionHeader(line))
            current = section::pavingLines;
        layoutLine entry{false, problemList::variables, std::string()};
        if (!line.empty() && !closes && !isCommentLine(line)) {
            if (current == section::inputLines)
                entry = {true, problemList::variables, std::string()};
            else if (current == section::constraintLines)
                entry = {true, problemList::constraints, std::string()};
            else if (current == section::pavingLines)
                entry = {true, problemList::paving, std::string()};
            else if (current == section::outputLines && !startsWith(line, "Input") && !startsWith(line, "Const"))
                entry = {true, problemList::outputs, std::string()};
        }
        if (entry.isItem)
            document.items(entry.list).push_back(line);
        else
            entry.text = line;
        document.layout.push_back(std::move(entry));
        if (startsWith(line, "Input"))
            current = section::inputLines;
        if (opensConstraints(line))
            current = section::constraintLines;
        else if (current == section::none && isConstantsHeader(line))
            current = section::constantLines;
    }
    return document;
}

namespace {

// The lists that have sections and headers of their own; the paving lines go with the constraints.
const problemList kLists[] = {problemList::variables, problemList::outputs, problemList::constraints};
const problemList kAllLists[] = {problemList::variables, problemList::outputs, problemList::constraints,
                                 problemList::paving};

// Indexes the three-element arrays below, so it relies on the enum's values being 0, 1 and 2.
int listIndex(problemList list) { return static_cast<int>(list); }

// The header prefix that opens a list's section, and the header a new section gets.
const char* headerPrefix(problemList list) {
    switch (list) {
    case problemList::outputs: return "Outpu";
    case problemList::constraints:
    case problemList::paving: return "Const";   // paving lines live in the constraint section
    case problemList::variables: break;
    }
    return "Input";
}

const char* newHeader(problemList list) {
    switch (list) {
    case problemList::outputs: return "Output variables";
    case problemList::constraints:
    case problemList::paving: return "Constraints";
    case problemList::variables: break;
    }
    return "Input variables";
}

// Whether a kept line is the header of a section that comes after the list's own section.
bool headerAfter(const std::string& line, problemList list) {
    if (startsWith(line, "End"))
        return true;
    if (list == problemList::variables && startsWith(line, "Outpu"))
        return true;
    return list != problemList::constraints && opensConstraints(line);
}

} // namespace

std::string problemDocumentText(const problemDocument& document, std::vector<lineOrigin>* origins) {
    const int n = static_cast<int>(document.layout.size());
    // For each list: the last layout line that holds one of its items, else the header after
    // which its items go, else the place where a new section with its header goes (n: the end).
    int lastItem[4] = {-1, -1, -1, -1};
    int afterHeader[4] = {-1, -1, -1, -1};
    int newSectionAt[4] = {n, n, n, n};
    for (problemList list : kAllLists) {
        const int l = listIndex(list);
        for (int i = 0; i < n; ++i) {
            const layoutLine& line = document.layout[static_cast<size_t>(i)];
            if (line.isItem && line.list == list)
                lastItem[l] = i;
        }
        if (lastItem[l] >= 0 || list == problemList::paving)
            continue;
        for (int i = 0; i < n && afterHeader[l] < 0; ++i) {
            const layoutLine& line = document.layout[static_cast<size_t>(i)];
            if (!line.isItem && startsWith(line.text, headerPrefix(list)) && !isConstantsHeader(line.text))
                afterHeader[l] = i;
        }
        if (afterHeader[l] >= 0)
            continue;
        for (int i = 0; i < n; ++i) {
            const layoutLine& line = document.layout[static_cast<size_t>(i)];
            if (!line.isItem && headerAfter(line.text, list)) {
                newSectionAt[l] = i;
                break;
            }
        }
    }

    std::string text;
    size_t next[4] = {0, 0, 0, 0};
    const int paving = listIndex(problemList::paving);
    auto emit = [&](const std::string& line, lineOrigin origin) {
        text += line;
        text += kLineEnd;
        if (origins)
            origins->push_back(origin);
    };
    auto emitItem = [&](problemList list) {
        const int l = listIndex(list);
        const lineList& items = document.items(list);
        emit(items[next[l]], lineOrigin{true, list, static_cast<int>(next[l])});
        ++next[l];
    };
    auto emitRest = [&](problemList list) {
        while (next[listIndex(list)] < document.items(list).size())
            emitItem(list);
        // Paving lines without a place of their own end the constraints, wherever those go.
        if (list == problemList::constraints && lastItem[paving] < 0)
            while (next[paving] < document.paving.size())
                emitItem(problemList::paving);
    };
    // The constraint section is needed for paving lines too.
    const bool hasHomelessPaving = lastItem[paving] < 0 && !document.paving.empty();
    auto emitNewSections = [&](int at) {
        for (problemList list : kLists) {
            const int l = listIndex(list);
            const bool needed = !document.items(list).empty() ||
                                (list == problemList::constraints && hasHomelessPaving);
            if (lastItem[l] < 0 && afterHeader[l] < 0 && newSectionAt[l] == at && needed) {
                emit(newHeader(list), lineOrigin{});
                emitRest(list);
            }
        }
    };
    for (int i = 0; i < n; ++i) {
        emitNewSections(i);
        const layoutLine& line = document.layout[static_cast<size_t>(i)];
        if (line.isItem) {
            if (next[listIndex(line.list)] < document.items(line.list).size())
                emitItem(line.list);
            if (lastItem[listIndex(line.list)] == i)
                emitRest(line.list);
        } else {
            emit(line.text, lineOrigin{});
            for (problemList list : kLists)
                if (afterHeader[listIndex(list)] == i)
                    emitRest(list);
        }
    }
    emitNewSections(n);
    return text;
}

void readProblemText(const std::string& text, lineList& variables, lineList& constraints) {
    const problemDocument document = readProblemDocument(text);
    variables.clear();
    constraints.clear();
    size_t next[4] = {0, 0, 0, 0};
    for (const layoutLine& line : document.layout) {
        if (!line.isItem)
            continue;
        const std::string& item = document.items(line.list)[next[listIndex(line.list)]++];
        if (line.list == problemList::variables)
            variables.push_back(item);
        else if (line.list != problemList::outputs)
            constraints.push_back(item);
    }
}

std::string readProblemFile(const std::string& path, lineList& variables, lineList& constraints) {
    std::string failure;
    // After a failed read the text is "", so both lists come out empty while the reason is still
    // returned.
    readProblemText(readText(path, failure), variables, constraints);
    return failure;
}

std::string copyProblemFile(const std::string& source, const std::string& target) {
    std::string failure;
    const std::string text = readText(source, failure);
    // Returns before the target is touched, so an unreadable source cannot empty it.
    if (!failure.empty())
        return failure;
    std::string copy;
    for (const std::string& line : splitLines(text))
        copy += line + kLineEnd;
    // "a\nb" is copied as "a\r\nb\r\n\r\n", and an empty source as a single "\r\n".
    copy += kLineEnd;
    return replaceFileText(target, copy);
}
