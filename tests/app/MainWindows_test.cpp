// The main window's wiring: start-up, list commands and keys, fonts, modes, layout, languages,
// file commands and the editor mode.
#include <array>
#include <bit>
#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QRegularExpression>
#include <QUrl>
#include <unistd.h>

#include "app/MainWindows.h"
#include "app/PavingRun.h"
#include "app/AboutForm.h"
#include "app/AffichageForm.h"
#include "app/ProblemFile.h"
#include "app/UnitSaisieCtr.h"
#include "app/UnitSaisieVar.h"
#include "app_testing.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/HelpBrowser.h"
#include "platform/QtCanvas.h"

using namespace quarvane;

namespace {

// Decodes each literal as UTF-8 and keeps the order given, so the result can be handed to SetItems
// or compared whole with what Items() returns: a missing, extra or swapped line fails the test.
QStringList items(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

QString u8(const char* s) { return QString::fromUtf8(s); }

// A menu caption without its mnemonic mark.
QString caption(const QAction* a) { return a->text().remove(QLatin1Char('&')); }
// title() returns a copy, as text() does for an action, so removing the ampersand here leaves the
// menu's own mnemonic in place.
QString caption(const QMenu* m) { return m->title().remove(QLatin1Char('&')); }

// A window started in a fresh current directory, with the editor and file dialogs recorded.
struct WindowTest : ::testing::Test {
    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first and its directory is still there while its destructor runs.
    TempCwd dir;
    // Held by pointer so that a test can end one session with reset() and begin another with
    // start() in the same directory, which is how restoring the last problem is tested.
    std::unique_ptr<TForm1> form;
    std::vector<std::string> opened;           // files handed to the editor
    // An empty optional is the answer of a user who cancels, and that is the state each test
    // begins with.
    std::optional<std::string> openChoice;     // what the Open dialog answers
    // The same for the Save As dialog: a path accepts it, an empty optional cancels it.
    std::optional<std::string> saveChoice;
    // Discard is the default so that tests about other things can replace a modified problem
    // without being stopped by the question.
    platform::saveChoice unsavedAnswer = platform::saveChoice::discard;   // to the unsaved-changes question
    int asked = 0;                             // how often it was asked

    void SetUp() override { start(); }
    // Builds a window, then replaces its hooks to the outside. The constructor has therefore run
    // with its own hooks by then; what it does at start-up is not recorded here. The lambdas
    // capture the fixture and read its fields at each call, so a test may change an answer after
    // the window exists. If a window is still held, the new one is constructed before the old one
    // is destroyed; tests that want the old one gone first call form.reset().
    void start() {
        form = std::make_unique<TForm1>();
        // Returning true reports that an editor took the file. The name is recorded and no program
        // is started.
        form->EditorLauncher = [this](const std::string& f) { opened.push_back(f); return true; };
        form->ChooseOpenFile = [this] { return openChoice; };
        form->ChooseSaveFile = [this] { return saveChoice; };
        // Counts before answering, so a test can tell a command that asked once from one that
        // asked twice or not at all.
        form->AskSaveChanges = [this] {
            ++asked;
            return unsavedAnswer;
        };
    }
    // Tests use this on windows that were not shown. There QWidget::isVisible() would be false for
    // every child, because it also requires the ancestors to be on screen.
    bool shown(QWidget* w) const { return platform::visible(w); }
};

} // namespace

// Goes through two sessions in one directory. The first checks what a start in an empty folder
// creates and which modes are on; the second checks what survives of files left there: an edited
// help text and the working problem are kept, an outdated manual is replaced.
TEST_F(WindowTest, StartUpMakesTheWorkingDirectoryAndReadsTheWorkFile) {
    const std::string wd = dir.path + "/W_D";
    EXPECT_EQ(form->WorkDirectory, wd);
    EXPECT_EQ(form->WorkFileName, wd + "/work_file.csp");
    EXPECT_TRUE(std::filesystem::is_directory(wd));
    EXPECT_TRUE(std::filesystem::is_regular_file(wd + "/Help.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(wd + "/Aide.txt"));
    // The size bound tells a real help text from an empty or stub file without tying the test to
    // its wording.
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
    // simple user mode, checked among the two modes
    EXPECT_TRUE(form->SimpleUserMode->isChecked());
    EXPECT_FALSE(form->ExpertMode->isChecked());
    EXPECT_TRUE(form->DontView1->isChecked());
    // The menu is asked through its action: isVisible() on a QMenu says whether the popup is open
    // at the moment, not whether the menu bar offers it.
    EXPECT_FALSE(form->View1->menuAction()->isVisible());
    EXPECT_FALSE(form->UseEditorNotepad1->isVisible());
    EXPECT_FALSE(form->logoption1->isVisible());
    // editing state
    EXPECT_TRUE(shown(form->BitBtnRun));
    EXPECT_FALSE(shown(form->BitBtnRetourSaisie));
    EXPECT_FALSE(shown(form->Image2D));

    // A help file the user changed is kept, a copy of the earlier plain-text help is not; the
    // problem of the last run comes back.
    writeFile(wd + "/Help.txt", "mine");
    // These two heading lines are enough for the file to be taken for the earlier manual and
    // replaced at the next start, while the "mine" written above counts as the user's own text.
    writeFile(wd + "/Aide.txt", "QUARVANE - MANUEL\r\n=================\r\n");
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    form->ListBoxConstraints->SetItems(items({"x = 1"}));
    // Writes the lists to the path it is given. Aimed at the working file, it leaves behind what
    // the next start reads back.
    form->ButtonSaveClick(form->WorkFileName);
    // The first window is destroyed before the second is built, so the second finds just the files
    // in the directory, as a new process would.
    form.reset();
    start();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x in [0,1]"}));
    EXPECT_EQ(form->ListBoxConstraints->Items(), items({"x = 1"}));
    EXPECT_EQ(readFileText(wd + "/Help.txt"), "mine");
    // rfind with start position 0 can match at position 0 alone, so a result of 0 means that the
    // text begins with this heading.
    EXPECT_EQ(readFileText(wd + "/Aide.txt").rfind("# Quarvane - Manuel\n", 0), 0u);
}

// Variables and constraints each have a list and a clipboard of their own. The test works the
// buttons of both in turn and checks that a command on one side leaves the other side's clipboard
// alone, and where the selection goes after each removal.
TEST_F(WindowTest, ListButtonsEditTheirOwnListAndClipboard) {
    platform::TListBox* vars = form->ListBoxVariables;
    platform::TListBox* ctrs = form->ListBoxConstraints;
    vars->SetItems(items({"a", "b", "c"}));
    ctrs->SetItems(items({"p", "q"}));

    // Deleting row 0 of a, b, c leaves the selection on row 0, which is now b, so repeated deletes
    // walk down the list.
    vars->SetItemIndex(0);
    form->SpeedButtonDelVar->click();
    EXPECT_EQ(vars->Items(), items({"b", "c"}));
    EXPECT_EQ(vars->ItemIndex(), 0);

    // Row 1 of b, c is the last one. After the cut there is no row 1, so the selection steps back
    // to row 0.
    vars->SetItemIndex(1);
    form->SpeedButtonCutVar->click();
    EXPECT_EQ(form->VariableClipboard, "c");
    EXPECT_EQ(vars->ItemIndex(), 0);
    // A paste goes in above the selected row: b becomes c, b and then c, c, b.
    form->SpeedButtonPasteVar->click();
    form->SpeedButtonPasteVar->click();
    EXPECT_EQ(vars->Items(), items({"c", "c", "b"}));

    ctrs->SetItemIndex(1);
    form->SpeedButtonCopyCtr->click();
    EXPECT_EQ(form->ConstraintClipboard, "q");
    EXPECT_EQ(form->VariableClipboard, "c");
    // With no selection there is no row to insert above, so the pasted line is appended: p, q
    // becomes p, q, q.
    ctrs->SetItemIndex(-1);
    form->SpeedButtonPasteCtr->click();
    EXPECT_EQ(ctrs->Items(), items({"p", "q", "q"}));
    form->SpeedButtonDelCtr->click();   // nothing selected
    EXPECT_EQ(ctrs->Count(), 3);
    // Replaces the q copied earlier on the constraint side: the clipboard holds one line, the
    // latest one cut or copied.
    ctrs->SetItemIndex(0);
    form->SpeedButtonCutCtr->click();
    EXPECT_EQ(ctrs->Items(), items({"q", "q"}));
    EXPECT_EQ(form->ConstraintClipboard, "p");

    // Removing the sole row has to leave the index at -1. Staying at 0 would point at a row that
    // no longer exists.
    ctrs->SetItems(items({"only"}));
    ctrs->SetItemIndex(0);
    form->SpeedButtonDelCtrClick();
    EXPECT_EQ(ctrs->Count(), 0);
    EXPECT_EQ(ctrs->ItemIndex(), -1);
}

// Walks the list keys in three groups: those that must be ignored, the Ctrl combinations with
// Delete, and the plain lower-case letters with Backspace. Enter comes last because it opens a
// modal dialog. Each group starts from a list set anew, so the expected rows can be followed from
// there.
TEST_F(WindowTest, KeysThatCountAndKeysThatDoNot) {
    platform::TListBox* vars = form->ListBoxVariables;
    vars->SetItems(items({"a", "b", "c"}));
    vars->SetItemIndex(1);
    // The capitals reach the list as the texts C and X, and the v carries Alt. None of them may
    // act as copy, cut or paste: the clipboard stays empty and all three rows remain.
    QTest::keyClick(vars, 'C');
    QTest::keyClick(vars, 'X');
    QTest::keyClick(vars, 'v', Qt::AltModifier);
    EXPECT_EQ(form->VariableClipboard, "");
    EXPECT_EQ(vars->Count(), 3);

    // The desktop's keys work beside the single letters: Ctrl+C, Ctrl+X, Ctrl+V and Delete.
    vars->SetItemIndex(1);   // the typed letters moved the selection, as in any list
    QTest::keyClick(vars, 'c', Qt::ControlModifier);
    EXPECT_EQ(form->VariableClipboard, "b");
    vars->SetItemIndex(2);
    QTest::keyClick(vars, 'x', Qt::ControlModifier);
    EXPECT_EQ(form->VariableClipboard, "c");
    EXPECT_EQ(vars->Items(), items({"a", "b"}));
    // Ctrl+V follows the rule of the paste button: with nothing selected, the cut c goes back to
    // the end of a, b.
    vars->SetItemIndex(-1);
    QTest::keyClick(vars, 'v', Qt::ControlModifier);
    EXPECT_EQ(vars->Items(), items({"a", "b", "c"}));
    vars->SetItemIndex(0);
    QTest::keyClick(vars, Qt::Key_Delete);
    EXPECT_EQ(vars->Items(), items({"b", "c"}));
    form->Undo1->trigger();
    // Back to three known rows, since the steps above left the list shorter and the next checks
    // count from a, b, c.
    vars->SetItems(items({"a", "b", "c"}));
    form->VariableClipboard.clear();

    vars->SetItemIndex(1);
    QTest::keyClick(vars, 'c');
    EXPECT_EQ(form->VariableClipboard, "b");
    // Pasting b above row 0 turns a, b, c into b, a, b, c. This puts c on row 3, where the next
    // step cuts it.
    vars->SetItemIndex(0);
    QTest::keyClick(vars, 'v');
    EXPECT_EQ(vars->Items(), items({"b", "a", "b", "c"}));
    vars->SetItemIndex(3);
    QTest::keyClick(vars, 'x');
    EXPECT_EQ(form->VariableClipboard, "c");
    EXPECT_EQ(vars->Items(), items({"b", "a", "b"}));
    EXPECT_EQ(vars->ItemIndex(), 2);
    // The cut left the selection on row 2, the last b, so Backspace removes that row without a new
    // selection.
    QTest::keyClick(vars, Qt::Key_Backspace);
    EXPECT_EQ(vars->Items(), items({"b", "a"}));

    // Enter edits: the dialog opens with the selected line and OK replaces it.
    platform::TListBox* ctrs = form->ListBoxConstraints;
    ctrs->SetItems(items({"x = 1", "y = 2"}));
    ctrs->SetItemIndex(1);
    // Starts at a value the list's Tag is not expected to have, so a dialog that did not open
    // shows up as -1 in the check below.
    int tagWhileOpen = -1;
    // The handler has to be registered before the key is sent: the dialog is modal, and keyClick
    // does not return until it has been closed. The captures by reference hold because the handler
    // runs within that call.
    onNextDialog([&](QDialog& d) {
        // A cast to a reference throws std::bad_cast for a dialog of another class, so the cast
        // itself checks which dialog came up.
        auto& dialog = dynamic_cast<TFormSaisieCtr&>(d);
        tagWhileOpen = ctrs->Tag;
        EXPECT_EQ(dialog.EditConstraint->text(), "y = 2");
        dialog.EditConstraint->setText("y = 3");
        dialog.BitBtnOKCtr->click();
    });
    QTest::keyClick(ctrs, Qt::Key_Return);
    // Tag is 8 while the dialog opened by Enter is up and has to be 0 again afterwards. Both
    // values are pinned, the first one from inside the dialog.
    EXPECT_EQ(tagWhileOpen, 8);
    EXPECT_EQ(ctrs->Tag, 0);
    EXPECT_EQ(ctrs->Items(), items({"x = 1", "y = 3"}));
    // The replaced row does not stay selected, so a test that goes on with it has to set the index
    // again.
    EXPECT_EQ(ctrs->ItemIndex(), -1);
}

// Editing a variable first puts the selected row on the clipboard, and this holds even if the
// dialog is then cancelled. The three parts cover a cancelled edit, an edit accepted without
// typing, and an edit with no row selected.
TEST_F(WindowTest, DoubleClickEditsAndCancelKeepsTheClipboardLine) {
    platform::TListBox* vars = form->ListBoxVariables;
    vars->SetItems(items({"x in [0,1]", "y in [-2, 3]", "z"}));
    // A known earlier value, so the check after the cancel proves that opening the dialog replaced
    // it.
    form->VariableClipboard = "old";
    // The row is split into its name and its domain for the two fields. The blank inside [-2, 3]
    // has to survive the split.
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

    // A row without a domain is completed on OK: z becomes z in [-oo,+oo], the whole line of
    // reals.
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
    // The clipboard still holds the z of the previous edit as it was before completion: with no
    // selection there was no row to copy.
    EXPECT_EQ(form->VariableClipboard, "z");
}

// Labels and lists start at different sizes, 11 and 8, yet the size commands bring the controls to
// one common size. The test runs into the upper limit, checks a dialog opened at that size, and
// then runs into the lower limit.
TEST_F(WindowTest, FontCommandsStepByTwoPointsWithinLimits) {
    EXPECT_EQ(platform::fontPoints(form->LabelVariables), 11);
    EXPECT_EQ(platform::fontPoints(form->ListBoxVariables), 8);
    // From 11 the steps lead to 13 and 15. The last two clicks would go beyond 15 and change
    // nothing.
    const int upSteps[] = {13, 15, 15, 15};
    for (int want : upSteps) {
        form->SpeedButtonFontPlus->click();
        EXPECT_EQ(platform::fontPoints(form->LabelVariables), want);
    }
    // Controls of different kinds, among them a list that began at 8. The casts give the
    // initializer list one element type.
    for (QWidget* w : {static_cast<QWidget*>(form->ListBoxVariables), static_cast<QWidget*>(form->MessageMemo),
                       static_cast<QWidget*>(form->BitBtnRun), static_cast<QWidget*>(form->LabelY)})
        EXPECT_EQ(platform::fontPoints(w), 15) << w->objectName().toStdString();
    // Changing the size must keep the other font attributes, here the bold face of the Run button.
    EXPECT_TRUE(form->BitBtnRun->font().bold());
    // Entry dialogs are created when they are opened, so they have to take over the size in force
    // at that moment.
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        EXPECT_EQ(platform::fontPoints(dialog.EditVariable), 15);
        EXPECT_EQ(platform::fontPoints(dialog.BitBtnOKVar), 15);
    });
    form->BitBtnSaisieVarClick();

    // From 15 the steps lead to 13, 11, 9 and 7, and the fifth one stays at 7, the lower limit.
    const int downSteps[] = {13, 11, 9, 7, 7};
    for (int want : downSteps) {
        form->ChangeFont1->trigger();
        EXPECT_EQ(platform::fontPoints(form->LabelVariables), want);
    }
    EXPECT_EQ(platform::fontPoints(form->MessageMemo), 7);
    // The other menu item goes the opposite way: one step up from the limit gives 9.
    form->FontSize1->trigger();
    EXPECT_EQ(platform::fontPoints(form->ListBoxConstraints), 9);
}

// Checks positions in two stages: first at a width of 702 with the height unchanged, where each
// number can be given exactly, then in a larger window, where the extra height is shared between
// the lists and the memo.
TEST_F(WindowTest, ResizeLaysOutTheControls) {
    form->show();
    form->resize(702, form->height());
    // The sizes are read after the window is on screen, because Qt delivers the resize event that
    // triggers the layout with the showing of the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const int w = form->centralWidget()->width();
    // The coordinates below are worked out for 702 pixels. If the window system gave another width
    // they would all be off, so the test stops here.
    ASSERT_EQ(w, 702);
    // A third of the client width: 702 / 3 = 234. The same rule gives 300 after the second resize
    // to 900.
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
    EXPECT_EQ(form->ListBoxVariables->height(), 98);
    // The bottom edge of the output list, 192 + 185 = 377. It is checked as a sum because this
    // edge moves down with the lists' share of the extra height below.
    EXPECT_EQ(form->ListBoxOutputs->y() + form->ListBoxOutputs->height(), 192 + 185);
    EXPECT_EQ(form->ListBoxConstraints->height(), 185);

    // The design size is the smallest; what is more goes half to the lists, half to the memo.
    EXPECT_EQ(form->minimumSize().width(), kDesignClientWidth);
    form->resize(900, form->height() + 200);
    QCoreApplication::processEvents();
    // Measured, not assumed to be 200, since the window may have been given another height than
    // asked for. 641 is the client height at which the values above hold.
    const int extra = form->centralWidget()->height() - 641;
    // With no real growth the checks below would hold trivially and say nothing about the sharing.
    ASSERT_GT(extra, 100);
    EXPECT_EQ(form->ListBoxConstraints->height(), 185 + extra / 2);
    // The memo gets the remainder, extra - extra / 2, so no pixel is lost when the number is odd:
    // of 201 the lists take 100 and the memo 101. The Run button between them moves down by the
    // lists' 100.
    EXPECT_EQ(form->MessageMemo->height(), 161 + extra - extra / 2);
    EXPECT_EQ(form->BitBtnRun->y(), 400 + extra / 2);
    EXPECT_EQ(form->ListBoxOutputs->y() + form->ListBoxOutputs->height(), 192 + 185 + extra / 2);
    EXPECT_GT(form->ListBoxVariables->height(), 98);
    EXPECT_EQ(form->ListBoxVariables->width(), 900 / 3);
}

// Goes to French, back to English and to French again, checking captions, hints and menus. Expert
// mode and the editor mode are switched on first, so the editor item has to show its "don't use"
// wording in both languages. The last part checks that a switch touches texts and leaves the
// user's data alone.
TEST_F(WindowTest, LanguageSwitchesSetEveryText) {
    form->ExpertModeClick();
    form->UseEditorNotepad1Click();
    form->SpeedButtonVersionFrancaise->click();
    EXPECT_EQ(form->CurrentLanguage(), language::french);
    EXPECT_TRUE(shown(form->SpeedButtonEnglishVersion));
    EXPECT_FALSE(shown(form->SpeedButtonVersionFrancaise));
    // The flag's hint is in the language it leads to, so it can be read by a user who does not
    // know the current one.
    EXPECT_EQ(form->SpeedButtonEnglishVersion->toolTip(), "English version");
    EXPECT_EQ(form->LabelResults->text(), u8("Résultats"));
    EXPECT_EQ(form->BitBtnRun->text(), u8("Exécuter la contraction"));
    EXPECT_EQ(form->BitBtnRetourSaisie->text(), u8("Retour à la saisie"));
    EXPECT_EQ(caption(form->File1), "Fichier");
    EXPECT_EQ(caption(form->Reload1), "Re ouvrir");
    EXPECT_EQ(caption(form->UseEditorNotepad1), u8("Sans l'éditeur Notepad"));
    EXPECT_EQ(caption(form->DontView1), "Pas d'affichage");
    EXPECT_EQ(caption(form->About1), "Version");
    EXPECT_EQ(form->SpeedButtonPasteCtr->toolTip(), "Coller une contrainte");
    EXPECT_EQ(form->SpeedButtonFontMoins->toolTip(), "Taille de la police");
    EXPECT_EQ(caption(form->logoption1), "log option");   // never translated

    form->SpeedButtonEnglishVersion->click();
    EXPECT_EQ(form->CurrentLanguage(), language::english);
    EXPECT_EQ(form->LabelVisualisation->text(), "View");
    EXPECT_EQ(form->BitBtnRetourSaisie->text(), "Back to edit windows");
    // The caption depends on language and mode together. A switch that set the plain table text
    // would lose the "Don't" while the editor mode is on.
    EXPECT_EQ(caption(form->UseEditorNotepad1), "Don't Use Notepad Editor");
    EXPECT_EQ(caption(form->ChangeFont1), "- Font Size");
    EXPECT_EQ(caption(form->Howto1), "Howto");
    EXPECT_EQ(form->SpeedButtonOpen->toolTip(), "Open file");
    EXPECT_EQ(form->SpeedButtonCutVar->toolTip(), "Cut a variable");

    // A switch keeps the lists, the memo and the modes.
    form->ListBoxVariables->SetItems(items({"x"}));
    form->MessageMemo->SetText("kept");
    // Set on the field directly: just the survival of the value matters here, not the command that
    // normally chooses it.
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

// Expert mode shows the View menu and two more items, simple mode hides them again. Hiding an item
// does not undo what was chosen with it, as the log option shows.
TEST_F(WindowTest, ExpertAndSimpleUserModes) {
    form->ExpertMode->trigger();
    EXPECT_TRUE(form->ExpertMode->isChecked());
    EXPECT_FALSE(form->SimpleUserMode->isChecked());
    EXPECT_TRUE(form->ExpertMode->isVisible());
    EXPECT_TRUE(form->logoption1->isVisible());
    EXPECT_TRUE(form->UseEditorNotepad1->isVisible());
    EXPECT_TRUE(form->View1->menuAction()->isVisible());

    form->logoption1->trigger();
    EXPECT_TRUE(form->LogOption);
    // The caption names what the next click will do, so it reads "no log option" while the option
    // is on.
    EXPECT_EQ(caption(form->logoption1), "no log option");
    form->SimpleUserMode->trigger();
    EXPECT_TRUE(form->SimpleUserMode->isChecked());
    EXPECT_TRUE(form->LogOption);   // hiding the item keeps the option
    EXPECT_FALSE(form->logoption1->isVisible());
    // The item is hidden by now, so its handler is called directly. It toggles the option and the
    // caption as before.
    form->logoption1Click();
    EXPECT_FALSE(form->LogOption);
    EXPECT_EQ(caption(form->logoption1), "log option");
}

// In this mode the problem lives in a file that an outside editor handles, so the lists and the
// commands working on them disappear while Open, Run and the memo stay. The test enters the mode,
// sends a problem and both help files to the recorded editor, and leaves the mode again.
TEST_F(WindowTest, EditorModeHidesTheListsAndOpensFilesInTheEditor) {
    // A sample of the controls that come and go together: lists, labels, buttons and a frame. The
    // same vector serves both directions, so whatever is hidden on entry must be back on exit.
    const std::vector<QWidget*> group{form->ListBoxVariables, form->ListBoxConstraints, form->LabelVariables,
                                      form->SpeedButtonDelVar, form->SpeedButtonPasteCtr, form->SpeedButtonOpen,
                                      form->BitBtnSaisieVar, form->BitBtnSaisieCtr, form->Bevel1,
                                      form->SpeedButtonFontPlus, form->LabelResults};
    form->UseEditorNotepad1->trigger();
    EXPECT_TRUE(form->UseNotepad);
    EXPECT_EQ(caption(form->UseEditorNotepad1), "Don't Use Notepad Editor");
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
    // The file declares y while the list holds x, so a list loaded by mistake would be noticed.
    writeFile(dir.file("p.csp"), "Input variables\r\ny\r\n");
    openChoice = dir.file("p.csp");
    form->Open1Click();
    EXPECT_EQ(opened, std::vector<std::string>{dir.file("p.csp")});
    EXPECT_EQ(form->ProblemFileName, dir.file("p.csp"));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x"}));

    // In this mode the help goes to the editor as a file, and the language decides which: Help.txt
    // in English, Aide.txt in French.
    form->Howto1Click();
    EXPECT_EQ(opened.back(), form->WorkDirectory + "/Help.txt");
    form->SpeedButtonVersionFrancaiseClick();
    form->SpeedButtonHelp->click();   // hidden, but still wired
    EXPECT_EQ(opened.back(), form->WorkDirectory + "/Aide.txt");

    // The same handler toggles the mode off. The caption expected next is French because the
    // language was switched a few steps earlier.
    form->UseEditorNotepad1Click();
    EXPECT_FALSE(form->UseNotepad);
    EXPECT_EQ(caption(form->UseEditorNotepad1), u8("Utiliser l'éditeur Notepad"));
    for (QWidget* w : group)
        EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
    EXPECT_TRUE(shown(form->Bevel3));
    EXPECT_TRUE(form->Reload1->isVisible());
}

// Reload hands the current problem file to the editor. Without one it passes an empty name and
// still starts the editor, which the one empty entry in the record shows.
TEST_F(WindowTest, ReloadInEditorModeWithoutFileStartsTheEditorEmpty) {
    form->UseEditorNotepad1Click();
    form->Reload1Click();
    EXPECT_EQ(opened, std::vector<std::string>{""});
}

// Follows one session through Save As, Save, Open, Reload, the recent files and New. Each step
// starts from the file name and the lists left by the previous one, so the order of the blocks
// matters.
TEST_F(WindowTest, FileCommandsUseTheProblemFile) {
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    form->ListBoxConstraints->SetItems(items({"x = 1"}));

    saveChoice.reset();
    form->SaveAs1Click();   // cancelled: nothing happens
    EXPECT_EQ(form->ProblemFileName, "");
    form->Save1->trigger();   // no problem file yet: Save As, cancelled again
    EXPECT_EQ(form->ProblemFileName, "");
    // Cancelled saves write nothing, not even the working file, and the problem still counts as
    // modified.
    EXPECT_FALSE(std::filesystem::exists(form->WorkFileName));
    EXPECT_TRUE(form->IsModified());

    // Save without a problem file goes through the Save As dialog. Now that it answers with a
    // path, the file is written and becomes the problem file, so the title loses its star.
    saveChoice = dir.file("mine.csp");
    form->Save1->trigger();
    EXPECT_EQ(form->ProblemFileName, dir.file("mine.csp"));
    // The file format in full: CRLF line ends, and a heading for each section even when it is
    // empty, as the output variables are here.
    EXPECT_EQ(readFileText(dir.file("mine.csp")),
              "Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\nx = 1\r\nEnd\r\n");
    EXPECT_FALSE(form->IsModified());
    EXPECT_EQ(form->windowTitle(), "mine.csp - Quarvane");

    // Cancelling Open changes nothing, edits included.
    form->ListBoxVariables->SetItems(items({"edited"}));
    EXPECT_EQ(form->windowTitle(), "mine.csp* - Quarvane");
    // The unsaved-changes question would be answered with discard in this fixture, yet the edits
    // must survive, because no other file was chosen.
    openChoice.reset();
    form->Open1->trigger();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"edited"}));
    EXPECT_EQ(form->ProblemFileName, dir.file("mine.csp"));

    // There is no output section in this file. The line Constraints then lands among the
    // variables, while c is still read as a constraint; the two checks below pin this reading.
    writeFile(dir.file("other.csp"), "Input variables\nv\nConstraints\nc\n");
    openChoice = dir.file("other.csp");
    form->SpeedButtonOpen->click();
    EXPECT_EQ(form->ProblemFileName, dir.file("other.csp"));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"v", "Constraints"}));
    EXPECT_EQ(form->ListBoxConstraints->Items(), items({"c"}));

    // Reloading a file that has gone empties both lists. Outside the editor mode no editor is
    // started for it either.
    std::filesystem::remove(dir.file("other.csp"));
    form->Reload1Click();
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);
    EXPECT_EQ(form->ListBoxConstraints->Count(), 0);
    EXPECT_TRUE(opened.empty());

    // Both files are remembered, the last one first; a recent file opens from the menu.
    const std::vector<std::string> recent = form->RecentFiles();
    // The size is asserted before the entries are used. Two entries also mean that saving, opening
    // and reloading the same file did not list it twice.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], dir.file("other.csp"));
    EXPECT_EQ(recent[1], dir.file("mine.csp"));
    ASSERT_EQ(form->RecentFiles1->actions().size(), 2);
    // The menu has the order of RecentFiles(), so action 1 is mine.csp, whose saved content
    // replaces the emptied lists.
    form->RecentFiles1->actions()[1]->trigger();
    EXPECT_EQ(form->ProblemFileName, dir.file("mine.csp"));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x in [0,1]"}));

    // New: an empty problem without file.
    form->New1->trigger();
    EXPECT_EQ(form->ProblemFileName, "");
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);
    EXPECT_EQ(form->windowTitle(), "Quarvane");
}

