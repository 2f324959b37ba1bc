// Compile driver: problem file to front-end tables and domain files, and domain files back.
#include "compile/compiledriver.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "compile/filewrite.h"
#include "compile/problemoptions.h"
#include "frontend/Flexbisontotree.h"
#include "frontend/expand.h"
#include "frontend/flex_bison.h"

namespace quarvane {

namespace {

// Writes (or appends) the whole text; a file that cannot be written is reported like a syntax
// error, so that no later stage reads a missing or cut file.
bool writeText(const std::string& path, const std::string& text, bool append = false) {
    const std::string failure = writeFileText(path, text, append);
    if (failure.empty()) return true;
    frontEnd.errorFlag = true;
    frontEnd.errorText += failure + "\n";
    return false;
}

// The front end's verdict in the stages' own form: "" when its error flag is clear, otherwise
// its message (never empty: a flag raised without words still reads as a failure).
std::string frontEndFailure() {
    if (!frontEnd.errorFlag) return {};
    return frontEnd.errorText.empty() ? std::string("the problem could not be compiled\n") : frontEnd.errorText;
}

// Reads the rest of an open file; false when it cannot be read to its end (the scanner then
// reads the file itself and meets the failure as it would without this stage).
bool readWholeFile(std::FILE* file, std::string& text) {
    char block[65536];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        text.append(block, got);
        if (got < sizeof block) return !std::ferror(file);
    }
}

}  // namespace

std::string numberText(double v) {
    // General notation with precision 17, as printf's %.17g in the "C" locale, whatever the
    // locale the program runs in (a decimal comma would not read back). Seventeen significant
    // digits tell every double from its neighbours, so the number reads back as the same double.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 17);
    return std::string(digits, result.ptr);
}

std::string domainText(const interval& x) {
    if (x.empty) return "EmptyInterval";
    if (x.lo == x.hi) return numberText(x.lo);
    std::string text = "[";
    text += x.lo == -INTERVAL_INF ? std::string("-oo") : numberText(x.lo);
    text += ", ";
    if (x.hi == INTERVAL_INF) text += x.lo == -INTERVAL_INF ? "oo" : "+oo";
    else text += numberText(x.hi);
    text += "] ";
    return text;
}

compileOutcome compileProblem(const std::string& baseName) {
    // Each problem starts from an empty front end: a parse that stopped inside a section (a file
    // ending on "Input variables") must not leave its section, options or tables to the next.
    frontEnd.reset();

    const std::string problemPath = baseName + "csp";
    if (std::FILE* problem = std::fopen(problemPath.c_str(), "r")) {
        // Constants, vectors and loops are expanded first; a problem without them is read
        // from its file exactly as written.
        std::string text;
        const bool readWhole = readWholeFile(problem, text);
        const expansion expanded = readWhole ? expandProblem(text) : expansion();
        std::FILE* expandedFile = nullptr;
        if (!expanded.errors.empty()) {
            frontEnd.errorFlag = true;
            frontEnd.errorText += expanded.errors;
        } else {
            if (!expanded.changed) {
                std::rewind(problem);
                restartScanner(problem);
            } else {
                frontEnd.sourceLines = expanded.sourceLines;
                if (expanded.text.empty()) scanString("");
                else if ((expandedFile = fmemopen(const_cast<char*>(expanded.text.data()), expanded.text.size(), "r")))
                    restartScanner(expandedFile);
            }
            if (expanded.changed && !expanded.text.empty() && expandedFile == nullptr) {
                frontEnd.errorFlag = true;
                frontEnd.errorText += "Cannot hold the expanded problem of " + problemPath + " in memory\n";
            } else {
                parse();
                if (!frontEnd.errorFlag) checkProblemOptions();
            }
        }
        // Leave the scanner on an empty text rather than on a closed file.
        scanString("");
        if (expandedFile != nullptr) std::fclose(expandedFile);
        std::fclose(problem);
    } else {
        // Never let the scanner fall back to the standard input: report the file instead.
        frontEnd.errorFlag = true;
        frontEnd.errorText += "Cannot open the problem file " + problemPath + "\n";
    }

    std::string inputs;
    std::string outputs;
    int inputCount = 0;
    int outputCount = 0;
    for (Variable& v : frontEnd.variables) {
        if (v.TypeVar == VARIABLE_INPUT) {
            v.BoxIndex = ++inputCount;
            inputs += v.NameVar + " in " + domainText(v.Interval) + "\n";
        } else if (v.TypeVar == VARIABLE_OUTPUT) {
            v.BoxIndex = ++outputCount;
            outputs += v.NameVar + " in " + domainText(v.Interval) + "\n";
        }
    }
    std::string constants;
    long long position = 0;
    for (const double value : frontEnd.literals) {
        constants += "CST";
        appendInteger(constants, position++);
        constants += " in ";
        constants += numberText(value);
        constants += '\n';
    }
    // The first failure is enough to stop the run; the files after it are not tried.
    (void)(writeText(baseName + "in", inputs) && writeText(baseName + "out", outputs)
           && writeText(baseName + "cst", constants));

    compileOutcome outcome;
    outcome.failure = frontEndFailure();
    if (outcome.failure.empty()) outcome.options = readProblemOptions();
    return outcome;
}

