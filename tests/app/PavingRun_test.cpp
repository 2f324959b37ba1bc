// Run > Pave and Run > Paving options in the main window: the memo's summary in each view mode,
// the 2-D drawing box by box, Esc, and the option lines the dialog writes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/MainWindows.h"
#include "app/PavingOptions.h"
#include "app/PavingOptionsForm.h"
#include "app/PavingRun.h"
#include "app_testing.h"
#include "platform/Controls.h"

using namespace quarvane;

namespace {

// Runs pavings and contractions through the main window's own controls and checks what they leave
// in the memo, the status bar, the scenes and the option lines. A window test fills the two lists
// with enter(), sets ViewMode where the view matters, triggers an action and then lets the Qt
// event loop turn, because a paving goes on after trigger() has returned. waitForEnd() serves
// tests that need the finished result, eventsUntil() those that step in while the paving runs.
// figuresOf() turns the status text back into numbers so that two moments can be compared. The
// last two tests need no window and call the text and option-line functions directly.
struct PaveTest : ::testing::Test {
    // Declared before form, so it is built first and destroyed last: the form's whole life lies
    // within that of this object.
    TempCwd dir;
    std::unique_ptr<TForm1> form;
    // Each test gets a new form, so lists, memo text and view mode set on one form do not reach
    // the next test.
    void SetUp() override { form = std::make_unique<TForm1>(); }

    // Replaces both lists. Paving options travel among the constraints, a header line followed by
    // its value, such as "Epsilon" and then "0.01".
    void enter(const QStringList& variables, const QStringList& constraints) {
        form->ListBoxVariables->SetItems(variables);
        form->ListBoxConstraints->SetItems(constraints);
    }
    // Lets the event loop run until the paving has ended (or a minute has gone).
    void waitForEnd() {
        // Running out of time is not reported here: the function returns normally with the paving
        // still going, so the caller's own checks must catch it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (form->Paving->Running() && std::chrono::steady_clock::now() < until) QTest::qWait(10);
        // Running() may turn false while events are still queued; another 60 ms of event loop lets
        // them be handled before the caller reads the window.
        QTest::qWait(60);
    }
    // toStdString() gives UTF-8, which is what lets the French texts be compared with accented
    // literals.
    std::string memo() const { return form->MessageMemo->Text().toStdString(); }
    std::string status() const { return form->StatusProgress->text().toStdString(); }
    // Lets the event loop run until the condition holds (or 20 s have gone).
    static bool eventsUntil(const std::function<bool()>& condition) {
        // The steady clock is used for deadlines because a change of the system's time does not
        // move it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < until) QTest::qWait(10);
        // Asked once more after the loop, so a condition that came true during the last wait still
        // counts. False therefore means that the time ran out.
        return condition();
    }
};

// A paving of some millions of boxes, most of them far smaller than a pixel of the 2-D view.
const QStringList SHELL_VARIABLES{"x in [-2,2]", "y in [-2,2]", "z in [-2,2]"};
// The shell between the spheres of radius 1 and sqrt(2). At 1e-5 it gives enough boxes that a test
// can watch the paving and stop it before it ends.
const QStringList SHELL_CONSTRAINTS{"x^2 + y^2 + z^2 in [1,2]", "Epsilon", "1e-5"};

// The figures of the status bar's paving text: decided, inner, boundary, left.
struct statusFigures {
    // -1 marks a text that was not understood. The pattern takes digits only, so no figure that
    // was read can be negative, and a test such as decided > 0 fails for an unread text.
    long long decided = -1, inner = -1, boundary = -1, left = -1;
};
// Reads the English text without a proven count only. The French text, or one with "(proven 1,
// inner 0, ...", leaves all four figures at -1.
statusFigures figuresOf(const std::string& text) {
    // Static, so the pattern is compiled once although the function is polled every 10 ms. The
    // seconds may have a point or a comma, since the time follows the locale.
    static const std::regex english(
        "Paving: ([0-9]+) decided \\(inner ([0-9]+), boundary ([0-9]+)\\), ([0-9]+) left   [0-9]+ boxes/s   "
        "Time: [0-9]+[.,][0-9] s");
    std::smatch m;
    statusFigures f;
    // regex_match must cover the whole text, so leftovers of another message before or after the
    // figures also count as unread.
    if (!std::regex_match(text, m, english)) return f;
    f.decided = std::stoll(m[1].str());
    f.inner = std::stoll(m[2].str());
    f.boundary = std::stoll(m[3].str());
    f.left = std::stoll(m[4].str());
    return f;
}

// This square holds the whole ring 1 <= x^2 + y^2 <= 2, whose outer radius is about 1.414, so its
// edges cut nothing off.
const QStringList RING_VARIABLES{"x in [-2,2]", "y in [-2,2]"};

// The circle and the line meet in exactly two points, (1,0) and (0,1). That is where the two
// proven solutions and the two clusters expected below come from.
TEST_F(PaveTest, EachViewModeEndsWithTheSummaryAndTheClusters) {
    enter({"x in [-2,2]", "y in [-2,2]"}, {"x^2 + y^2 = 1", "x + y = 1", "Epsilon", "0.01"});
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Modes 1 and 2 end with the display state showing, so the form is taken back before the
        // next run is started.
        if (form->DisplayStateShowing()) form->BitBtnRetourSaisieClick();
        form->ViewMode = mode;
        form->Paving->Pave1->trigger();
        // So small a paving may be over by the time trigger() returns, so both a running paving
        // and a finished one are accepted.
        EXPECT_TRUE(form->Paving->Running() || memo().find("paving complete") != std::string::npos) << memo();
        waitForEnd();
        // A paving runs the worklist with Newton until a schedule is picked: both points proven.
        EXPECT_NE(memo().find("paving complete: 0 inner, 0 boundary, 0 unexplored\n"
                              "2 solutions proven (existence and uniqueness), 0 undecided boxes"),
                  std::string::npos) << memo();
        EXPECT_NE(memo().find("clusters: 2"), std::string::npos);
        // Mode 0 reports in the memo alone; the other two modes must have switched to the display.
        EXPECT_EQ(form->DisplayStateShowing(), mode != 0);
        // Mode 2 makes one projection image per variable, here x and y.
        if (mode == 2) {
            EXPECT_EQ(form->Projections.ProjectionImages.size(), 2u);
        }
    }
}

