// The problem file: its two lists of lines written in sections with CR LF line ends, read back
// leniently by header prefixes, and copied line by line.
#pragma once
#include <string>
#include <vector>

using lineList = std::vector<std::string>;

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
