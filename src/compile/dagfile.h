// The DAG of a compiled problem: its node record, the node sequence, and the text file between them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One DAG node. `code` names the operation (see the node codes below); `arg1` and `arg2` are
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

// Node codes the conversion emits and the engine interprets.
//   leaves:  'i' input variable, 'o' output variable (arg2 = defining node), 'N' literal
//   binary:  '+' '-' '*' '/' 'M' (max) 'm' (min)
//   power:   '^' (arg2 = non-negative exponent)
//   unary:   '_' (minus) 'S' 'C' 'T' 'A' 'E' 'L' 'R' '2' 'B' 's' 't' 'h' 'g' 'r' 'd' 'c' 'f' 'p'
//            'u' (unit step) 'w' (triangle)
//   roots:   'b' (restricted to 0 or 1) 'z' (restricted to integers)

// Writes every line, in order, each followed by a newline; creates or truncates the file.
// Fails silently when the file cannot be written.
void writeDagFile(const std::string& path, const std::vector<std::string>& lines);

// Replaces the content of `nodes` by one node per line of the file ("code#arg1#arg2").
// A file that cannot be opened leaves `nodes` empty. An operand that is not a number reads
// as 0, as atol would; a line without a second "#" reads its second operand as -1.
void loadDag(dag& nodes, const std::string& path);
