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
