// Contracting a problem with only some of its constraints, on the compiled DAG.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/dag.h"
#include "engine/nodecodes.h"
#include "engine/schedule.h"
#include "explain/constraints.h"
#include "interval/box.h"

namespace quarvane {

// True when a component of either box is empty.
[[nodiscard]] bool boxesEmpty(const box& inputs, const box& outputs);

// Tests whether a set of constraints leaves the declared domains empty. Each test builds the
// part of the DAG that the chosen constraints reach, with the definitions of the others cut
// (their output variables keep only their declared domains), and contracts it from the
// declared domains, as a run without view does (the sweep schedule with `tolerance`). The DAG must come from a compilation with auxiliaries as outputs, so that
// no constraint hides in an alias.
class subsetTester {
public:
    // `observer`, when given, is every test contraction's: false ends that contraction (the test
    // then finds no emptiness it did not reach).
    subsetTester(const dag& nodes, const box& constants, const constraintList& constraints,
                 const box& inputs, const box& outputs, double tolerance,
                 std::function<bool(const passReport&)> observer = {});

    // Contracts with the constraints whose entry numbers are listed; true when it empties the
    // box. Entries out of range are ignored.
    bool empty(const std::vector<int>& active);

    // The same test, also giving the entry whose conversion created the node whose step first
    // left an empty interval (-1 when the box stays or none is known). A core holds constraints
    // around that step.
    bool empty(const std::vector<int>& active, int& firstEmptied);

    // The DAG the tests run on.
    const dag& dagNodes() const { return nodes; }
    const constraintList& constraintEntries() const { return constraints; }

    // The number of contractions made so far.
    int contractions() const { return count; }

private:
    const dag& nodes;
    const box& constants;
    const constraintList& constraints;
    const box& inputs;
    const box& outputs;
    double tolerance;
    std::function<bool(const passReport&)> observer;
    std::vector<operandKind> kinds;       // of every node, from the registry
    int count = 0;
    // Builds `part` and its boxes for the active entries; `origin` maps its nodes back (-1 for
    // the free leaves).
    void buildPart(const std::vector<int>& active);
    // Work space of one test, kept so that tests allocate nothing once warm.
    std::vector<char> activeEntry;
    std::vector<char> needed;
    std::vector<int> renumbered;
    std::vector<int> origin;
    std::vector<int> inputMap;            // box component -> component of the part, 0 for none
    std::vector<int> outputMap;
    dag part;
    box partInputs;
    box partOutputs;
};

}  // namespace quarvane
