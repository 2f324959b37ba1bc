// Explanations in the main window: Run > Explain in the memo for an empty and a non-empty box,
// in both languages, and the causes of a 1-D bar's bounds in its hint and its popup.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "app/MainWindows.h"
#include "app_testing.h"

using namespace quarvane;

namespace {

// Runs the explanation commands on a real main window and reads their wording back from the memo,
// a bar's hint and the popup. Each test gets its own window in a temporary directory; enter fills
// the two lists, a command is triggered, and memo returns the resulting lines. The bar checks also
// need a finished 1-D run, because the images exist only after it.
struct ExplainTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        form = std::make_unique<TForm1>();
        // Reports success without starting an editor, so no test can launch an external program.
        form->EditorLauncher = [](const std::string&) { return true; };
    }
    void enter(const QStringList& variables, const QStringList& constraints) {
        form->ListBoxVariables->SetItems(variables);
        form->ListBoxConstraints->SetItems(constraints);
    }
    std::vector<std::string> memo() const {
        std::vector<std::string> out;
        for (const QString& line : form->MessageMemo->Lines()) out.push_back(line.toStdString());
        return out;
    }
};

// rfind from position 0 can match only at the start, so the rest of the text is not searched.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST_F(ExplainTest, ExplainNamesTheConstraintsWithoutCommonSolutionByRowAndLine) {
    // Rows 1 and 3 conflict (x <= 1 - y and x >= 5 + y); row 2 plays no part.
    enter({"x in [0,10]", "y in [0,10]"}, {"x + y in [0, 1]", "x * y in [0, 100]", "x - y in [5, 6]"});
    ASSERT_NE(form->Explain1, nullptr);
    EXPECT_EQ(form->Explain1->text().remove('&'), "Explain");
    form->Explain1->trigger();
    std::vector<std::string> lines = memo();
    // One line for the outcome, one naming the conflict, then one per conflicting constraint.
    // ASSERT stops the test here, before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "empty box: there is no solution in interval's domains");
    EXPECT_TRUE(startsWith(lines[1], "These 2 constraints have no common solution: lines ")) << lines[1];
    // Rows count from 1 in the constraint list. The line numbers before them are left unchecked,
    // as they are a separate numbering.
    EXPECT_NE(lines[1].find(" (rows 1, 3 of the constraint list)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(": x + y in [0, 1]"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(": x - y in [5, 6]"), std::string::npos) << lines[3];

    form->SpeedButtonVersionFrancaise->click();
    EXPECT_EQ(form->Explain1->text().remove('&'), "Expliquer");
    form->Explain1->trigger();
    lines = memo();
    // Still four lines after a second Explain on the same window: the command replaces the memo's
    // text and does not add to it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(startsWith(lines[1], "Ces 2 contraintes n'ont pas de solution commune : lignes ")) << lines[1];
    EXPECT_NE(lines[1].find(" (lignes 1, 3 de la liste des contraintes)"), std::string::npos) << lines[1];
}

TEST_F(ExplainTest, BoundsOfABarNameTheirConstraintInTheMemoHintAndPopup) {
    // x >= 4 by row 1 and x <= 6 by row 2, both in the first pass; y keeps its domain.
    enter({"x in [0,10]", "y in [0,10]"}, {"x in [4, 20]", "x + 1 in [0, 7]", "y in [-5, 50]"});
    form->Explain1->trigger();
    const std::vector<std::string> lines = memo();
    // Three lines per variable: its interval, then the causes of its lower and upper bounds. Those
    // of y therefore start at index 3.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(startsWith(lines[0], "x in [4;6")) << lines[0];   // 6 and the point tolerance
    EXPECT_TRUE(startsWith(lines[1], "  lower bound: line ")) << lines[1];
    EXPECT_NE(lines[1].find(", pass 0: x in [4, 20]"), std::string::npos) << lines[1];
    // x + 1 <= 7 gives x <= 6, tighter than the 20 of row 1, so row 2 is named for the upper
    // bound.
    EXPECT_NE(lines[2].find(", pass 0: x + 1 in [0, 7]"), std::string::npos) << lines[2];
    // Row 3 allows y down to -5, which is looser than the declared 0, so the domain itself is the
    // cause.
    EXPECT_EQ(lines[4], "  lower bound: declared domain");

    form->nx1D1->trigger();
    form->BitBtnRun->click();
    // The run continues after the click returns; the images and the memo can be read only once it
    // has finished.
    form->WaitForRun();
    ASSERT_EQ(form->Projections.ProjectionImages.size(), 2u);
    // ProjectionImage counts from 1, so this is the bar of x.
    platform::TImage* bar = form->ProjectionImage(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 150), QPointF(bar->mapToGlobal(QPoint(5, 150))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the hint can be read straight away without
    // handling further events.
    QApplication::sendEvent(bar, &move);
    const QStringList hint = bar->toolTip().split('\n');
    // The first hint line holds the name and bounds, the second their causes.
    ASSERT_EQ(hint.size(), 2) << bar->toolTip().toStdString();
    EXPECT_TRUE(hint[1].startsWith("lower: line ")) << hint[1].toStdString();
    // The 1-D view counts its passes from 1, and so does its explanation.
    EXPECT_TRUE(hint[1].contains(" (pass 1), upper: line ")) << hint[1].toStdString();

    ASSERT_NE(form->ExplainBar2, nullptr);
    EXPECT_TRUE(form->PopupMenu1->actions().contains(form->ExplainBar2));
    // Unlike Explain1, this command appends, so its three lines are found from the size the memo
    // had before.
    const std::size_t before = memo().size();
    form->ExplainBar2->trigger();
    const std::vector<std::string> after = memo();
    ASSERT_EQ(after.size(), before + 3);
    EXPECT_EQ(after[before], "x");
    EXPECT_TRUE(startsWith(after[before + 1], "  lower bound: line ")) << after[before + 1];
}

} // namespace
