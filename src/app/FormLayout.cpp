// The resize layout of the main window.
#include "app/FormLayout.h"

formLayout layoutForWidth(int w, int saisieVarLeft, int variablesLeft, int runWidth) {
    formLayout l{};
    l.flagAndFontLeft = w - 42;
    l.constraintButtonsLeft = w - 52;
    l.openLeft = w - 170;
    l.saveLeft = w - 140;
    l.helpLeft = w - 110;
    l.bevelWidth = w - 30;
    l.memoWidth = l.bevelWidth - 25;
    l.saisieVarWidth = (w - 72) / 2;
    l.saisieCtrLeft = saisieVarLeft + l.saisieVarWidth + 5;
    l.saisieCtrWidth = w - l.saisieVarWidth - 80;
    l.variablesWidth = w / 3;
    l.constraintsLeft = variablesLeft + l.variablesWidth + 25;
    l.constraintsWidth = l.bevelWidth - l.variablesWidth - 120;
    l.runLeft = l.bevelWidth / 2 - runWidth / 2;
    return l;
}

heightLayout layoutForHeight(int h) {
    const int extra = h > kDesignClientHeightOfArea ? h - kDesignClientHeightOfArea : 0;
    heightLayout l{};
    l.listsGrow = extra / 2;
    l.resultsTop = l.listsGrow;
    // The design's lists are 185 high from row 192: 98 for the variables, 22 for the output
    // list's title row, 65 for the output list; growth goes three fifths to the variables.
    l.variablesHeight = 98 + l.listsGrow * 3 / 5;
    l.outputsLabelTop = 192 + l.variablesHeight + 2;
    l.outputsTop = l.outputsLabelTop + 22;
    l.outputsHeight = 192 + 185 + l.listsGrow - l.outputsTop;
    l.constraintsHeight = 185 + l.listsGrow;
    l.memoHeight = 161 + (extra - l.listsGrow);
    l.resultsFrameHeight = 233 + (extra - l.listsGrow);
    return l;
}

resultsSplit splitResults(int memoLeft, int memoWidth) {
    constexpr int gap = 6;
    resultsSplit s{};
    s.tableWidth = memoWidth * 55 / 100;
    s.memoWidth = memoWidth - s.tableWidth - gap;
    s.tableLeft = memoLeft + s.memoWidth + gap;
    return s;
}
