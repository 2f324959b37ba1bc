// Tree-to-DAG conversion: every constraint tree of the front end becomes nodes of one shared DAG.
#include "compile/Treetodag1.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "compile/dagfile.h"
#include "compile/filewrite.h"
#include "engine/nodecodes.h"

namespace quarvane {

namespace {

bool isCommutative(char code) {
    const nodeCodeEntry* entry = findNodeCode(code);
    return entry != nullptr && entry->commutative;
}

// The line table: from a node triple (code, arg1, arg2) to its node number. A DAG line is the
// decimal text of its triple, so equal triples are exactly equal lines; keying on the triple
// spares building and hashing strings. The operands of a commutative code count in either
// order. Open addressing with linear probing over the node numbers alone: a slot holds 4 bytes
// and the triple is read from the node list, so with at most half the slots used the table
// costs 8 to 16 bytes per distinct node. Nothing is removed.
class lineTable {
public:
    explicit lineTable(const dag& nodeList) : nodes(nodeList) {}

    // The node number already entered for the triple; otherwise -1, and the caller appends the
    // triple as node `nodes.size()` and calls enter with it. One probe sequence serves both.
    int find(char code, std::int32_t a, std::int32_t b) {
        if ((count + 1) * 2 > slots.size()) grow();
        orderOperands(code, a, b);
        for (std::size_t i = slotOf(code, a, b);; i = (i + 1) & mask) {
            const std::int32_t node = slots[i];
            if (node < 0) {
                freeSlot = i;
                return -1;
            }
            nodedag n = nodes[static_cast<std::size_t>(node)];
            orderOperands(n.code, n.arg1, n.arg2);
            if (n.code == code && n.arg1 == a && n.arg2 == b) return node;
        }
    }

    // Enters the node just appended for the triple that find did not hold.
    void enter(int node) {
        slots[freeSlot] = node;
        ++count;
    }

private:
    static void orderOperands(char code, std::int32_t& a, std::int32_t& b) {
        if (isCommutative(code) && b < a) std::swap(a, b);
    }

    std::size_t slotOf(char code, std::int32_t a, std::int32_t b) const {
        std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32)
                          | static_cast<std::uint32_t>(b);
        h ^= static_cast<std::uint64_t>(static_cast<unsigned char>(code)) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
        h *= 0x94D049BB133111EBULL;
        h ^= h >> 32;
        return static_cast<std::size_t>(h) & mask;
    }

    void grow() {
        std::vector<std::int32_t> old;
        old.swap(slots);
        slots.assign(old.empty() ? 1024 : old.size() * 2, -1);
        mask = slots.size() - 1;
        for (const std::int32_t node : old) {
            if (node < 0) continue;
            nodedag n = nodes[static_cast<std::size_t>(node)];
            orderOperands(n.code, n.arg1, n.arg2);
            std::size_t i = slotOf(n.code, n.arg1, n.arg2);
            while (slots[i] >= 0) i = (i + 1) & mask;
            slots[i] = node;
        }
    }

    const dag& nodes;
    std::vector<std::int32_t> slots;      // node numbers; -1: free
    std::size_t mask = 0;
    std::size_t count = 0;
    std::size_t freeSlot = 0;             // where the last unsuccessful find ended
};

// The operation that solves a binary node for one operand; 'e' when there is none.
char inverseOf(char code) {
    const nodeCodeEntry* entry = findNodeCode(code);
    return entry != nullptr && entry->inverse != 0 ? entry->inverse : 'e';
}

constexpr int CONSUMED = -2;

// One conversion over the front end's tables. Tree nodes move through three states in `Indice`:
// -1 (nothing known), a DAG node number (its value is known or prescribed), CONSUMED.
class conversion {
public:
    conversion(std::deque<Variable>& variableTable, std::deque<NodeTree>& treeTable,
               dag& dagNodes, std::FILE* outputDomains, std::vector<int>* nodeLineList)
        : variables(variableTable), trees(treeTable), nodes(dagNodes), outFile(outputDomains),
          table(dagNodes), nodeLines(nodeLineList) {}

