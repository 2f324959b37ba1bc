// Run > Pave and Run > Paving options in the main window: the memo's summary in each view mode,
// the 2-D drawing box by box, Esc, and the option lines the dialog writes.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/MainWindows.h"
#include "app/PavingOptions.h"
#include "app/PavingOptionsForm.h"
#include "app/PavingRun.h"
#include "app_testing.h"

using namespace quarvane;

namespace {

struct PaveTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form;
    void SetUp() override { form = std::make_unique<TForm1>(); }

    void enter(const QStringList& variables, const QStringList& constraints) {
        form->ListBoxVariables->SetItems(variables);
        form->ListBoxConstraints->SetItems(constraints);
    }
    // Lets the event loop run until the paving has ended (or a minute has gone).
    void waitForEnd() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (form->Paving->Running() && std::chrono::steady_clock::now() < until) QTest::qWait(10);
        QTest::qWait(60);
    }
    std::string memo() const { return form->MessageMemo->Text().toStdString(); }
};

const QStringList RING_VARIABLES{"x in [-2,2]", "y in [-2,2]"};

TEST_F(PaveTest, EachViewModeEndsWithTheSummaryAndTheClusters) {
    enter({"x in [-2,2]", "y in [-2,2]"}, {"x^2 + y^2 = 1", "x + y = 1", "Epsilon", "0.01"});
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        if (form->DisplayStateShowing()) form->BitBtnRetourSaisieClick();
        form->ViewMode = mode;
        form->Paving->Pave1->trigger();
        EXPECT_TRUE(form->Paving->Running() || memo().find("paving complete") != std::string::npos) << memo();
        waitForEnd();
        EXPECT_NE(memo().find("paving complete: 0 inner, 2 boundary, 0 unexplored"), std::string::npos) << memo();
        EXPECT_NE(memo().find("clusters: 2"), std::string::npos);
        EXPECT_EQ(form->DisplayStateShowing(), mode != 0);
        if (mode == 2) {
            EXPECT_EQ(form->Projections.ProjectionImages.size(), 2u);
        }
    }
}

TEST_F(PaveTest, TheTwoDViewDrawsEveryBoxOverTheInitialOne) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Epsilon", "0.05"});
    form->ViewMode = 1;
    form->Paving->Pave1->trigger();
    waitForEnd();
    EXPECT_NE(memo().find("paving complete"), std::string::npos) << memo();
    EXPECT_TRUE(form->Image2D->isVisible() || !form->Image2D->isHidden());
    // The recording holds the initial box and one rectangle per decided box, in steps.
    std::size_t rectangles = 0;
    for (const shape& s : form->Scene2D.shapes) rectangles += s.kind == shapeKind::rectangle ? 1 : 0;
    EXPECT_GT(rectangles, 500u);
    EXPECT_GE(form->Scene2D.lastStep(), 1u);
}

TEST_F(PaveTest, EscStopsALongPavingAndTheWindowSaysSo) {
    struct Case { const char* name; QStringList variables, constraints; };
    const Case cases[] = {
        {"many boxes", {"x in [-2,2]", "y in [-2,2]", "z in [-2,2]"}, {"x^2 + y^2 + z^2 in [1,2]", "Epsilon", "1e-5"}},
        // One box's contraction that would run on for days: Esc must reach into it.
        {"one endless contraction", {"t in [.6,1e15]", "r in [0.5,2]"}, {"r*cos(t) = 0.5", "r*sin(t) in [1,2.5]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->MessageMemo->Clear();
        enter(c.variables, c.constraints);
        form->ViewMode = 0;
        form->Paving->Pave1->trigger();
        ASSERT_TRUE(form->Paving->Running());
        QTest::qWait(100);
        const auto pressed = std::chrono::steady_clock::now();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        waitForEnd();
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
        EXPECT_FALSE(form->Paving->Running());
        EXPECT_NE(memo().find("paving incomplete (stopped by a stop request)"), std::string::npos) << memo();
        EXPECT_TRUE(form->Paving->Pave1->isEnabled());
    }
}

TEST_F(PaveTest, ACompileErrorIsShownAndNothingRuns) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Bisected variables", "w"});
    form->Paving->Pave1->trigger();
    EXPECT_FALSE(form->Paving->Running());
    EXPECT_NE(memo().find("w is not a variable"), std::string::npos) << memo();
}

TEST_F(PaveTest, TheOptionsDialogWritesTheBisectedListAndTheEpsilons) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]"});
    form->SetPavingLines({"Visualization variables", "y x", "Epsilon", "0.5"});
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormPavingOptions&>(d);
        EXPECT_EQ(dialog.EditEpsilonA->text().toStdString(), "0.5");
        dialog.ListBisected->item(1)->setCheckState(Qt::Checked);
        dialog.EditEpsilonB->setText("0");
        dialog.ButtonOk->click();
        EXPECT_TRUE(dialog.isVisible());   // 0 is refused; the dialog says why
        EXPECT_FALSE(dialog.LabelMessage->text().isEmpty());
        dialog.EditEpsilonB->setText("1e-4");
        dialog.EditEpsilonA->setText("");
        dialog.ButtonOk->click();
    });
    form->Paving->PavingOptions1->trigger();
    EXPECT_EQ(form->ListBoxConstraints->Items(), QStringList{"x^2 + y^2 in [1,2]"});
    EXPECT_EQ(form->PavingLines(),
              (lineList{"Visualization variables", "y x", "Bisected variables", "y", "Epsilon B", "1e-04"}));
}

TEST_F(PaveTest, VisualizationVariablesAreTheDefaultAxesOfAContraction) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Visualization variables", "y x"});
    form->ViewMode = 1;
    form->AxisVariableX.clear();
    form->AxisVariableY.clear();
    form->Run2Click();
    form->WaitForRun();
    EXPECT_EQ(memo().find("don't exist"), std::string::npos) << memo();
    EXPECT_EQ(form->LabelX->text().toStdString(), "X : y");
    EXPECT_EQ(form->LabelY->text().toStdString(), "Y : x");
}

TEST_F(PaveTest, VisualizationVariablesAreTheBarsOfAContraction) {
    enter({"x in [-2,2]", "y in [-2,2]", "z in [0,1]"}, {"x^2 + y^2 in [1,2]", "Visualization variables", "y"});
    form->ViewMode = 2;
    form->Run2Click();
    form->WaitForRun();
    ASSERT_EQ(form->Projections.ProjectionImages.size(), 1u) << memo();
    EXPECT_EQ(form->Projections.VariableNames, (std::vector<std::string>{"notaparameter", "y"}));
    EXPECT_DOUBLE_EQ(form->Projections.DisplayedBox.item(1).hi, std::sqrt(2.0));
}

TEST(PavingOptions, OptionLinesReadAndRewrite) {
    const std::vector<std::string> lines{"x + y = 1", "Bisected variables", "x; y", "Epsilon", "0.01",
                                         "Epsilon C", "2"};
    EXPECT_EQ(optionStart(lines), 1u);
    const pavingChoice choice = readPavingChoice(lines);
    EXPECT_EQ(choice.bisected, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(choice.epsilonA, 0.01);
    EXPECT_FALSE(choice.epsilonB.has_value());
    EXPECT_EQ(choice.epsilonC, 2.0);
    pavingChoice next;
    next.epsilonA = 1e-6;
    // The epsilon keeps the header the lines gave it; what the choice drops goes.
    EXPECT_EQ(withPavingChoice(lines, next), (std::vector<std::string>{"x + y = 1", "Epsilon", "1e-06"}));
    EXPECT_EQ(declaredName("  x1 in [0,1]"), "x1");
}

}  // namespace