// Drives the question through its three answers. Cancel is tried with each command that would
// replace or close the problem, discard with Reload and with closing, save with New, and finally
// save where there is no file to save to.
TEST_F(WindowTest, UnsavedChangesAreAskedAboutAnsweredEachWay) {
    writeFile(dir.file("p.csp"), "Input variables\r\nx in [0,1]\r\nOutput variables\r\nConstraints\r\nEnd\r\n");
    form->OpenProblemFile(dir.file("p.csp"));
    EXPECT_EQ(asked, 0);   // nothing to lose yet

    // Each command that would drop the edits asks; Cancel leaves everything as it is.
    struct Command { const char* name; std::function<void()> run; };
    // Quit shows the window first: the check after the loop asks whether it is still visible, and
    // that means something just for a window that was on screen.
    const Command commands[] = {
        {"New", [&] { form->New1->trigger(); }},
        {"Open", [&] { openChoice = dir.file("p.csp"); form->Open1->trigger(); }},
        {"Reload", [&] { form->Reload1->trigger(); }},
        {"Quit", [&] { form->show(); form->Quit1Click(); }},
    };
    // The edits and the counter are set again on each round, so a command that dropped the edits
    // by mistake cannot spoil the check of the next one.
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        form->ListBoxVariables->SetItems(items({"x in [0,1]", "y in [0,2]"}));
        asked = 0;
        unsavedAnswer = platform::saveChoice::cancel;
        c.run();
        // One command asks one question, also where it passes through several steps such as Open
        // with its dialog.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(form->ListBoxVariables->Count(), 2);
        EXPECT_EQ(form->ProblemFileName, dir.file("p.csp"));
        EXPECT_TRUE(form->IsModified());
    }
    EXPECT_TRUE(form->isVisible());   // Quit was cancelled

    // Discard drops the edits; the file is untouched.
    unsavedAnswer = platform::saveChoice::discard;
    // Reload reads the single x from the file again, which shows both that the two edited rows are
    // gone and that the file still has its first content.
    form->Reload1->trigger();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x in [0,1]"}));
    EXPECT_FALSE(form->IsModified());

    // Save writes the edits first, then the command goes on.
    form->ListBoxVariables->SetItems(items({"z in [1,2]"}));
    unsavedAnswer = platform::saveChoice::save;
    form->New1->trigger();
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);
    // The window is empty after New, so the saved edit is looked for in the file, read back with
    // the program's own reader.
    lineList v, c;
    readProblemFile(dir.file("p.csp"), v, c);
    EXPECT_EQ(v, lineList{"z in [1,2]"});

    // Save of a problem without file asks for one; cancelling that cancels the command.
    form->ListBoxVariables->SetItems(items({"w"}));
    // The answer to the question is still save. With no file name it leads to the Save As dialog,
    // whose cancel has to stop Reload as well; going on would lose the row w.
    saveChoice.reset();
    form->Reload1->trigger();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"w"}));
    EXPECT_EQ(form->windowTitle(), "Untitled* - Quarvane");

    // Closing the window asks too, and a discard lets it close.
    form->show();
    unsavedAnswer = platform::saveChoice::discard;
    asked = 0;
    form->Quit1Click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form->isVisible());
}

