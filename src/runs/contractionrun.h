// The contraction run started from the main window, and its result lines: a run takes a plain
// request and returns its lines, its solution and its scene, reporting its progress and drawing
// through a small view interface that the window implements (and the tests fake).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/Projbox.h"
#include "display/canvas.h"
#include "display/scene.h"
#include "engine/schedule.h"
#include "interval/box.h"
#include "runs/viewmode.h"

namespace quarvane {

// Place and size of a control, in pixels of the main window.
struct controlBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What a run is asked to do: everything it needs from the main window, as plain values. The
// window has written the working problem file before.
struct runRequest {
    std::string workDirectory;             // W_D, without a final separator
    int viewMode = VIEW_NONE;              // a viewModeCode
    std::string axisVariableY;
    std::string axisVariableX;
    bool logOption = false;                // a run without view keeps a copy of its log
    bool english = true;                   // the interface's language, for the empty box line
    char decimalSeparator = '.';           // of the user's locale
    controlBounds image2D;                 // where the 2-D view goes in the window
    controlBounds bars1D;                  // the room the 1-D bars may spread over (none: narrow bars)
    scheduleKind schedule = scheduleKind::sweep;
};

enum class runStatus {
    compileFailed,   // message holds the compile message, nothing was contracted
    axisRefused,     // lines holds the one line of the failing axis check
    contracted,      // the fixed point (or the empty box) was reached
    stopped,         // the view's progress asked to stop; the box reached holds every solution
};

// What a run gives back: its lines for the memo, its solution and its recorded drawing.
struct runResult {
    runStatus status = runStatus::compileFailed;
    std::string message;                   // compileFailed: the memo's whole text
    std::vector<std::string> lines;        // otherwise: the memo's lines, time line first
    std::string diagnostics;               // what the front end printed while compiling
    int syntaxErrorLine = 0;               // file line (from 1) of the first syntax error, or 0
    box inputs;                            // the box reached
    box outputs;
    std::vector<std::string> inputNames;   // entry 0 "notaparameter", entry k names component k
    int passes = 0;                        // the time line's count: passes drawn, 0 without view
    int passesDone = 0;                    // passes contracted, in every mode
    std::string solutionFailure;           // "" or why the solution file could not be written
    std::string logCopy;                   // the log copy for the editor, when the option asked it
    scene picture;                         // the 2-D view: step 0 the start, step i after pass i;
                                           // the 1-D view: the bars with their names and scales
    box referenceBox;                      // the 1-D view: the scale of the bars (the initial box),
    std::vector<std::string> projectionNames;   // the names of its bars (entry 0 the placeholder)
    box projectionBox;                     // and the box they show
};

// How far a run has come, after each pass.
struct runProgress {
    int passes = 0;                        // passes done
    double movement = 0;                   // largest bound movement of the last pass, -1 when empty
    double seconds = 0;                    // since the contraction started
};

// What a run does to the window while it works: progress and drawing. A run may be executed
// on a thread of its own; an implementation then carries every call over to the window's thread.
class runView {
public:
    virtual ~runView() = default;

    // After each pass; false ends the run after this pass (status stopped).
    virtual bool passDone(const runProgress& progress) = 0;

    // The 2-D view starts: the window enters its display state, places its image at the
    // request's bounds and shows the axis captions. The canvas has the size of those bounds.
    virtual canvas& begin2D(const std::string& captionY, const std::string& captionX) = 0;

    // The 1-D view: the run asks for one image per input variable (k from 1), placed in the
    // window's strip of bars, then starts the view with the names and scales of the bars: the
    // window enters its display state. It then draws on the images.
    virtual std::unique_ptr<canvas> projectionImage(int k, int left, int top, int width, int height) = 0;
    virtual void begin1D(const scene& labels) = 0;

    // A clock whose ticks are milliseconds.
    virtual long clockMilliseconds() = 0;
};

// Precision of the fixed point, with or without a view: the three give the same domains.
constexpr double PRECISION_WITHOUT_VIEW = 1e-4;
// The stopping test the view loops had when they restarted every pass; kept for callers that ask
// for a tighter fixed point.
constexpr double PRECISION_WITH_VIEW = 1e-5;
// The 2-D view's height, in heights of the add-variable button, beside twice its width.
constexpr double IMAGE_HEIGHT_FACTOR = 3.5;

// The contraction run of Start Contraction on the working problem file of request.workDirectory:
// compiles it, contracts it with or without a view through one fixpoint loop, drawing after each
// pass, and writes the solution file.
[[nodiscard]] runResult runContraction(const runRequest& request, runView& view);

// The file line (from 1) of the first "line : N" of a compile message, or 0.
[[nodiscard]] int syntaxErrorLine(const std::string& compileMessage);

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

}  // namespace quarvane