// A paver that gives a proven solution with an undecided box beside it and one far away.
pavingResult solvedPaving(const pavingProblem&, const pavingSettings&, pavingSink& sink) {
    // 1/sqrt(2), the positive solution of x^2 + y^2 = 1 with x = y, which the test below enters.
    const double root = 0.70710678118654752;
    // The first box ends at x = root, where the solution box ends too, and its y range holds root,
    // so the two touch and form one cluster of 2 boxes. The third box, near -0.71, stays alone.
    // nextafter makes the solution box one floating-point step wide, so both its ends print as
    // 0.70710678118655. The solution is deliberately not the last box handed over.
    const std::vector<std::pair<boxLabel, std::vector<interval>>> boxes{
        {boxLabel::boundary, {{0.69, root}, {0.69, 0.72}}},
        {boxLabel::solution, {{std::nextafter(root, 0.0), root}, {std::nextafter(root, 0.0), root}}},
        {boxLabel::boundary, {{-0.72, -0.7}, {-0.72, -0.7}}},
    };
    // A box is passed on in two steps: encode() fills the text and take() receives it with the
    // same label and intervals. The string is new for each box, so nothing of the box before is
    // left in it. The 2 is the number of variables.
    for (const auto& [label, items] : boxes) {
        std::string text;
        sink.encode(label, items.data(), 2, text);
        sink.take(label, items.data(), 2, text);
    }
    // The counts must agree with the boxes handed over, one solution and two boundary boxes,
    // because the expected summary and status text quote them.
    pavingResult result;
    result.boundary = 2;
    result.solutions = 1;
    return result;
}