// The other tests answer the question through a recorded hook. This one puts the real message box
// behind the hook and clicks its buttons, so the mapping from button to answer is covered too.
TEST_F(WindowTest, UnsavedChangesQuestionIsAStandardBox) {
    // The real question box, answered by its buttons.
    start();
    // goesOn tells whether the command is expected to be carried out after this button.
    struct Case { QMessageBox::StandardButton button; bool goesOn; };
    const Case cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Discard, true}};
    for (const Case& c : cases) {
        form->ListBoxConstraints->SetItems(items({"x = 1"}));
        form->AskSaveChanges = [this] {
            return platform::askSaveChanges(form.get(), "Quarvane", "Save?");
        };
        // Registered before New1Click, which blocks in the modal box until the button is clicked.
        // The reference to the current case stays valid because the box is answered within this
        // round of the loop.
        onNextDialog([&](QDialog& d) {
            auto& box = dynamic_cast<QMessageBox&>(d);
            box.button(c.button)->click();
        });
        form->New1Click();
        // New empties the list, so an empty list means that the command went on. Cancel must leave
        // the one row, discard must remove it.
        EXPECT_EQ(form->ListBoxConstraints->Count() == 0, c.goesOn);
    }
}

// Two edits make two steps, and a copy between them must not add a third. The test goes back to
// the start, forward to the end, and then checks that a new edit closes the way forward.
TEST_F(WindowTest, UndoAndRedoOfListEdits) {
    platform::TListBox* vars = form->ListBoxVariables;
    EXPECT_FALSE(form->Undo1->isEnabled());
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        dialog.EditVariable->setText("a");
        dialog.BitBtnOKVar->click();
    });
    form->BitBtnSaisieVarClick();
    vars->SetItemIndex(0);
    form->SpeedButtonCopyVarClick();   // no change, no undo step
    form->SpeedButtonPasteVarClick();
    EXPECT_EQ(vars->Items(), items({"a in [-oo,+oo]", "a in [-oo,+oo]"}));
    EXPECT_EQ(form->Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(form->Redo1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // The undo takes back the paste. Had the copy recorded a step of its own, this trigger would
    // have left two rows.
    form->Undo1->trigger();
    EXPECT_EQ(vars->Items(), items({"a in [-oo,+oo]"}));
    form->Undo1->trigger();
    EXPECT_EQ(vars->Count(), 0);
    EXPECT_FALSE(form->Undo1->isEnabled());
    // Back at the starting state the problem no longer counts as modified; redoing the edits makes
    // it modified again.
    EXPECT_FALSE(form->IsModified());
    form->Redo1->trigger();
    form->Redo1->trigger();
    EXPECT_EQ(vars->Count(), 2);
    EXPECT_FALSE(form->Redo1->isEnabled());
    EXPECT_TRUE(form->IsModified());
    // A new edit after an undo drops what could be redone.
    form->Undo1->trigger();
    vars->SetItemIndex(0);
    form->SpeedButtonDelVarClick();
    EXPECT_FALSE(form->Redo1->isEnabled());
}

// Output variables use the same entry dialog as input variables, with their own titles, list and
// clipboard. The test adds, edits, copies and deletes one, then saves to see that it lands in its
// own section of the file.
TEST_F(WindowTest, OutputVariablesHaveTheirOwnList) {
    platform::TListBox* outs = form->ListBoxOutputs;
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Add new output variable");
        // focusWidget() names the child that has or last got the focus within the dialog, so the
        // check does not depend on the dialog being the active window.
        EXPECT_EQ(dialog.focusWidget(), dialog.EditVariable);
        dialog.EditVariable->setText("area");
        dialog.EditDomain->setText("[20,30]");
        dialog.BitBtnOKVar->click();
    });
    form->SpeedButtonAddOut->click();
    EXPECT_EQ(outs->Items(), items({"area in [20,30]"}));
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);

    outs->SetItemIndex(0);
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieVar&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Edit output variable");
        EXPECT_EQ(dialog.EditDomain->text(), "[20,30]");
        dialog.EditDomain->setText("[0,30]");
        dialog.BitBtnOKVar->click();
    });
    form->ListBoxOutputsDblClick();
    EXPECT_EQ(outs->Items(), items({"area in [0,30]"}));
    // The row is selected again before the keys, because copy and paste act on the current
    // selection and the edit has just replaced the row.
    outs->SetItemIndex(0);
    QTest::keyClick(outs, 'c');
    QTest::keyClick(outs, 'v');
    EXPECT_EQ(outs->Count(), 2);
    EXPECT_EQ(form->OutputClipboard, "area in [0,30]");
    form->SpeedButtonDelOut->click();
    EXPECT_EQ(outs->Count(), 1);

    form->ListBoxVariables->SetItems(items({"w in [1,10]"}));
    form->ListBoxConstraints->SetItems(items({"area = w*w"}));
    form->ButtonSaveClick(dir.file("o.csp"));
    EXPECT_EQ(readFileText(dir.file("o.csp")), "Input variables\r\nw in [1,10]\r\nOutput variables\r\n"
                                               "area in [0,30]\r\nConstraints\r\narea = w*w\r\nEnd\r\n");
}

