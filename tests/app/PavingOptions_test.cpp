// The paving sections of a problem in the window: kept out of the constraint list, back in the
// file byte for byte, and set in the Paving options dialog, which writes only what was changed.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/MainWindows.h"
#include "app/PavingOptions.h"
#include "app/PavingOptionsForm.h"
#include "app/PavingRun.h"
#include "app_testing.h"

namespace {

const std::string RING =
    "// a ring\r\nInput variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
    "x^2 + y^2 in [1,2]\r\nVisualization variables\r\nx y\r\nEpsilon\r\n0.001\r\nEnd\r\n";

// Files whose sections take the forms the language allows, comments and empty lines among them.
const std::string ODD_FORMS =
    "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\nx + y = 1\r\n"
    "// what to split\r\nBisected Variables\r\nx; y // both\r\n\r\nprojected variables\r\ny\r\nx\r\nepsilon A\r\n1e-3\r\n"
    "Epsilon B\r\n.5\r\nEpsilon C\r\n2.50\r\nEnd\r\n";
const std::string TWICE =
    "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\nx*y = 0.25\r\n"
    "Bisected variables\r\nx x\r\nEpsilon\r\n0.01\r\nEpsilon\r\n0.1\r\nEnd\r\n";

struct PavingOptionsTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();

    std::string open(const std::string& text) {
        const std::string path = dir.file("p.csp");
        writeFile(path, text);
        form->OpenProblemFile(path);
        return path;
    }
    std::string saved() {
        form->Save1Click();
        return readFileText(form->ProblemFileName);
    }
    // Runs the Paving options dialog with `action` (which ends it with OK or leaves it open).
    void options(std::function<void(TFormPavingOptions&)> action) {
        onNextDialog([action](QDialog& d) { action(dynamic_cast<TFormPavingOptions&>(d)); });
        form->Paving->PavingOptions1->trigger();
    }
};

