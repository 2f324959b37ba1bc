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
    // beyond the design's texts
    const char* labelOutputs;
    const char* newFile;
    const char* recentFiles;
    const char* undo;
    const char* redo;
    const char* addOutput;
    const char* hintAddOut;
    const char* hintDelOut;
    const char* hintCutOut;
    const char* hintCopyOut;
    const char* hintPasteOut;
    const char* saveQuestion;       // before unsaved changes would be lost
    const char* untitled;           // the caption's name of a problem without file
    const char* workDirectoryMoved; // followed by the folder, when the start-up folder is read-only
    const char* editorMissing;      // the editor mode's editor could not be started
    const char* syntaxErrorRow;     // followed by the list, the row and its text
    const char* listVariables;      // the lists, as syntaxErrorRow names them
    const char* listOutputs;
    const char* listConstraints;
    const char* stopRun;            // the Stop button and menu item of a running contraction
    const char* runStopped;         // followed by the pass count
    const char* statusPasses;       // status bar during a run: passes, movement, time
    const char* statusMovement;
    const char* statusTime;
    const char* saveFailed;         // followed by the file
    const char* cannotOpen;         // followed by the file
    // the status bar before the first run and after a syntax error; the problem files' filter
    const char* noRunYet;
    const char* syntaxErrorStatus;  // %1 the error's file line from 1, %2 the message's count
    const char* problemFilter;      // "description|*.csp" for the file dialogs
    // the help window
    const char* helpContents;
    const char* helpFind;
    const char* helpNext;
    const char* helpPrevious;
    const char* helpNotFound;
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
    // beyond the design's texts
    const char* outputCaption;
    const char* editVariableCaption;
    const char* editOutputCaption;
    const char* editConstraintCaption;
    const char* labelEditVar;       // how to commit an edit
    const char* labelEditCtr;
    const char* cancel;
    const char* aboutAuthors;       // the About dialog's authors line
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
