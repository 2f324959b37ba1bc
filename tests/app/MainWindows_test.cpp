// The main window's wiring: start-up, list commands and keys, fonts, modes, layout, languages,
// file commands and the editor mode.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>

#include "app/MainWindows.h"
#include "app/ProblemFile.h"
#include "app/UnitSaisieCtr.h"
#include "app/UnitSaisieVar.h"
#include "app_testing.h"
#include "platform/Fonts.h"

namespace {

QStringList items(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

QString u8(const char* s) { return QString::fromUtf8(s); }

// A window started in a fresh current directory, with the editor and file dialogs recorded.
struct WindowTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> opened;           // files handed to the editor
    std::optional<std::string> openChoice;     // what the Open dialog answers
    std::optional<std::string> saveChoice;

    void SetUp() override { start(); }
    void start() {
        form = std::make_unique<TForm1>();
        form->EditorLauncher = [this](const std::string& f) { opened.push_back(f); };
        form->ChooseOpenFile = [this] { return openChoice; };
        form->ChooseSaveFile = [this] { return saveChoice; };
    }
    bool shown(QWidget* w) const { return platform::visible(w); }
};

} // namespace

TEST_F(WindowTest, StartUpMakesTheWorkingDirectoryAndReadsTheWorkFile) {
    const std::string wd = dir.path + "/W_D";
    EXPECT_EQ(form->WorkDirectory, wd);
    EXPECT_EQ(form->WorkFileName, wd + "/work_file.csp");
    EXPECT_TRUE(std::filesystem::is_directory(wd));
    EXPECT_TRUE(std::filesystem::is_regular_file(wd + "/Help.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(wd + "/Aide.txt"));
    EXPECT_GT(std::filesystem::file_size(wd + "/Help.txt"), 1000u);
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);
    EXPECT_EQ(form->windowTitle(), "Quarvane");
    EXPECT_EQ(form->MessageMemo->Text(), u8("Aucune contraction n'a été demandée"));
    EXPECT_EQ(form->ViewMode, 0);
    EXPECT_FALSE(form->UseNotepad);
    EXPECT_FALSE(form->LogOption);
    EXPECT_EQ(form->CurrentLanguage(), language::english);
    EXPECT_TRUE(shown(form->SpeedButtonVersionFrancaise));
    EXPECT_FALSE(shown(form->SpeedButtonEnglishVersion));
    EXPECT_EQ(form->SpeedButtonVersionFrancaise->toolTip(), u8("Version française"));
    // simple user mode
    EXPECT_TRUE(form->ExpertMode->isVisible());
    EXPECT_FALSE(form->SimpleUserMode->isVisible());
    EXPECT_FALSE(form->View1->menuAction()->isVisible());
    EXPECT_FALSE(form->UseEditorNotepad1->isVisible());
    EXPECT_FALSE(form->logoption1->isVisible());
    // editing state
    EXPECT_TRUE(shown(form->BitBtnRun));
    EXPECT_FALSE(shown(form->BitBtnRetourSaisie));
    EXPECT_FALSE(shown(form->Image2D));

    // A help file the user changed is kept; a problem saved without a file name comes back.
    writeFile(wd + "/Help.txt", "mine");
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    form->ListBoxConstraints->SetItems(items({"x = 1"}));
    form->Save1Click();
    form.reset();
    start();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x in [0,1]"}));
    EXPECT_EQ(form->ListBoxConstraints->Items(), items({"x = 1"}));
    EXPECT_EQ(readFileText(wd + "/Help.txt"), "mine");
}

TEST_F(WindowTest, ListButtonsEditTheirOwnListAndClipboard) {
    platform::TListBox* vars = form->ListBoxVariables;
    platform::TListBox* ctrs = form->ListBoxConstraints;
    vars->SetItems(items({"a", "b", "c"}));
    ctrs->SetItems(items({"p", "q"}));

    vars->SetItemIndex(0);
    form->SpeedButtonDelVar->click();
    EXPECT_EQ(vars->Items(), items({"b", "c"}));
    EXPECT_EQ(vars->ItemIndex(), 0);

    vars->SetItemIndex(1);
    form->SpeedButtonCutVar->click();
    EXPECT_EQ(form->VariableClipboard, "c");
    EXPECT_EQ(vars->ItemIndex(), 0);
    form->SpeedButtonPasteVar->click();
    form->SpeedButtonPasteVar->click();
    EXPECT_EQ(vars->Items(), items({"c", "c", "b"}));

    ctrs->SetItemIndex(1);
    form->SpeedButtonCopyCtr->click();
    EXPECT_EQ(form->ConstraintClipboard, "q");
    EXPECT_EQ(form->VariableClipboard, "c");
    ctrs->SetItemIndex(-1);
    form->SpeedButtonPasteCtr->click();
    EXPECT_EQ(ctrs->Items(), items({"p", "q", "q"}));
    form->SpeedButtonDelCtr->click();   // nothing selected
    EXPECT_EQ(ctrs->Count(), 3);
    ctrs->SetItemIndex(0);
    form->SpeedButtonCutCtr->click();
    EXPECT_EQ(ctrs->Items(), items({"q", "q"}));
    EXPECT_EQ(form->ConstraintClipboard, "p");

    ctrs->SetItems(items({"only"}));
    ctrs->SetItemIndex(0);
    form->SpeedButtonDelCtrClick();
    EXPECT_EQ(ctrs->Count(), 0);
    EXPECT_EQ(ctrs->ItemIndex(), -1);
}

TEST_F(WindowTest, KeysThatCountAndKeysThatDoNot) {
    platform::TListBox* vars = form->ListBoxVariables;
    vars->SetItems(items({"a", "b", "c"}));
    vars->SetItemIndex(1);
    QTest::keyClick(vars, 'C');
    QTest::keyClick(vars, 'X');
    QTest::keyClick(vars, 'c', Qt::ControlModifier);
    QTest::keyClick(vars, 'x', Qt::ControlModifier);
    QTest::keyClick(vars, 'v', Qt::AltModifier);
    EXPECT_EQ(form->VariableClipboard, "");
    EXPECT_EQ(vars->Count(), 3);

    vars->SetItemIndex(1);
    QTest::keyClick(vars, 'c');
    EXPECT_EQ(form->VariableClipboard, "b");
    vars->SetItemIndex(0);
    QTest::keyClick(vars, 'v');
    EXPECT_EQ(vars->Items(), items({"b", "a", "b", "c"}));
    vars->SetItemIndex(3);
    QTest::keyClick(vars, 'x');
    EXPECT_EQ(form->VariableClipboard, "c");
    EXPECT_EQ(vars->Items(), items({"b", "a", "b"}));
    EXPECT_EQ(vars->ItemIndex(), 2);
    QTest::keyClick(vars, Qt::Key_Backspace);
    EXPECT_EQ(vars->Items(), items({"b", "a"}));

    // Enter edits: the dialog opens with the selected line and OK replaces it.
    platform::TListBox* ctrs = form->ListBoxConstraints;
    ctrs->SetItems(items({"x = 1", "y = 2"}));
    ctrs->SetItemIndex(1);
    int tagWhileOpen = -1;
    onNextDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieCtr&>(d);
        tagWhileOpen = ctrs->Tag;
        EXPECT_EQ(dialog.EditConstraint->text(), "y = 2");
        dialog.EditConstraint->setText("y = 3");
        dialog.BitBtnOKCtr->click();
    });
    QTest::keyClick(ctrs, Qt::Key_Return);
    EXPECT_EQ(tagWhileOpen, 8);
    EXPECT_EQ(ctrs->Tag, 0);
    EXPECT_EQ(ctrs->Items(), items({"x = 1", "y = 3"}));
    EXPECT_EQ(ctrs->ItemIndex(), -1);
}

