// Problem files: the written text, the lenient reading by header prefixes, round trips, copies.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "app/ProblemFile.h"
#include "app_testing.h"

// Checks two ways of keeping a problem's text. readProblemText() and readProblemFile() sort lines
// into two lists, variables and constraints, and problemFileText() and writeProblemFile() turn
// those lists into a fresh file, so comments and output lines are lost on that path.
// readProblemDocument() also remembers the lines no list shows, and problemDocumentText() puts
// edited lists back among them. The file functions return an empty string on success and otherwise
// a message naming the path and the reason.
TEST(ProblemFileWrite, SectionsWithCrLfEnds) {
    // All four headers are written even when both lists are empty; the output section has no lines
    // on this path.
    EXPECT_EQ(problemFileText({}, {}), "Input variables\r\nOutput variables\r\nConstraints\r\nEnd\r\n");
    EXPECT_EQ(problemFileText({"x in [-1,1]", "y in [-oo,+oo]"}, {"x^2 + y^2 = 1"}),
              "Input variables\r\nx in [-1,1]\r\ny in [-oo,+oo]\r\nOutput variables\r\nConstraints\r\n"
              "x^2 + y^2 = 1\r\nEnd\r\n");
}

TEST(ProblemFileRead, SortsLinesBySectionHeaders) {
    struct Case {
        const char* name;
        std::string text;
        lineList variables, constraints;
    };
    // 2506 characters in one line, to show that reading does not cut or split at a fixed length.
    const std::string longLine = "x" + std::string(2500, '+') + "1 = 2";
    // A header found inside the other section does two things: it is kept as a line there and it
    // opens its own section. So with no Output line, "Constraints" becomes a variable and the c
    // after it a constraint, and "Inputx = 1" stays a constraint while y goes to the variables.
    // Output and End lines are kept in neither list. Only the beginning of a line counts, which is
    // why "Endpoint in [0,1]" closes the variables and b is dropped.
    const Case cases[] = {
        {"as written", "Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\nx = 1\r\nEnd\r\n",
         {"x in [0,1]"}, {"x = 1"}},
        {"bare LF and no final line end", "Input variables\nx in [0,1]\nConstraints\nx=1",
         {"x in [0,1]", "Constraints"}, {"x=1"}},
        {"empty lines skipped", "\r\nInput variables\r\n\r\nx\r\n\r\nOutput variables\r\nConstraints\r\n\r\nc\r\n\r\nEnd\r\n",
         {"x"}, {"c"}},
        {"no Output line keeps Constraints header as a variable",
         "Input variables\r\nx\r\nConstraints\r\nc\r\nEnd\r\n", {"x", "Constraints"}, {"c"}},
        {"output section and lines after End skipped",
         "Input variables\r\nx\r\nOutput variables\r\nz in [0,1]\r\nConstraints\r\nc\r\nEnd\r\nafter\r\n",
         {"x"}, {"c"}},
        {"variable named Endpoint ends the section",
         "Input variables\r\na\r\nEndpoint in [0,1]\r\nb\r\nOutput variables\r\nConstraints\r\nc\r\nEnd\r\n",
         {"a"}, {"c"}},
        {"constraint beginning with Input reopens variables",
         "Input variables\r\nx\r\nOutput variables\r\nConstraints\r\nInputx = 1\r\ny in [0,1]\r\nEnd\r\n",
         {"x", "y in [0,1]"}, {"Inputx = 1"}},
        {"sections reopen after End", "End\r\nConst\r\nc\r\nInput\r\nv\r\n", {"v"}, {"c", "Input"}},
        {"headers are case sensitive", "input variables\r\nx\r\nINPUT\r\ny\r\n", {}, {}},
        {"lines before any header dropped", "x in [0,1]\r\nConstraints\r\nc\r\n", {}, {"c"}},
        {"a long line is read whole", "Input variables\r\nOutput variables\r\nConstraints\r\n" + longLine + "\r\nEnd\r\n",
         {}, {longLine}},
        {"a CR inside a line is kept", "Constraints\r\na\rb\r\n", {}, {"a\rb"}},
        {"empty text", "", {}, {}},
        {"paving sections are constraint lines, in file order",
         "Constraints\r\nc\r\nEpsilon\r\n0.1\r\nConst\r\nd\r\n", {}, {"c", "Epsilon", "0.1", "Const", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists start with a line of their own, so a reader that appended without clearing
        // would fail in every case.
        lineList variables{"stale"}, constraints{"stale"};
        readProblemText(c.text, variables, constraints);
        EXPECT_EQ(variables, c.variables);
        EXPECT_EQ(constraints, c.constraints);
    }
}

TEST(ProblemFileRead, RoundTripAndMissingFile) {
    TempCwd dir;
    // Two declarations of x, a constraint given twice and outer spaces must all survive: nothing
    // is merged or trimmed. No line begins like a header, as such a line would be sorted
    // differently on reading.
    const lineList variables{"x in [-1,1]", "y in [-oo,+oo]", "x in [2,3]", "   spaced  "};
    const lineList constraints{"x^2 + y^2 = 1", "x^2 + y^2 = 1", "y in [0, 2*x]"};
    const std::string path = dir.file("problem.csp");
    EXPECT_EQ(writeProblemFile(path, variables, constraints), "");
    EXPECT_EQ(readFileText(path), problemFileText(variables, constraints));
    lineList v, c;
    readProblemFile(path, v, c);
    EXPECT_EQ(v, variables);
    EXPECT_EQ(c, constraints);

    // Filled again so that the missing file is seen to empty both lists rather than leave the old
    // problem in place.
    v = {"stale"};
    c = {"stale"};
    readProblemFile(dir.file("missing.csp"), v, c);
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(c.empty());

    // Writing into a folder that does not exist says so and writes nothing.
    EXPECT_EQ(writeProblemFile(dir.file("no/such/folder.csp"), variables, constraints),
              "cannot write " + dir.file("no/such/folder.csp") + ": No such file or directory");
    // readFileText() gives an empty text for a file that is not there, so this confirms that none
    // was made.
    EXPECT_EQ(readFileText(dir.file("no/such/folder.csp")), "");
}

TEST(ProblemFileCopy, LinesWithCrLfThenOneEmptyLine) {
    TempCwd dir;
    struct Case { const char* name; std::string source, target; };
    // Every line gets a CR LF end, whatever it had, and one empty line follows: "a\nb" becomes
    // "a\r\nb\r\n\r\n". An empty source leaves just that empty line.
    const Case cases[] = {
        {"CR LF lines", "Input variables\r\nx\r\nEnd\r\n", "Input variables\r\nx\r\nEnd\r\n\r\n"},
        {"LF lines and a last line without end", "a\nb", "a\r\nb\r\n\r\n"},
        {"empty source", "", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("src.csp"), c.source);
        copyProblemFile(dir.file("src.csp"), dir.file("dst.csp"));
        EXPECT_EQ(readFileText(dir.file("dst.csp")), c.target);
    }
    copyProblemFile(dir.file("missing.csp"), dir.file("dst.csp"));
    EXPECT_EQ(readFileText(dir.file("dst.csp")), "\r\n");

    // A file copied onto itself keeps its lines.
    writeFile(dir.file("same.csp"), "Input variables\r\nx\r\n");
    // This works only if the source is read in full before the target is replaced; emptying the
    // target first would lose the lines. The closing empty line is added here as well.
    copyProblemFile(dir.file("same.csp"), dir.file("same.csp"));
    EXPECT_EQ(readFileText(dir.file("same.csp")), "Input variables\r\nx\r\n\r\n");
}

TEST(ProblemFileRead, StoredProblemsComeBackByteForByte) {
    TempCwd dir;
    // A problem without output lines is written back exactly; output lines are dropped.
    struct Case { const char* file; lineList variables, constraints; bool identical; };
    // The first file has no output lines and must come back unchanged. The second has some, which
    // the two lists cannot hold, so its rewritten text must differ.
    const Case cases[] = {
        {"two_circles.csp", {"x in [-3,3]", "y in [-3,3]"}, {"x^2 + y^2 = 4", "(x-1)^2 + y^2 = 4"}, true},
        {"output_defined.csp", {"a in [0,2]", "b in [1,3]"}, {"s = a*b + sqrt(a)", "s in [4,5]"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The first part is made a std::string because two plain literals and a pointer cannot be
        // joined with +.
        const std::string stored = std::string(QUARVANE_TEST_DATA) + "/app/" + c.file;
        lineList v, k;
        readProblemFile(stored, v, k);
        EXPECT_EQ(v, c.variables);
        EXPECT_EQ(k, c.constraints);
        EXPECT_EQ(writeProblemFile(dir.file("again.csp"), v, k), "");
        // Comparing the equality with the flag checks both directions: a false flag demands a
        // difference, not merely allows one.
        EXPECT_EQ(readFileText(dir.file("again.csp")) == readFileText(stored), c.identical);
    }
}

TEST(ProblemFileFailures, FilesThatAreNotProblemsAreNamedAndLeftAlone) {
    TempCwd dir;
    const lineList variables{"x in [0,1]"};
    const lineList constraints{"x = 0.5"};
    // A folder or a FIFO where the problem should be: the lists come back empty with a reason,
    // without waiting on the FIFO.
    std::filesystem::create_directory(dir.file("folder.csp"));
    // Opening a FIFO for reading normally blocks until some process opens it for writing. Nobody
    // does so here, so a reader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("pipe.csp").c_str(), 0600), 0);
    struct Case { const char* name; const char* reason; };
    for (const Case& c : {Case{"folder.csp", "it is a directory"}, Case{"pipe.csp", "it is a FIFO (named pipe)"}}) {
        lineList v{"stale"}, k{"stale"};
        // The read message describes the kind of file in its own words, while the write below
        // gives the system's text, "Is a directory".
        EXPECT_EQ(readProblemFile(dir.file(c.name), v, k), "cannot read " + dir.file(c.name) + ": " + c.reason);
        EXPECT_TRUE(v.empty());
        EXPECT_TRUE(k.empty());
        EXPECT_EQ(readFileText(dir.file(c.name)), "");
    }
    EXPECT_EQ(writeProblemFile(dir.file("folder.csp"), variables, constraints),
              "cannot write " + dir.file("folder.csp") + ": Is a directory");
    // The failed write must not have replaced the folder by a file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.csp")));

    // A failed write keeps the old file whole; a successful one replaces it and keeps its mode.
    writeFile(dir.file("kept.csp"), "old text");
    // 0640 is neither 0644 nor 0600, the modes a newly made file commonly gets, so a replacement
    // that did not carry the mode over would show.
    std::filesystem::permissions(dir.file("kept.csp"), std::filesystem::perms(0640));
    // The source fails before the target is touched, so the old text must still be there
    // afterwards.
    EXPECT_EQ(copyProblemFile(dir.file("folder.csp"), dir.file("kept.csp")),
              "cannot read " + dir.file("folder.csp") + ": it is a directory");
    EXPECT_EQ(readFileText(dir.file("kept.csp")), "old text");
    EXPECT_EQ(writeProblemFile(dir.file("kept.csp"), variables, constraints), "");
    EXPECT_EQ(readFileText(dir.file("kept.csp")), problemFileText(variables, constraints));
    EXPECT_EQ(std::filesystem::status(dir.file("kept.csp")).permissions(), std::filesystem::perms(0640));
    // Nothing is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++entries;
    // folder.csp, pipe.csp and kept.csp; a temporary file left behind by a write would make it
    // four.
    EXPECT_EQ(entries, 3);
}

TEST(ProblemDocument, KeepsEveryLineTheListsDoNotShow) {
    // Holds each kind of line that the lists leave out: comments, one of them indented, an empty
    // line, the headers and a line after End.
    const std::string text =
        "// a problem\r\n\r\nInput variables\r\nx in [0,1]\r\n// the second one\r\ny in [0,2]\r\n"
        "Output variables\r\ns in [0,3]\r\nConstraints\r\n  // indented comment\r\ns = x + y\r\nEnd\r\nafter the end\r\n";
    const problemDocument read = readProblemDocument(text);
    EXPECT_EQ(read.variables, (lineList{"x in [0,1]", "y in [0,2]"}));
    EXPECT_EQ(read.outputs, lineList{"s in [0,3]"});
    EXPECT_EQ(read.constraints, lineList{"s = x + y"});
    // With nothing edited, the text must come back byte for byte.
    EXPECT_EQ(problemDocumentText(read), text);

    // Edited lists go back into the places of their items; extra items follow the last one.
    problemDocument edited = read;
    // Rows are matched by position: rows 0 and 1 take the places of the old x and y, so the
    // comment between them stays there, and z, which has no place, follows y.
    edited.variables = {"x in [0,5]", "y in [0,2]", "z in [1,2]"};
    // An emptied list loses its lines but keeps its section header.
    edited.outputs.clear();
    edited.constraints.push_back("x = y");
    std::vector<lineOrigin> origins;
    EXPECT_EQ(problemDocumentText(edited, &origins),
              "// a problem\r\n\r\nInput variables\r\nx in [0,5]\r\n// the second one\r\ny in [0,2]\r\nz in [1,2]\r\n"
              "Output variables\r\nConstraints\r\n  // indented comment\r\ns = x + y\r\nx = y\r\nEnd\r\nafter the end\r\n");
    // One origin per written line, headers, comments and empty lines included, so the index is the
    // line number counted from 0.
    ASSERT_EQ(origins.size(), 14u);
    EXPECT_FALSE(origins[0].isItem);
    EXPECT_TRUE(origins[6].isItem);
    EXPECT_EQ(origins[6].list, problemList::variables);
    EXPECT_EQ(origins[6].row, 2);
    EXPECT_EQ(origins[11].list, problemList::constraints);
    EXPECT_EQ(origins[11].row, 1);
}

TEST(ProblemDocument, ListsWithoutASectionGetOne) {
    struct Case { const char* name; std::string text; lineList outputs; std::string written; };
    // Empty text gets the full frame of four headers. Text that already has lines gets only the
    // section it lacks: before End if there is one, otherwise at the end and without adding an
    // End.
    const Case cases[] = {
        {"a new problem", "", {"o in [0,1]"},
         "Input variables\r\nOutput variables\r\no in [0,1]\r\nConstraints\r\nEnd\r\n"},
        {"no output section, Constraints read as a variable: before End", "Input variables\r\nx\r\nConstraints\r\nc\r\nEnd\r\n", {"o"},
         "Input variables\r\nx\r\nConstraints\r\nc\r\nOutput variables\r\no\r\nEnd\r\n"},
        {"no section at all: at the end", "// only a comment\r\n", {"o"},
         "// only a comment\r\nOutput variables\r\no\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        problemDocument d = readProblemDocument(c.text);
        d.outputs = c.outputs;
        EXPECT_EQ(problemDocumentText(d), c.written);
    }
}

TEST(ProblemDocument, PavingSectionsAreNoConstraintsAndKeepTheirPlaces) {
    // The indented header must be recognised yet keep its two spaces, and the empty line between
    // the sections must survive without becoming a paving line.
    const std::string text =
        "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
        "x^2 + y^2 in [1,2]\r\n// the views\r\n  Visualization variables\r\nx y\r\n\r\nEpsilon\r\n0.001\r\n"
        "End\r\n";
    const problemDocument read = readProblemDocument(text);
    // readProblemText() would return the option lines among the constraints; here they have a list
    // of their own.
    EXPECT_EQ(read.constraints, lineList{"x^2 + y^2 in [1,2]"});
    EXPECT_EQ(read.paving, (lineList{"  Visualization variables", "x y", "Epsilon", "0.001"}));
    EXPECT_EQ(problemDocumentText(read), text);

    // A constraint added goes before the sections, paving lines added after their last one.
    problemDocument edited = read;
    // The new constraint goes straight after the last one, ahead of the comment "// the views", so
    // that comment stays with the section it introduces.
    edited.constraints.push_back("x = y");
    edited.paving.insert(edited.paving.end(), {"Epsilon B", "1e-4"});
    std::vector<lineOrigin> origins;
    EXPECT_EQ(problemDocumentText(edited, &origins),
              "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
              "x^2 + y^2 in [1,2]\r\nx = y\r\n// the views\r\n  Visualization variables\r\nx y\r\n\r\nEpsilon\r\n"
              "0.001\r\nEpsilon B\r\n1e-4\r\nEnd\r\n");
    // Ten lines of lists, four headers, one comment and one empty line make 16.
    ASSERT_EQ(origins.size(), 16u);
    EXPECT_EQ(origins[6].list, problemList::constraints);
    EXPECT_EQ(origins[6].row, 1);
    EXPECT_TRUE(origins[8].isItem);
    EXPECT_EQ(origins[8].list, problemList::paving);
    EXPECT_EQ(origins[8].row, 0);
    EXPECT_EQ(origins[13].row, 4);

    // Paving lines without places of their own end the constraints, wherever those go.
    struct Case { const char* name; std::string text; lineList constraints; std::string written; };
    // Only a section that is needed gets made: in the last case the constraints header is added
    // before End, but no output header, as there are no outputs.
    const Case cases[] = {
        {"after the constraints", "Input variables\r\nx\r\nOutput variables\r\nConstraints\r\nc\r\nEnd\r\n", {"c"},
         "Input variables\r\nx\r\nOutput variables\r\nConstraints\r\nc\r\nEpsilon\r\n0.1\r\nEnd\r\n"},
        {"a new problem", "", {},
         "Input variables\r\nOutput variables\r\nConstraints\r\nEpsilon\r\n0.1\r\nEnd\r\n"},
        {"no constraint section: one is made", "Input variables\r\nx\r\nEnd\r\n", {},
         "Input variables\r\nx\r\nConstraints\r\nEpsilon\r\n0.1\r\nEnd\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        problemDocument d = readProblemDocument(c.text);
        d.constraints = c.constraints;
        d.paving = {"Epsilon", "0.1"};
        EXPECT_EQ(problemDocumentText(d), c.written);
    }
    // Sections already in place stay after a first constraint.
    problemDocument d = readProblemDocument("Constraints\r\nEpsilon\r\n0.1\r\n");
    // The only lines under the header are options, so the constraint list is empty although its
    // section exists.
    EXPECT_TRUE(d.constraints.empty());
    d.constraints = {"c"};
    // With no earlier constraint to follow, the new one goes right under the header, ahead of the
    // options.
    EXPECT_EQ(problemDocumentText(d), "Constraints\r\nc\r\nEpsilon\r\n0.1\r\n");
}
