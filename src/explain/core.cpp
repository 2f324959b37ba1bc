// The core search: divide and conquer over the constraints, then a deletion check.
#include "explain/core.h"

#include <algorithm>
#include <utility>

#include "engine/nodecodes.h"

namespace quarvane {

namespace {

std::vector<int> joined(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// With `background` known not to empty the box unless `tested` is set, returns a smallest-found
// subset of `candidates` that empties it together with the background.
std::vector<int> divide(subsetTester& tester, const std::vector<int>& background, bool tested,
                        const std::vector<int>& candidates) {
    // When the last step added something to the background, the background alone may already
    // be empty: then none of the candidates is needed.
    if (tested && tester.empty(background)) return {};
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return candidates;
    const std::size_t half = candidates.size() / 2;
    const std::vector<int> first(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<int> second(candidates.begin() + static_cast<std::ptrdiff_t>(half), candidates.end());
    const std::vector<int> fromSecond = divide(tester, joined(background, first), !first.empty(), second);
    const std::vector<int> fromFirst = divide(tester, joined(background, fromSecond), !fromSecond.empty(), first);
    return joined(fromFirst, fromSecond);
}

// The constraints in order of their distance from `seed` in the graph that links a constraint to
// the variables its expressions read (input leaves, output leaves) and a variable to the
// constraints that read or define it; equal distances in entry order, the unreached at the end.
// A minimal core is connected in this graph, so it gathers near a member.
std::vector<int> proximityOrder(const dag& nodes, const constraintList& constraints, int seed) {
    const int entries = static_cast<int>(constraints.entries.size());
    std::vector<int> order;
    if (seed < 0 || seed >= entries) {
        for (int e = 0; e < entries; ++e) order.push_back(e);
        return order;
    }
    // Variables of every constraint: a walk down from its roots that stops at leaves and at the
    // output leaves of other constraints. Stamps keep one walk from visiting a node twice.
    std::vector<std::pair<int, int>> links;   // (variable node, entry)
    std::vector<int> stamp(nodes.size(), -1);
    std::vector<int> stack;
    for (int e = 0; e < entries; ++e) {
        for (const int root : constraints.entries[static_cast<std::size_t>(e)].roots) {
            links.emplace_back(root, e);
            stack.push_back(root);
        }
        bool atRoot = true;
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            if (stamp[static_cast<std::size_t>(k)] == e && !atRoot) continue;
            stamp[static_cast<std::size_t>(k)] = e;
            const nodedag& nd = nodes[static_cast<std::size_t>(k)];
            const bool ownRoot = constraints.ownerOf[static_cast<std::size_t>(k)] == e && nd.code == nodeCode::OUTPUT;
            atRoot = false;
            const nodeCodeEntry* entry = findNodeCode(nd.code);
            if (entry == nullptr) continue;
            switch (entry->operands) {
            case operandKind::inputComponent: links.emplace_back(k, e); break;
            case operandKind::constantComponent: break;
            case operandKind::outputDefinition:
                if (ownRoot) stack.push_back(nd.arg2);
                else links.emplace_back(k, e);
                break;
            case operandKind::unary:
            case operandKind::power: stack.push_back(nd.arg1); break;
            case operandKind::binary:
                stack.push_back(nd.arg1);
                stack.push_back(nd.arg2);
                break;
            }
        }
    }
    std::vector<std::vector<int>> variablesOf(static_cast<std::size_t>(entries));
    std::vector<std::vector<int>> entriesOf(nodes.size());
    for (const auto& [variable, e] : links) {
        variablesOf[static_cast<std::size_t>(e)].push_back(variable);
        entriesOf[static_cast<std::size_t>(variable)].push_back(e);
    }
    std::vector<char> seen(static_cast<std::size_t>(entries), 0);
    std::vector<char> variableSeen(nodes.size(), 0);
    std::vector<int> frontier{seed};
    seen[static_cast<std::size_t>(seed)] = 1;
    while (!frontier.empty()) {
        std::sort(frontier.begin(), frontier.end());
        order.insert(order.end(), frontier.begin(), frontier.end());
        std::vector<int> next;
        for (const int e : frontier)
            for (const int variable : variablesOf[static_cast<std::size_t>(e)]) {
                if (variableSeen[static_cast<std::size_t>(variable)] != 0) continue;
                variableSeen[static_cast<std::size_t>(variable)] = 1;
                for (const int other : entriesOf[static_cast<std::size_t>(variable)])
                    if (seen[static_cast<std::size_t>(other)] == 0) {
                        seen[static_cast<std::size_t>(other)] = 1;
                        next.push_back(other);
                    }
            }
        frontier = std::move(next);
    }
    for (int e = 0; e < entries; ++e)
        if (seen[static_cast<std::size_t>(e)] == 0) order.push_back(e);
    return order;
}

}  // namespace

std::vector<int> deletionFilter(subsetTester& tester, std::vector<int> candidates) {
    for (std::size_t i = 0; i < candidates.size();) {
        std::vector<int> rest = candidates;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        if (tester.empty(rest)) candidates = std::move(rest);
        else ++i;
    }
    return candidates;
}

coreResult infeasibleCore(subsetTester& tester, int constraintCount) {
    coreResult result;
    std::vector<int> all(static_cast<std::size_t>(std::max(constraintCount, 0)));
    for (int e = 0; e < constraintCount; ++e) all[static_cast<std::size_t>(e)] = e;
    int seed = -1;
    if (!tester.empty(all, seed)) {
        result.contractions = tester.contractions();
        return result;
    }
    result.found = true;
    // Prefixes of doubling length of the constraints nearest to the first emptied step, until
    // one empties the box: a core near that step is then searched among few constraints, and
    // the small prefixes cost little; at worst the prefix grows to the whole set.
    const std::vector<int> order = proximityOrder(tester.dagNodes(), tester.constraintEntries(), seed);
    std::vector<int> prefix = order;
    for (std::size_t length = 1; length < order.size(); length *= 2) {
        std::vector<int> first(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(length));
        if (tester.empty(first)) {
            prefix = std::move(first);
            break;
        }
    }
    std::vector<int> core = divide(tester, {}, true, prefix);
    // Every member is checked by dropping it; a set that is not empty after all means that
    // halving was misled, and the slow filter over everything gives the answer.
    std::sort(core.begin(), core.end());
    if (tester.empty(core)) core = deletionFilter(tester, core);
    else core = deletionFilter(tester, all);
    std::sort(core.begin(), core.end());
    result.constraints = core;
    result.contractions = tester.contractions();
    return result;
}

}  // namespace quarvane