TEST_F(PaveTest, AProvenSolutionIsDrawnInItsColourWithItsLegendAndListed) {
    static constexpr colour magenta{255, 0, 255};
    enter(RING_VARIABLES, {"x^2 + y^2 = 1", "x = y", "Epsilon", "0.01"});
    // Replaced once, before the loop, so all three cases get the same three boxes, whatever the
    // constraints would have given.
    form->Paving->Paver = solvedPaving;
    // Counts filled rectangles only, so a text or another kind of shape in the same colour does
    // not raise the figure.
    const auto brushed = [](const scene& picture) {
        return std::count_if(picture.shapes.begin(), picture.shapes.end(), [&](const shape& s) {
            return s.kind == shapeKind::rectangle && s.brush == magenta;
        });
    };
    const auto hasText = [](const scene& picture, const std::string& text) {
        return std::any_of(picture.shapes.begin(), picture.shapes.end(),
                           [&](const shape& s) { return s.kind == shapeKind::text && s.text == text; });
    };
    // A null legend marks the case in which none is looked for: the legend is checked in mode 1
    // alone.
    struct Case {
        int mode;
        bool french;
        const char* summary;
        const char* cluster;
        const char* solution;
        const char* legend;
    };
    // The expected cluster spans both of its boxes: x runs from 0.69, the low end of the boundary
    // box, to root. The two undecided boxes are the two boundary ones.
    for (const Case& c : {Case{1, false, "1 solution proven (existence and uniqueness), 2 undecided boxes",
                               "  cluster 1 (2 boxes, proven): x in [0.69, 0.70710678118655]",
                               "    solution: x in [0.70710678118655, 0.70710678118655] y in [", "proven solution"},
                          Case{2, false, "1 solution proven (existence and uniqueness), 2 undecided boxes",
                               "  cluster 1 (2 boxes, proven): ", "    solution: x in [", nullptr},
                          Case{1, true, "1 solution prouvée (existence et unicité), 2 boîtes indécises",
                               "  amas 1 (2 boîtes, prouvé) : ", "    solution : x in [", "solution prouvée"}}) {
        SCOPED_TRACE(c.mode);
        if (form->DisplayStateShowing()) form->BitBtnRetourSaisieClick();
        (c.french ? form->SpeedButtonVersionFrancaise : form->SpeedButtonEnglishVersion)->click();
        // The language is chosen before the run, so the memo and the status bar are written in it
        // from the start.
        form->ViewMode = c.mode;
        form->Paving->Pave1->trigger();
        waitForEnd();
        for (const char* line : {c.summary, c.cluster, c.solution})
            EXPECT_NE(memo().find(line), std::string::npos) << line << "\n" << memo();
        // Compared as text, since figuresOf() does not read a status with a proven count.
        EXPECT_NE(status().find(c.french ? "(prouvées 1, intérieures 0, frontière 2)" : "(proven 1, inner 0, boundary 2)"),
                  std::string::npos)
            << status();
        if (c.mode == 1) {
            // Drawn once as it came and once more on top at the end; the legend names it.
            EXPECT_EQ(brushed(form->Scene2D), 2);
            // The solution came second of three, so a boundary box was drawn after it. Only the
            // drawing at the end can make it the last shape, where no neighbour covers it.
            EXPECT_EQ(form->Scene2D.shapes.back().brush, magenta);
            EXPECT_TRUE(hasText(form->Shown2D, c.legend)) << c.legend;
        } else {
            EXPECT_GE(brushed(form->Projections.Picture), 2);   // on each of the two bars
        }
    }
    // The last case left the window in French; it goes back to English before the test ends.
    form->SpeedButtonEnglishVersion->click();
}

TEST_F(PaveTest, TheTwoDViewDrawsEveryBoxOverTheInitialOne) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Epsilon", "0.05"});
    form->ViewMode = 1;
    form->Paving->Pave1->trigger();
    waitForEnd();
    EXPECT_NE(memo().find("paving complete"), std::string::npos) << memo();
    // Qt calls a child of a window that is not shown invisible, even if the child itself is not
    // hidden. The second half accepts that state.
    EXPECT_TRUE(form->Image2D->isVisible() || !form->Image2D->isHidden());
    // The recording holds the initial box and one rectangle per decided box, in steps.
    std::size_t rectangles = 0;
    // Counts rectangles alone, as the recording may also hold other shapes.
    for (const shape& s : form->Scene2D.shapes) rectangles += s.kind == shapeKind::rectangle ? 1 : 0;
    EXPECT_GT(rectangles, 500u);
    // A last step of at least 1 shows that the recording did not put everything into step 0.
    EXPECT_GE(form->Scene2D.lastStep(), 1u);
}