// A round trip over the whole example folder: each problem is opened and saved unedited, and the
// result must equal the source except for the line ends. Lines the program does not interpret
// therefore have to be carried through as well.
TEST_F(WindowTest, EveryExampleComesBackFromOpenAndSave) {
    // Nothing changes but the line ends: comments, output variables, empty lines stay.
    auto crlf = [](const std::string& text) {
        std::string out;
        for (const std::string& line : splitLines(text))
            out += line + "\r\n";
        return out;
    };
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUARVANE_EXAMPLES)) {
        if (entry.path().extension() != ".csp")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string copy = dir.file(entry.path().filename().string());
        // The work is done on a copy in the temporary directory, because Save writes back to the
        // file that was opened and would otherwise change the examples.
        std::filesystem::copy_file(entry.path(), copy);
        form->OpenProblemFile(copy);
        // Opening set the problem file, so Save writes without a dialog. If it did ask, the
        // recorded dialog would cancel and the copy would keep its old line ends.
        form->Save1Click();
        EXPECT_EQ(readFileText(copy), crlf(readFileText(entry.path().string())));
    }
    // Guards against a wrong or empty folder, where the loop would run through without checking
    // anything.
    EXPECT_GE(files, 10);

    form->OpenProblemFile(std::string(QUARVANE_EXAMPLES) + "/output_variable.csp");
    EXPECT_EQ(form->ListBoxOutputs->Items(), items({"area in [20,30]", "perimeter in [0,22]"}));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"w in [1,10]", "h in [1,10]"}));
}