TEST_F(WindowTest, DoubleClickEditsAndCancelKeepsTheClipboardLine) {
    platform::TListBox* vars = form->ListBoxVariables;
    vars->SetItems(items({"x in [0,1]", "y in [-2, 3]", "z"}));
    form->VariableClipboard = "old";
    vars->SetItemIndex(1);
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        EXPECT_EQ(dialog.EditVariable->text(), "y");
        EXPECT_EQ(dialog.EditDomain->text(), "[-2, 3]");
        dialog.reject();
    });
    form->ListBoxVariablesDblClick();
    EXPECT_EQ(form->VariableClipboard, "y in [-2, 3]");
    EXPECT_EQ(vars->Tag, 0);
    EXPECT_EQ(vars->Count(), 3);

    vars->SetItemIndex(2);
    onNextDialog([](QDialog& d) { dynamic_cast<TFormSaisieVar&>(d).BitBtnOKVar->click(); });
    form->ListBoxVariablesDblClick();
    EXPECT_EQ(vars->Items(), items({"x in [0,1]", "y in [-2, 3]", "z in [-oo,+oo]"}));

    // With nothing selected the dialog opens empty and committing changes nothing.
    vars->SetItemIndex(-1);
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        EXPECT_EQ(dialog.EditVariable->text(), "");
        dialog.EditVariable->setText("w");
        dialog.BitBtnOKVar->click();
    });
    form->ListBoxVariablesDblClick();
    EXPECT_EQ(vars->Count(), 3);
    EXPECT_EQ(form->VariableClipboard, "z");
}

