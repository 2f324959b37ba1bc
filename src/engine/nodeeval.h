// Evaluation and projection of one DAG node on boxes and node values held apart, through the
// registry of node codes; and the checks that a DAG can be run on given boxes.
#pragma once
#include <vector>

#include "engine/dag.h"
#include "interval/box.h"

namespace quarvane {

// Everything one node step reads and writes. `nodes` and `constants` belong to the compiled
// problem, the two boxes to the caller; `values` holds one interval per node (values[k] for
// node k). Nothing is inserted or removed here.
struct sweepData {
    const dag& nodes;
    const box& constants;
    box& inputs;
    std::vector<interval>& values;
    box& outputs;
};

// Sets values[node] from its operands without intersecting with the old value. An 'o' leaf also
// overwrites its output component with the value of its defining node; 'b' and 'z' restrict
// their operand in place and leave values[node] alone. 0 <= node < nodes.size(), and the DAG must
// fit the boxes (see dagFits).
void evaluateNode(sweepData& data, int node);
// The same first pass in outward rounding: the node's value encloses the exact real image of its
// operands (engine/outward.h), a literal the decimal number it may stand for.
void evaluateNodeOutward(sweepData& data, int node);

// Narrows by intersection: values[node] from its operands (direction +1) or the operands from
// values[node] (direction -1). Only a backward 'i' leaf writes into the input box; an 'o' leaf
// narrows its output component both ways. 'c', 'f', 'p' and 't' forward overwrite values[node].
void projectNode(sweepData& data, int node, int direction);

// What a DAG needs from its boxes before it can be run safely.
struct dagExtent {
    bool wellFormed = true;   // known codes, every operand node number below its user's and >= 0
    int constants = 0;        // highest constant component an 'N' leaf reads
    int inputs = 0;           // highest input component an 'i' leaf reads
    int outputs = 0;          // highest output component an 'o' leaf reads
};

// Scans the DAG once. A leaf whose component is below 1, or an unknown code, makes it not well
// formed.
[[nodiscard]] dagExtent measureDag(const dag& nodes);

// True when the DAG is well formed and every component its leaves name exists in the boxes
// and `values` has one entry per node.
[[nodiscard]] bool dagFits(const dagExtent& extent, const sweepData& data);

}  // namespace quarvane
