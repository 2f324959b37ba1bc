// The main window: the two problem lists with their commands, the results memo, the run
// button, the menus, the language switch, the working directory and the editor mode.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QRect>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

#include "app/LanguageTables.h"
#include "app/ListCommands.h"
#include "display/scene.h"
#include "app/ProblemFile.h"
#include "display/Projbox.h"
#include "engine/schedule.h"
#include "interval/box.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "runs/viewmode.h"

class PavingCommands;
class ResultsTable;
namespace quarvane { struct explanation; }
class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QScrollArea;
class QSlider;
namespace quarvane { struct runResult; }
namespace quarvane { struct shape; }

// The Tag of a list while its entry dialog edits it; 0 otherwise.
inline constexpr int EDITING_TAG = 8;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- controls (children of the client area, placed at their design positions)
    QPushButton* BitBtnSaisieVar = nullptr;
    QPushButton* BitBtnSaisieCtr = nullptr;
    QToolButton* SpeedButtonFontMoins = nullptr;
    QToolButton* SpeedButtonFontPlus = nullptr;
    QToolButton* SpeedButtonEnglishVersion = nullptr;
    QToolButton* SpeedButtonVersionFrancaise = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* LabelVisualisation = nullptr;
    QToolButton* SpeedButtonOpen = nullptr;
    QToolButton* SpeedButtonSave = nullptr;
    QToolButton* SpeedButtonHelp = nullptr;
    QLabel* LabelVariables = nullptr;
    QLabel* LabelContraintes = nullptr;
    QLabel* LabelOutputs = nullptr;
    platform::TListBox* ListBoxVariables = nullptr;
    platform::TListBox* ListBoxOutputs = nullptr;
    platform::TListBox* ListBoxConstraints = nullptr;
    QToolButton* SpeedButtonDelVar = nullptr;
    QToolButton* SpeedButtonCutVar = nullptr;
    QToolButton* SpeedButtonCopyVar = nullptr;
    QToolButton* SpeedButtonPasteVar = nullptr;
    QToolButton* SpeedButtonAddOut = nullptr;
    QToolButton* SpeedButtonDelOut = nullptr;
    QToolButton* SpeedButtonCutOut = nullptr;
    QToolButton* SpeedButtonCopyOut = nullptr;
    QToolButton* SpeedButtonPasteOut = nullptr;
    QToolButton* SpeedButtonDelCtr = nullptr;
    QToolButton* SpeedButtonCutCtr = nullptr;
    QToolButton* SpeedButtonCopyCtr = nullptr;
    QToolButton* SpeedButtonPasteCtr = nullptr;
    QFrame* Bevel3 = nullptr;
    QPushButton* BitBtnRun = nullptr;
    QPushButton* BitBtnRetourSaisie = nullptr;
    QLabel* LabelResults = nullptr;
    platform::TMemo* MessageMemo = nullptr;
    ResultsTable* Results = nullptr;     // the last run's results as a table, beside the memo
    platform::TImage* Image2D = nullptr;
    QLabel* LabelY = nullptr;
    QLabel* LabelX = nullptr;
    QLabel* StatusProgress = nullptr;     // status bar: passes, movement, time of the run
    QPushButton* ButtonStop = nullptr;    // status bar: stops the run; shown while it works
    QMenu* PopupMenu1 = nullptr;
    QAction* GiveValue2 = nullptr;
    QSlider* SliderPasses = nullptr;   // steps through the passes of the 2-D view shown
    QScrollArea* ProjectionArea = nullptr;          // scrolls the 1-D view when it does not fit
    platform::TImage* ProjectionStrip = nullptr;    // its content: the names and scales, under the bars

    // ---- menus
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Examples1 = nullptr;     // the Open dialog in the folder of the example problems
    QMenu* RecentFiles1 = nullptr;
    QAction* Reload1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* ExportView1 = nullptr;   // the view shown, as a PNG or SVG file
    QAction* Quit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* AddOutput1 = nullptr;
    QAction* UseEditorNotepad1 = nullptr;
    QAction* ChangeFont1 = nullptr;   // font size down
    QAction* FontSize1 = nullptr;     // font size up
    QMenu* Run1 = nullptr;
    QAction* Run2 = nullptr;
    PavingCommands* Paving = nullptr;   // Run > Pave and Run > Paving options
    QAction* StopRun1 = nullptr;      // Esc; enabled while a run works
    QAction* ExpertMode = nullptr;
    QAction* SimpleUserMode = nullptr;
    QAction* logoption1 = nullptr;
    // One checkable entry per schedule of the engine's table (engine/strategies.h), in its
    // order; the schedule of the runs is checked.
    std::vector<QAction*> ScheduleItems;
    QActionGroup* Schedules = nullptr;
    QAction* WorklistPropagation1 = nullptr;   // the worklist's entry among them
    QAction* Explain1 = nullptr;      // Run > Explain
    QAction* ExplainBar2 = nullptr;   // the 1-D popup's Explain
    QMenu* View1 = nullptr;
    QAction* nx1D1 = nullptr;
    QAction* N1x2D1 = nullptr;
    QAction* DontView1 = nullptr;
    QActionGroup* ViewModes = nullptr;    // the three view items, the current one checked
    QActionGroup* UserModes = nullptr;    // Expert and Simple User, the current one checked
    QMenu* Help1 = nullptr;
    QAction* Howto1 = nullptr;
    QAction* About1 = nullptr;

    // ---- state read and set by the commands and by a run
    std::string ProblemFileName;      // empty until chosen in the Open or Save As dialog
    std::string WorkDirectory;        // current directory at start-up + "/W_D"
    std::string WorkFileName;         // WorkDirectory + "/work_file.csp"
    bool UseNotepad = false;          // editor mode
    bool LogOption = false;           // a run without view opens its log
    quarvane::scheduleKind RunSchedule = quarvane::scheduleKind::sweep;   // how runs and pavings contract
    // False until a schedule is picked in the Run menu: a paving then runs the worklist with
    // interval Newton, a run the sweep.
    bool ScheduleChosen = false;
    int ViewMode = quarvane::VIEW_NONE;   // a viewModeCode: no view, one 2-D view, one 1-D view per variable
    std::string AxisVariableY;
    std::string AxisVariableX;
    std::string VariableClipboard;
    std::string OutputClipboard;
    std::string ConstraintClipboard;
    // The layout of the problem file last read (comments, empty lines, headers), so that a save
    // puts the lists back where they were; a new problem has the four headers.
    std::vector<layoutLine> ProblemLayout = problemDocument().layout;
    // The 1-D view of the last 1-D run: its names and boxes, and its images, which it owns
    // (image k, from 1, shows variable k; ProjectionImage(k) is its control).
    quarvane::projectionView Projections;
    quarvane::scene Scene2D;                      // the last 2-D run's drawing, as recorded

    // Opens a file in the external editor; tests replace it to see what would be opened. False
    // when no program could be started for the file.
    std::function<bool(const std::string& file)> EditorLauncher;
    // The file dialogs of Open and Save As; tests replace them. Nothing means cancelled.
    std::function<std::optional<std::string>()> ChooseOpenFile;
    std::function<std::optional<std::string>()> ChooseSaveFile;
    // The file dialog of Export view; tests replace it. Nothing means cancelled.
    std::function<std::optional<std::string>()> ChooseExportFile;
    // The Open dialog of File > Examples; tests replace it. Nothing means cancelled.
    std::function<std::optional<std::string>()> ChooseExampleFile;
    std::string ExamplesFolder;       // the example problems' folder, "" when none was found
    // Asks whether to save the unsaved changes before they would be lost.
    std::function<platform::saveChoice()> AskSaveChanges;

    // ---- interface state
    language CurrentLanguage() const;        // English while the French flag is offered
    bool DisplayStateShowing() const;        // BitBtnRetourSaisie is visible
    bool IsModified() const;                 // the lists differ from the file last read or saved
    problemDocument Document() const;        // the lists and the layout they go into
    // The paving sections after the constraints (lists and epsilons), which no list box shows;
    // the Paving options dialog sets them, as an edit that Undo takes back.
    const lineList& PavingLines() const { return pavingLines_; }
    void SetPavingLines(const lineList& lines);

    // ---- the lists' undo history: a list command or dialog that changes a list records the
    // lists as they were before it.
    void Undo1Click();
    void Redo1Click();

    // ---- problem file (no control calls the first three directly)
    std::string ButtonSaveClick(const std::string& path);         // "" or why it failed
    void ButtonOpenClick(const std::string& path);
    std::string CopyProblemFile(const std::string& source, const std::string& target);   // "" or why not
    void New1Click();                 // an empty problem without file, after the unsaved-changes question
    void Open1Click();
    void Reload1Click();
    void Save1Click();                // to the problem file; without one, as Save As
    void SaveAs1Click();
    void Examples1Click();            // opens an example problem, after the unsaved-changes question
    // The settings of the file dialogs: the current file's folder first (a writable one to
    // save), then the last file's; Save As proposes the current name, the export the problem's.
    [[nodiscard]] platform::FileDialogOptions ProblemDialogOptions(bool save) const;
    [[nodiscard]] platform::FileDialogOptions ExportDialogOptions() const;
    // Opens a problem file (command line, recent files, a dropped file), after the question.
    void OpenProblemFile(const std::string& path);
    // Asks Save / Discard / Cancel when there are unsaved changes; false when the user cancels
    // (or a save is cancelled), so that the command that asked does nothing.
    bool MaySetProblemAside();
    std::vector<std::string> RecentFiles() const;   // most recent first

    // ---- list editing
    void SpeedButtonDelVarClick();
    void SpeedButtonCutVarClick();
    void SpeedButtonCopyVarClick();
    void SpeedButtonPasteVarClick();
    void SpeedButtonAddOutClick();
    void SpeedButtonDelOutClick();
    void SpeedButtonCutOutClick();
    void SpeedButtonCopyOutClick();
    void SpeedButtonPasteOutClick();
    void SpeedButtonDelCtrClick();
    void SpeedButtonCutCtrClick();
    void SpeedButtonCopyCtrClick();
    void SpeedButtonPasteCtrClick();
    void ListBoxVariablesDblClick();
    void ListBoxConstraintsDblClick();
    void ListBoxOutputsDblClick();
    void ListBoxVariablesKeyPress(QChar key);
    void ListBoxConstraintsKeyPress(QChar key);
    void ListBoxOutputsKeyPress(QChar key);
    void BitBtnSaisieVarClick();
    void BitBtnSaisieCtrClick();

    // ---- other commands
    void ChangeFont1Click();          // font size down
    void FontSize1Click();            // font size up
    void ExpertModeClick();
    void SimpleUserModeClick();
    void nx1D1Click();
    void N1x2D1Click();
    void DontView1Click();
    void BitBtnRetourSaisieClick();   // back to edit
    void Image2DClick();
    void BitBtnRunClick();
    void Quit1Click();
    void About1Click();
    void ToggleEditControls();
    void FormResize();
    void LayoutResults();             // the memo and the results table side by side, or the memo alone

    // ---- language, editor, help, log
    void SpeedButtonVersionFrancaiseClick();
    void SpeedButtonEnglishVersionClick();
    void UseEditorNotepad1Click();
    void Howto1Click();
    void logoption1Click();
    void ScheduleItemClick();   // a Run menu entry of a schedule, checked or unchecked
    bool OpenInEditor(const std::string& file);   // false when nothing could open it

    // ---- the contraction run and the 1-D images (defined with the run). A run works on a
    // thread of its own; the window stays responsive and shows its progress in the status bar.
    void Run2Click();
    bool RunInProgress() const { return run_ != nullptr; }
    void StopRun1Click();        // Esc or Stop: the run ends after its current pass
    void WaitForRun();           // handles events until the run in progress has ended
    platform::TImage* ProjectionImage(int k) const;     // the control of 1-D image k, or null

    // ---- what a run's thread asks of the window, carried over to the window's thread
    struct runThread;
    bool drawingIdIs(int id) const;                     // drawings of a run or view still shown
    void ShowRunProgress(int passes, double movement, double seconds);   // in the status bar
    // Shows in the status bar what text(language) gives, and again after a language switch
    // unless something else has been written there since; null empties the status bar.
    void ShowStatus(std::function<QString(language)> text);
    void enterRunDisplay();                             // the display state of a run with a view
    void AddProjectionImage(int k, int left, int top, int width, int height);
    std::unique_ptr<quarvane::canvas> makeProjectionImage(int k, int left, int top, int width, int height);
    void DrawShapes(int target, const std::vector<quarvane::shape>& shapes);   // 0 the 2-D image, k image k
    void ClearProjectionImages();                       // blanks and frees the 1-D images
    // Builds the 1-D images from Projections.VariableNames and DisplayedBox, in yellow.
    void BuildProjectionImages();
    void ProjectionImageMouseMove(int k, int x, int y); // image k counted from 1: its hint
    void ProjectionImageMouseUp(int k, int x, int y);   // image k counted from 1: the popup
    void GiveValue2Click();

    // ---- explanations (defined with the explanations)
    // Writes the lists (or copies the editor-mode file) to the working file and shows in the
    // memo the cause of every bound, or a few constraints with no common solution.
    void Explain1Click();
    // The 1-D popup's Explain: the bar's variable and the causes of its two bounds in the memo.
    void ExplainBar2Click();
    // The causes of the bounds of 1-D bar k, for its hint; "" when there is nothing to say.
    std::string ExplainedBar(int k);
    // The explanation of the working file, made at the first need after a run and kept.
    const quarvane::explanation& CurrentExplanation();
    std::shared_ptr<const quarvane::explanation> LastExplanation;   // reset by each run
    // The full sweeps of the last run when it was stopped, where its explanation ends; -1 else.
    std::int64_t ExplainedSweeps = -1;

    // ---- the recorded views: export and replay (defined with the views)
    void ExportView1Click();
    // Writes the view shown, as far as its replay has gone, to path (.png or .svg); false when
    // no view shows, the extension is neither, or the file cannot be written.
    bool ExportView(const std::string& path);
    // Shows the 2-D view at step pass of its recording (0 the start, the last the final drawing).
    void ShowPass(int pass);
    // After a 2-D run: the replay slider over the passes of Scene2D, with the keyboard focus.
    void ShowReplay();
    // Moves the axis labels left as far as needed for their whole caption to fit in the window.
    void keepAxisLabelsWhole();
    // Shows the 1-D view's scroll area, as large as the recorded view, with its names and scales.
    void ShowProjectionArea();
    // What Give Value says of row y of 1-D image k: the position under the pointer, "name = value"
    // on the bar's scale, said to be no result; empty when the image has no scale.
    [[nodiscard]] std::string projectionValueText(int k, int y, char decimalSeparator) const;
    [[nodiscard]] std::string projectionDomainWord() const;   // "domain " before the bar's bounds

    // ---- zoom, pan and pointer readout of the 2-D view (defined with the views)
    QAction* EqualScales1 = nullptr;   // View > Equal scales: checked when a run's axes are comparable
    QAction* FitResult1 = nullptr;     // View > Fit to result (F), while the 2-D view shows
    QAction* WholeFrame1 = nullptr;    // View > Whole frame (Ctrl+0), while the 2-D view shows
    QAction* ViewMarks1 = nullptr;     // View > Legend and result marker, checked at start
    QAction* WideBars1 = nullptr;      // View > Wide bars: the 1-D bars spread over the window
    QLabel* StatusPointer = nullptr;   // status bar: the plot point under the pointer
    QLabel* StatusPass = nullptr;      // status bar: the pass of the replay on the screen
    quarvane::scene Shown2D;           // the 2-D view as the screen shows it: zoom, legend, pass
    quarvane::interval ShownX, ShownY; // the ranges it shows
    QRect Image2DBounds() const;       // where the 2-D view goes for the window's size
    QRect ProjectionRoom() const;      // the room of the 1-D view, clear of the other controls
    QRect BarsRoom() const;            // the room the bars may spread over: none without Wide bars
    void BeginLive2D();                // a run's view starts: its drawing is kept as it comes
    void Add2DShapes(const std::vector<quarvane::shape>& shapes);   // a run's shapes for the 2-D view
    void Render2D();                   // Scene2D at the replay's pass over ShownX, ShownY
    void FitViewsToWindow();           // the views follow the window's size, during a run too
    void EqualScales1Click();
    void FitResult1Click();
    void WholeFrame1Click();
    bool Image2DEvent(QEvent* e);      // wheel, drag and pointer readout; true when used up
    void SetViewTexts(language lang);  // the captions of the view items above
    void CreateViewItems();            // the view items, at the foot of the View menu

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;   // the 2-D image's events
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct listsState {
        lineList variables, outputs, constraints, paving;
        friend bool operator==(const listsState&, const listsState&) = default;
    };
    void createControls();
    void createMenus();
    void createViewControls();
    void FormCreate();
    void setLanguageTexts(language lang);
    void applyFontPoints(int points);
    void runListCommand(platform::TListBox* list, std::string& clipboard, listKey command);
    bool listShortcut(platform::TListBox* list, std::string& clipboard, const QKeyEvent& key);
    void editListFor(platform::TListBox* list);
    // Makes `path` the problem's file (absolute), remembered among the recent files, then opened
    // in the editor (editor mode) or read into the lists, the last run's results cleared.
    void takeProblemFile(const std::string& path);
    void openVariableDialog(problemList target);
    void openConstraintDialog();
    listsState currentLists() const;
    void setLists(const listsState& lists);
    // Runs a change of the lists, and records the lists before it when it changed them.
    void recordEdit(const std::function<void()>& change);
    // One step of undo (from undo_ to redo_) or redo (the other way).
    void stepHistory(std::vector<listsState>& from, std::vector<listsState>& to);
    void readProblem(const std::string& path);   // lists and layout; the problem is then saved
    // Before another problem comes into the lists: stops a run that works and takes its results
    // off the screen (memo, status line, views, explanation), so that they are never read as the
    // new problem's.
    void clearRunResults();
    bool saveTo(const std::string& path);
    void rememberRecent(const std::string& path);
    void fillRecentMenu();
    void updateCaption();
    void refreshMnemonics();

    void finishRun();            // on the window's thread, once the run's thread has ended
    void abandonRun();           // stops the run, waits for it, and reports it
    void applyRunResult(const quarvane::runResult& result);

    QWidget* client_ = nullptr;
    struct runThreadDeleter {
        void operator()(runThread* run) const;   // defined with the run, where runThread is known
    };
    std::unique_ptr<runThread, runThreadDeleter> run_;
    int drawingId_ = 0;          // drawings of an earlier run or view are dropped
    // The controls of the 1-D images that Projections owns, image k at k - 1 (for their hints,
    // popups and paints); emptied with them.
    std::vector<platform::TImage*> projectionControls_;
    std::vector<lineOrigin> workFileOrigins_;   // where each line of the working file came from
    lineList pavingLines_;                // the paving sections, kept out of the constraint list
    std::function<QString(language)> statusText_;   // the status bar's text in either language
    QString statusShown_;                           // what statusText_ last put there
    // The last session's problem, when start-up brought it back from the working file: where
    // from, and whether it is the last file's problem (then reopened under its name).
    std::string restoredFrom_;
    bool restoredAsFile_ = false;
    QString restoredNotice_;              // the status line that says so, while it is shown
    void restoreLastSession();            // start-up: the working file's problem, said clearly
    [[nodiscard]] QString restoredText(language lang) const;
    listsState saved_;                    // the lists as last read or saved
    std::vector<listsState> undo_;
    std::vector<listsState> redo_;
    // The 2-D view's state between events: the run's drawing coming in, the ranges left as
    // zoomed, a drag in progress and a pending redraw.
    bool live2D_ = false;
    bool zoomed2D_ = false;
    bool render2DPending_ = false;
    QPoint dragFrom_;
    bool dragging_ = false;
    bool dragged_ = false;
};

// Caption of Run > Explain and of the 1-D popup's Explain in each language.
[[nodiscard]] const char* explainCaption(language lang);

// Caption of File > Export view in each language.
[[nodiscard]] const char* exportViewCaption(language lang);

// The main window while it exists.
extern TForm1* Form1;

// The window's client width and height at design time.
inline constexpr int kDesignClientWidth = 694;
inline constexpr int kDesignClientHeight = 641;