    void run() {
        if (nodeLines != nullptr) {
            nodeLines->clear();
            treeLines = constraintLines();
        }
        reserveNodes();
        seedQueue();
        while (head < queue.size()) {
            const int n = queue[head++];
            dropDoneEntries();
            // Every node a step creates belongs to the constraint of the tree node it processes.
            if (nodeLines != nullptr) currentLine = treeLines[static_cast<std::size_t>(n)];
            step(n);
        }
        queue.clear();
        reportUnused();
    }

private:
    // The DAG node of a triple, created when new. "V" stands for variable `a`: an input or
    // output variable becomes its leaf, an auxiliary variable becomes an alias of node `b`.
    int emitNode(char code, int a, int b) {
        Variable* leafOf = nullptr;
        if (code == 'V') {
            Variable& v = variables[static_cast<std::size_t>(a)];
            v.Used = true;
            if (v.TypeVar != VARIABLE_INPUT && v.TypeVar != VARIABLE_OUTPUT) {
                v.Node = b;
                return b;
            }
            code = v.TypeVar == VARIABLE_INPUT ? 'i' : 'o';
            a = v.BoxIndex;
            leafOf = &v;
        }
        // Leaves are made once each (an input or output variable's leaf, one literal's leaf),
        // so no later request can find them: they stay out of the line table. Any other line
        // is looked up; a later request with the operands of a commutative code swapped finds
        // the same node.
        const bool leaf = code == 'i' || code == 'o' || code == 'N';
        if (!leaf) {
            const int known = table.find(code, a, b);
            if (known >= 0) return known;
        }
        const int n = static_cast<int>(nodes.size());
        nodes.push_back(nodedag{code, a, b});
        if (!leaf) table.enter(n);
        if (nodeLines != nullptr) nodeLines->push_back(currentLine);
        if (leafOf != nullptr) leafOf->Node = n;
        return n;
    }

    // States x - y in [0,0] through a new output variable "outputvariableK" of domain [0,0]:
    // its line goes to the output domains and its leaf "o" (component K, defined by the
    // difference) to the DAG. Nothing else ever refers to such a variable, by name or by
    // position, so it gets no record in the variable table: a large problem has one per
    // equation, and their records would outweigh the DAG itself.
    void residual(int x, int y) {
        const int u = emitNode('-', x, y);
        const int k = ++outputCount;
        if (outFile != nullptr) {
            std::string line = "outputvariable";
            appendInteger(line, k);
            line += " in [0,0]\n";
            std::fwrite(line.data(), 1, line.size(), outFile);
        }
        emitNode('o', k, u);
    }

    // Room for the nodes, so that the list does not move (and for a moment exist twice) as it
    // grows. Every node but the input leaves stands for at least one tree node, and residuals
    // add at most one node per three tree nodes (the two sides and the relation of an
    // equation): a reservation that is rarely exceeded, and whose untouched part costs no memory.
    void reserveNodes() {
        std::size_t inputs = 0;
        for (const Variable& v : variables)
            if (v.TypeVar == VARIABLE_INPUT) ++inputs;
        nodes.reserve(inputs + trees.size() + trees.size() / 2 + 16);
    }

    // The queue's done entries are dropped once they are the larger part, so that it holds
    // about what is still to do rather than everything ever queued.
    void dropDoneEntries() {
        if (head < (1u << 16) || head * 2 < queue.size()) return;
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }

    // Gives variable v the value node b (-1 for an input leaf). A variable that already has a
    // value gets a residual instead: its node minus b.
    void bindVariable(int v, int b) {
        Variable& var = variables[static_cast<std::size_t>(v)];
        if (var.Used) {
            residual(var.Node, b);
            return;
        }
        const int n = emitNode('V', v, b);
        for (const int t : variables[static_cast<std::size_t>(v)].Occurrences) {
            queue.push_back(t);
            trees[static_cast<std::size_t>(t)].Indice = n;
        }
    }

    // Input leaves first, then literals, both in table order: this fixes the node numbering.
    void seedQueue() {
        outputCount = 0;
        for (const Variable& v : variables)
            if (v.TypeVar == VARIABLE_OUTPUT) ++outputCount;
        const int variableCount = static_cast<int>(variables.size());
        for (int p = 0; p < variableCount; ++p)
            if (variables[static_cast<std::size_t>(p)].TypeVar == VARIABLE_INPUT) bindVariable(p, -1);
        int c = 0;
        const int treeCount = static_cast<int>(trees.size());
        for (int t = 0; t < treeCount; ++t) {
            NodeTree& node = trees[static_cast<std::size_t>(t)];
            if (node.Code != 'N') continue;
            ++c;
            if (nodeLines != nullptr) currentLine = treeLines[static_cast<std::size_t>(t)];
            node.Indice = emitNode('N', c, -1);
            queue.push_back(t);
        }
    }

    NodeTree& tree(int t) { return trees[static_cast<std::size_t>(t)]; }