TEST_F(PaveTest, EscStopsALongPavingAndTheWindowSaysSo) {
    struct Case { const char* name; QStringList variables, constraints; };
    // The cases need the stop to be noticed in different places: between boxes in the first,
    // within the work on a single box in the second.
    const Case cases[] = {
        {"many boxes", {"x in [-2,2]", "y in [-2,2]", "z in [-2,2]"}, {"x^2 + y^2 + z^2 in [1,2]", "Epsilon", "1e-5"}},
        // One box's contraction that would run on for days: Esc must reach into it.
        {"one endless contraction", {"t in [.6,1e15]", "r in [0.5,2]"}, {"r*cos(t) = 0.5", "r*sin(t) in [1,2.5]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the stop message of the first case would still be found when the second is
        // checked.
        form->MessageMemo->Clear();
        enter(c.variables, c.constraints);
        form->ViewMode = 0;
        form->Paving->Pave1->trigger();
        // Asserted, not just expected: with nothing running, the key press below would prove
        // nothing.
        ASSERT_TRUE(form->Paving->Running());
        // Gives the paving 100 ms to get into its work before the key arrives.
        QTest::qWait(100);
        const auto pressed = std::chrono::steady_clock::now();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        waitForEnd();
        // waitForEnd() would wait up to a minute, so the real limit is set here. The measured time
        // includes its closing 60 ms.
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
        EXPECT_FALSE(form->Paving->Running());
        EXPECT_NE(memo().find("paving incomplete (stopped by a stop request)"), std::string::npos) << memo();
        EXPECT_TRUE(form->Paving->Pave1->isEnabled());
    }
}

// "Bisected variables" expects names of entered variables, and w is neither x nor y.
TEST_F(PaveTest, ACompileErrorIsShownAndNothingRuns) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Bisected variables", "w"});
    form->Paving->Pave1->trigger();
    // Checked without turning the event loop: the error must be found within trigger(), before a
    // paving starts.
    EXPECT_FALSE(form->Paving->Running());
    EXPECT_NE(memo().find("w is not a variable"), std::string::npos) << memo();
}

TEST_F(PaveTest, TheOptionsDialogWritesTheBisectedListAndTheEpsilons) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]"});
    form->SetPavingLines({"Visualization variables", "y x", "Epsilon", "0.5"});
    // Has to be set before trigger(), which opens the dialog. The cast to a reference throws
    // std::bad_cast if some other dialog comes up.
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormPavingOptions&>(d);
        EXPECT_EQ(dialog.EditEpsilonA->text().toStdString(), "0.5");
        // Rows follow the order of the variables, so row 1 is y, the name written after "Bisected
        // variables" below.
        dialog.ListBisected->item(1)->setCheckState(Qt::Checked);
        dialog.EditEpsilonB->setText("0");
        dialog.ButtonOk->click();
        EXPECT_TRUE(dialog.isVisible());   // 0 is refused; the dialog says why
        EXPECT_FALSE(dialog.LabelMessage->text().isEmpty());
        dialog.EditEpsilonB->setText("1e-4");
        // An emptied field removes its section: the "Epsilon" and "0.5" put in above are missing
        // from the lines expected at the end.
        dialog.EditEpsilonA->setText("");
        dialog.ButtonOk->click();
    });
    form->Paving->PavingOptions1->trigger();
    // The options go to the paving lines; the visible constraint list must stay as it was entered.
    EXPECT_EQ(form->ListBoxConstraints->Items(), QStringList{"x^2 + y^2 in [1,2]"});
    // The visualization lines, which the handler did not touch, are kept in front. The number is
    // written anew, so the typed 1e-4 comes back as 1e-04.
    EXPECT_EQ(form->PavingLines(),
              (lineList{"Visualization variables", "y x", "Bisected variables", "y", "Epsilon B", "1e-04"}));
}

