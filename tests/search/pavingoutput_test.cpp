// Tests of the paving's text forms with proven solutions: the label words both ways, FILE.pav
// written with solution boxes and read back, and the summary lines in both languages.
#include "search/pavingoutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_testing.h"

using namespace quarvane;

namespace {

// Checks the text that a paving with proven solutions turns into, from one hand-built example of
// three boxes. The label words are first taken to text and back on their own. The example then
// goes through the file writer, whose order is open, then encode and take for each box, then
// finish; the file is read again line by line and compared with the boxes put in. The same example
// also fills a summary whose lines are compared word for word. Component names count from 1, so x
// sits at index 1.
const std::vector<std::string> NAMES{"", "x", "y"};

// A paving of two components: a proven solution with an undecided box touching it, and an
// undecided box far away; given to the summary and to the .pav writer alike.
struct solvedPaving {
    // Runs parallel to `boxes`: entry i labels box i, and the tests index both with the same i.
    std::vector<boxLabel> labels{boxLabel::boundary, boxLabel::solution, boxLabel::boundary};
    // The first two boxes share the corner (0.5, 0.5), so they form one cluster; the third starts
    // at x = 3, about 2.5 away, and stays apart.
    std::vector<std::vector<interval>> boxes{
        {{0.25, 0.5}, {0.25, 0.75}}, {{0.5, 0.5000001}, {0.5, 0.5000001}}, {{3, 3.25}, {-1, -0.75}}};
    pavingResult result;
    solvedPaving() {
        // These totals are set by hand and must agree with `labels`, since the file test counts
        // the labels it reads and compares them with these.
        result.boundary = 2;
        result.solutions = 1;
        result.bisections = 4;
        result.searchBoxes = 9;
        result.seconds = 0.25;
    }
};

TEST(PavingOutput, LabelWordsReadBackAsTheirLabels) {
    for (const boxLabel label : {boxLabel::inner, boxLabel::boundary, boxLabel::unexplored, boxLabel::solution}) {
        const std::optional<boxLabel> back = labelOfWord(labelName(label));
        ASSERT_TRUE(back.has_value()) << labelName(label);
        EXPECT_EQ(*back, label);
    }
    EXPECT_STREQ(labelName(boxLabel::solution), "solution");
    // Matching is exact: a capital, a plural or a trailing space is enough to be refused.
    for (const char* word : {"", "Solution", "solutions", "proven", "inner "}) EXPECT_FALSE(labelOfWord(word)) << word;
}

TEST(PavingOutput, APavingFileWithSolutionsReadsBackBoxForBox) {
    TempDir folder;
    const std::string path = folder.file("p.pav");
    const solvedPaving paving;
    pavFileWriter writer;
    pavingSettings settings;
    ASSERT_EQ(writer.open(path, settings, NAMES), "");
    for (std::size_t i = 0; i < paving.boxes.size(); ++i) {
        std::string text;
        // `encode` comes first because `take` is handed the text it fills; each box starts with a
        // fresh string.
        writer.encode(paving.labels[i], paving.boxes[i].data(), 2, text);
        writer.take(paving.labels[i], paving.boxes[i].data(), 2, text);
    }
    ASSERT_EQ(writer.finish(paving.result), "");

    std::istringstream in(readFile(path));
    std::string header;
    ASSERT_TRUE(std::getline(in, header));
    // The counts are padded so that the header keeps its length when rewritten in place.
    EXPECT_NE(header.find(" status=complete   inner=0" + std::string(19, ' ') + " boundary=2" + std::string(19, ' ') +
                          " unexplored=0" + std::string(19, ' ') + " solution=1" + std::string(19, ' ')),
              std::string::npos)
        << header;
    // Indexed by the label's numeric value, so the four labels must lie in 0 to 3.
    std::vector<std::int64_t> counts(4, 0);
    std::string line;
    std::size_t i = 0;
    for (; std::getline(in, line); ++i) {
        // Stops before an extra line could index past the boxes; the count after the loop catches
        // missing lines.
        ASSERT_LT(i, paving.boxes.size()) << line;
        std::istringstream words(line);
        std::string word;
        words >> word;
        const std::optional<boxLabel> label = labelOfWord(word);
        ASSERT_TRUE(label.has_value()) << line;
        EXPECT_EQ(*label, paving.labels[i]);
        ++counts[static_cast<std::size_t>(*label)];
        // The components follow in the solver files' form.
        EXPECT_EQ(line, std::string(word) + " " + componentText(paving.boxes[i][0]) + " " + componentText(paving.boxes[i][1]));
    }
    EXPECT_EQ(i, paving.boxes.size());
    EXPECT_EQ(counts[static_cast<std::size_t>(boxLabel::solution)], paving.result.solutions);
    EXPECT_EQ(counts[static_cast<std::size_t>(boxLabel::boundary)], paving.result.boundary);
}

TEST(PavingOutput, SummarySaysWhatIsProvenAndListsEachSolutionInBothLanguages) {
    const solvedPaving paving;
    // Only component 1 is asked for, hence a single projection line, where [0.25, 0.5] and [0.5,
    // 0.5000001] merge into [0.25, 0.5000001].
    pavingSummary summary(2, {1});
    summary.setReach(1e-3);
    for (std::size_t i = 0; i < paving.boxes.size(); ++i) summary.add(paving.boxes[i].data(), paving.labels[i]);

    const std::vector<std::string> english = summaryLines(paving.result, summary, NAMES);
    const std::vector<std::string> expected{
        "paving complete: 0 inner, 2 boundary, 0 unexplored",
        "1 solution proven (existence and uniqueness), 2 undecided boxes",
        "clusters: 2",
        "  cluster 1 (2 boxes, proven): x in [0.25, 0.5000001] y in [0.25, 0.75]",
        "    solution: x in [0.5, 0.5000001] y in [0.5, 0.5000001]",
        "  cluster 2 (1 box): x in [3, 3.25] y in [-1, -0.75]",
        "projection of x: [0.25, 0.5000001] [3, 3.25]",
        "bisections: 4, boxes searched: 9",
        "time: 0.250 s",
        "inner means every constraint holds on the whole box, proven with outward rounding",
    };
    EXPECT_EQ(english, expected);

    const std::vector<std::string> french = summaryLines(paving.result, summary, NAMES, false);
    // An assertion that ends the test, as the lines below index into the result.
    ASSERT_EQ(french.size(), expected.size());
    EXPECT_EQ(french[0], "pavage complet : 0 intérieures, 2 frontière, 0 inexplorées");
    EXPECT_EQ(french[1], "1 solution prouvée (existence et unicité), 2 boîtes indécises");
    EXPECT_EQ(french[3], "  amas 1 (2 boîtes, prouvé) : x in [0.25, 0.5000001] y in [0.25, 0.75]");
    EXPECT_EQ(french[4], "    solution : x in [0.5, 0.5000001] y in [0.5, 0.5000001]");

    // Plural and singular forms.
    pavingResult many = paving.result;
    // The summary still holds one solution and two undecided boxes, so the line checked below must
    // take its numbers from the result.
    many.solutions = 3;
    many.boundary = 1;
    EXPECT_EQ(summaryLines(many, summary, NAMES)[1], "3 solutions proven (existence and uniqueness), 1 undecided box");
    EXPECT_EQ(summaryLines(many, summary, NAMES, false)[1], "3 solutions prouvées (existence et unicité), 1 boîte indécise");
}

}  // namespace
