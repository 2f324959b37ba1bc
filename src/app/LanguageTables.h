// The interface texts in French and English: the main window's captions and hints, and the
// captions of the entry and axis dialogs. UTF-8 text.
#pragma once

enum class language { french, english };

// Every text a language switch sets on the main window.
struct mainTexts {
    const char* labelVisualisation;
    const char* labelVariables;
    const char* labelContraintes;
    const char* labelResults;
    const char* bitBtnRun;
    const char* bitBtnSaisieVar;
    const char* bitBtnSaisieCtr;
    const char* bitBtnRetourSaisie;
    const char* menuFile;
    const char* open;
    const char* reload;
    const char* save;
    const char* saveAs;
    const char* quit;
    const char* menuEdit;
    const char* editorOff;     // editor item while the editor mode is off
    const char* editorOn;      // editor item while the editor mode is on
    const char* fontDown;
    const char* fontUp;
    const char* menuRun;
    const char* startContraction;
    const char* expert;
    const char* simpleUser;
    const char* menuView;
    const char* view1D;
    const char* view2D;
    const char* noView;
    const char* menuHelp;
    const char* howto;
    const char* about;
    // hints of the speed buttons
    const char* hintOpen;
    const char* hintSave;
    const char* hintHelp;
    const char* hintDelVar;
    const char* hintCutVar;
    const char* hintCopyVar;
    const char* hintPasteVar;
    const char* hintDelCtr;
    const char* hintCutCtr;
    const char* hintCopyCtr;
    const char* hintPasteCtr;
    const char* hintFontPlus;
    const char* hintFontMoins;
};

// Texts of the three translated dialogs.
struct dialogTexts {
    const char* variableCaption;
    const char* labelVariable;
    const char* labelDomaine;
    const char* labelSaisieVar;
    const char* constraintCaption;
    const char* labelContrainte;
    const char* labelSaisieCtr;
    const char* axisCaption;
    const char* axisY;
    const char* axisX;
};

[[nodiscard]] const mainTexts& mainTextsFor(language lang);
[[nodiscard]] const dialogTexts& dialogTextsFor(language lang);

// Hints of the flag buttons, whichever language is shown.
inline constexpr const char* kHintEnglishVersion = "English version";
inline constexpr const char* kHintVersionFrancaise = "Version française";

// Texts that do not change with the language.
inline constexpr const char* kWindowCaption = "Quarvane";
inline constexpr const char* kMemoAtStart = "Aucune contraction n'a été demandée";
inline constexpr const char* kGiveValue = "Give Value";
inline constexpr const char* kLogOptionOff = "log option";     // caption while the option is off
inline constexpr const char* kLogOptionOn = "no log option";   // caption while it is on