TEST_F(PaveTest, VisualizationVariablesAreTheDefaultAxesOfAContraction) {
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Visualization variables", "y x"});
    form->ViewMode = 1;
    // Both axis names are emptied so that the default is used. "y x" then gives y to the
    // horizontal axis and x to the vertical one, the reverse of the entry order.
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
    // Three variables are entered but one is listed, so there is one bar. Asserted because the
    // checks below rely on it.
    ASSERT_EQ(form->Projections.ProjectionImages.size(), 1u) << memo();
    // Entry 0 is a placeholder, so the first real variable has index 1, which is why the box is
    // read at item(1).
    EXPECT_EQ(form->Projections.VariableNames, (std::vector<std::string>{"notaparameter", "y"}));
    // y is largest where x = 0: y^2 <= 2 gives sqrt(2). The comparison allows a few units in the
    // last place for rounding.
    EXPECT_DOUBLE_EQ(form->Projections.DisplayedBox.item(1).hi, std::sqrt(2.0));
}

TEST_F(PaveTest, StatusBarFollowsThePavingAndStopEndsItAtOnce) {
    // What a contraction left in the status bar is not this paving's.
    form->StatusProgress->setText("Passes: 12   Movement: 0.5   Time: 3 s");
    enter(SHELL_VARIABLES, SHELL_CONSTRAINTS);
    // The same paving runs without a drawing and then with the 2-D one; the status bar and the
    // stop must behave alike in both.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        if (form->DisplayStateShowing()) form->BitBtnRetourSaisieClick();
        form->ViewMode = mode;
        form->Paving->Pave1->trigger();
        ASSERT_TRUE(form->Paving->Running());
        EXPECT_EQ(status().find("Passes"), std::string::npos) << status();
        EXPECT_TRUE(platform::visible(form->ButtonStop));
        EXPECT_TRUE(form->StopRun1->isEnabled());
        // The figures grow while it runs: boxes decided, some left to search.
        ASSERT_TRUE(eventsUntil([&] { return figuresOf(status()).decided > 0; })) << status();
        const statusFigures early = figuresOf(status());
        // Holds because no box is proven here; with proven boxes they would count among the
        // decided ones too.
        EXPECT_EQ(early.decided, early.inner + early.boundary);
        EXPECT_GT(early.left, 0);
        // A second, higher reading shows that the figures move on and were not written just once.
        ASSERT_TRUE(eventsUntil([&] { return figuresOf(status()).decided > early.decided; })) << status();

        const auto pressed = std::chrono::steady_clock::now();
        form->ButtonStop->click();
        // Unlike waitForEnd(), this adds no wait after the end, so the button, the menu entry and
        // the texts must be right as soon as Running() is false.
        ASSERT_TRUE(eventsUntil([&] { return !form->Paving->Running(); }));
        // Generous for a loaded machine and the sanitizers; a release build takes some tens of
        // milliseconds, the summary's clusters included.
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
        EXPECT_FALSE(platform::visible(form->ButtonStop));
        EXPECT_FALSE(form->StopRun1->isEnabled());
        // The memo: the stop, then the summary; the line of the paving in progress is gone.
        EXPECT_EQ(memo().rfind("Paving stopped: ", 0), 0u) << memo();
        // This text belongs to the line shown while a paving runs.
        EXPECT_EQ(memo().find("Esc or Stop ends it"), std::string::npos) << memo();
        std::smatch m;
        // The match keeps iterators into the string it searched, so it needs a named copy; memo()
        // returns a temporary.
        const std::string text = memo();
        ASSERT_TRUE(std::regex_search(text, m, std::regex("paving incomplete \\(stopped by a stop request\\): "
                                                          "([0-9]+) inner, ([0-9]+) boundary, ([0-9]+) unexplored")))
            << text;
        // The status bar keeps the final figures, what was not decided as left.
        const statusFigures last = figuresOf(status());
        // The memo and the status bar must tell the same final figures, although they are separate
        // texts.
        EXPECT_EQ(last.inner, std::stoll(m[1].str())) << status();
        EXPECT_EQ(last.boundary, std::stoll(m[2].str()));
        EXPECT_EQ(last.left, std::stoll(m[3].str()));
        EXPECT_GT(last.left, 0);
    }
    // A switch of language retranslates the figures, accents and decimal comma aside.
    const statusFigures before = figuresOf(status());
    // Nothing is paved again here: the same four figures must reappear in the French wording. The
    // text is compared only up to the boxes per second, so speed and time are left out.
    form->SpeedButtonVersionFrancaiseClick();
    const std::string french = status();
    EXPECT_EQ(french.rfind("Pavage : " + std::to_string(before.decided) + " tranchées (intérieures " +
                               std::to_string(before.inner) + ", frontière " + std::to_string(before.boundary) +
                               "), " + std::to_string(before.left) + " restantes   ",
                           0),
              0u)
        << french;
    EXPECT_NE(french.find(" boîtes/s   Temps : "), std::string::npos) << french;
}

