// Where the main window's resize puts its controls, for a client width.
#pragma once

// Lefts and widths that follow the window's client width; tops and heights never change.
struct formLayout {
    int flagAndFontLeft;       // both flag buttons and both font buttons
    int constraintButtonsLeft; // the four constraint editing buttons
    int openLeft, saveLeft, helpLeft;
    int bevelWidth;            // Bevel1 and Bevel3
    int memoWidth;
    int saisieVarWidth;
    int saisieCtrLeft, saisieCtrWidth;
    int variablesWidth;
    int constraintsLeft, constraintsWidth; // LabelContraintes follows constraintsLeft
    int runLeft;
};

// The design positions that resizing keeps: the left of BitBtnSaisieVar, of ListBoxVariables,
// and the width of BitBtnRun.
inline constexpr int kSaisieVarLeft = 16;
inline constexpr int kVariablesLeft = 61;
inline constexpr int kRunWidth = 257;

// The layout for client width w; halves and thirds truncate towards zero.
[[nodiscard]] formLayout layoutForWidth(int w, int saisieVarLeft = kSaisieVarLeft,
                                        int variablesLeft = kVariablesLeft, int runWidth = kRunWidth);

// Tops and heights that follow the window's client height: half of the height beyond the
// design's goes to the lists, the other half to the results memo. The variable column shares
// its height between the variable list and the output list below it.
struct heightLayout {
    int listsGrow;             // added to the lists' and the editing frame's heights
    int resultsTop;            // moves Bevel3, the run buttons, LabelResults and the memo down
    int variablesHeight;
    int outputsLabelTop;       // LabelOutputs and the output list's buttons
    int outputsTop, outputsHeight;
    int constraintsHeight;
    int memoHeight;
    int resultsFrameHeight;    // Bevel3
};

inline constexpr int kDesignClientHeightOfArea = 641;

// The layout for client height h; a height below the design's counts as the design's.
[[nodiscard]] heightLayout layoutForHeight(int h);

// The memo and the results table side by side in the memo's place: the table takes 55 percent
// of it, after a gap of 6 pixels, and the memo keeps the rest.
struct resultsSplit {
    int memoWidth;
    int tableLeft, tableWidth;
};
[[nodiscard]] resultsSplit splitResults(int memoLeft, int memoWidth);
