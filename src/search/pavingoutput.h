// The paving as text: the .pav file written box by box, and the pieces of the JSON summary.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "search/paving.h"
#include "search/pavingsummary.h"

namespace quarvane {

// One component in the solver files' text form without its trailing blank: "EmptyInterval", a
// bare number for a point, or "[lo, hi]" with "-oo" and "oo", numbers with 14 significant digits.
[[nodiscard]] std::string componentText(const interval& x);

// A number for JSON: the shortest text that reads back as the same double; infinities as the
// strings "-oo" and "+oo".
[[nodiscard]] std::string jsonNumber(double v);
// [lo, hi] in JSON.
[[nodiscard]] std::string jsonInterval(const interval& x);
// A JSON string literal.
[[nodiscard]] std::string jsonString(const std::string& text);

// Writes FILE.pav as the boxes come: a header line, then one line per box, its label and its
// components separated by blanks. The header's status and counts are written again, in place,
// by finish(). Lines are formatted by the workers (encode) and written in order (take).
class pavFileWriter : public pavingSink {
public:
    // Creates or truncates the file; false when it cannot be written.
    bool open(const std::string& path, const pavingSettings& settings,
              const std::vector<std::string>& inputNames);
    void encode(boxLabel label, const interval* items, int dim, std::string& text) const override;
    void take(boxLabel label, const interval* items, int dim, std::string_view text) override;
    // Writes the final header and closes the file; false when a write failed.
    bool finish(const pavingResult& result);
    ~pavFileWriter() override;

private:
    std::FILE* file = nullptr;
    std::string headerStart;
    bool failed = false;
    [[nodiscard]] std::string header(const pavingResult& result) const;
};

// The summary lines of a paving: counts by label, clusters with their hulls, projections,
// bisections and time, and the note that labels rest on rounding to nearest.
[[nodiscard]] std::vector<std::string> summaryLines(const pavingResult& result, const pavingSummary& summary,
                                                    const std::vector<std::string>& inputNames);

}  // namespace quarvane