TEST_F(PavingOptionsTest, SectionsStayOutOfTheConstraintListAndComeBackByteForByte) {
    struct Case { const char* name; std::string text; QStringList constraints; };
    const Case cases[] = {
        {"ring", RING, {"x^2 + y^2 in [1,2]"}},
        {"odd forms", ODD_FORMS, {"x + y = 1"}},
        {"twice", TWICE, {"x*y = 0.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text);
        EXPECT_EQ(form->ListBoxConstraints->Items(), c.constraints);
        EXPECT_FALSE(form->PavingLines().empty());
        EXPECT_EQ(saved(), c.text);
        // Deleting every constraint row leaves the sections alone; undo brings the row back.
        form->ListBoxConstraints->SetItemIndex(0);
        form->SpeedButtonDelCtrClick();
        EXPECT_EQ(form->ListBoxConstraints->Count(), 0);
        const std::string withoutRow = saved();
        EXPECT_EQ(withoutRow.find(c.constraints.front().toStdString()), std::string::npos);
        EXPECT_NE(withoutRow.find("\r\nEnd\r\n"), std::string::npos);
        EXPECT_EQ(readPavingChoice(form->PavingLines()), readPavingChoice(splitLines(c.text)));
        form->Undo1Click();
        EXPECT_EQ(saved(), c.text);
    }
    // The examples with sections too.
    for (const char* example : {"ring2.csp", "circle_line_twice.csp"}) {
        SCOPED_TRACE(example);
        const std::string text = readFileText(std::string(QUARVANE_EXAMPLES) + "/" + example);
        open(text);
        for (const QString& row : form->ListBoxConstraints->Items()) EXPECT_FALSE(isOptionHeader(row.toStdString()));
        EXPECT_FALSE(form->PavingLines().empty());
        EXPECT_EQ(saved(), text);
    }
}

TEST_F(PavingOptionsTest, OkWithoutAChangeLeavesTheFileAsItWas) {
    for (const std::string& text : {RING, ODD_FORMS, TWICE}) {
        SCOPED_TRACE(text);
        open(text);
        options([](TFormPavingOptions& dialog) { dialog.ButtonOk->click(); });
        EXPECT_FALSE(form->IsModified());
        EXPECT_FALSE(form->Undo1->isEnabled());
        EXPECT_EQ(saved(), text);
    }
}

TEST_F(PavingOptionsTest, EditedListsWriteExactlyTheirSections) {
    open(RING);
    options([](TFormPavingOptions& dialog) {
        EXPECT_EQ(dialog.EditVisualized->text(), "x y");
        EXPECT_EQ(dialog.EditProjected->text(), "");
        dialog.EditProjected->setText("w");   // not a variable: refused, the dialog says so
        dialog.ButtonOk->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.LabelMessage->text().indexOf("w"), -1);
        dialog.EditProjected->setText(" x ");
        dialog.EditVisualized->setText("y  x");
        dialog.ButtonOk->click();
    });
    std::string edited = RING;
    edited.replace(edited.find("x y\r\n"), 5, "y x\r\nProjected variables\r\nx\r\n");
    EXPECT_EQ(saved(), edited);
    EXPECT_EQ(form->ListBoxConstraints->Items(), QStringList{"x^2 + y^2 in [1,2]"});

    // Undo and redo go through the dialog's change as through any edit.
    form->Undo1Click();
    EXPECT_EQ(saved(), RING);
    form->Redo1Click();
    EXPECT_EQ(saved(), edited);

    // A run reads the lists the dialog set: the visualization list gives the 2-D axes.
    form->ViewMode = 1;
    form->AxisVariableX.clear();
    form->AxisVariableY.clear();
    form->Run2Click();
    form->WaitForRun();
    EXPECT_EQ(form->LabelX->text().toStdString(), "X : y");
    if (form->DisplayStateShowing()) form->BitBtnRetourSaisieClick();

    // An emptied list loses its section; the rest stays as it was.
    options([](TFormPavingOptions& dialog) {
        dialog.EditVisualized->clear();
        dialog.ButtonOk->click();
    });
    std::string without = edited;
    without.erase(without.find("Visualization variables\r\ny x\r\n"), 30);
    EXPECT_EQ(saved(), without);
}

// Any choice written into any lines reads back as that choice, is written only once, and the
// choice the lines give changes nothing.
TEST(PavingChoiceLines, WhatIsWrittenReadsBackAndNothingElseMoves) {
    std::mt19937 random(22);
    const std::vector<std::string> names{"x", "y", "z"};
    const std::vector<std::vector<std::string>> sections{
        {"Visualization variables // the axes", "x y // in order"}, {"Projected Variables", "z", "x"}, {"bisected variables", "y; z"},
        {"Bisected variables", "x"},        {"Epsilon", "0.01"},               {"Epsilon B", "1e-4"},
        {"epsilon C", "3"},                 {"Epsilon A", "not a number"}};
    auto someNames = [&] {
        std::vector<std::string> out;
        for (const std::string& n : names)
            if (random() % 2) out.push_back(n);
        return out;
    };
    auto someValue = [&]() -> std::optional<double> {
        if (random() % 3 == 0) return std::nullopt;
        return std::ldexp(static_cast<double>(random() % 1000 + 1), -static_cast<int>(random() % 20));
    };
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<std::string> lines{"x + y = z"};
        for (const auto& section : sections)
            if (random() % 2) lines.insert(lines.end(), section.begin(), section.end());
        EXPECT_EQ(withPavingChoice(lines, readPavingChoice(lines)), lines);

        pavingChoice choice;
        choice.visualized = someNames();
        if (choice.visualized.size() > 1 && random() % 2) std::swap(choice.visualized[0], choice.visualized[1]);
        choice.projected = someNames();
        choice.bisected = someNames();
        choice.epsilonA = someValue();
        choice.epsilonB = someValue();
        choice.epsilonC = someValue();
        const std::vector<std::string> written = withPavingChoice(lines, choice);
        EXPECT_EQ(readPavingChoice(written), choice);
        EXPECT_EQ(withPavingChoice(written, choice), written);
        EXPECT_EQ(written.front(), "x + y = z");
        // The language wants every list before the first epsilon.
        bool epsilonSeen = false;
        for (const std::string& line : written) {
            const bool epsilon = line.rfind("Epsilon", 0) == 0 || line.rfind("epsilon", 0) == 0;
            epsilonSeen = epsilonSeen || epsilon;
            if (epsilonSeen && isOptionHeader(line)) {
                EXPECT_TRUE(epsilon) << line;
            }
        }
    }
}

}  // namespace
