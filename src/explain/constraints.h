// The constraints of a compiled problem as the user wrote them: their lines, texts and DAG roots.
#pragma once
#include <string>
#include <vector>

#include "engine/dag.h"

namespace quarvane {

// One constraint of the problem file.
struct constraintEntry {
    int line = 0;                 // line of the problem file where it begins, counted from 1
    std::string text;             // its text, continuation lines joined, blanks trimmed
    std::vector<int> roots;       // DAG nodes that tie it in: 'o' leaves, 'b' and 'z' nodes
};

// Every constraint that gave the DAG a node, in line order, and the owner of every node.
struct constraintList {
    std::vector<constraintEntry> entries;
    // Per DAG node: the entry whose conversion created it, -1 for input leaves.
    std::vector<int> ownerOf;
};

// True for a node that ties a constraint into the DAG: an output leaf with its definition, or
// a restriction to integers or to 0 and 1. Nothing uses such a node's own value except the
// users of an output variable.
[[nodiscard]] bool isRoot(const nodedag& node);

// Builds the list from a DAG, the constraint line of each of its nodes (the parser's 0-based
// line count, as the compile options record it) and the text of the problem file. A node line
// outside the text gives an entry with an empty text.
[[nodiscard]] constraintList listConstraints(const dag& nodes, const std::vector<int>& nodeLines,
                                             const std::string& problemText);

// The lines of a text: LF ends a line, a CR before it is dropped, a last line without LF counts.
[[nodiscard]] std::vector<std::string> textLines(const std::string& text);

// The whole content of a file, "" when it cannot be read.
[[nodiscard]] std::string fileText(const std::string& path);

}  // namespace quarvane
