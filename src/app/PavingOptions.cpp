// Reading and writing the option lines at the end of the constraint list.
#include "app/PavingOptions.h"

#include <charconv>
#include <cstdlib>

namespace {

// Turns the tail of a list of text lines into a pavingChoice and back, with no state kept between
// calls. Reading and writing both find the first header with optionStart, then walk down
// remembering the latest header, because a plain line gets its meaning only from the header above
// it. Writing copies what stands before the first header unchanged and rebuilds the bisected list
// and the epsilons from the choice, so their old lines disappear.
std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

enum class headerKind { none, visualization, projected, bisected, epsilonA, epsilonB, epsilonC };

// The match is exact once outer blanks are gone: only the listed spellings count, so "BISECTED
// VARIABLES" or two blanks inside "Epsilon B" give none. A bare "Epsilon" means epsilon A.
headerKind kindOf(const std::string& line) {
    const std::string t = trimmed(line);
    for (const char* s : {"Visualization Variables", "Visualization variables", "visualization Variables",
                          "visualization variables"})
        if (t == s) return headerKind::visualization;
    for (const char* s : {"Projected Variables", "Projected variables", "projected Variables", "projected variables"})
        if (t == s) return headerKind::projected;
    for (const char* s : {"Bisected Variables", "Bisected variables", "bisected Variables", "bisected variables"})
        if (t == s) return headerKind::bisected;
    for (const char* s : {"Epsilon", "epsilon", "Epsilon A", "epsilon A"})
        if (t == s) return headerKind::epsilonA;
    for (const char* s : {"Epsilon B", "epsilon B"})
        if (t == s) return headerKind::epsilonB;
    for (const char* s : {"Epsilon C", "epsilon C"})
        if (t == s) return headerKind::epsilonC;
    return headerKind::none;
}

// Names separated by blanks and ";".
void appendNames(const std::string& line, std::vector<std::string>& names) {
    std::string name;
    // The added blank closes the last name on the line. In "x; y" the blank after ";" finds an
    // empty name and adds nothing, so the result is x and y.
    for (const char c : line + " ") {
        if (c == ' ' || c == '\t' || c == ';' || c == '\r') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
}

std::optional<double> numberOf(const std::string& line) {
    const std::string t = trimmed(line);
    double v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must fill the whole trimmed line: "1e-3" is read, while "1e-3 m", an empty line
    // or a value out of range gives no value.
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string numberLine(double v) {
    char digits[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer suffices and ptr marks its end.
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return std::string(digits, end);
}

}  // namespace

bool isOptionHeader(const std::string& line) { return kindOf(line) != headerKind::none; }

std::size_t optionStart(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isOptionHeader(lines[i])) return i;
    return lines.size();
}

pavingChoice readPavingChoice(const std::vector<std::string>& lines) {
    pavingChoice choice;
    headerKind current = headerKind::none;
    for (std::size_t i = optionStart(lines); i < lines.size(); ++i) {
        const headerKind k = kindOf(lines[i]);
        if (k != headerKind::none) {
            current = k;
            continue;
        }
        switch (current) {
        case headerKind::bisected: appendNames(lines[i], choice.bisected); break;
        // A line that is not a number leaves the earlier value in place. Names, by contrast, add
        // up over several lines and repeated headers.
        case headerKind::epsilonA: if (auto v = numberOf(lines[i])) choice.epsilonA = v; break;
        case headerKind::epsilonB: if (auto v = numberOf(lines[i])) choice.epsilonB = v; break;
        case headerKind::epsilonC: if (auto v = numberOf(lines[i])) choice.epsilonC = v; break;
        default: break;
        }
    }
    return choice;
}

std::vector<std::string> withPavingChoice(const std::vector<std::string>& lines, const pavingChoice& choice) {
    const std::size_t start = optionStart(lines);
    std::vector<std::string> result(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
    // The lists the dialog does not set keep their lines, header and names.
    headerKind current = headerKind::none;
    for (std::size_t i = start; i < lines.size(); ++i) {
        const headerKind k = kindOf(lines[i]);
        if (k != headerKind::none) current = k;
        // Since current is updated first, the header line is kept along with its names. Old
        // bisected and epsilon sections match neither kind and are dropped here.
        if (current == headerKind::visualization || current == headerKind::projected) result.push_back(lines[i]);
    }
    // An empty list writes no header at all, which reads back as empty, meaning every input
    // variable.
    if (!choice.bisected.empty()) {
        result.push_back("Bisected variables");
        std::string names;
        for (const std::string& n : choice.bisected) names += (names.empty() ? "" : " ") + n;
        result.push_back(names);
    }
    const std::pair<const char*, const std::optional<double>*> epsilons[] = {
        {"Epsilon A", &choice.epsilonA}, {"Epsilon B", &choice.epsilonB}, {"Epsilon C", &choice.epsilonC}};
    for (const auto& [header, value] : epsilons) {
        if (!value->has_value()) continue;
        result.push_back(header);
        // The first star follows the pointer into choice, the second opens the optional, which the
        // test above has shown to be filled.
        result.push_back(numberLine(**value));
    }
    return result;
}

std::string declaredName(const std::string& variableLine) {
    const std::string t = trimmed(variableLine);
    const std::size_t end = t.find_first_of(" \t");
    return end == std::string::npos ? t : t.substr(0, end);
}