TEST_F(WindowTest, FontCommandsStepByTwoPointsWithinLimits) {
    EXPECT_EQ(platform::fontPoints(form->LabelVariables), 11);
    EXPECT_EQ(platform::fontPoints(form->ListBoxVariables), 8);
    const int upSteps[] = {13, 15, 15, 15};
    for (int want : upSteps) {
        form->SpeedButtonFontPlus->click();
        EXPECT_EQ(platform::fontPoints(form->LabelVariables), want);
    }
    for (QWidget* w : {static_cast<QWidget*>(form->ListBoxVariables), static_cast<QWidget*>(form->MessageMemo),
                       static_cast<QWidget*>(form->BitBtnRun), static_cast<QWidget*>(form->LabelY)})
        EXPECT_EQ(platform::fontPoints(w), 15) << w->objectName().toStdString();
    EXPECT_TRUE(form->BitBtnRun->font().bold());
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        EXPECT_EQ(platform::fontPoints(dialog.EditVariable), 15);
        EXPECT_EQ(platform::fontPoints(dialog.BitBtnOKVar), 15);
    });
    form->BitBtnSaisieVarClick();

    const int downSteps[] = {13, 11, 9, 7, 7};
    for (int want : downSteps) {
        form->ChangeFont1->trigger();
        EXPECT_EQ(platform::fontPoints(form->LabelVariables), want);
    }
    EXPECT_EQ(platform::fontPoints(form->MessageMemo), 7);
    form->FontSize1->trigger();
    EXPECT_EQ(platform::fontPoints(form->ListBoxConstraints), 9);
}

