// The resize layout figures.
#include <gtest/gtest.h>

#include "app/FormLayout.h"

// Checks layoutForWidth, which derives every position and width from one integer, the client
// width. The first test uses 702, where the halves and thirds come out whole: (702 - 72) / 2 = 315
// and 702 / 3 = 234. The second uses widths that leave remainders or are very small.
TEST(FormLayout, FiguresFollowTheClientWidth) {
    const formLayout l = layoutForWidth(702);
    EXPECT_EQ(l.flagAndFontLeft, 660);
    EXPECT_EQ(l.constraintButtonsLeft, 650);
    EXPECT_EQ(l.openLeft, 532);
    EXPECT_EQ(l.saveLeft, 562);
    EXPECT_EQ(l.helpLeft, 592);
    EXPECT_EQ(l.bevelWidth, 672);
    EXPECT_EQ(l.memoWidth, 647);
    EXPECT_EQ(l.saisieVarWidth, 315);
    EXPECT_EQ(l.saisieCtrLeft, 16 + 315 + 5);
    EXPECT_EQ(l.saisieCtrWidth, 702 - 315 - 80);
    EXPECT_EQ(l.variablesWidth, 234);
    EXPECT_EQ(l.constraintsLeft, 320);
    EXPECT_EQ(l.constraintsWidth, 672 - 234 - 120);
    EXPECT_EQ(l.runLeft, 336 - 128);
}

TEST(FormLayout, HalvesAndThirdsTruncate) {
    struct Case { int w; int saisieVarWidth, variablesWidth, runLeft; };
    // At 73, runLeft is (73 - 30) / 2 = 21, less 128, so -107: narrow widths give negative
    // figures, not clamped ones.
    const Case cases[] = {
        {701, 314, 233, 335 - 128},   // (701-72)/2 = 314.5, 701/3 = 233.67, (671)/2 = 335.5
        {700, 314, 233, 335 - 128},
        {73, 0, 24, 21 - 128},
        {60, -6, 20, 15 - 128},       // (60-72)/2 truncates towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const formLayout l = layoutForWidth(c.w);
        EXPECT_EQ(l.saisieVarWidth, c.saisieVarWidth);
        EXPECT_EQ(l.variablesWidth, c.variablesWidth);
        EXPECT_EQ(l.runLeft, c.runLeft);
    }
}
