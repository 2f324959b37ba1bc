// The problem file: its lists of lines written in sections with CR LF line ends, read back
// leniently by header prefixes, and copied line by line. A problem document also keeps every
// line that no list shows (comments, empty lines, lines outside the sections) where it was, and
// the paving sections after the constraints apart from them.
#pragma once
#include <string>
#include <vector>

using lineList = std::vector<std::string>;

// The lists a problem file fills. The paving lines are the variable lists and epsilon entries of
// the problem language ("Visualization variables", "Epsilon", ...) with their names and values:
// from the first such header of the constraint section on, its lines are paving lines.
enum class problemList { variables, outputs, constraints, paving };

// One line of a problem file as it was read: either the next item of one of the lists, or a
// line kept as it is (a header, a comment, an empty line, a line outside the sections).
struct layoutLine {
    bool isItem = false;
    problemList list = problemList::variables;   // when isItem
    std::string text;                            // when not isItem
};

// A problem as the window holds it: the lists, and the layout of the file they came from.
// Writing puts the lists' current items into the layout's item places in order; items beyond
// those places follow the last place of their list (or the header of their section); paving
// lines without a place follow the constraints.
struct problemDocument {
    lineList variables;
    lineList outputs;
    lineList constraints;
    lineList paving;
    std::vector<layoutLine> layout;   // starts as the four headers of a new problem

    problemDocument();
    lineList& items(problemList which);
    const lineList& items(problemList which) const;
};

// Reads a problem file's text. Header prefixes work as for readProblemText; lines of the
// output section go to the output list, the constraint section's lines from its first paving
// header on to the paving lines; comment lines ("//" after optional blanks), empty
// lines and lines outside the three sections are kept in the layout only.
[[nodiscard]] problemDocument readProblemDocument(const std::string& text);

// Where a line of a written document comes from: the list and the item's row (from 0), or no
// list (isItem false) for a kept line.
struct lineOrigin {
    bool isItem = false;
    problemList list = problemList::variables;
    int row = -1;
};

// The text of a document, every line with CR LF. When origins is given, it gets one entry per
// written line (line n of the file, counted from 1, is origins[n - 1]).
[[nodiscard]] std::string problemDocumentText(const problemDocument& document,
                                              std::vector<lineOrigin>* origins = nullptr);

// The Constants section of a layout (its header and its lines, each with a line end), "" when
// the problem has none: the dialogs check vector forms against it.
[[nodiscard]] std::string constantsSectionText(const std::vector<layoutLine>& layout);

// Whether a line is a comment line of the problem language: "//" after optional blanks.
[[nodiscard]] bool isCommentLine(const std::string& line);

// The whole text a problem file holds for these lists.
[[nodiscard]] std::string problemFileText(const lineList& variables, const lineList& constraints);

// Replaces path by a file holding the lists; a reader never sees it cut, and a failed write keeps
// the old file. Returns "" on success, otherwise "cannot write PATH: reason".
[[nodiscard]] std::string writeProblemFile(const std::string& path, const lineList& variables, const lineList& constraints);

// The lines of a text, without line ends: LF ends a line and a CR just before it is dropped; a
// last line without line end counts. Lines are taken whole, whatever their length.
[[nodiscard]] lineList splitLines(const std::string& text);

// Sorts the lines of a problem file's text into the variable and constraint lists, by the
// section headers "Input", "Outpu", "Const" and "End" recognised on the first characters.
// Comment lines are not list lines (see readProblemDocument); paving lines are constraint lines
// here, in file order.
void readProblemText(const std::string& text, lineList& variables, lineList& constraints);

// Empties both lists and fills them from the file at path; a missing file leaves them empty.
// A file that cannot be read (a directory, a FIFO, a read error) also leaves them empty and
// returns "cannot read PATH: reason"; otherwise returns "".
std::string readProblemFile(const std::string& path, lineList& variables, lineList& constraints);

// Copies source to target line by line with CR LF ends, then one more line end. The source is
// read whole before the target is opened, so copying a file onto itself keeps its lines. A missing
// source copies as empty. Returns "" on success, otherwise why the source could not be read or
// the target written (the target then stays as it was).
std::string copyProblemFile(const std::string& source, const std::string& target);

// The file's bytes, or "" when it cannot be read or is not a regular file.
[[nodiscard]] std::string readFileText(const std::string& path);
// The same, with failure set to "cannot read PATH: reason" ("" for a missing file).
[[nodiscard]] std::string readFileText(const std::string& path, std::string& failure);