std::string declareAuxiliariesAsOutputs(const std::string& baseName) {
    int outputCount = 0;
    for (const Variable& v : frontEnd.variables)
        if (v.TypeVar == VARIABLE_OUTPUT) ++outputCount;
    std::string lines;
    for (Variable& v : frontEnd.variables) {
        if (v.TypeVar != VARIABLE_IN_CONSTRAINT) continue;
        v.TypeVar = VARIABLE_OUTPUT;
        v.BoxIndex = ++outputCount;
        lines += v.NameVar + " in " + domainText(v.Interval) + "\n";
    }
    if (!lines.empty()) (void)writeText(baseName + "out", lines, true);
    return frontEndFailure();
}

std::string readDomainFile(const std::string& path, box& result, std::vector<std::string>& names) {
    names.push_back("notaparameter");
    frontEnd.lineCount = 0;
    std::vector<interval> domains;
    std::ifstream in(path);
    std::string line;
    int lineNumber = 0;
    while (in && std::getline(in, line)) {
        frontEnd.sectionKind = SECTION_DOMAIN_LINE;
        // Counted here rather than carried on: a bad line may have made the parser count the
        // line breaks it consumed, which would shift the numbers of the lines after it.
        frontEnd.lineCount = ++lineNumber;
        // The grammar wants the line break that ends a declaration line.
        line += '\n';
        scanString(line.c_str());
        const std::size_t textBefore = frontEnd.errorText.size();
        const int status = parse();
        // Only an accepted line is a declaration: after a syntax error `sectionKind` may hold
        // a section header's kind rather than a variable position.
        const int declared = frontEnd.sectionKind;
        if (status == 0 && declared >= 0 && declared < static_cast<int>(frontEnd.variables.size())) {
            // The declared variable's own domain: also right for a bare name, which declares
            // [-oo, +oo] without parsing a domain.
            const Variable& v = frontEnd.variables[static_cast<std::size_t>(declared)];
            domains.push_back(v.Interval);
            names.push_back(v.NameVar);
        } else {
            // Nothing declared: keep the line's place so that line k stays component k.
            frontEnd.errorFlag = true;
            if (frontEnd.errorText.size() == textBefore) {
                frontEnd.errorText += "line : ";
                appendInteger(frontEnd.errorText, frontEnd.lineCount);
                frontEnd.errorText += " declares no variable \n";
            }
            domains.push_back(interval(-INTERVAL_INF, INTERVAL_INF));
            names.emplace_back();
        }
        // Each line's result is taken as soon as it is parsed, so the tables may be emptied at
        // any time. Emptying them every few lines keeps the identifier table from filling up
        // with one name per line, which would make reading a long file quadratic.
        if (frontEnd.variables.size() >= 64) frontEnd.clearTables();
    }
    scanString("");
    result = box(static_cast<int>(domains.size()));
    for (std::size_t k = 0; k < domains.size(); ++k) result.items[k] = domains[k];

    frontEnd.clearTables();
    return frontEndFailure();
}

std::string readConstants(const std::string& path, box& result) {
    std::vector<std::string> names;
    return readDomainFile(path, result, names);
}

}  // namespace quarvane