// Plays the two events Qt sends for a drag over the window, once with a text file and once with a
// problem file. The window has to end up with the problem file and its variable.
TEST_F(WindowTest, ADroppedProblemFileOpens) {
    writeFile(dir.file("d.csp"), "Input variables\r\nd in [0,1]\r\nEnd\r\n");
    writeFile(dir.file("d.txt"), "Input variables\r\nt\r\nEnd\r\n");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const char* name : {"d.txt", "d.csp"}) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file(name)))});
        const QPoint at(300, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        // The drop follows an accepted enter event, as in a real drag, where a window that refuses
        // the entry gets no drop.
        if (enter.isAccepted()) {
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &drop);
        }
        // Drag and drop events refer to the mime data without owning it, so it is freed here,
        // after the last event that uses it.
        delete data;
    }
    EXPECT_EQ(form->ProblemFileName, dir.file("d.csp"));
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"d in [0,1]"}));
}

// The display state is built by hand, control by control, instead of running a contraction. The
// test then leaves it in three ways: by choosing a view mode, with the back button, and by
// starting a run. Each must bring back the lists and the Run button.
TEST_F(WindowTest, BackToEditRestoresTheEditingState) {
    // The display state as a 2-D run leaves it.
    form->ViewMode = 1;
    // This flips the editing controls, so it has to be called while they are showing. Each of the
    // three parts begins in the editing state for that reason.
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
    // Rejecting the axes dialog does not take back the choice: the mode is 1, the 2-D view.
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
    // Two entries are enough to see the vector emptied. The vector owns the canvases, while the
    // image widgets have the central widget as their Qt parent.
    form->Projections.ProjectionImages.push_back(std::make_unique<platform::QtCanvas>(*new platform::TImage(form->centralWidget()), true));
    form->Projections.ProjectionImages.push_back(std::make_unique<platform::QtCanvas>(*new platform::TImage(form->centralWidget()), true));
    form->BitBtnRetourSaisie->click();
    EXPECT_TRUE(form->Projections.ProjectionImages.empty());
    EXPECT_TRUE(shown(form->ListBoxConstraints));
    EXPECT_TRUE(shown(form->BitBtnRun));
    EXPECT_FALSE(shown(form->BitBtnRetourSaisie));

    // Starting a run from the display state returns to editing first.
    form->ViewMode = 0;
    form->ToggleEditControls();
    form->BitBtnRun->hide();
    form->BitBtnRetourSaisie->show();
    form->Run2->trigger();
    // The run goes on after the trigger returns, so the checks wait for its end. The working file
    // it writes shows that it really started.
    form->WaitForRun();
    EXPECT_FALSE(form->DisplayStateShowing());
    EXPECT_TRUE(shown(form->ListBoxVariables));
    EXPECT_TRUE(std::filesystem::exists(form->WorkFileName));
}

// In the editor mode a run takes its problem from the problem file and not from the lists. Without
// one, nothing may happen: the memo keeps its start text and no working file appears. With one,
// the file is copied to the working file for the run.
TEST_F(WindowTest, RunInEditorModeWithoutProblemFileDoesNothing) {
    form->UseEditorNotepad1Click();
    form->BitBtnRun->click();
    form->WaitForRun();
    EXPECT_EQ(form->MessageMemo->Text(), u8("Aucune contraction n'a été demandée"));
    EXPECT_FALSE(std::filesystem::exists(form->WorkFileName));

    writeFile(dir.file("p.csp"), "Input variables\nx\n");
    // Set on the field directly, so no command has loaded the file into the lists beforehand.
    form->ProblemFileName = dir.file("p.csp");
    form->Run2Click();
    form->WaitForRun();
    // The copy is written with CRLF ends and closes with one more empty line than the source has.
    EXPECT_EQ(readFileText(form->WorkFileName), "Input variables\r\nx\r\n\r\n");
}

// ViewMode is 0 for no view, 1 for the 2-D view and 2 for the 1-D views. The 2-D command also asks
// for axes; here the dialog is rejected, and the mode is set all the same.
TEST_F(WindowTest, ViewModeCommands) {
    form->nx1D1->trigger();
    EXPECT_EQ(form->ViewMode, 2);
    form->DontView1->trigger();
    EXPECT_EQ(form->ViewMode, 0);
    onNextDialog([](QDialog& d) { d.reject(); });
    form->N1x2D1Click();
    EXPECT_EQ(form->ViewMode, 1);
}

// Puts obstacles where the working file and the working directory should be. The window must start
// or run regardless, and the memo must say which path failed and why.
TEST_F(WindowTest, WorkingFilesThatCannotBeUsedAreNamedAndTheWindowGoesOn) {
    const std::string wd = dir.path + "/W_D";
    // Captures the fixture, not the window, so it still reads the right memo after the window has
    // been replaced.
    const auto memo = [this] { return form->MessageMemo->Text().toStdString(); };
    {
        // A folder where the working problem file should be: read and written as no file.
        form.reset();
        // The window is gone when this folder is made, and start() then meets it while reading the
        // last problem. The name is the one the program expects for a file.
        std::filesystem::create_directories(wd + "/work_file.csp");
        start();
        EXPECT_NE(memo().find("cannot read " + wd + "/work_file.csp: it is a directory"), std::string::npos) << memo();
        EXPECT_EQ(form->ListBoxVariables->Count(), 0);
        form->Run2Click();
        form->WaitForRun();
        // Compared whole, unlike the start-up message: the failed run has replaced the memo's
        // content, and this line is all it holds.
        EXPECT_EQ(memo(), "cannot write " + wd + "/work_file.csp: Is a directory\n");
        EXPECT_TRUE(std::filesystem::is_directory(wd + "/work_file.csp"));
        form.reset();
        // Removes the obstacle together with the working directory, so the next block starts as in
        // a fresh folder.
        std::filesystem::remove_all(wd);
    }
    {
        // A working directory that has gone, or cannot be written.
        start();
        // Changed after the start, because the constructor would have created the directory. Both
        // fields have to be set, as the file name was put together from the directory earlier.
        form->WorkDirectory = dir.path + "/gone";
        form->WorkFileName = form->WorkDirectory + "/work_file.csp";
        form->Run2Click();
        form->WaitForRun();
        EXPECT_EQ(memo(), "cannot write the working directory " + dir.path + "/gone: No such file or directory\n");
    }
}

// Keys must neither change the memo nor get caught in it: Tab moves on to the next control.
// Read-only bars just the user's typing, and lines written by the program still arrive.
TEST_F(WindowTest, MemoIsReadOnlyAndTabLeavesIt) {
    platform::TMemo* memo = form->MessageMemo;
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->tabChangesFocus());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    memo->setFocus();
    // Typing and Backspace are compared with this text. Both could change it, one by adding and
    // the other by removing a character.
    const QString before = memo->Text();
    QTest::keyClicks(memo, "typed");
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->Text(), before);
    memo->AddLine("the program still writes");
    EXPECT_TRUE(memo->Text().endsWith("the program still writes\n"));
}

TEST_F(WindowTest, HelpOpensInTheProgramsOwnViewerWithoutAnEditor) {
    // Returning false reports that no editor could be started, so the program has to show the help
    // by itself.
    form->EditorLauncher = [](const std::string&) { return false; };
    EXPECT_EQ(form->Howto1->shortcut(), QKeySequence(Qt::Key_F1));
    form->Howto1->trigger();
    auto* viewer = form->findChild<platform::HelpBrowser*>("HelpBrowser");
    // Asserted because the next lines use the pointer. A viewer that was not created would
    // otherwise crash the test program instead of failing this test.
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->Text->isReadOnly());
    EXPECT_TRUE(viewer->Text->toPlainText().startsWith("Quarvane - Howto"));
    viewer->close();
}

