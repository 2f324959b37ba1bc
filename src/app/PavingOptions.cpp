// Reading the option lines, and writing into them what the Paving options dialog changed.
#include "app/PavingOptions.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>

namespace {

// The line without a comment that ends it ("//" to the end, as the language reads it) and
// without the blanks around what is left.
std::string trimmed(const std::string& text) {
    // Without "//" find gives npos and substr keeps the whole line, so "  x // width" and "  x"
    // both come out as "x".
    const std::string line = text.substr(0, text.find("//"));
    const std::size_t first = line.find_first_not_of(" \t\r");
    // A blank or comment-only line stops here, since the length below can't be computed from npos.
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

enum class headerKind { none, visualization, projected, bisected, epsilonA, epsilonB, epsilonC };

// The whole trimmed line must equal one of the listed spellings, so "Epsilon B" is never taken for
// "Epsilon", while "EPSILON" or a name under a header gives none and counts as content.
headerKind kindOf(const std::string& line) {
    const std::string t = trimmed(line);
    for (const char* s : {"Visualization Variables", "Visualization variables", "visualization Variables",
                          "visualization variables"})
        if (t == s) return headerKind::visualization;
    for (const char* s : {"Projected Variables", "Projected variables", "projected Variables", "projected variables"})
        if (t == s) return headerKind::projected;
    for (const char* s : {"Bisected Variables", "Bisected variables", "bisected Variables", "bisected variables"})
        if (t == s) return headerKind::bisected;
    // A bare "Epsilon" is the same entry as "Epsilon A".
    for (const char* s : {"Epsilon", "epsilon", "Epsilon A", "epsilon A"})
        if (t == s) return headerKind::epsilonA;
    for (const char* s : {"Epsilon B", "epsilon B"})
        if (t == s) return headerKind::epsilonB;
    for (const char* s : {"Epsilon C", "epsilon C"})
        if (t == s) return headerKind::epsilonC;
    return headerKind::none;
}

std::optional<double> numberOf(const std::string& line) {
    const std::string t = trimmed(line);
    double v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must fill the trimmed line: "1e-3 // fine" gives 0.001, but "1e-3 x" stops early
    // and an empty line fails, and both give no value.
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string numberLine(double v) {
    // The shortest form that reads back as the same double takes at most 24 characters, so 32
    // always hold it and the error code needn't be looked at.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return std::string(digits, end);
}

}  // namespace

bool isOptionHeader(const std::string& line) { return kindOf(line) != headerKind::none; }

std::size_t optionStart(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isOptionHeader(lines[i])) return i;
    // With this index sectionsOf finds no section, and withPavingChoice keeps every line as the
    // part before the options.
    return lines.size();
}

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    // The added blank ends the last name, so nothing is left to store after the loop: "x; y z"
    // gives x, y and z, and the empty piece between ";" and the blank is dropped.
    for (const char c : trimmed(text) + " ") {
        if (c == ' ' || c == '\t' || c == ';' || c == '\r') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

namespace {

// One header of the option lines and the lines under it, up to the next header.
struct optionSection {
    headerKind kind;
    // Header and content hold the lines as they were read, comments and blanks included, so a
    // section nobody changes is written back exactly.
    std::string header;
    std::vector<std::string> content;
};

// When start is a header, each line from there on lands in exactly one section; writing header and
// content of each in turn gives the same lines again. Lines before a first header would be
// dropped.
std::vector<optionSection> sectionsOf(const std::vector<std::string>& lines, std::size_t start) {
    std::vector<optionSection> sections;
    for (std::size_t i = start; i < lines.size(); ++i) {
        const headerKind k = kindOf(lines[i]);
        if (k != headerKind::none)
            sections.push_back(optionSection{k, lines[i], {}});
        else if (!sections.empty())
            sections.back().content.push_back(lines[i]);
    }
    return sections;
}

bool isListKind(headerKind k) {
    return k == headerKind::visualization || k == headerKind::projected || k == headerKind::bisected;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string line;
    for (const std::string& n : names) line += (line.empty() ? "" : " ") + n;
    return line;
}

// A list's sections get the names, or go when there are none.
void setList(std::vector<optionSection>& sections, headerKind kind, const char* header,
             const std::vector<std::string>& names) {
    std::ptrdiff_t first = -1;
    // The index moves on only when a section stays, as erase shifts the next one into its place.
    // With names x, y the sections Projected [a], Epsilon [1e-3], Projected [b] become Projected
    // [x y], Epsilon [1e-3].
    for (std::size_t i = 0; i < sections.size();) {
        if (sections[i].kind != kind) {
            ++i;
        } else if (first < 0 && !names.empty()) {
            first = static_cast<std::ptrdiff_t>(i);
            sections[i].content = {joinedNames(names)};
            ++i;
        } else {
            sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (first >= 0 || names.empty()) return;
    // A new list goes after the last list, before the epsilons.
    std::size_t at = 0;
    // With no list at all, at stays 0 and the new section goes before every epsilon; with
    // Visualization, Epsilon it becomes 1, between the two.
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (isListKind(sections[i].kind)) at = i + 1;
    sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(at),
                    optionSection{kind, header, {joinedNames(names)}});
}

// The last entry of an epsilon gets the value; without a value its entries go.
void setEpsilon(std::vector<optionSection>& sections, headerKind kind, const char* header,
                const std::optional<double>& value) {
    if (!value) {
        // All entries of the kind must go, because readPavingChoice would take the value from any
        // that stayed.
        std::erase_if(sections, [&](const optionSection& s) { return s.kind == kind; });
        return;
    }
    // Searched from the end, because a later entry overrides an earlier one on reading. The test
    // comes before the decrement, so the unsigned index stops at 0.
    for (std::size_t i = sections.size(); i-- > 0;) {
        if (sections[i].kind != kind) continue;
        // A header directly followed by another one, or by the end, has no content, and front()
        // needs an element.
        if (sections[i].content.empty())
            sections[i].content.push_back(numberLine(*value));
        else
            sections[i].content.front() = numberLine(*value);
        return;
    }
    sections.push_back(optionSection{kind, header, {numberLine(*value)}});
}

}  // namespace

pavingChoice readPavingChoice(const std::vector<std::string>& lines) {
    pavingChoice choice;
    for (const optionSection& section : sectionsOf(lines, optionStart(lines))) {
        for (const std::string& line : section.content) {
            switch (section.kind) {
            case headerKind::visualization: for (auto& n : splitNames(line)) choice.visualized.push_back(n); break;
            case headerKind::projected: for (auto& n : splitNames(line)) choice.projected.push_back(n); break;
            case headerKind::bisected: for (auto& n : splitNames(line)) choice.bisected.push_back(n); break;
            // A line that isn't a number leaves the value found so far: "1e-3" followed by "abc"
            // still gives 0.001.
            case headerKind::epsilonA: if (auto v = numberOf(line)) choice.epsilonA = v; break;
            case headerKind::epsilonB: if (auto v = numberOf(line)) choice.epsilonB = v; break;
            case headerKind::epsilonC: if (auto v = numberOf(line)) choice.epsilonC = v; break;
            // sectionsOf never stores this kind; the case only completes the switch.
            case headerKind::none: break;
            }
        }
    }
    return choice;
}

std::vector<std::string> withPavingChoice(const std::vector<std::string>& lines, const pavingChoice& choice) {
    // Comparing with what the lines say now, field by field, is what leaves the sections of
    // unchanged kinds with their own spelling, comments and repeats.
    const pavingChoice now = readPavingChoice(lines);
    if (choice == now) return lines;
    const std::size_t start = optionStart(lines);
    std::vector<optionSection> sections = sectionsOf(lines, start);
    if (choice.visualized != now.visualized)
        setList(sections, headerKind::visualization, "Visualization variables", choice.visualized);
    if (choice.projected != now.projected)
        setList(sections, headerKind::projected, "Projected variables", choice.projected);
    if (choice.bisected != now.bisected)
        setList(sections, headerKind::bisected, "Bisected variables", choice.bisected);
    // The epsilons come after the lists and in this order, so new ones are appended as A, B, C.
    if (choice.epsilonA != now.epsilonA) setEpsilon(sections, headerKind::epsilonA, "Epsilon", choice.epsilonA);
    if (choice.epsilonB != now.epsilonB) setEpsilon(sections, headerKind::epsilonB, "Epsilon B", choice.epsilonB);
    if (choice.epsilonC != now.epsilonC) setEpsilon(sections, headerKind::epsilonC, "Epsilon C", choice.epsilonC);
    // The lines before the first header aren't part of any section and are copied over as they
    // are.
    std::vector<std::string> result(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
    for (const optionSection& section : sections) {
        result.push_back(section.header);
        result.insert(result.end(), section.content.begin(), section.content.end());
    }
    return result;
}

std::string declaredName(const std::string& variableLine) {
    const std::string t = trimmed(variableLine);
    const std::size_t end = t.find_first_of(" \t");
    // A line of one word has no blank after it and is the name itself; an empty line gives an
    // empty name. Unlike in splitNames, ";" doesn't end the name.
    return end == std::string::npos ? t : t.substr(0, end);
}
