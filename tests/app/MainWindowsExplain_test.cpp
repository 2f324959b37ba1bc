// Explanations in the main window: Run > Explain in the memo for an empty and a non-empty box,
// in both languages, and the causes of a 1-D bar's bounds in its hint and its popup; in every
// view mode, the explanation of the run the user saw.
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>

#include "app/MainWindows.h"
#include "explain/explanation.h"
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

// The pass numbers that explanation lines or hints name: ", pass P:" and "(pass P)".
std::vector<long> passesNamed(const std::vector<std::string>& lines) {
    static const std::regex pass("[,(] ?pass ([0-9]+)[:)]");
    std::vector<long> found;
    for (const std::string& line : lines)
        for (std::sregex_iterator m(line.begin(), line.end(), pass), end; m != end; ++m)
            found.push_back(std::stol((*m)[1].str()));
    return found;
}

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

// The example of the report and a second one, in each view mode: Explain gives the domains the
// run showed (and, after a 1-D run, the very bits its bars show), and every pass it names is
// one of the run's: without view from 0 to the passes of the status bar less one, in the views
// from 1 to the passes of their time line, status bar and replay. The bars' hints and popup
// name the same passes.
struct ExplainInViewMode : ExplainTest, ::testing::WithParamInterface<int> {};

TEST_P(ExplainInViewMode, ExplainFollowsTheRunTheUserSaw) {
    const int mode = GetParam();
    for (const char* example : {"robot_arm.csp", "circle_line.csp"}) {
        SCOPED_TRACE(example);
        form->ButtonOpenClick(std::string(QUARVANE_EXAMPLES) + "/" + example);
        ASSERT_GE(form->ListBoxVariables->Items().size(), 2);
        form->ViewMode = mode;
        form->AxisVariableX = form->ListBoxVariables->Item(0).section(' ', 0, 0).toStdString();
        form->AxisVariableY = form->ListBoxVariables->Item(1).section(' ', 0, 0).toStdString();
        form->Run2Click();
        form->WaitForRun();
        const std::vector<std::string> ran = memo();
        ASSERT_EQ(ran.size(), 3u);
        std::smatch count;
        const std::string status = form->StatusProgress->text().toStdString();
        ASSERT_TRUE(std::regex_search(status, count, std::regex("Passes: ([0-9]+)"))) << status;
        const long passes = std::stol(count[1].str());
        const long first = mode == VIEW_NONE ? 0 : 1;
        const long last = first + passes - 1;
        if (mode != VIEW_NONE) {
            EXPECT_TRUE(startsWith(ran[0], "computation time : " + std::to_string(passes) + " ")) << ran[0];
        }
        if (mode == VIEW_2D) {
            EXPECT_EQ(form->SliderPasses->maximum(), passes);
        }
        std::vector<std::string> named;
        if (mode == VIEW_1D) {
            // The bars' hints and the popup's Explain, before Explain writes the file again.
            ASSERT_EQ(form->Projections.ProjectionImages.size(), 2u);
            const explanation& e = form->CurrentExplanation();
            ASSERT_EQ(e.status, EXPLAINED_BOX);
            for (int k = 1; k <= 2; ++k) {
                const interval& shown = form->Projections.DisplayedBox.item(k);
                const interval& explained = e.inputs.item(k);
                EXPECT_EQ(form->Projections.VariableNames[static_cast<std::size_t>(k)],
                          e.inputNames[static_cast<std::size_t>(k)]);
                EXPECT_EQ(std::memcmp(&shown.lo, &explained.lo, sizeof shown.lo), 0) << k;
                EXPECT_EQ(std::memcmp(&shown.hi, &explained.hi, sizeof shown.hi), 0) << k;
                platform::TImage* bar = form->ProjectionImage(k);
                QMouseEvent move(QEvent::MouseMove, QPointF(5, 150), QPointF(bar->mapToGlobal(QPoint(5, 150))),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(bar, &move);
                const QStringList hint = bar->toolTip().split('\n');
                ASSERT_EQ(hint.size(), 2) << bar->toolTip().toStdString();
                named.push_back(hint[1].toStdString());
                form->ExplainBar2->trigger();
            }
            const std::vector<std::string> popup = memo();
            named.insert(named.end(), popup.begin() + static_cast<std::ptrdiff_t>(ran.size()), popup.end());
            EXPECT_EQ(popup.size(), ran.size() + 6);
        }
        form->Explain1->trigger();
        const std::vector<std::string> explained = memo();
        ASSERT_EQ(explained.size(), 6u);
        EXPECT_EQ(explained[0], ran[1]);
        EXPECT_EQ(explained[3], ran[2]);
        named.insert(named.end(), explained.begin(), explained.end());
        const std::vector<long> numbers = passesNamed(named);
        EXPECT_GE(numbers.size(), mode == VIEW_1D ? 12u : 4u);
        for (const long p : numbers) {
            EXPECT_GE(p, first);
            EXPECT_LE(p, last);
        }
        form->BitBtnRetourSaisieClick();
    }
}

INSTANTIATE_TEST_SUITE_P(ViewModes, ExplainInViewMode, ::testing::Values(VIEW_NONE, VIEW_2D, VIEW_1D),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == VIEW_NONE ? std::string("WithoutView")
                                    : p.param == VIEW_2D ? std::string("TwoD") : std::string("OneD");
                         });

