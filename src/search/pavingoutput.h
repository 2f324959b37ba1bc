// The paving as text: the .pav file written box by box, and the pieces of the JSON summary.
#pragma once
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/filewrite.h"
#include "search/paving.h"
#include "search/pavingsummary.h"

namespace quarvane {

// The label of a word of FILE.pav and the JSON output (labelName, paving.h, gives the word);
// nothing for a word that is no label.
[[nodiscard]] std::optional<boxLabel> labelOfWord(std::string_view word);

// One component in the solver files' text form without its trailing blank: "EmptyInterval", a
// bare number for a point, or "[lo, hi]", numbers with 14 significant digits and an infinite
// bound as "-oo" or "oo" (a point too).
[[nodiscard]] std::string componentText(const interval& x);
// componentText(x) added to the end of `out`.
void appendComponentText(std::string& out, const interval& x);

// A number for JSON: the shortest text that reads back as the same double; infinities as the
// strings "-oo" and "+oo".
[[nodiscard]] std::string jsonNumber(double v);
// [lo, hi] in JSON.
[[nodiscard]] std::string jsonInterval(const interval& x);
// jsonNumber(v) and jsonInterval(x) added to the end of `out`, for text built box by box.
void appendJsonNumber(std::string& out, double v);
void appendJsonInterval(std::string& out, const interval& x);
// A JSON string literal.
[[nodiscard]] std::string jsonString(const std::string& text);

// Writes FILE.pav as the boxes come: a header line, then one line per box, its label and its
// components separated by blanks. Lines are formatted by the workers (encode) and written in
// order (take). They go to a new file beside FILE.pav, whose header's status and counts finish()
// writes again in place before the new file is synced and renamed over FILE.pav: a paving that
// fails, is ended by a signal or runs beside another never leaves a cut file in its place. A
// device, FIFO or socket named FILE.pav gets the whole text at the end (fileReplacement).
class pavFileWriter : public pavingSink {
public:
    pavFileWriter();
    ~pavFileWriter() override;
    pavFileWriter(const pavFileWriter&) = delete;
    pavFileWriter& operator=(const pavFileWriter&) = delete;

    // Starts the new file; "" or why it cannot be written (writeFailure's text).
    [[nodiscard]] std::string open(const std::string& path, const pavingSettings& settings,
                                   const std::vector<std::string>& inputNames);
    void encode(boxLabel label, const interval* items, int dim, std::string& text) const override;
    void take(boxLabel label, const interval* items, int dim, std::string_view text) override;
    // Writes the final header and puts the file in place; "" or why it failed, the old file then
    // left as it was.
    [[nodiscard]] std::string finish(const pavingResult& result);

private:
    std::unique_ptr<fileReplacement> file;
    std::string headerStart;
    [[nodiscard]] std::string header(const pavingResult& result) const;
};

// The summary lines of a paving: counts by label, the proven solutions and undecided boxes,
// clusters with their hulls (and the solution box of each proven one), projections, bisections
// and time, and what inner means; in English, or in French for the window.
[[nodiscard]] std::vector<std::string> summaryLines(const pavingResult& result, const pavingSummary& summary,
                                                    const std::vector<std::string>& inputNames, bool english = true);

}  // namespace quarvane