// Outside the editor mode the help is a document of the program's own, even where an editor
// could take it: its headings make the contents, and a language switch turns it over.
TEST_F(WindowTest, HelpIsADocumentWithContentsInTheWindowsLanguage) {
    // The recorded editor would take the file here, unlike in the test above. The empty record
    // shows that it was not even tried.
    form->Howto1Click();
    EXPECT_TRUE(opened.empty());
    auto* help = form->findChild<platform::HelpBrowser*>("HelpBrowser");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Howto");
    const QStringList english = help->headings();
    ASSERT_GE(english.size(), 10);
    EXPECT_EQ(english.front(), "Quarvane - Howto");
    for (const char* section : {"1. The window", "Menus", "2. The problem language", "Functions", "3. Paving",
                                "4. Explanations", "5. Command line"})
        EXPECT_TRUE(english.contains(section)) << section;
    // The tables are tables of the document, not columns of spaces.
    auto tables = [help] {
        int n = 0;
        for (QTextFrame* frame : help->Text->document()->rootFrame()->childFrames())
            n += qobject_cast<QTextTable*>(frame) != nullptr;
        return n;
    };
    const int englishTables = tables();
    EXPECT_GE(englishTables, 8);
    // A bar inside a table cell is the text's own, not a column's edge.
    EXPECT_TRUE(help->Text->toPlainText().contains("--format text|json"));
    // Setting the text is enough to start the search, without Enter. The match is checked through
    // the selection it leaves in the text.
    help->FindField->setText("Worklist propagation");
    EXPECT_EQ(help->Text->textCursor().selectedText(), "Worklist propagation");

    form->SpeedButtonVersionFrancaiseClick();
    // The open viewer is reused: there is still one, and the pointer obtained before the switch
    // stays valid for the checks that follow.
    EXPECT_EQ(form->findChildren<platform::HelpBrowser*>().size(), 1);
    EXPECT_EQ(help->windowTitle(), "Manuel");
    const QStringList french = help->headings();
    EXPECT_EQ(french.front(), "Quarvane - Manuel");
    // Both files have the same sections and tables.
    EXPECT_EQ(french.size(), english.size());
    // Comparing the counts keeps the two manuals in step: a section or table added to one language
    // alone fails here.
    EXPECT_EQ(tables(), englishTables);
    EXPECT_TRUE(french.contains(u8("2. Le langage des problèmes")));
    help->close();
}
// Where the current folder cannot hold W_D, the window places it under the user's data folder and
// names the new place in the memo. Environment and current directory belong to the whole process,
// so both are put back before the first check.
TEST_F(WindowTest, AStartUpFolderThatCannotBeWrittenMovesTheWorkToTheUsersDataFolder) {
    // /proc takes no folder, whoever runs the test.
    form.reset();
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // Points the user's data folder into the temporary directory, so the test does not write into
    // the real one of whoever runs it.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("data")));
    std::filesystem::current_path("/proc");
    start();
    // Just the start itself needs the unwritable folder. Going back at once also lets the
    // temporary directory be cleared up normally.
    std::filesystem::current_path(dir.path);
    // qgetenv gives an empty array for a variable that is not set, so in that case the variable is
    // removed instead of being set to nothing.
    if (savedData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
    EXPECT_EQ(form->WorkDirectory, dir.file("data") + "/quarvane/W_D");
    EXPECT_TRUE(std::filesystem::is_regular_file(form->WorkDirectory + "/Help.txt"));
    EXPECT_TRUE(form->MessageMemo->Text().contains(QString::fromStdString(form->WorkDirectory)))
        << form->MessageMemo->Text().toStdString();
}

// The program's own texts come from its tables, but the standard buttons get theirs from Qt's
// translations, which the language switch has to load and unload as well.
TEST_F(WindowTest, InFrenchQtsOwnDialogsSpeakFrenchToo) {
    // A new box on each call, because a box takes its button texts when the buttons are created;
    // one kept from before would show the earlier language.
    auto saveButtonText = [] {
        QMessageBox box(QMessageBox::Warning, "t", "q", QMessageBox::Save | QMessageBox::Cancel);
        return box.button(QMessageBox::Save)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(saveButtonText(), "Save");
    form->SpeedButtonVersionFrancaise->click();
    // Still "Save" after the switch means that Qt's French catalogue is absent from this machine,
    // so the rest cannot be checked and the test is skipped, not failed.
    if (saveButtonText() == "Save")
        GTEST_SKIP() << "Qt's French translations are not installed (qt6-translations-l10n)";
    EXPECT_EQ(saveButtonText(), "Enregistrer");
    form->SpeedButtonEnglishVersion->click();
    EXPECT_EQ(saveButtonText(), "Save");
}

// Opens the constraint dialog and the axes dialog. Both must start with the focus in their first
// field, and Cancel must leave the problem as it was, even after something was typed.
TEST_F(WindowTest, EntryDialogsOpenInTheirFirstFieldAndCancelChangesNothing) {
    form->ListBoxConstraints->SetItems(items({"x = 1"}));
    form->ListBoxConstraints->SetItemIndex(0);
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormSaisieCtr&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Edit constraint");
        EXPECT_EQ(dialog.focusWidget(), dialog.EditConstraint);
        dialog.EditConstraint->setText("x = 2");
        dialog.BitBtnCancelCtr->click();
    });
    form->ListBoxConstraintsDblClick();
    EXPECT_EQ(form->ListBoxConstraints->Items(), items({"x = 1"}));
    // No undo step exists: the cancelled dialog recorded none, and neither did filling the list
    // with SetItems.
    EXPECT_FALSE(form->Undo1->isEnabled());

    form->ListBoxVariables->SetItems(items({"x in [0,1]", "// not a variable", "y in [0,2]"}));
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormAffichage&>(d);
        // Either of the two may hold the focus, and both count as the first field here.
        EXPECT_TRUE(dialog.focusWidget() == dialog.ComboY || dialog.focusWidget() == dialog.Edit1);
        QStringList offered;
        for (int i = 0; i < dialog.ComboY->count(); ++i)
            offered << dialog.ComboY->itemText(i);
        EXPECT_EQ(offered, (QStringList{"x", "y"}));   // the names of the variable list, comments aside
        dialog.BitBtnCancel->click();
    });
    form->N1x2D1Click();
}

namespace {

// Every text of a language table, in the order of its fields.
template <class Texts>
std::vector<std::string> tableTexts(const Texts& t) {
    // A table is read as a plain row of pointers, so its size must be a whole number of them. This
    // does not check the types: a pointer-sized field of another kind would pass and then be read
    // as text, so the tables have to consist of const char* fields alone.
    static_assert(sizeof(Texts) % sizeof(const char*) == 0);
    // bit_cast copies the structure into an array of the same size, so new fields are picked up
    // without a change here. It needs a trivially copyable table.
    const auto fields = std::bit_cast<std::array<const char*, sizeof(Texts) / sizeof(const char*)>>(t);
    return {fields.begin(), fields.end()};
}

// The texts of lang's tables that the other language does not share: none of them may show
// while the other language is on.
std::vector<QString> onlyIn(language lang) {
    // Collects the texts of lang and of the other language from the same sources, then keeps those
    // of lang that the other does not have. A word spelled alike in both languages proves nothing
    // about the one shown, so it has to be left out.
    const language other = lang == language::english ? language::french : language::english;
    std::vector<std::string> mine = tableTexts(mainTextsFor(lang));
    std::vector<std::string> theirs = tableTexts(mainTextsFor(other));
    for (const std::string& s : tableTexts(dialogTextsFor(lang))) mine.push_back(s);
    for (const std::string& s : tableTexts(dialogTextsFor(other))) theirs.push_back(s);
    // These two captions come from functions of their own and not from the tables, so they are
    // added on both sides.
    mine.push_back(explainCaption(lang));
    mine.push_back(exportViewCaption(lang));
    theirs.push_back(explainCaption(other));
    theirs.push_back(exportViewCaption(other));
    const std::set<std::string> shared(theirs.begin(), theirs.end());
    std::vector<QString> out;
    for (const std::string& s : mine) {
        if (shared.count(s) != 0) continue;
        // A text with a number in it ("line %1") is matched by what comes before the number.
        const std::string head = s.substr(0, s.find('%'));
        // Mnemonic marks go, as they do from the window's texts, since the two are compared.
        // Without a percent sign find() gives npos, and substr then returns the whole text.
        out.push_back(QString::fromStdString(head).remove(QLatin1Char('&')));
    }
    return out;
}

// What the main window shows or offers as text: captions, hints, menus and their items, the
// status bar. The flag buttons name the other language by design; the lists and the results
// hold the user's problem and the runs' own messages.
std::vector<QString> windowTexts(TForm1& form) {
    std::vector<QString> texts{form.windowTitle()};
    // findChildren searches the whole tree and includes hidden widgets, so a text left over in a
    // control that is not showing at the moment is found as well. The help window is among the
    // children too.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (w == form.SpeedButtonVersionFrancaise || w == form.SpeedButtonEnglishVersion) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts.push_back(button->text());
        if (auto* menu = qobject_cast<QMenu*>(w)) texts.push_back(menu->title());
        // Taken from every widget, as any kind can carry a hint. Widgets without one add an empty
        // string.
        texts.push_back(w->toolTip());
    }
    for (QAction* a : form.findChildren<QAction*>()) {
        texts.push_back(a->text());
        // An action without a hint of its own returns one made from its text, so this also covers
        // items that set just a caption.
        texts.push_back(a->toolTip());
    }
    for (QString& t : texts) t.remove(QLatin1Char('&'));
    return texts;
}

