// The DAG of a compiled problem in memory: one node record and the sequence of all nodes.
#pragma once
#include <cstdint>
#include <vector>

namespace quarvane {

// One DAG node. `code` names the operation (see engine/nodecodes.h); `arg1` and `arg2` are
// operand node numbers, except for leaves ("i", "o", "N": `arg1` is a 1-based box component)
// and powers ("^": `arg2` is the exponent). Operand node numbers are always smaller than the
// node's own number, so an increasing pass meets operands before their users.
struct nodedag {
    char code = 0;
    std::int32_t arg1 = -1;
    std::int32_t arg2 = -1;
};

// All nodes of a problem, addressed by 0-based node number (the line number in the DAG file).
// Contiguous, so that a sweep walks memory in order.
using dag = std::vector<nodedag>;

}  // namespace quarvane