TEST_F(WindowTest, ResizeLaysOutTheControls) {
    form->show();
    form->resize(702, form->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const int w = form->centralWidget()->width();
    ASSERT_EQ(w, 702);
    EXPECT_EQ(form->ListBoxVariables->width(), 234);
    EXPECT_EQ(form->ListBoxConstraints->x(), 320);
    EXPECT_EQ(form->LabelContraintes->x(), 320);
    EXPECT_EQ(form->Bevel1->width(), 672);
    EXPECT_EQ(form->Bevel3->width(), 672);
    EXPECT_EQ(form->MessageMemo->width(), 647);
    EXPECT_EQ(form->SpeedButtonFontPlus->x(), 660);
    EXPECT_EQ(form->SpeedButtonVersionFrancaise->x(), 660);
    EXPECT_EQ(form->SpeedButtonPasteCtr->x(), 650);
    EXPECT_EQ(form->SpeedButtonHelp->x(), 592);
    EXPECT_EQ(form->BitBtnSaisieCtr->x(), 16 + 315 + 5);
    EXPECT_EQ(form->BitBtnRun->x(), 208);
    EXPECT_EQ(form->BitBtnRun->y(), 400);   // tops never move
    EXPECT_EQ(form->ListBoxVariables->height(), 185);
}

TEST_F(WindowTest, LanguageSwitchesSetEveryText) {
    form->ExpertModeClick();
    form->UseEditorNotepad1Click();
    form->SpeedButtonVersionFrancaise->click();
    EXPECT_EQ(form->CurrentLanguage(), language::french);
    EXPECT_TRUE(shown(form->SpeedButtonEnglishVersion));
    EXPECT_FALSE(shown(form->SpeedButtonVersionFrancaise));
    EXPECT_EQ(form->SpeedButtonEnglishVersion->toolTip(), "English version");
    EXPECT_EQ(form->LabelResults->text(), u8("Résultats"));
    EXPECT_EQ(form->BitBtnRun->text(), u8("Exécuter la contraction"));
    EXPECT_EQ(form->BitBtnRetourSaisie->text(), u8("Retour à la saisie"));
    EXPECT_EQ(form->File1->title(), "Fichier");
    EXPECT_EQ(form->Reload1->text(), "Re ouvrir");
    EXPECT_EQ(form->UseEditorNotepad1->text(), u8("Sans l'éditeur Notepad"));
    EXPECT_EQ(form->DontView1->text(), "Pas d'affichage");
    EXPECT_EQ(form->About1->text(), "Version");
    EXPECT_EQ(form->SpeedButtonPasteCtr->toolTip(), "Coller une contrainte");
    EXPECT_EQ(form->SpeedButtonFontMoins->toolTip(), "Taille de la police");
    EXPECT_EQ(form->logoption1->text(), "log option");   // never translated

    form->SpeedButtonEnglishVersion->click();
    EXPECT_EQ(form->CurrentLanguage(), language::english);
    EXPECT_EQ(form->LabelVisualisation->text(), "View");
    EXPECT_EQ(form->BitBtnRetourSaisie->text(), "Back to edit windows");
    EXPECT_EQ(form->UseEditorNotepad1->text(), "Don't Use Notepad Editor");
    EXPECT_EQ(form->ChangeFont1->text(), "- Font Size");
    EXPECT_EQ(form->Howto1->text(), "Howto");
    EXPECT_EQ(form->SpeedButtonOpen->toolTip(), "Open file");
    EXPECT_EQ(form->SpeedButtonCutVar->toolTip(), "Cut a variable");

    // A switch keeps the lists, the memo and the modes.
    form->ListBoxVariables->SetItems(items({"x"}));
    form->MessageMemo->SetText("kept");
    form->ViewMode = 2;
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x"}));
    EXPECT_EQ(form->MessageMemo->Text(), "kept");
    EXPECT_EQ(form->ViewMode, 2);
    EXPECT_TRUE(form->UseNotepad);

    // Dialogs take the language when they open.
    onNextDialog([](QDialog& d) { EXPECT_EQ(d.windowTitle(), "Saisie d'une nouvelle variable"); });
    form->BitBtnSaisieVarClick();
}

TEST_F(WindowTest, ExpertAndSimpleUserModes) {
    form->ExpertMode->trigger();
    EXPECT_FALSE(form->ExpertMode->isVisible());
    EXPECT_TRUE(form->SimpleUserMode->isVisible());
    EXPECT_TRUE(form->logoption1->isVisible());
    EXPECT_TRUE(form->UseEditorNotepad1->isVisible());
    EXPECT_TRUE(form->View1->menuAction()->isVisible());

    form->logoption1->trigger();
    EXPECT_TRUE(form->LogOption);
    EXPECT_EQ(form->logoption1->text(), "no log option");
    form->SimpleUserMode->trigger();
    EXPECT_TRUE(form->LogOption);   // hiding the item keeps the option
    EXPECT_FALSE(form->logoption1->isVisible());
    form->logoption1Click();
    EXPECT_FALSE(form->LogOption);
    EXPECT_EQ(form->logoption1->text(), "log option");
}

TEST_F(WindowTest, EditorModeHidesTheListsAndOpensFilesInTheEditor) {
    const std::vector<QWidget*> group{form->ListBoxVariables, form->ListBoxConstraints, form->LabelVariables,
                                      form->SpeedButtonDelVar, form->SpeedButtonPasteCtr, form->SpeedButtonOpen,
                                      form->BitBtnSaisieVar, form->BitBtnSaisieCtr, form->Bevel1,
                                      form->SpeedButtonFontPlus, form->LabelResults};
    form->UseEditorNotepad1->trigger();
    EXPECT_TRUE(form->UseNotepad);
    EXPECT_EQ(form->UseEditorNotepad1->text(), "Don't Use Notepad Editor");
    for (QWidget* w : group)
        EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
    EXPECT_FALSE(shown(form->Bevel3));
    EXPECT_FALSE(form->Reload1->isVisible());
    EXPECT_FALSE(form->Save1->isVisible());
    EXPECT_FALSE(form->SaveAs1->isVisible());
    EXPECT_FALSE(form->ChangeFont1->isVisible());
    EXPECT_TRUE(form->Open1->isVisible());
    EXPECT_TRUE(shown(form->BitBtnRun));
    EXPECT_TRUE(shown(form->MessageMemo));

    // Open in editor mode hands the chosen file to the editor; the lists are not touched.
    form->ListBoxVariables->SetItems(items({"x"}));
    writeFile(dir.file("p.csp"), "Input variables\r\ny\r\n");
    openChoice = dir.file("p.csp");
    form->Open1Click();
    EXPECT_EQ(opened, std::vector<std::string>{dir.file("p.csp")});
    EXPECT_EQ(form->ProblemFileName, dir.file("p.csp"));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x"}));

    form->Howto1Click();
    EXPECT_EQ(opened.back(), form->WorkDirectory + "/Help.txt");
    form->SpeedButtonVersionFrancaiseClick();
    form->SpeedButtonHelp->click();   // hidden, but still wired
    EXPECT_EQ(opened.back(), form->WorkDirectory + "/Aide.txt");

    form->UseEditorNotepad1Click();
    EXPECT_FALSE(form->UseNotepad);
    EXPECT_EQ(form->UseEditorNotepad1->text(), u8("Utiliser l'éditeur Notepad"));
    for (QWidget* w : group)
        EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
    EXPECT_TRUE(shown(form->Bevel3));
    EXPECT_TRUE(form->Reload1->isVisible());
}

TEST_F(WindowTest, ReloadInEditorModeWithoutFileStartsTheEditorEmpty) {
    form->UseEditorNotepad1Click();
    form->Reload1Click();
    EXPECT_EQ(opened, std::vector<std::string>{""});
}

TEST_F(WindowTest, FileCommandsUseTheProblemFileOrTheWorkFile) {
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    form->ListBoxConstraints->SetItems(items({"x = 1"}));

    saveChoice.reset();
    form->SaveAs1Click();   // cancelled: nothing happens
    EXPECT_EQ(form->ProblemFileName, "");
    EXPECT_FALSE(std::filesystem::exists(form->WorkFileName));

    form->Save1->trigger();   // no problem file yet: the work file
    EXPECT_EQ(readFileText(form->WorkFileName),
              "Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\nx = 1\r\nEnd\r\n");

    saveChoice = dir.file("mine.csp");
    form->SpeedButtonSave->click();
    EXPECT_EQ(form->ProblemFileName, dir.file("mine.csp"));
    EXPECT_EQ(readFileText(dir.file("mine.csp")), readFileText(form->WorkFileName));

    // Cancelling Open still reloads the problem file, discarding edits.
    form->ListBoxVariables->SetItems(items({"edited"}));
    openChoice.reset();
    form->Open1->trigger();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x in [0,1]"}));

    writeFile(dir.file("other.csp"), "Input variables\nv\nConstraints\nc\n");
    openChoice = dir.file("other.csp");
    form->SpeedButtonOpen->click();
    EXPECT_EQ(form->ProblemFileName, dir.file("other.csp"));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"v", "Constraints"}));
    EXPECT_EQ(form->ListBoxConstraints->Items(), items({"c"}));

    std::filesystem::remove(dir.file("other.csp"));
    form->Reload1Click();
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);
    EXPECT_EQ(form->ListBoxConstraints->Count(), 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(WindowTest, BackToEditRestoresTheEditingState) {
    // The display state as a 2-D run leaves it.
    form->ViewMode = 1;
    form->ToggleEditControls();
    form->BitBtnRun->hide();
    form->BitBtnRetourSaisie->show();
    form->Image2D->show();
    form->LabelY->show();
    form->LabelX->show();
    EXPECT_TRUE(form->DisplayStateShowing());

    // Choosing a view mode leaves the display state first, then asks for the axes.
    bool editingWhenAsked = false;
    onNextDialog([&](QDialog& d) {
        editingWhenAsked = shown(form->ListBoxVariables) && !form->DisplayStateShowing();
        d.reject();
    });
    form->N1x2D1->trigger();
    EXPECT_TRUE(editingWhenAsked);
    EXPECT_EQ(form->ViewMode, 1);
    EXPECT_FALSE(shown(form->Image2D));
    EXPECT_FALSE(shown(form->LabelY));
    EXPECT_TRUE(shown(form->BitBtnRun));
    EXPECT_TRUE(shown(form->Bevel1));

    // The display state as a 1-D run leaves it: back to edit frees the images.
    form->ViewMode = 2;
    form->ToggleEditControls();
    form->BitBtnRun->hide();
    form->BitBtnRetourSaisie->show();
    form->ProjectionImages.push_back(new platform::TImage(form->centralWidget()));
    form->ProjectionImages.push_back(new platform::TImage(form->centralWidget()));
    form->BitBtnRetourSaisie->click();
    EXPECT_TRUE(form->ProjectionImages.empty());
    EXPECT_TRUE(shown(form->ListBoxConstraints));
    EXPECT_TRUE(shown(form->BitBtnRun));
    EXPECT_FALSE(shown(form->BitBtnRetourSaisie));

    // Starting a run from the display state returns to editing first.
    form->ViewMode = 0;
    form->ToggleEditControls();
    form->BitBtnRun->hide();
    form->BitBtnRetourSaisie->show();
    form->Run2->trigger();
    EXPECT_FALSE(form->DisplayStateShowing());
    EXPECT_TRUE(shown(form->ListBoxVariables));
    EXPECT_TRUE(std::filesystem::exists(form->WorkFileName));
}

TEST_F(WindowTest, RunInEditorModeWithoutProblemFileDoesNothing) {
    form->UseEditorNotepad1Click();
    form->BitBtnRun->click();
    EXPECT_EQ(form->MessageMemo->Text(), u8("Aucune contraction n'a été demandée"));
    EXPECT_FALSE(std::filesystem::exists(form->WorkFileName));

    writeFile(dir.file("p.csp"), "Input variables\nx\n");
    form->ProblemFileName = dir.file("p.csp");
    form->Run2Click();
    EXPECT_EQ(readFileText(form->WorkFileName), "Input variables\r\nx\r\n\r\n");
}

TEST_F(WindowTest, ViewModeCommands) {
    form->nx1D1->trigger();
    EXPECT_EQ(form->ViewMode, 2);
    form->DontView1->trigger();
    EXPECT_EQ(form->ViewMode, 0);
    onNextDialog([](QDialog& d) { d.reject(); });
    form->N1x2D1Click();
    EXPECT_EQ(form->ViewMode, 1);
}
