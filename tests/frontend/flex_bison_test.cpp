// Tests of the front-end state operations.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/flex_bison.h"
#include "frontend_fixture.h"
#include "support/interval_testing.h"

using namespace quarvane;

namespace {

using FlexBisonState = FrontendTest;

// Drives the front end's tables directly, without parsing any text. Variables and tree nodes are
// known by their position in a vector, with -1 for none, so the expected numbers hold only if
// frontEnd is empty when a test starts. Settings such as sectionKind and listKind are assigned
// first, and the calls that follow take their kind from them.
TEST_F(FlexBisonState, StartsEmpty) {
    // A local object, so the starting values are checked apart from anything done to the shared
    // frontEnd.
    const Flex_Bison fresh;
    EXPECT_TRUE(fresh.domain.empty);
    EXPECT_EQ(fresh.sectionKind, 0);
    EXPECT_FALSE(fresh.errorFlag);
    EXPECT_TRUE(fresh.errorText.empty());
    EXPECT_EQ(fresh.auxCounter, 0);
    EXPECT_EQ(fresh.lineCount, 0);
    EXPECT_TRUE(fresh.variables.empty() && fresh.trees.empty() && fresh.literals.empty());
    EXPECT_TRUE(fresh.options.empty() && fresh.epsilons.empty());
    EXPECT_EQ(fresh.identifiers.lookup("x"), -1);
}

TEST_F(FlexBisonState, LookupOrCreateFixesKindAtFirstSight) {
    frontEnd.sectionKind = 1;
    EXPECT_EQ(frontEnd.lookupOrCreate("x", true), 0);
    // Changed before x is looked up again: had the second lookup rewritten the kind, x would show
    // 3 instead of 1.
    frontEnd.sectionKind = 3;
    EXPECT_EQ(frontEnd.lookupOrCreate("y", true), 1);
    EXPECT_EQ(frontEnd.lookupOrCreate("#1", false), 2);
    frontEnd.variables[0].Interval = interval(1, 2);
    EXPECT_EQ(frontEnd.lookupOrCreate("x", true), 0);   // found: kind and domain untouched

    ASSERT_EQ(frontEnd.variables.size(), 3u);
    // With true the kind is the section's at creation, here 1 and 3; with false it is 2, although
    // the section is 3.
    const int kinds[] = {1, 3, 2};
    for (int p = 0; p < 3; ++p) {
        const Variable& v = frontEnd.variables[p];
        EXPECT_EQ(v.TypeVar, kinds[p]);
        EXPECT_EQ(frontEnd.identifiers.lookup(v.NameVar), p);
        EXPECT_FALSE(v.Used);
        EXPECT_EQ(v.Node, -1);
        EXPECT_TRUE(v.Occurrences.empty());
    }
    expectSameInterval(frontEnd.variables[0].Interval, interval(1, 2));
    // A new variable starts with the whole real line as its domain.
    expectSameInterval(frontEnd.variables[1].Interval, interval(-INFINITY, INFINITY));

    // A negative section kind is stored in the variable unchanged.
    frontEnd.sectionKind = -1;
    EXPECT_EQ(frontEnd.lookupOrCreate("z", true), 3);
    EXPECT_EQ(frontEnd.variables[3].TypeVar, -1);
}

TEST_F(FlexBisonState, ListsAndClearTables) {
    frontEnd.listKind = 2;
    frontEnd.epsilonKind = 3;
    frontEnd.addListEntry(4);
    frontEnd.addEpsilon(0.5);
    ASSERT_EQ(frontEnd.options.size(), 1u);
    EXPECT_EQ(frontEnd.options[0].IndiceVar, 4);
    // A list entry names a variable and has -1 as its value; an epsilon has a value and -1 as its
    // variable.
    EXPECT_EQ(frontEnd.options[0].Value, -1.0);
    EXPECT_EQ(frontEnd.options[0].TypeOptions, 2);
    ASSERT_EQ(frontEnd.epsilons.size(), 1u);
    EXPECT_EQ(frontEnd.epsilons[0].IndiceVar, -1);
    EXPECT_EQ(frontEnd.epsilons[0].Value, 0.5);
    EXPECT_EQ(frontEnd.epsilons[0].TypeOptions, 3);

    // With a created first, x sits at position 1. Getting 0 for x after clearTables shows that
    // numbering starts afresh and the old name is gone.
    frontEnd.lookupOrCreate("a", true);
    frontEnd.lookupOrCreate("x", true);
    frontEnd.literals.push_back(1.0);
    frontEnd.newNode('V', -1, -1);
    frontEnd.errorText = "kept";
    frontEnd.clearTables();
    EXPECT_TRUE(frontEnd.variables.empty() && frontEnd.trees.empty() && frontEnd.literals.empty());
    EXPECT_EQ(frontEnd.identifiers.lookup("x"), -1);
    EXPECT_EQ(frontEnd.lookupOrCreate("x", true), 0);
    // Options, epsilons and the error text survive clearTables, unlike variables, trees, literals
    // and identifiers.
    EXPECT_EQ(frontEnd.options.size(), 1u);
    EXPECT_EQ(frontEnd.epsilons.size(), 1u);
    EXPECT_EQ(frontEnd.errorText, "kept");
}

TEST_F(FlexBisonState, NewNodeLinksFathers) {
    const int a = frontEnd.newNode('V', -1, -1);
    const int b = frontEnd.newNode('N', -1, -1);
    // Creating a father writes its position into its sons, so both leaves change from -1 to 2
    // here.
    const int plus = frontEnd.newNode('+', a, b);
    const int neg = frontEnd.newNode('_', plus, -1);
    // Marks only the newest node, the negation; the sum below it keeps -1.
    frontEnd.markLastNode(9);
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(neg, 3);
    EXPECT_EQ(frontEnd.trees[a].Father, plus);
    EXPECT_EQ(frontEnd.trees[b].Father, plus);
    EXPECT_EQ(frontEnd.trees[plus].Father, neg);
    EXPECT_EQ(frontEnd.trees[neg].Father, -1);
    EXPECT_EQ(frontEnd.trees[neg].Mark, 9);
    EXPECT_EQ(frontEnd.trees[plus].Mark, -1);
    EXPECT_EQ(frontEnd.trees[plus].Indice, -1);
    EXPECT_EQ(frontEnd.trees[neg].RightSon, -1);
}

}  // namespace