// Fails on every text of the window that belongs to the language that is not on.
void expectOneLanguage(TForm1& form) {
    const language on = form.CurrentLanguage();
    const std::vector<QString> foreign = onlyIn(on == language::english ? language::french : language::english);
    for (const QString& text : windowTexts(form)) {
        // The six-character minimum for a match at the start keeps short words from matching the
        // beginnings of unrelated texts. Shorter ones have to match whole.
        for (const QString& f : foreign) {
            // Whole texts, or the first words of a longer one ("Passes : 3").
            const bool same = text == f || (f.size() >= 6 && text.startsWith(f));
            EXPECT_FALSE(same) << (on == language::english ? "English" : "French") << " window shows \""
                               << text.toStdString() << "\"";
        }
        // No accented letter in the English window (the French flag's hint is left out above).
        if (on == language::english) {
            // Catches French that is in none of the tables, for instance a caption written
            // directly in the code, as long as it has an accent or French quotation marks.
            EXPECT_FALSE(text.contains(QRegularExpression(QString::fromUtf8("[àâçéèêëîïôùûü«»]"))))
                << "English window shows \"" << text.toStdString() << "\"";
        }
    }
}

} // namespace

// A switch in either direction leaves no text of the other language on the window, the status
// bar and the help window included, whatever the status bar shows: the start, a run's
// progress, a syntax error.
TEST_F(WindowTest, ASwitchLeavesNoTextOfTheOtherLanguage) {
    form->ExpertModeClick();
    form->Howto1Click();   // the help window's own texts are walked too
    ASSERT_NE(form->findChild<platform::HelpBrowser*>(), nullptr);
    // Checks English, French and English again, and ends in the language it began with, so it can
    // be repeated after each new state of the status bar.
    auto both = [&] {
        expectOneLanguage(*form);
        form->SpeedButtonVersionFrancaiseClick();
        expectOneLanguage(*form);
        form->SpeedButtonEnglishVersionClick();
        expectOneLanguage(*form);
    };
    SCOPED_TRACE("at start");
    EXPECT_EQ(form->StatusProgress->text(), "No contraction has been requested yet");
    both();
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_EQ(form->StatusProgress->text(), u8("Aucune contraction n'a encore été demandée"));
    form->SpeedButtonEnglishVersionClick();

    form->ListBoxVariables->SetItems(items({"x in [0,4]"}));
    form->ListBoxConstraints->SetItems(items({"x*x = 4"}));
    form->Run2Click();
    form->WaitForRun();
    {
        SCOPED_TRACE("after a run");
        // Makes sure that a run summary is on the status bar before the switch; otherwise the walk
        // would test the start text a second time.
        ASSERT_TRUE(form->StatusProgress->text().startsWith("Passes: ")) << form->StatusProgress->text().toStdString();
        both();
        form->SpeedButtonVersionFrancaiseClick();
        // The French summary has a blank before the colon. Seeing it proves that the line was put
        // together again for the new language and not left as the run wrote it.
        EXPECT_TRUE(form->StatusProgress->text().startsWith("Passes : ")) << form->StatusProgress->text().toStdString();
        EXPECT_TRUE(form->StatusProgress->text().contains("Temps : "));
        form->SpeedButtonEnglishVersionClick();
    }
    // The doubled equals sign makes the front end refuse the problem, which brings the third kind
    // of status line.
    form->ListBoxConstraints->SetItems(items({"x*x = = 4"}));
    form->Run2Click();
    form->WaitForRun();
    {
        SCOPED_TRACE("after a syntax error");
        both();
    }
    // A text written there by other means is left to its writer.
    form->StatusProgress->setText("elsewhere");
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_EQ(form->StatusProgress->text(), "elsewhere");
    form->SpeedButtonEnglishVersionClick();

    // The About dialog's own text follows the language too.
    for (language lang : {language::english, language::french}) {
        if (lang == language::french) form->SpeedButtonVersionFrancaiseClick();
        // A local object with the window as parent: it is destroyed at the end of each round,
        // before the window, and so takes itself off the parent's list of children.
        TFormVersion about(form.get());
        EXPECT_EQ(about.Label3->text(), u8(dialogTextsFor(lang).aboutAuthors));
        EXPECT_EQ(about.windowTitle(), "Version");
    }
}

// The front end's message counts the lines before a syntax error; the status bar names the
// error's own line from 1, the line an editor and the explanations give, in both languages.
TEST_F(WindowTest, ASyntaxErrorNamesItsFileLineBesideTheMessage) {
    // Input variables, x in [0,1], Output variables, Constraints: the constraint is line 5.
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    form->ListBoxConstraints->SetItems(items({"x + = 2"}));
    form->Run2Click();
    form->WaitForRun();
    // Four lines come before the constraint in the written file: two headings for the variables,
    // the row x in [0,1] and the heading Constraints. The message therefore says 4 while the
    // status bar says 5.
    EXPECT_TRUE(form->MessageMemo->Text().startsWith("line : 4 ")) << form->MessageMemo->Text().toStdString();
    EXPECT_EQ(form->StatusProgress->text(),
              "Syntax error on line 5 of the file (the message's \"line : 4\" counts the lines before it)");
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_EQ(form->StatusProgress->text(),
              u8("Erreur de syntaxe à la ligne 5 du fichier (« line : 4 » du message compte les lignes qui la précèdent)"));
    form->SpeedButtonEnglishVersionClick();

    // Corrected but without solution, the same row is line 5 for the explanation too.
    form->ListBoxConstraints->SetItems(items({"x = 2"}));
    form->Explain1->trigger();
    EXPECT_TRUE(form->MessageMemo->Text().contains("This constraint has no solution: line 5 (row 1"))
        << form->MessageMemo->Text().toStdString();

    // A new run forgets the error.
    form->Run2Click();
    form->WaitForRun();
    EXPECT_TRUE(form->StatusProgress->text().startsWith("Passes: ")) << form->StatusProgress->text().toStdString();
}