TEST_F(PaveTest, TheTwoDViewDrawsOnlyWhatItsPixelsCanShow) {
    // Some 200 000 boxes, nearly all smaller than a pixel.
    enter(RING_VARIABLES, {"x^2 + y^2 in [1,2]", "Epsilon", "1e-4"});
    form->ViewMode = 1;
    form->Paving->Pave1->trigger();
    waitForEnd();
    std::smatch m;
    const std::string text = memo();
    // The paving must be complete, so that the two counts add up to the full number of boxes
    // compared with the drawing.
    ASSERT_TRUE(std::regex_search(text, m, std::regex("paving complete: ([0-9]+) inner, ([0-9]+) boundary"))) << text;
    const long long boxes = std::stoll(m[1].str()) + std::stoll(m[2].str());
    const scene& picture = form->Scene2D;
    std::size_t green = 0, yellow = 0;
    for (const shape& s : picture.shapes) {
        if (s.kind != shapeKind::rectangle) continue;
        // Two fill colours are counted, one per label, which gives the factor 2 in the bound
        // below. A 400 by 300 picture, for example, may hold 240,000 such rectangles.
        green += s.brush == colour{0, 200, 0} ? 1 : 0;
        yellow += s.brush == colours::yellow ? 1 : 0;
    }
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    EXPECT_GT(boxes, 100000);
    // Each pixel is drawn over at most once per label, whatever the number of boxes.
    EXPECT_LE(green + yellow, 2 * pixels);
    // On a large picture the pixel bound alone could exceed the number of boxes and prove nothing.
    // This one demands that at least three boxes in four were left out.
    EXPECT_LT(green + yellow, static_cast<std::size_t>(boxes) / 4);
    // Lower bounds, so that an empty or one-coloured drawing does not pass.
    EXPECT_GT(green, 100u);
    EXPECT_GT(yellow, 100u);
}