    // Pushes a child again so that it is processed against its parent's prescribed value.
    void pushIfKnown(int child) {
        if (child != -1 && tree(child).Indice >= 0) queue.push_back(child);
    }

    // Processes tree node n, whose value is known, at its parent.
    void step(int n) {
        if (tree(n).Indice == CONSUMED) return;
        const int p = tree(n).Father;
        if (p < 0) return;  // only roots have no parent, and they are never queued
        NodeTree& parent = tree(p);
        switch (parent.Code) {
        case 'a':
            return;  // angle constraints are not converted
        case 'b':
        case 'z':
            parent.Indice = emitNode(parent.Code, tree(n).Indice, -1);
            tree(n).Indice = CONSUMED;
            parent.Indice = CONSUMED;
            return;
        default:
            break;
        }
        if (parent.RightSon == -1) {
            unaryStep(p, parent.LeftSon);
        } else if (parent.Code == '=') {
            equationStep(p, n, parent.LeftSon == n ? parent.RightSon : parent.LeftSon);
        } else {
            binaryStep(p, n);
        }
    }

    void unaryStep(int p, int c) {
        const int e = tree(p).Indice;
        const int m = tree(c).Indice;
        // A power or an odd root carries its exponent in the DAG line.
        const int o = tree(p).Code == '^' || tree(p).Code == 'Q' ? tree(p).Mark : -1;
        if (e < 0) {
            tree(p).Indice = emitNode(tree(p).Code, m, o);
            queue.push_back(p);
            tree(c).Indice = CONSUMED;
        } else {
            // The value of p was prescribed by an equation; unary functions are never inverted.
            const int t = emitNode(tree(p).Code, m, o);
            residual(e, t);
            tree(c).Indice = CONSUMED;
            tree(p).Indice = CONSUMED;
        }
    }

    void equationStep(int p, int b, int s) {
        const int x = tree(b).Indice;
        const int y = tree(s).Indice;
        if (y >= 0) {
            // Both sides known: the side taken from the queue is the minuend.
            residual(x, y);
            tree(s).Indice = CONSUMED;
            tree(b).Indice = CONSUMED;
            tree(p).Indice = CONSUMED;
        } else if (tree(s).Code == 'V') {
            // A lone unknown variable: an output leaf with its definition, or an alias.
            bindVariable(tree(s).Mark, x);
            tree(s).Indice = CONSUMED;
            tree(b).Indice = CONSUMED;
            tree(p).Indice = CONSUMED;
        } else {
            // The other side's value is now prescribed; its known operands are processed again.
            tree(s).Indice = x;
            tree(p).Indice = CONSUMED;
            tree(b).Indice = CONSUMED;
            pushIfKnown(tree(s).LeftSon);
            pushIfKnown(tree(s).RightSon);
        }
    }

    void binaryStep(int p, int n) {
        const int left = tree(p).LeftSon;
        const int right = tree(p).RightSon;
        const int s = n == right ? left : right;
        const char code = tree(p).Code;
        const int prescribed = tree(p).Indice;
        const int xL = tree(left).Indice;
        const int xR = tree(right).Indice;
        const int xn = tree(n).Indice;

        if (prescribed < 0) {
            if (tree(s).Indice >= 0) {
                queue.push_back(p);
                tree(p).Indice = emitNode(code, xL, xR);
                tree(n).Indice = CONSUMED;
                tree(s).Indice = CONSUMED;
            }
            // Otherwise p waits until its other operand is known.
            return;
        }
        if (tree(s).Indice < 0) {
            // Solve for the unknown operand through the inverse operation.
            const char ci = inverseOf(code);
            if (ci == 'e') return;  // no inverse: wait until s is known
            int t;
            if (code == '+' || code == '*') t = emitNode(ci, prescribed, xn);
            else if (n == left) t = emitNode(code, xL, prescribed);
            else t = emitNode(ci, prescribed, xR);
            if (tree(s).Code == 'V') {
                bindVariable(tree(s).Mark, t);
                tree(s).Indice = CONSUMED;
            } else {
                pushIfKnown(tree(s).LeftSon);
                pushIfKnown(tree(s).RightSon);
                tree(s).Indice = t;
            }
            tree(n).Indice = CONSUMED;
            tree(p).Indice = CONSUMED;
            return;
        }
        // Prescribed value and both operands known: the prescribed value is the minuend.
        const int t = emitNode(code, xL, xR);
        residual(prescribed, t);
        tree(n).Indice = CONSUMED;
        tree(s).Indice = CONSUMED;
        tree(p).Indice = CONSUMED;
    }

    static bool isRelation(char code) {
        return code == '=' || code == 'z' || code == 'b' || code == 'a';
    }