// A run's results and status belong to its problem: Open, Reload and New take them away.
TEST_F(WindowTest, AnotherProblemTakesThePreviousResultsOffTheScreen) {
    writeFile(dir.file("other.csp"), "Input variables\nv in [0,1]\nOutput variables\nConstraints\nv = 0\nEnd\n");
    struct Step { const char* name; std::function<void()> command; };
    // The order matters: Open sets the problem file that Reload reads in the next round, and New,
    // which drops that file, comes last.
    const Step steps[] = {
        {"Open", [&] { openChoice = dir.file("other.csp"); form->Open1->trigger(); }},
        {"Reload", [&] { form->Reload1->trigger(); }},
        {"Recent file", [&] { form->OpenProblemFile(dir.file("other.csp")); }},
        {"New", [&] { form->New1->trigger(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        form->ListBoxVariables->SetItems(items({"x in [0,4]", "y in [0,4]"}));
        form->ListBoxConstraints->SetItems(items({"x + y = 2"}));
        form->ExpertModeClick();
        // Answers the axes dialog with y and x, so the run that follows has a 2-D view to draw.
        onNextDialog([](QDialog& d) {
            auto& dialog = dynamic_cast<TFormAffichage&>(d);
            dialog.Edit1->setText("y");
            dialog.Edit2->setText("x");
            dialog.BitBtn1->click();
        });
        form->N1x2D1->trigger();
        form->Run2Click();
        form->WaitForRun();
        // The display state and a filled memo are preconditions. Without them the checks after the
        // command would pass on a window that had nothing to take away.
        ASSERT_TRUE(form->DisplayStateShowing()) << form->MessageMemo->Text().toStdString();
        ASSERT_FALSE(form->MessageMemo->Text().isEmpty());
        form->StatusProgress->setText("Passes: 3");
        step.command();
        EXPECT_FALSE(form->DisplayStateShowing());
        EXPECT_TRUE(shown(form->ListBoxVariables));
        EXPECT_FALSE(shown(form->Image2D));
        EXPECT_EQ(form->MessageMemo->Text(), "");
        EXPECT_EQ(form->StatusProgress->text(), "");
        // The stored explanation refers to the earlier problem, so it has to go together with the
        // texts on the screen.
        EXPECT_EQ(form->LastExplanation, nullptr);
    }
    // A paving that still works is stopped first: its summary does not come after the clearing.
    form->ListBoxVariables->SetItems(items({"x in [-2,2]", "y in [-2,2]", "z in [-2,2]"}));
    form->ListBoxConstraints->SetItems(items({"x^2 + y^2 + z^2 in [1,2]", "Epsilon", "1e-5"}));
    form->DontView1->trigger();
    form->Paving->Pave1->trigger();
    ASSERT_TRUE(form->Paving->Running());
    openChoice = dir.file("other.csp");
    form->Open1->trigger();
    EXPECT_FALSE(form->Paving->Running());
    // Gives anything the stopped paving had queued the chance to arrive. A late summary would show
    // in the memo, which has to stay empty.
    QApplication::processEvents();
    EXPECT_EQ(form->MessageMemo->Text(), "");
    // Cancelling Open keeps the results of the problem that stays.
    form->ListBoxVariables->SetItems(items({"x in [0,4]"}));
    form->ListBoxConstraints->SetItems(items({"x = 2"}));
    form->DontView1->trigger();
    form->Run2Click();
    form->WaitForRun();
    // Compared with itself after the cancelled Open, so the test does not depend on the wording of
    // the results.
    const QString results = form->MessageMemo->Text();
    openChoice.reset();
    form->Open1->trigger();
    EXPECT_EQ(form->MessageMemo->Text(), results);
}

// The file dialogs start where the user's problem is, and say what they are for.
TEST_F(WindowTest, FileDialogsStartBesideTheCurrentProblem) {
    // A first start: Open shows the examples, Save As the start folder, which can be written.
    ASSERT_FALSE(form->ExamplesFolder.empty());
    EXPECT_TRUE(std::filesystem::exists(form->ExamplesFolder + "/circle_line.csp"));
    // The argument tells the two dialogs apart: false gives the options of Open, true those of
    // Save As.
    platform::FileDialogOptions open = form->ProblemDialogOptions(false);
    EXPECT_EQ(open.initialDir, form->ExamplesFolder);
    EXPECT_EQ(open.defaultExt, ".csp");
    EXPECT_EQ(open.title, "Open a problem");
    platform::FileDialogOptions save = form->ProblemDialogOptions(true);
    EXPECT_EQ(save.initialDir, dir.path);
    EXPECT_EQ(save.proposedName, "");
    EXPECT_EQ(form->SaveAs1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    // With a problem file, every dialog starts in its folder; Save As proposes its name.
    std::filesystem::create_directory(dir.file("work"));
    writeFile(dir.file("work/ring.csp"), "Input variables\nx in [0,1]\nOutput variables\nConstraints\nx = 1\nEnd\n");
    form->OpenProblemFile(dir.file("work/ring.csp"));
    open = form->ProblemDialogOptions(false);
    save = form->ProblemDialogOptions(true);
    EXPECT_EQ(open.initialDir, dir.file("work"));
    EXPECT_EQ(save.initialDir, dir.file("work"));
    EXPECT_EQ(save.proposedName, "ring.csp");
    EXPECT_EQ(save.title, "Save the problem as");
    const platform::FileDialogOptions exported = form->ExportDialogOptions();
    EXPECT_EQ(exported.initialDir, dir.file("work"));
    // The picture takes the problem's name with the ending replaced: ring.csp proposes ring.png.
    EXPECT_EQ(exported.proposedName, "ring.png");
    EXPECT_EQ(exported.title, "Export view as PNG or SVG");
    // Two semicolons separate the entries in the filter string that Qt's file dialog expects.
    EXPECT_EQ(platform::toolkitFilter(exported.filter), "PNG image (*.png);;SVG image (*.svg)");

    // After New, the last file's folder is still where the user works.
    form->New1Click();
    // There is no problem file any more at this point, so the folder must have been remembered
    // apart from the file name.
    EXPECT_EQ(form->ProblemDialogOptions(false).initialDir, dir.file("work"));
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_EQ(form->ProblemDialogOptions(true).title, "Enregistrer le problème sous");
    EXPECT_EQ(platform::toolkitFilter(form->ExportDialogOptions().filter), "Image PNG (*.png);;Image SVG (*.svg)");
    EXPECT_EQ(caption(form->Examples1), u8("Exemples..."));
}

TEST_F(WindowTest, FileExamplesOpensAnExampleProblem) {
    EXPECT_EQ(caption(form->Examples1), "Examples...");
    // Looks up where the item stands in the File menu: directly after Open.
    const int examples = static_cast<int>(form->File1->actions().indexOf(form->Examples1));
    EXPECT_EQ(examples, static_cast<int>(form->File1->actions().indexOf(form->Open1)) + 1);
    std::string startedIn;
    // Answers in place of the dialog and notes the folder, because the field is emptied later and
    // the path is still needed for the last comparison.
    form->ChooseExampleFile = [&] {
        startedIn = form->ExamplesFolder;
        return std::optional<std::string>(form->ExamplesFolder + "/circle_line.csp");
    };
    form->Examples1->trigger();
    EXPECT_EQ(form->ProblemFileName, form->ExamplesFolder + "/circle_line.csp");
    EXPECT_GT(form->ListBoxVariables->Count(), 0);
    EXPECT_EQ(form->windowTitle(), "circle_line.csp - Quarvane");
    EXPECT_EQ(form->RecentFiles().front(), form->ProblemFileName);

    // Without an examples folder the command says so and changes nothing.
    form->ExamplesFolder.clear();
    form->Examples1->trigger();
    // The problem opened before stays in place; the explanation goes to the status bar instead.
    EXPECT_EQ(form->ProblemFileName, startedIn + "/circle_line.csp");
    EXPECT_EQ(form->StatusProgress->text(), "No folder of example problems was found beside the program");
}

// Saving over a file that cannot be written keeps it and asks for another name.
TEST_F(WindowTest, SavingOverAFileThatCannotBeWrittenOffersSaveAs) {
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    form->ProblemFileName = dir.file("gone/mine.csp");   // its folder is gone
    saveChoice = dir.file("elsewhere.csp");
    form->Save1->trigger();
    EXPECT_EQ(form->ProblemFileName, dir.file("elsewhere.csp"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("elsewhere.csp")));
    EXPECT_TRUE(form->StatusProgress->text().startsWith("This file cannot be written"));
    // The status names the file that could not be written, not the one the problem was saved to in
    // the end.
    EXPECT_TRUE(form->StatusProgress->text().endsWith(u8(dir.file("gone/mine.csp").c_str())));

    // A read-only file in a read-only folder, for a user whom the permissions bind.
    std::filesystem::create_directory(dir.file("ro"));
    writeFile(dir.file("ro/example.csp"), "Input variables\nOutput variables\nConstraints\nEnd\n");
    namespace fs = std::filesystem;
    fs::permissions(dir.file("ro/example.csp"), fs::perms::owner_read | fs::perms::group_read);
    // Without write permission on the folder no file can be created in it or put in place of the
    // old one. The execute bit is needed to reach the file at all.
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    // Asks the system whether permissions really hold this user back. For root access() reports
    // the file as writable, and the part below would then have nothing to test.
    const bool bound = ::access(dir.file("ro/example.csp").c_str(), W_OK) != 0;
    if (bound) {
        form->OpenProblemFile(dir.file("ro/example.csp"));
        form->ListBoxVariables->SetItems(items({"y in [0,1]"}));
        saveChoice = dir.file("copy.csp");
        int prompted = 0;
        // The options are checked from inside the hook, at the moment the dialog would open: the
        // problem still has its old name then, but the folder proposed must be another one.
        form->ChooseSaveFile = [&] {
            ++prompted;
            // The proposal keeps the name, in a folder that can be written.
            EXPECT_EQ(form->ProblemDialogOptions(true).proposedName, "example.csp");
            EXPECT_NE(form->ProblemDialogOptions(true).initialDir, dir.file("ro"));
            return saveChoice;
        };
        form->Save1->trigger();
        EXPECT_EQ(prompted, 1);
        EXPECT_EQ(form->ProblemFileName, dir.file("copy.csp"));
        // The source has plain LF ends, so any write by the program would show, even one with the
        // same lines.
        EXPECT_EQ(readFileText(dir.file("ro/example.csp")), "Input variables\nOutput variables\nConstraints\nEnd\n");
    }
    // (A user who writes read-only files, such as root, saves over them: nothing to offer then.)
    fs::permissions(dir.file("ro"), fs::perms::owner_all);
}

// Start-up brings the last session's problem back and says so; the last file's problem comes
// back under its name.
TEST_F(WindowTest, StartUpSaysWhichProblemItRestoredAndFromWhere) {
    EXPECT_EQ(form->StatusProgress->text(), "No contraction has been requested yet");   // nothing restored
    const std::string work = form->WorkFileName;

    // A problem that was run without a file: restored untitled, and Save asks for a name.
    form->ListBoxVariables->SetItems(items({"x in [0,1]"}));
    (void)form->ButtonSaveClick(work);
    form.reset();
    start();
    EXPECT_EQ(form->ListBoxVariables->Items(), items({"x in [0,1]"}));
    EXPECT_EQ(form->ProblemFileName, "");
    EXPECT_EQ(form->StatusProgress->text(),
              u8(("Restored the last session's problem from " + work
                  + " (it has no file yet: Save asks for a name)").c_str()));
    EXPECT_EQ(form->windowTitle(), "Last session's problem - Quarvane");
    // A restored problem without a file does not count as modified: the working file holds the
    // same content.
    EXPECT_FALSE(form->IsModified());
    form->SpeedButtonVersionFrancaiseClick();
    EXPECT_TRUE(form->StatusProgress->text().startsWith(u8("Problème de la dernière session restauré depuis ")));
    EXPECT_EQ(form->windowTitle(), u8("Problème de la dernière session - Quarvane"));
    form->SpeedButtonEnglishVersionClick();
    saveChoice = dir.file("kept.csp");
    // Save finds no problem file and goes through the Save As dialog, after which the title names
    // the file instead of the last session.
    form->Save1->trigger();
    EXPECT_EQ(form->ProblemFileName, dir.file("kept.csp"));
    EXPECT_EQ(form->windowTitle(), "kept.csp - Quarvane");

    // The problem of the last file, as last run: reopened under that file's name.
    form->Run2Click();
    form->WaitForRun();
    EXPECT_TRUE(form->StatusProgress->text().startsWith("Passes: "));   // the run's own status
    // The problem last run and the last file are the same one now, so the next window reopens it
    // by name instead of calling it the last session's problem.
    form.reset();
    start();
    EXPECT_EQ(form->ProblemFileName, dir.file("kept.csp"));
    EXPECT_EQ(form->StatusProgress->text(), "Reopened kept.csp, the problem of the last session");
    EXPECT_EQ(form->windowTitle(), "kept.csp - Quarvane");

    // Another problem takes the notice away with the lists.
    form->New1->trigger();
    EXPECT_EQ(form->StatusProgress->text(), "");
    EXPECT_EQ(form->windowTitle(), "Quarvane");
}
