// The contraction run started from the main window, and its result lines, written against a
// small view interface that the window implements (and the tests fake).
#pragma once

#include <string>
#include <vector>

#include "display/Projbox.h"
#include "display/canvas.h"
#include "display/scene.h"
#include "engine/schedule.h"
#include "interval/box.h"

// Place and size of a control, in pixels of the main window.
struct controlBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What a run reads from the main window and does to it. Every call is synchronous.
class runView {
public:
    virtual ~runView() = default;

    // Files and the external editor.
    virtual bool useNotepad() const = 0;                  // editor mode
    virtual std::string problemFileName() const = 0;      // empty until a file is chosen
    virtual std::string workDirectory() const = 0;        // W_D, without a final separator
    // Writes the two problem lists to path (the window's Save of its lists). Returns "" on
    // success, otherwise a message that names the file and the reason.
    virtual std::string saveProblemLists(const std::string& path) = 0;
    // Copies a problem file line by line (the window's copy of the editor-mode problem). Returns
    // "" on success, otherwise a message that names the file and the reason.
    virtual std::string copyProblemFile(const std::string& source, const std::string& target) = 0;
    // Starts the external editor on path and does not wait; failures are not reported.
    virtual void openInEditor(const std::string& path) = 0;

    // Interface state.
    virtual int viewMode() const = 0;                     // 0 no view, 1 the 2-D view, 2 the 1-D view
    virtual std::string axisVariableY() const = 0;
    virtual std::string axisVariableX() const = 0;
    virtual bool logOption() const = 0;
    // How runs contract: the sweep schedule unless the window chose the worklist.
    virtual scheduleKind schedule() const { return scheduleKind::sweep; }
    virtual bool englishInterface() const = 0;
    virtual char decimalSeparator() const = 0;            // of the user's locale

    // The results memo. setMemoText replaces the whole text and shows it at once.
    virtual void setMemoText(const std::string& text) = 0;
    virtual void clearMemo() = 0;
    virtual void addMemoLine(const std::string& line) = 0;

    // Visual states: the display state shows a drawing in place of the editing controls.
    virtual bool displayStateShowing() const = 0;         // the back-to-edit button is visible
    virtual void backToEdit() = 0;
    // Flips the editing controls, hides the run button and shows the back-to-edit button.
    virtual void enterDisplayState() = 0;

    // The 2-D view.
    virtual canvas& image2D() = 0;
    virtual controlBounds variableButtonBounds() const = 0;   // the add-variable button
    virtual void placeImage2D(const controlBounds& bounds) = 0;
    virtual void showImage2D() = 0;
    // Sets the captions of the two axis labels and shows them.
    virtual void showAxisLabels(const std::string& captionY, const std::string& captionX) = 0;
    // Keeps the recorded 2-D view at the end of a 2-D run, for its export and replay: step 0 of
    // the scene is the start, step i the picture after pass i, the last one the final drawing.
    virtual void keepScene2D(const scene& picture) { (void)picture; }

    // The 1-D view: the window's images and the names and boxes they show.
    virtual projectionView& projections() = 0;
    // Rebuilds the images from VariableNames and DisplayedBox (BuildProjectionImages).
    virtual void buildProjectionImages() = 0;

    // A clock whose ticks are milliseconds.
    virtual long clockMilliseconds() = 0;
};

// Precision given to the contractor's own loop in a run without view.
constexpr double PRECISION_WITHOUT_VIEW = 1e-4;
// Stopping test of the pass loop of a run with a view.
constexpr double PRECISION_WITH_VIEW = 1e-5;

// The whole run of Start Contraction: writes the working problem file, compiles it, contracts
// with or without a view, and reports in the memo, the solution file and the drawings.
void runContraction(runView& view);

// "" when a file can be created in the folder, otherwise "cannot write the working directory
// FOLDER: reason". Tried by creating and removing a file, which also holds for a superuser.
[[nodiscard]] std::string workDirectoryFailure(const std::string& workDirectory);

// The working problem file, the solution file and the log file in the working directory, and
// the copy of the log that the editor is given (the contractor deletes its own log at the end).
[[nodiscard]] std::string workFilePath(const std::string& workDirectory, const std::string& name);
inline constexpr const char* WORK_PROBLEM_FILE = "work_file.csp";
inline constexpr const char* WORK_SOLUTION_FILE = "work_file.sol";
inline constexpr const char* WORK_LOG_FILE = "work_file.log3";
inline constexpr const char* WORK_LOG_COPY = "work_file_log3.txt";

// "computation time : <passes> contraction in : <seconds>".
[[nodiscard]] std::string timeLine(int passes, float seconds, char decimalSeparator);
// (t2 - t1) milliseconds in seconds, held in single precision.
[[nodiscard]] float elapsedSeconds(long t1, long t2);
// The empty box line in the interface's language.
[[nodiscard]] std::string emptyBoxText(bool english);
// True when a component of either box is empty; a box without components does not count.
[[nodiscard]] bool noSolution(const box& inputs, const box& outputs);
// "name in [lo;hi]" for every input component, or the one empty box line (see noSolution).
// names[k] names component k; entry 0 is the placeholder.
[[nodiscard]] std::vector<std::string> resultLines(const box& inputs, const box& outputs,
                                                   const std::vector<std::string>& names, bool english,
                                                   char decimalSeparator);

// Hint of 1-D image k: name " [" lower " , " upper " ]", the bounds of DisplayedBox[k] in the
// memo's number format. Empty when k names no image.
[[nodiscard]] std::string projectionHint(const projectionView& view, int k, char decimalSeparator);

// The C library's processor clock in milliseconds.
[[nodiscard]] long processClockMilliseconds();
