// Text forms of a paving: .pav lines and header, JSON numbers, the summary lines.
#include "search/pavingoutput.h"

#include <charconv>
#include <cmath>

namespace quarvane {

namespace {

// A number as the solver files' text form writes it: 14 significant digits, general notation,
// a decimal point whatever the locale.
void appendNumberText(std::string& out, double v) {
    // The infinities go out as the words of this format before std::to_chars sees them, because it
    // would spell them inf. The JSON form differs: appendJsonNumber writes the upper one with a
    // plus sign, in quotes.
    if (v == INTERVAL_INF) {
        out += "oo";
        return;
    }
    if (v == -INTERVAL_INF) {
        out += "-oo";
        return;
    }
    // Fourteen digits with sign, point and exponent take far fewer than 64 characters, so the
    // conversion cannot run out of room and only its end pointer is used. Trailing zeros are
    // dropped: 0.1 + 0.2, which is 0.30000000000000004 as a double, comes out as 0.3, so this text
    // need not read back as the same double.
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 14).ptr;
    out.append(digits, end);
}

std::string numberText(double v) {
    std::string text;
    appendNumberText(text, v);
    return text;
}

// Status and counts are padded to these widths so that the header can be rewritten in place.
constexpr int STATUS_WIDTH = 10;
// Twenty characters hold any 64-bit count: the largest signed one has 19 digits, the largest
// unsigned one 20.
constexpr int COUNT_WIDTH = 20;

// Text at or over the width comes back whole, never cut, so a width must be at least the length of
// its longest text or the header would change length between open and finish.
std::string padded(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// Components and names both count from 1, and entry 0 of the names is not used. With names x and y
// the result reads "x in [0, 1] y in 2". A component beyond the names is still written, with an
// empty name.
std::string hullText(const box& b, const std::vector<std::string>& names) {
    std::string text;
    for (int k = 1; k <= b.size(); ++k) {
        if (k > 1) text += ' ';
        const std::size_t entry = static_cast<std::size_t>(k);
        text += (entry < names.size() ? names[entry] : std::string()) + " in " + componentText(b.item(k));
    }
    return text;
}

// The words of the summary in one language.
struct summaryTexts {
    const char* paving;           // "paving "
    const char* complete;
    const char* incomplete;       // "incomplete (stopped by "
    const char* boxLimit;
    const char* timeLimit;
    const char* stopRequest;
    const char* inner;            // " inner, "
    const char* boundary;         // " boundary, "
    const char* unexplored;       // " unexplored"
    const char* solutionOne;      // " solution proven (existence and uniqueness), "
    const char* solutionMany;
    const char* undecidedOne;     // " undecided box"
    const char* undecidedMany;
    const char* clusters;         // "clusters: "
    const char* notComputed;      // "not computed, too many boxes"
    const char* cluster;          // "  cluster "
    const char* boxOne;           // " box"
    const char* boxMany;
    const char* proven;           // ", proven"
    const char* solutionBox;      // "    solution: "
    const char* projection;       // "projection of "
    const char* colon;            // ":" (French puts a blank before it)
    const char* empty;
    const char* bisections;       // "bisections: "
    const char* searched;         // ", boxes searched: "
    const char* time;             // "time: "
    const char* innerMeans;
};

// The initialisers are matched to the fields by position alone. All are plain strings, so a
// swapped or skipped one still compiles and shifts the wording: a new field needs its text at the
// same place in both tables. The blanks at the ends are part of the texts, since summaryLines adds
// few of its own.
const summaryTexts SUMMARY_ENGLISH{
    "paving ", "complete", "incomplete (stopped by ", "the box limit", "the time limit", "a stop request",
    " inner, ", " boundary, ", " unexplored", " solution proven (existence and uniqueness), ",
    " solutions proven (existence and uniqueness), ", " undecided box", " undecided boxes", "clusters: ",
    "not computed, too many boxes", "  cluster ", " box", " boxes", ", proven", "    solution: ", "projection of ",
    ":", " empty", "bisections: ", ", boxes searched: ", "time: ",
    "inner means every constraint holds on the whole box, proven with outward rounding"};
const summaryTexts SUMMARY_FRENCH{
    "pavage ", "complet", "incomplet (arrêté par ", "la limite de boîtes", "la limite de temps",
    "une demande d'arrêt", " intérieures, ", " frontière, ", " inexplorées",
    " solution prouvée (existence et unicité), ", " solutions prouvées (existence et unicité), ",
    " boîte indécise", " boîtes indécises", "amas : ", "non calculés, trop de boîtes", "  amas ", " boîte",
    " boîtes", ", prouvé", "    solution : ", "projection de ", " :", " vide", "bissections : ",
    ", boîtes explorées : ", "temps : ",
    "intérieure signifie que chaque contrainte est vérifiée sur toute la boîte, prouvé par arrondi extérieur"};

}  // namespace

const char* labelName(boxLabel label) {
    switch (label) {
    case boxLabel::inner: return "inner";
    case boxLabel::boundary: return "boundary";
    case boxLabel::unexplored: return "unexplored";
    case boxLabel::solution: return "solution";
    }
    return "";
}

// Compares with what labelName writes, so the two directions cannot drift apart. A new label has
// to join this list as well as the switch there. The match is exact: "Inner" or a word with a
// blank after it gives nothing.
std::optional<boxLabel> labelOfWord(std::string_view word) {
    for (const boxLabel label : {boxLabel::inner, boxLabel::boundary, boxLabel::unexplored, boxLabel::solution})
        if (word == labelName(label)) return label;
    return std::nullopt;
}

// The bounds are compared as doubles, before any rounding to text. An interval from 0.3 to
// 0.30000000000000004 is therefore written "[0.3, 0.3]", which still tells it from the point
// "0.3".
void appendComponentText(std::string& out, const interval& x) {
    if (x.empty) {
        out += "EmptyInterval";
    } else if (x.lo == x.hi) {
        appendNumberText(out, x.lo);
    } else {
        out += '[';
        appendNumberText(out, x.lo);
        out += ", ";
        appendNumberText(out, x.hi);
        out += ']';
    }
}

std::string componentText(const interval& x) {
    std::string text;
    appendComponentText(text, x);
    return text;
}

// JSON has no literal for an infinity or a NaN, so the first become quoted strings and the last
// becomes null; a reader must accept a string where a bound is expected.
void appendJsonNumber(std::string& out, double v) {
    if (v == INTERVAL_INF) {
        out += "\"+oo\"";
    } else if (v == -INTERVAL_INF) {
        out += "\"-oo\"";
    } else if (std::isnan(v)) {
        out += "null";
    } else {
        // The shortest text that gives a double back has at most 24 characters, as in
        // -2.2250738585072014e-308, so 32 are enough.
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out.append(digits, end);
    }
}

std::string jsonNumber(double v) {
    std::string text;
    appendJsonNumber(text, v);
    return text;
}

// A point keeps both bounds, so 2 gives [2, 2] where componentText gives a bare 2: a reader meets
// either null or an array of two.
void appendJsonInterval(std::string& out, const interval& x) {
    if (x.empty) {
        out += "null";
        return;
    }
    out += '[';
    appendJsonNumber(out, x.lo);
    out += ", ";
    appendJsonNumber(out, x.hi);
    out += ']';
}

std::string jsonInterval(const interval& x) {
    std::string text;
    appendJsonInterval(text, x);
    return text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // A quote or backslash gets its backslash here and is itself added at the end of the loop
        // body; neither is below 0x20, so the branch between does not take it.
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += code;
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

pavFileWriter::pavFileWriter() = default;
pavFileWriter::~pavFileWriter() = default;

std::string pavFileWriter::open(const std::string& path, const pavingSettings& settings,
                                const std::vector<std::string>& inputNames) {
    file = std::make_unique<fileReplacement>(path, true);
    // This part is kept for finish, which must build the same beginning again for the rewritten
    // header to cover the first one exactly.
    headerStart = std::string("paving schedule=") + scheduleName(settings.schedule) +
                  " precision=" + numberText(settings.precision) +
                  " tolerance=" + numberText(settings.tolerance);
    // The default bisector is not named, so that its header stays as it always was.
    if (settings.bisector != bisectorKind::largest) headerStart += std::string(" bisector=") + bisectorName(settings.bisector);
    headerStart += " variables=";
    for (std::size_t k = 1; k < inputNames.size(); ++k) {
        if (k > 1) headerStart += ',';
        headerStart += inputNames[k];
    }
    // A provisional header holds the place of the final one and says incomplete until finish
    // replaces it.
    pavingResult none;
    none.complete = false;
    file->write(header(none));
    // A target that cannot be opened fails now, before the paving; its text is commit's.
    if (!file->opened()) {
        std::string failure = file->commit();
        // With no file held, take drops the lines it is given and finish reports that the file was
        // never opened.
        file.reset();
        return failure;
    }
    return {};
}

// Both headers come from here. "incomplete" fills its 10 characters and "complete" gets two blanks
// after it; a count of 7 is one digit and 19 blanks.
std::string pavFileWriter::header(const pavingResult& result) const {
    return headerStart + " status=" + padded(result.complete ? "complete" : "incomplete", STATUS_WIDTH) +
           " inner=" + padded(std::to_string(result.inner), COUNT_WIDTH) +
           " boundary=" + padded(std::to_string(result.boundary), COUNT_WIDTH) +
           " unexplored=" + padded(std::to_string(result.unexplored), COUNT_WIDTH) +
           " solution=" + padded(std::to_string(result.solutions), COUNT_WIDTH) + "\n";
}

// Adds to the text without clearing it and touches no member, so several workers can format at
// once, each into its own string. The items count from 0 here. A box of two components gives a
// line such as "boundary [0, 1] 2".
void pavFileWriter::encode(boxLabel label, const interval* items, int dim, std::string& text) const {
    text += labelName(label);
    for (int k = 0; k < dim; ++k) {
        text += ' ';
        appendComponentText(text, items[k]);
    }
    text += '\n';
}

// The line was already formatted by encode, so the label and items are not needed again.
void pavFileWriter::take(boxLabel, const interval*, int, std::string_view text) {
    if (file) file->write(text);
}

std::string pavFileWriter::finish(const pavingResult& result) {
    if (!file) return "the paving file was never opened";
    // The padded fields keep the header's length: the boxes after it stay where they are.
    file->rewriteStart(header(result));
    std::string failure = file->commit();
    // The file is let go whether or not the commit succeeded, so a second finish returns the
    // message above.
    file.reset();
    return failure;
}

std::vector<std::string> summaryLines(const pavingResult& result, const pavingSummary& summary,
                                      const std::vector<std::string>& inputNames, bool english) {
    const summaryTexts& t = english ? SUMMARY_ENGLISH : SUMMARY_FRENCH;
    std::vector<std::string> lines;
    // Any other value, the empty one included, falls to the stop request; the cause is printed
    // only when the paving is incomplete.
    const char* cause = result.stoppedBy == "max-boxes" ? t.boxLimit
                        : result.stoppedBy == "timeout" ? t.timeLimit
                                                        : t.stopRequest;
    lines.push_back(t.paving + (result.complete ? std::string(t.complete) : t.incomplete + std::string(cause) + ")") +
                    t.colon + " " + std::to_string(result.inner) + t.inner + std::to_string(result.boundary) +
                    t.boundary + std::to_string(result.unexplored) + t.unexplored);
    lines.push_back(std::to_string(result.solutions) + (result.solutions == 1 ? t.solutionOne : t.solutionMany) +
                    std::to_string(result.boundary) + (result.boundary == 1 ? t.undecidedOne : t.undecidedMany));
    // Asked first because clusters() returns an empty list when it gave up, which would read as a
    // count of zero.
    if (!summary.clustersKnown()) {
        lines.push_back(std::string(t.clusters) + t.notComputed);
    } else {
        // Taken once, since each call runs the whole sweep over the boxes again.
        const std::vector<pavingCluster> clusters = summary.clusters();
        lines.push_back(t.clusters + std::to_string(clusters.size()));
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            const pavingCluster& c = clusters[i];
            lines.push_back(t.cluster + std::to_string(i + 1) + " (" + std::to_string(c.boxes) +
                            (c.boxes == 1 ? t.boxOne : t.boxMany) + (c.proven ? t.proven : "") + ")" + t.colon + " " +
                            hullText(c.hull, inputNames));
            // A solution box without components would print its heading with nothing after it, so
            // it gets no line.
            if (c.proven && c.solution.size() > 0) lines.push_back(t.solutionBox + hullText(c.solution, inputNames));
        }
    }
    const std::vector<std::vector<interval>> projections = summary.projections();
    for (std::size_t j = 0; j < projections.size(); ++j) {
        // The summary gives projections and projected components in the same order, so j serves
        // both. The component counts from 1, as the names do, and needs no shift.
        const std::size_t entry = static_cast<std::size_t>(summary.projectedComponents()[j]);
        std::string line = t.projection + (entry < inputNames.size() ? inputNames[entry] : std::string()) + t.colon;
        if (projections[j].empty()) line += t.empty;
        for (const interval& x : projections[j]) {
            line += ' ';
            line += componentText(x);
        }
        lines.push_back(line);
    }
    lines.push_back(t.bisections + std::to_string(result.bisections) + t.searched + std::to_string(result.searchBoxes));
    char seconds[32];
    // Three decimals whatever the locale: 12.3456 seconds gives "12.346 s".
    const auto end = std::to_chars(seconds, seconds + sizeof seconds, result.seconds, std::chars_format::fixed, 3).ptr;
    lines.push_back(t.time + std::string(seconds, end) + " s");
    lines.push_back(t.innerMeans);
    return lines;
}

}  // namespace quarvane