TEST_F(PaveTest, AStopOnALargeTwoDPavingEndsAtOnceWithABoundedDrawing) {
    enter(SHELL_VARIABLES, SHELL_CONSTRAINTS);
    form->ViewMode = 1;
    form->Paving->Pave1->trigger();
    ASSERT_TRUE(form->Paving->Running());
    // Past a million boxes a drawing that kept each one would exceed the bound below by far on a
    // picture of modest size.
    ASSERT_TRUE(eventsUntil([&] { return figuresOf(status()).decided > 1000000; })) << status();
    const auto pressed = std::chrono::steady_clock::now();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(eventsUntil([&] { return !form->Paving->Running(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
    const scene& picture = form->Scene2D;
    // The bound rests on the picture's size alone: 400 by 300 allows 361,000 shapes of all kinds,
    // however many boxes were decided.
    EXPECT_LE(picture.shapes.size(),
              3 * static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) + 1000);
    EXPECT_NE(memo().find("paving incomplete (stopped by a stop request)"), std::string::npos) << memo();
}

// The window grown during a paving: the 2-D view takes the new room at once, drawn again whole
// from what the paving has recorded, and goes on at that size.
TEST_F(PaveTest, TheTwoDViewGrowsWithTheWindowDuringAPaving) {
    // The window is really shown here because the test depends on a resize reaching the image.
    form->show();
    enter(SHELL_VARIABLES, SHELL_CONSTRAINTS);
    form->ViewMode = 1;
    form->Paving->Pave1->trigger();
    ASSERT_TRUE(form->Paving->Running());
    // Waits for a thousand decided boxes, so that there is a drawing to carry over to the new
    // size.
    ASSERT_TRUE(eventsUntil([&] { return figuresOf(status()).decided > 1000; })) << status();
    const QSize before = form->Image2D->size();
    form->resize(form->width() + 240, form->height() + 160);
    QApplication::processEvents();
    // Compares with the image's present width, not a computed one, since the layout decides how
    // much of the 240 pixels it gets. The checks that follow rule out a match at the old size.
    ASSERT_TRUE(eventsUntil([&] { return form->Shown2D.width == form->Image2D->width(); }));
    EXPECT_GT(form->Image2D->width(), before.width());
    EXPECT_GT(form->Image2D->height(), before.height());
    EXPECT_EQ(form->Shown2D.height, form->Image2D->height());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(eventsUntil([&] { return !form->Paving->Running(); }));
    // The drawing made at the end must keep the new size too.
    EXPECT_EQ(form->Shown2D.width, form->Image2D->width());
}

TEST(PavingProgress, StatusTextInEachLanguage) {
    using figures = PavingCommands::progressFigures;
    // The figures are proven, inner, boundary, left and seconds, in that order. A proven count of
    // -1 leaves that part out of the text.
    struct Case { figures f; language lang; const char* want; };
    // Decided is the sum of the counts, 10 + 5 = 15, and the speed is that sum over the time: 15 /
    // 2.0 = 7.5, shown as 8, and 20 / 0.5 = 40. A time of 0.0 gives 0 boxes/s instead of a
    // division by zero.
    const Case cases[] = {
        {{-1, 10, 5, 3, 2.0}, language::english,
         "Paving: 15 decided (inner 10, boundary 5), 3 left   8 boxes/s   Time: 2.0 s"},
        {{-1, 0, 0, 1, 0.0}, language::english, "Paving: 0 decided (inner 0, boundary 0), 1 left   0 boxes/s   Time: 0.0 s"},
        // Once boxes can be proven, they count among the decided ones and come first.
        {{4, 10, 6, 0, 0.5}, language::english,
         "Paving: 20 decided (proven 4, inner 10, boundary 6), 0 left   40 boxes/s   Time: 0.5 s"},
        {{4, 10, 6, 2, 0.5}, language::french,
         "Pavage : 20 tranchées (prouvées 4, intérieures 10, frontière 6), 2 restantes   40 boîtes/s   Temps : 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // The time is the only number with a point, and it stands last, so replacing the last
        // point changes nothing else.
        QString want = QString::fromUtf8(c.want);
        // The time takes the locale's decimal separator.
        want.replace(want.lastIndexOf(QLatin1Char('.')), 1, QLocale().decimalPoint());
        EXPECT_EQ(PavingCommands::progressText(c.f, c.lang), want);
    }
}

TEST(PavingOptions, OptionLinesReadAndRewrite) {
    const std::vector<std::string> lines{"x + y = 1", "Bisected variables", "x; y", "Epsilon", "0.01",
                                         "Epsilon C", "2"};
    EXPECT_EQ(optionStart(lines), 1u);
    const pavingChoice choice = readPavingChoice(lines);
    // One line may name several variables; "x; y" is split at the semicolon and the space is
    // dropped.
    EXPECT_EQ(choice.bisected, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(choice.epsilonA, 0.01);
    // A section that is absent gives an empty optional, so it can be told from an epsilon of zero.
    EXPECT_FALSE(choice.epsilonB.has_value());
    EXPECT_EQ(choice.epsilonC, 2.0);
    // Only epsilonA is set, so the bisected list and "Epsilon C" must vanish from the lines while
    // the constraint in front stays.
    pavingChoice next;
    next.epsilonA = 1e-6;
    // The epsilon keeps the header the lines gave it; what the choice drops goes.
    EXPECT_EQ(withPavingChoice(lines, next), (std::vector<std::string>{"x + y = 1", "Epsilon", "1e-06"}));
    // Leading spaces are skipped and the name ends before " in".
    EXPECT_EQ(declaredName("  x1 in [0,1]"), "x1");
}

}  // namespace
