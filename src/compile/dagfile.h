// The DAG file: writing the conversion's lines and loading them back as the nodes of a dag.
#pragma once
#include <string>
#include <vector>

#include "engine/dag.h"

namespace quarvane {

// Writes every line, in order, each followed by a newline; creates or truncates the file.
// Returns "" when the whole file was written, otherwise why not (writeFailure's text).
[[nodiscard]] std::string writeDagFile(const std::string& path, const std::vector<std::string>& lines);

// The same file written from the nodes themselves, one "code#arg1#arg2" line per node, so that
// a large problem's lines need not be held as strings.
[[nodiscard]] std::string writeDagNodes(const std::string& path, const dag& nodes);

// Replaces the content of `nodes` by one node per line of the file ("code#arg1#arg2").
// A file that cannot be opened leaves `nodes` empty. An operand that is not a number reads
// as 0, as atol would; a line without a second "#" reads its second operand as -1. Returns a
// message naming the first line whose code no node has (the nodes are then cleared), or an
// empty text.
std::string loadDag(dag& nodes, const std::string& path);

}  // namespace quarvane
