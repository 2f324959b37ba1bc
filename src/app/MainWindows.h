// The main window: the two problem lists with their commands, the results memo, the run
// button, the menus, the language switch, the working directory and the editor mode.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

#include "app/LanguageTables.h"
#include "app/ListCommands.h"
#include "display/scene.h"
#include "interval/box.h"
#include "platform/Controls.h"

class QAction;
class QFrame;
class QMenu;
class QSlider;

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
    platform::TListBox* ListBoxVariables = nullptr;
    platform::TListBox* ListBoxConstraints = nullptr;
    QToolButton* SpeedButtonDelVar = nullptr;
    QToolButton* SpeedButtonCutVar = nullptr;
    QToolButton* SpeedButtonCopyVar = nullptr;
    QToolButton* SpeedButtonPasteVar = nullptr;
    QToolButton* SpeedButtonDelCtr = nullptr;
    QToolButton* SpeedButtonCutCtr = nullptr;
    QToolButton* SpeedButtonCopyCtr = nullptr;
    QToolButton* SpeedButtonPasteCtr = nullptr;
    QFrame* Bevel3 = nullptr;
    QPushButton* BitBtnRun = nullptr;
    QPushButton* BitBtnRetourSaisie = nullptr;
    QLabel* LabelResults = nullptr;
    platform::TMemo* MessageMemo = nullptr;
    platform::TImage* Image2D = nullptr;
    QLabel* LabelY = nullptr;
    QLabel* LabelX = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* GiveValue2 = nullptr;
    QSlider* SliderPasses = nullptr;   // steps through the passes of the 2-D view shown

    // ---- menus
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Reload1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* ExportView1 = nullptr;   // the view shown, as a PNG or SVG file
    QAction* Quit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* UseEditorNotepad1 = nullptr;
    QAction* ChangeFont1 = nullptr;   // font size down
    QAction* FontSize1 = nullptr;     // font size up
    QMenu* Run1 = nullptr;
    QAction* Run2 = nullptr;
    QAction* ExpertMode = nullptr;
    QAction* SimpleUserMode = nullptr;
    QAction* logoption1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* nx1D1 = nullptr;
    QAction* N1x2D1 = nullptr;
    QAction* DontView1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Howto1 = nullptr;
    QAction* About1 = nullptr;

    // ---- state read and set by the commands and by a run
    std::string ProblemFileName;      // empty until chosen in the Open or Save As dialog
    std::string WorkDirectory;        // current directory at start-up + "/W_D"
    std::string WorkFileName;         // WorkDirectory + "/work_file.csp"
    bool UseNotepad = false;          // editor mode
    bool LogOption = false;           // a run without view opens its log
    int ViewMode = 0;                 // 0 no view, 1 one 2-D view, 2 one 1-D view per variable
    std::string AxisVariableY;
    std::string AxisVariableX;
    std::string VariableClipboard;
    std::string ConstraintClipboard;
    std::vector<std::string> VariableNames;       // of the last 1-D run; entry 0 a placeholder
    box DisplayedBox;                             // bounds the 1-D image hints show
    box ReferenceBox;                             // scale of the 1-D images
    std::vector<platform::TImage*> ProjectionImages;  // image k-1 shows variable k; owned by the window
    scene Scene2D;                                // the last 2-D run's drawing, as recorded

    // Opens a file in the external editor; tests replace it to see what would be opened.
    std::function<void(const std::string& file)> EditorLauncher;
    // The file dialogs of Open and Save As; tests replace them. Nothing means cancelled.
    std::function<std::optional<std::string>()> ChooseOpenFile;
    std::function<std::optional<std::string>()> ChooseSaveFile;
    // The file dialog of Export view; tests replace it. Nothing means cancelled.
    std::function<std::optional<std::string>()> ChooseExportFile;

    // ---- interface state
    language CurrentLanguage() const;        // English while the French flag is offered
    bool DisplayStateShowing() const;        // BitBtnRetourSaisie is visible

    // ---- problem file (no control calls the first three directly)
    std::string ButtonSaveClick(const std::string& path);         // "" or why it failed
    void ButtonOpenClick(const std::string& path);
    std::string CopyProblemFile(const std::string& source, const std::string& target);   // "" or why not
    void Open1Click();
    void Reload1Click();
    void Save1Click();
    void SaveAs1Click();

    // ---- list editing
    void SpeedButtonDelVarClick();
    void SpeedButtonCutVarClick();
    void SpeedButtonCopyVarClick();
    void SpeedButtonPasteVarClick();
    void SpeedButtonDelCtrClick();
    void SpeedButtonCutCtrClick();
    void SpeedButtonCopyCtrClick();
    void SpeedButtonPasteCtrClick();
    void ListBoxVariablesDblClick();
    void ListBoxConstraintsDblClick();
    void ListBoxVariablesKeyPress(QChar key);
    void ListBoxConstraintsKeyPress(QChar key);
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

    // ---- language, editor, help, log
    void SpeedButtonVersionFrancaiseClick();
    void SpeedButtonEnglishVersionClick();
    void UseEditorNotepad1Click();
    void Howto1Click();
    void logoption1Click();
    void OpenInEditor(const std::string& file);

    // ---- the contraction run and the 1-D images (defined with the run)
    void Run2Click();
    void BuildProjectionImages();
    void ClearProjectionImages();                       // blanks and frees the 1-D images
    void ProjectionImageMouseMove(int k, int x, int y); // image k counted from 1: its hint
    void ProjectionImageMouseUp(int k, int x, int y);   // image k counted from 1: the popup
    void GiveValue2Click();

    // ---- the recorded views: export and replay (defined with the views)
    void ExportView1Click();
    // Writes the view shown, as far as its replay has gone, to path (.png or .svg); false when
    // no view shows, the extension is neither, or the file cannot be written.
    bool ExportView(const std::string& path);
    // Shows the 2-D view at step pass of its recording (0 the start, the last the final drawing).
    void ShowPass(int pass);
    // After a 2-D run: the replay slider over the passes of Scene2D, with the keyboard focus.
    void ShowReplay();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void createControls();
    void createMenus();
    void createReplaySlider();
    void FormCreate();
    void setLanguageTexts(language lang);
    void applyFontPoints(int points);
    void runListCommand(platform::TListBox* list, std::string& clipboard, listKey command);
    void openVariableDialog();
    void openConstraintDialog();

    QWidget* client_ = nullptr;
};

// Caption of File > Export view in each language.
[[nodiscard]] const char* exportViewCaption(language lang);

// The main window while it exists.
extern TForm1* Form1;

// The window's client width and height at design time.
inline constexpr int kDesignClientWidth = 694;
inline constexpr int kDesignClientHeight = 641;