    // One warning per tree node left unconsumed, with the line of its constraint.
    void reportUnused() {
        const int treeCount = static_cast<int>(trees.size());
        std::vector<int> lineOf;  // constraint line of every node, computed on the first warning
        for (int t = 0; t < treeCount; ++t) {
            const NodeTree& node = tree(t);
            if (node.Indice == CONSUMED) continue;
            if (lineOf.empty()) lineOf = constraintLines();
            frontEnd.errorFlag = true;
            std::string& text = frontEnd.errorText;
            text += "Warning constraint which begin line: ";
            appendInteger(text, lineOf[static_cast<std::size_t>(t)]);
            text += " is not used. Character: ";
            if (node.Code == 'V' && node.Mark >= 0 && node.Mark < static_cast<int>(variables.size()))
                text += variables[static_cast<std::size_t>(node.Mark)].NameVar;
            else
                text += node.Code;
            text += '\n';
        }
    }

    // For every node, the Mark of the nearest relation node above it (its own Mark for a node
    // without parent). Parents come after their children in the table, so one pass from the
    // end settles every node without walking a path twice.
    std::vector<int> constraintLines() {
        const int treeCount = static_cast<int>(trees.size());
        std::vector<int> result(static_cast<std::size_t>(treeCount), -1);
        for (int t = treeCount - 1; t >= 0; --t) {
            const NodeTree& node = tree(t);
            const int f = node.Father;
            if (f < 0 || f >= treeCount) {
                result[static_cast<std::size_t>(t)] = node.Mark;
                // The two operand-holding nodes of an angle constraint have no parent and no
                // line of their own; they stand just before the constraint's root.
                if (node.Code == 'a' && node.Mark < 0) {
                    for (int next = t + 1; next <= t + 2 && next < treeCount; ++next) {
                        if (tree(next).Code == 'a' && tree(next).Father < 0 && tree(next).Mark >= 0) {
                            result[static_cast<std::size_t>(t)] = tree(next).Mark;
                            break;
                        }
                    }
                }
            } else if (isRelation(tree(f).Code)) {
                result[static_cast<std::size_t>(t)] = tree(f).Mark;
            } else if (f > t) {
                result[static_cast<std::size_t>(t)] = result[static_cast<std::size_t>(f)];
            } else {
                result[static_cast<std::size_t>(t)] = node.Mark;  // malformed table: no walk back
            }
        }
        return result;
    }

    std::deque<Variable>& variables;
    std::deque<NodeTree>& trees;
    dag& nodes;
    std::FILE* outFile;
    lineTable table;
    std::vector<int> queue;               // first in, first out: entries before `head` are done
    std::size_t head = 0;
    int outputCount = 0;                  // output variables so far, declared and generated
    std::vector<int>* nodeLines;          // when asked for: the constraint line of each new node
    std::vector<int> treeLines;           // the constraint line of every tree node, when asked for
    int currentLine = -1;                 // line of the constraint being converted; -1 for seeds
};

}  // namespace

std::string treeToDag(const std::string& baseName, std::deque<Variable>& variables,
                      std::deque<NodeTree>& trees, dag& nodes, std::vector<int>* nodeLines) {
    const std::string path = baseName + "out";
    std::FILE* out = std::fopen(path.c_str(), "a");
    const int openError = errno;
    nodes.clear();
    conversion(variables, trees, nodes, out, nodeLines).run();
    if (out == nullptr) return writeFailure(path, systemReason(openError));
    // A full disk may show at any residual line, or only when the buffer goes out at the end.
    const bool lost = std::fflush(out) != 0 || std::ferror(out) != 0;
    const int error = errno;
    if (std::fclose(out) != 0 && !lost) return writeFailure(path, systemReason(errno));
    if (lost) return writeFailure(path, systemReason(error != 0 ? error : EIO));
    return {};
}

bool buildDag(const std::string& baseName, std::string& message, std::vector<int>* nodeLines) {
    if (frontEnd.errorFlag) {
        message = frontEnd.errorText;
        return true;
    }
    std::string failure;
    {
        dag nodes;
        failure = treeToDag(baseName, frontEnd.variables, frontEnd.trees, nodes, nodeLines);
        if (failure.empty()) failure = writeDagNodes(baseName + "dag", nodes);
    }
    if (!failure.empty()) {
        frontEnd.errorFlag = true;
        frontEnd.errorText += failure + "\n";
    }
    message = frontEnd.errorText;
    return frontEnd.errorFlag;
}

}  // namespace quarvane
