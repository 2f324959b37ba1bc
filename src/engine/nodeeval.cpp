// Evaluation and projection of one DAG node, through the registry of node codes.
#include "engine/nodeeval.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/nodecodes.h"
#include "engine/outward.h"

namespace quarvane {

namespace {

// The places a node's step works on: its value, then a and b as the registry's steps take them.
struct nodePlaces {
    interval* y;
    interval* a;
    // One-operand steps get b at the same address as a. A binary node with arg1 equal to arg2 does
    // too, which the outward steps test to treat x * x as a square.
    interval* b;
};

// Indexes without any check, so the DAG must have passed dagFits. The pointers lead straight into
// the boxes and `values`, so whatever a step writes lands there; they hold only while those
// vectors keep their storage.
nodePlaces placesOf(sweepData& data, const nodeCodeEntry& entry, const nodedag& nd, int node) {
    interval* values = data.values.data();
    nodePlaces p{&values[node], nullptr, nullptr};
    switch (entry.operands) {
    case operandKind::inputComponent: p.a = p.b = &data.inputs.item(nd.arg1); break;
    case operandKind::constantComponent:
        // A constant is never narrowed: the steps only read it.
        p.a = p.b = const_cast<interval*>(&data.constants.item(nd.arg1));
        break;
    case operandKind::outputDefinition:
        p.a = &data.outputs.item(nd.arg1);
        p.b = &values[nd.arg2];
        break;
    case operandKind::unary:
    // The arg2 of a power is an exponent, not a node number, so it is never used as an index here.
    case operandKind::power: p.a = p.b = &values[nd.arg1]; break;
    case operandKind::binary:
        p.a = &values[nd.arg1];
        p.b = &values[nd.arg2];
        break;
    }
    return p;
}

}  // namespace

void evaluateNode(sweepData& data, int node) {
    const nodedag& nd = data.nodes[static_cast<std::size_t>(node)];
    const nodeCodeEntry* entry = findNodeCode(nd.code);
    // An unknown code leaves the value and the boxes as they were.
    if (entry == nullptr) return;
    const nodePlaces p = placesOf(data, *entry, nd, node);
    entry->evaluate(*p.y, *p.a, *p.b, nd.arg2);
}

void evaluateNodeOutward(sweepData& data, int node) {
    const nodedag& nd = data.nodes[static_cast<std::size_t>(node)];
    const nodeCodeEntry* entry = findNodeCode(nd.code);
    if (entry == nullptr) return;
    const nodePlaces p = placesOf(data, *entry, nd, node);
    switch (entry->operands) {
    case operandKind::constantComponent: *p.y = outward::literalEnclosure(*p.a); return;
    case operandKind::outputDefinition:
        // The output leaf's component takes its expression's value, as in the first pass.
        *p.a = *p.b;
        *p.y = *p.a;
        return;
    // The outward forward step intersects with y, so y first becomes the whole line. With an old
    // value [0, 1] left in place, a sum of [2, 3] would come out empty.
    default:
        *p.y = interval(-INTERVAL_INF, INTERVAL_INF);
        entry->outwardForward(*p.y, *p.a, *p.b, nd.arg2);
        return;
    }
}

// A direction of 0 or below runs the backward step.
void projectNode(sweepData& data, int node, int direction) {
    const nodedag& nd = data.nodes[static_cast<std::size_t>(node)];
    const nodeCodeEntry* entry = findNodeCode(nd.code);
    if (entry == nullptr) return;
    const nodePlaces p = placesOf(data, *entry, nd, node);
    (direction > 0 ? entry->forward : entry->backward)(*p.y, *p.a, *p.b, nd.arg2);
}

dagExtent measureDag(const dag& nodes) {
    dagExtent extent;
    // An operand must come before its user: node 3 may use nodes 0 to 2, and node 0 can only be a
    // leaf without operand nodes. This rules out cycles and lets one ascending pass find every
    // operand already evaluated.
    const auto isOperand = [](std::int32_t operand, std::size_t user) {
        return operand >= 0 && static_cast<std::size_t>(operand) < user;
    };
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const nodedag& nd = nodes[k];
        const nodeCodeEntry* entry = findNodeCode(nd.code);
        bool ok = entry != nullptr;
        if (ok) {
            switch (entry->operands) {
            case operandKind::inputComponent:
                // Components count from 1, so the highest one seen can be compared directly with a
                // box's size.
                ok = nd.arg1 >= 1;
                extent.inputs = std::max(extent.inputs, nd.arg1);
                break;
            case operandKind::constantComponent:
                ok = nd.arg1 >= 1;
                extent.constants = std::max(extent.constants, nd.arg1);
                break;
            case operandKind::outputDefinition:
                ok = nd.arg1 >= 1 && isOperand(nd.arg2, k);
                extent.outputs = std::max(extent.outputs, nd.arg1);
                break;
            case operandKind::unary:
            case operandKind::power: ok = isOperand(nd.arg1, k); break;
            case operandKind::binary: ok = isOperand(nd.arg1, k) && isOperand(nd.arg2, k); break;
            }
        }
        // The scan goes on after a bad node, and nothing sets the flag back to true.
        if (!ok) extent.wellFormed = false;
    }
    return extent;
}

// The extent must have been measured on data.nodes itself, which is not checked here. An input
// leaf with component 3, for instance, needs an input box of at least 3.
bool dagFits(const dagExtent& extent, const sweepData& data) {
    return extent.wellFormed && data.values.size() == data.nodes.size() &&
           extent.constants <= data.constants.size() && extent.inputs <= data.inputs.size() &&
           extent.outputs <= data.outputs.size() &&
           data.constants.items.size() == static_cast<std::size_t>(data.constants.size()) &&
           data.inputs.items.size() == static_cast<std::size_t>(data.inputs.size()) &&
           data.outputs.items.size() == static_cast<std::size_t>(data.outputs.size());
}

}  // namespace quarvane
