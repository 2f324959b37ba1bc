// The problem file: its two lists of lines written in sections with CR LF line ends, read back
// leniently by header prefixes, and copied line by line.
#pragma once
#include <string>
#include <vector>

using lineList = std::vector<std::string>;

// The whole text a problem file holds for these lists.
[[nodiscard]] std::string problemFileText(const lineList& variables, const lineList& constraints);

// Writes the lists to path, truncating; a file that cannot be written is silently not written.
void writeProblemFile(const std::string& path, const lineList& variables, const lineList& constraints);

// The lines of a text, without line ends: LF ends a line and a CR just before it is dropped; a
// last line without line end counts. Lines are taken whole, whatever their length.
[[nodiscard]] lineList splitLines(const std::string& text);

// Sorts the lines of a problem file's text into the variable and constraint lists, by the
// section headers "Input", "Outpu", "Const" and "End" recognised on the first characters.
void readProblemText(const std::string& text, lineList& variables, lineList& constraints);

// Empties both lists and fills them from the file at path; a missing file leaves them empty.
void readProblemFile(const std::string& path, lineList& variables, lineList& constraints);

// Copies source to target line by line with CR LF ends, then one more line end. The source is
// read whole before the target is opened, so copying a file onto itself keeps its lines.
void copyProblemFile(const std::string& source, const std::string& target);

// The file's bytes, or "" when it cannot be read.
[[nodiscard]] std::string readFileText(const std::string& path);