// A run stopped by Esc is explained as far as it went: the box its bars and memo show, the
// passes it made. (This problem would go on for some hundred million passes, and so would an
// explanation that contracted it to the fixed point.)
TEST_F(ExplainTest, AStoppedRunIsExplainedAsFarAsItWent) {
    for (const int mode : {VIEW_NONE, VIEW_1D}) {
        SCOPED_TRACE(mode);
        enter({"x in [0,1e9]", "y in [0,1e9]"}, {"x = y + 1", "y = x + 1"});
        form->ViewMode = mode;
        form->Run2Click();
        QElapsedTimer clock;
        clock.start();
        while (!form->StatusProgress->text().startsWith("Passes: 5") && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        form->StopRun1->trigger();
        form->WaitForRun();
        const std::vector<std::string> ran = memo();
        ASSERT_EQ(ran.size(), 4u);
        std::smatch count;
        ASSERT_TRUE(std::regex_search(ran[0], count, std::regex("stopped after ([0-9]+) passes"))) << ran[0];
        const long passes = std::stol(count[1].str());
        const long first = mode == VIEW_NONE ? 0 : 1;
        std::vector<std::string> named;
        if (mode == VIEW_1D) {
            const explanation& e = form->CurrentExplanation();
            ASSERT_EQ(e.status, EXPLAINED_BOX);
            for (int k = 1; k <= 2; ++k) {
                const interval& shown = form->Projections.DisplayedBox.item(k);
                EXPECT_EQ(std::memcmp(&shown.lo, &e.inputs.item(k).lo, sizeof shown.lo), 0) << k;
                EXPECT_EQ(std::memcmp(&shown.hi, &e.inputs.item(k).hi, sizeof shown.hi), 0) << k;
            }
            named.push_back(form->ExplainedBar(1));
        }
        form->Explain1->trigger();
        const std::vector<std::string> explained = memo();
        ASSERT_EQ(explained.size(), 6u);
        EXPECT_EQ(explained[0], ran[2]);
        EXPECT_EQ(explained[3], ran[3]);
        named.insert(named.end(), explained.begin(), explained.end());
        const std::vector<long> numbers = passesNamed(named);
        EXPECT_FALSE(numbers.empty());
        for (const long p : numbers) {
            EXPECT_GE(p, first);
            EXPECT_LE(p, first + passes - 1);
        }
        if (mode != VIEW_NONE) form->BitBtnRetourSaisieClick();
    }
}

// A worklist run is not explained as the sweep's run (its domains differ): Explain, the hint
// and the popup say what to do instead, in the interface's language.
TEST_F(ExplainTest, AWorklistRunIsNotExplainedAsAnother) {
    form->ButtonOpenClick(std::string(QUARVANE_EXAMPLES) + "/robot_arm.csp");
    form->WorklistPropagation1->trigger();
    form->ViewMode = VIEW_1D;
    form->Run2Click();
    form->WaitForRun();
    const std::vector<std::string> ran = memo();
    ASSERT_EQ(ran.size(), 3u);
    const std::string sweepOnly =
        "Explain follows the steps of the sweep schedule: uncheck Run > Worklist propagation to explain the run";
    form->Explain1->trigger();
    std::vector<std::string> lines = memo();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), ran);
    EXPECT_EQ(lines[3], sweepOnly);
    EXPECT_EQ(form->ExplainedBar(1), "");
    form->SpeedButtonVersionFrancaise->click();
    form->ExplainBar2->trigger();
    lines = memo();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "L'explication suit les pas du balayage : décochez Exécuter > Propagation par liste de "
                        "travail pour expliquer l'exécution");
}

} // namespace
