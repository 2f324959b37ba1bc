// Saves pictures of the window in each language and state, after runs with each view, and of
// each dialog, into the folder that QUARVANE_SCREENSHOT_DIR names; without it the test only
// checks that each renders.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include "app/AboutForm.h"
#include "app/AffichageForm.h"
#include "app/LanguageTables.h"
#include "app/UnitSaisieCtr.h"
#include "app/UnitSaisieVar.h"
#include "dialog_testing.h"
#include "platform/Dialogs.h"

using namespace quarvane;

namespace {

void save(QWidget& w, const QString& name) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QPixmap picture = w.grab();
    ASSERT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("QUARVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

} // namespace

TEST_F(DialogTest, Screenshots) {
    form->ListBoxVariables->SetItems(lines({"x in [-1,1]", "y in [-oo,+oo]", "r in [0.5, 2]"}));
    form->ListBoxConstraints->SetItems(lines({"x^2 + y^2 = r^2", "y = 2*x + 1"}));
    form->ListBoxConstraints->SetItemIndex(1);
    save(*form, "main_en");
    form->ExpertModeClick();
    form->SpeedButtonVersionFrancaiseClick();
    save(*form, "main_fr");
    form->SpeedButtonFontPlus->click();
    form->SpeedButtonFontPlus->click();
    save(*form, "main_fr_font15");
    form->ChangeFont1Click();
    form->ChangeFont1Click();
    form->UseEditorNotepad1Click();
    save(*form, "main_fr_editor");
    form->UseEditorNotepad1Click();
    form->SpeedButtonEnglishVersionClick();
    form->ToggleEditControls();
    form->BitBtnRun->hide();
    form->BitBtnRetourSaisie->show();
    save(*form, "main_en_display");
    form->BitBtnRetourSaisieClick();

    for (language lang : {language::english, language::french}) {
        if (lang == language::french)
            form->SpeedButtonVersionFrancaiseClick();
        const QString suffix = lang == language::english ? QStringLiteral("_en") : QStringLiteral("_fr");
        TFormSaisieVar var(*form);
        var.EditVariable->setText("x");
        save(var, "variable_dialog" + suffix);
        TFormSaisieCtr ctr(*form);
        ctr.EditConstraint->setText("x^2 + y^2 = 1");
        save(ctr, "constraint_dialog" + suffix);
        TFormAffichage axis(*form);
        save(axis, "axis_dialog" + suffix);
    }
    TFormVersion about(form.get());
    save(about, "about_dialog");
}

// The window after a run with each view, in each language: the 2-D view over the editing area
// with its axis labels, and one bar per variable.
TEST_F(DialogTest, ScreenshotsAfterRuns) {
    form->EditorLauncher = [](const std::string&) { return true; };
    form->ListBoxVariables->SetItems(lines({"x in [0,3]", "y in [-3,3]", "r in [1,2]"}));
    form->ListBoxConstraints->SetItems(lines({"x^2 + y^2 = r^2", "y = x/2 + 1"}));
    form->ExpertModeClick();
    form->AxisVariableY = std::string(1, 'y');
    form->AxisVariableX = std::string(1, 'x');
    for (language lang : {language::english, language::french}) {
        if (lang == language::french)
            form->SpeedButtonVersionFrancaiseClick();
        const QString suffix = lang == language::english ? QStringLiteral("_en") : QStringLiteral("_fr");
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->ViewMode = 1;
        form->Run2Click();
        form->WaitForRun();
        ASSERT_TRUE(form->DisplayStateShowing());
        save(*form, "main_run2d" + suffix);
        form->BitBtnRetourSaisieClick();
        form->nx1D1Click();
        form->Run2Click();
        form->WaitForRun();
        ASSERT_EQ(form->Projections.ProjectionImages.size(), 3u);
        save(*form, "main_run1d" + suffix);
        form->BitBtnRetourSaisieClick();
        save(*form, "main_after_run" + suffix);
        form->DontView1Click();
    }
}

// The window's newer states: an output variable list and the unsaved mark, a run at work with
// its status bar and Stop, a stopped run, a syntax error with its row, the unsaved-changes
// question in French (Qt's own buttons too) and the help viewer; each in a larger window.
TEST_F(DialogTest, ScreenshotsOfRunsAtWorkAndQuestions) {
    form->EditorLauncher = [](const std::string&) { return false; };
    form->ListBoxVariables->SetItems(lines({"w in [1,10]", "h in [1,10]"}));
    form->ListBoxOutputs->SetItems(lines({"area in [20,30]", "perimeter in [0,22]"}));
    form->ListBoxConstraints->SetItems(lines({"area = w*h", "perimeter = 2*(w + h)", "w - h in [2,+oo]"}));
    form->show();
    form->resize(900, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    save(*form, "main_outputs_modified_en");

    form->ListBoxVariables->SetItems(lines({"x in [0,1e9]", "y in [0,1e9]"}));
    form->ListBoxOutputs->SetItems({});
    form->ListBoxConstraints->SetItems(lines({"x = y + 1", "y = x + 1"}));
    form->Run2Click();
    QElapsedTimer clock;
    clock.start();
    while (!form->StatusProgress->text().startsWith("Passes: 2") && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    save(*form, "main_run_at_work_en");
    form->StopRun1Click();
    form->WaitForRun();
    save(*form, "main_run_stopped_en");

    form->ListBoxConstraints->SetItems(lines({"x = y + 1", "y = x + * 1"}));
    form->Run2Click();
    form->WaitForRun();
    save(*form, "main_syntax_error_en");

    form->SpeedButtonVersionFrancaiseClick();
    form->AskSaveChanges = [this] {
        onNextDialog([](QDialog& d) {
            save(d, "unsaved_question_fr");
            d.reject();
        });
        return platform::askSaveChanges(form.get(), "Quarvane", QString::fromUtf8(mainTextsFor(language::french).saveQuestion));
    };
    form->New1Click();
    form->SpeedButtonEnglishVersionClick();
    form->Howto1Click();
    if (auto* viewer = form->findChild<QDialog*>("HelpBrowser")) {
        save(*viewer, "help_viewer_en");
        viewer->close();
    }
}
