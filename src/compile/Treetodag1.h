// The second compile stage: the parse trees of all constraints become one DAG with shared nodes.
#pragma once
#include <deque>
#include <string>
#include <vector>
#include "engine/dag.h"
#include "frontend/flex_bison.h"

namespace quarvane {

// Converts the front end's trees into DAG lines and writes them to baseName + "dag".
// Does nothing but copy the message when the front end already reports an error.
// Residual variables are appended to baseName + "out". Unconverted tree nodes are reported as
// warnings in the front end's message and set its error flag (the DAG file is still written).
// A file that cannot be written whole is reported the same way, naming it and the reason.
// `message` receives the front end's message; returns true on failure. `nodeLines`, when given,
// receives what treeToDag records there.
bool buildDag(const std::string& baseName, std::string& message,
              std::vector<int>* nodeLines = nullptr);

// Fills `nodes` with one node per DAG line ("code#arg1#arg2"), node number = position.
// Reads and updates `variables` (Used, Node) and `trees` (Indice). Residual variables get their
// output-domain line and their leaf, but no record in `variables`.
// Equal nodes, also across constraints and with swapped operands of + * max min, are shared.
// Warnings for unconverted nodes go to the front end's message and error flag.
// `nodeLines`, when given, gets one entry per DAG node: the line (the Mark of its root, 0-based)
// of the constraint whose conversion created the node, -1 for input leaves. Returns "" when
// the residual lines reached baseName + "out", otherwise why not (writeFailure's text).
[[nodiscard]] std::string treeToDag(const std::string& baseName, std::deque<Variable>& variables,
                                    std::deque<NodeTree>& trees, dag& nodes,
                                    std::vector<int>* nodeLines = nullptr);

}  // namespace quarvane
