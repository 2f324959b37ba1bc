// Contraction runs started from the main window: what the memo, the working directory and the
// window show afterwards, the 2-D and 1-D drawings read on the images' pixels, the hints of the
// 1-D images, their popup, and back to edit.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QTest>

#include "app/AffichageForm.h"
#include "app/EntryCheck.h"
#include "app/MainWindows.h"
#include "platform/QtCanvas.h"
#include "app/ProblemFile.h"
#include "app/UnitSaisieCtr.h"
#include "app_testing.h"
#include "display/axes.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace {

QString u8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string dataFile(const std::string& relative) { return std::string(QUARVANE_TEST_DATA) + "/" + relative; }

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : splitLines(text))
        out.push_back(line);
    return out;
}

// The pass count of a time line, or -1 when the line is not one. The seconds must use the
// given decimal separator and nothing else.
int passesOf(const std::string& line, char separator) {
    const std::string sep = separator == '.' ? "\\." : std::string(1, separator);
    const std::regex time("computation time : ([0-9]+) contraction in : [0-9]+(" + sep + "[0-9]+)?(E-?[0-9]+)?");
    std::smatch m;
    if (!std::regex_match(line, m, time))
        return -1;
    return std::stoi(m[1].str());
}

const QColor kBlue(0, 0, 255);
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

QColor pixelAt(const platform::TImage* image, int x, int y) { return QColor(image->Picture().pixel(x, y)); }

int countOf(const platform::TImage* image, const QColor& colour) {
    const QImage& picture = image->Picture();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += QColor(picture.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Makes another locale the default for the lifetime of the guard.
struct LocaleGuard {
    QLocale saved;
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;
};

// A window started in a fresh current directory, the editor and the Open dialog recorded.
struct RunTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> opened;         // files handed to the editor
    std::optional<std::string> openChoice;   // what the Open dialog answers

    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->EditorLauncher = [this](const std::string& f) { opened.push_back(f); return true; };
        form->ChooseOpenFile = [this] { return openChoice; };
        form->ChooseSaveFile = [] { return std::optional<std::string>(); };
        form->AskSaveChanges = [] { return platform::saveChoice::discard; };
    }

    std::string wd(const std::string& name) const { return form->WorkDirectory + "/" + name; }

    void enter(std::initializer_list<const char*> variables, std::initializer_list<const char*> constraints) {
        QStringList v, c;
        for (const char* s : variables)
            v << QString::fromUtf8(s);
        for (const char* s : constraints)
            c << QString::fromUtf8(s);
        form->ListBoxVariables->SetItems(v);
        form->ListBoxConstraints->SetItems(c);
    }

    // Copies a problem into the test folder and opens it with File > Open.
    std::string openCopy(const std::string& source) {
        const std::string copy = dir.file(std::filesystem::path(source).filename().string());
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
        openChoice = copy;
        form->Open1->trigger();
        return copy;
    }

    // The view modes as the user picks them: the View menu, and the axis dialog for 1 x 2D.
    void chooseView(int mode, const std::string& axisY = "", const std::string& axisX = "") {
        if (mode == 0) {
            form->DontView1->trigger();
        } else if (mode == 2) {
            form->nx1D1->trigger();
        } else {
            bool refused = false;
            onNextDialog([axisY, axisX, &refused](QDialog& d) {
                auto& dialog = dynamic_cast<TFormAffichage&>(d);
                dialog.Edit1->setText(u8(axisY));
                dialog.Edit2->setText(u8(axisX));
                refused = !dialog.BitBtn1->isEnabled();
                if (refused)
                    dialog.reject();
                else
                    dialog.BitBtn1->click();
            });
            form->N1x2D1->trigger();
            // Names the dialog refuses still reach a run when the problem changed after them.
            if (refused) {
                form->AxisVariableY = axisY;
                form->AxisVariableX = axisX;
            }
        }
    }

    std::vector<std::string> memo() const {
        std::vector<std::string> out;
        for (const QString& line : form->MessageMemo->Lines())
            out.push_back(line.toStdString());
        return out;
    }
    // The memo lines after the time line.
    std::vector<std::string> results() const {
        std::vector<std::string> all = memo();
        if (!all.empty())
            all.erase(all.begin());
        return all;
    }

    bool shown(const QWidget* w) const { return platform::visible(w); }
    // A few controls of the editing state: the lists, their buttons and the run button.
    std::vector<const QWidget*> editingControls() const {
        return {form->ListBoxVariables, form->ListBoxConstraints, form->BitBtnSaisieVar,
                form->SpeedButtonPasteCtr, form->Bevel1, form->BitBtnRun};
    }
    // The editing state: the lists and their buttons, the run button, no drawing.
    void expectEditing() const {
        for (const QWidget* w : editingControls())
            EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
        EXPECT_TRUE(form->ChangeFont1->isVisible());
        EXPECT_FALSE(shown(form->BitBtnRetourSaisie));
        EXPECT_FALSE(shown(form->Image2D));
        EXPECT_FALSE(shown(form->LabelY));
        EXPECT_FALSE(shown(form->LabelX));
        EXPECT_TRUE(form->Projections.ProjectionImages.empty());
    }
    // The display state: a drawing in place of the editing controls, back to edit offered.
    void expectDisplaying() const {
        for (const QWidget* w : editingControls())
            EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
        EXPECT_FALSE(form->ChangeFont1->isVisible());
        EXPECT_TRUE(shown(form->BitBtnRetourSaisie));
        EXPECT_TRUE(shown(form->MessageMemo));
        EXPECT_TRUE(shown(form->Bevel3));
    }

    // The files a run leaves in the working directory (the window's list of recent files aside).
    std::vector<std::string> workFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(form->WorkDirectory))
            if (entry.path().filename() != "recent_files.txt")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The controls of the 1-D images, in order.
    std::vector<platform::TImage*> projectionImages() const {
        std::vector<platform::TImage*> images;
        for (int k = 1; form->ProjectionImage(k) != nullptr; ++k)
            images.push_back(form->ProjectionImage(k));
        return images;
    }
    int imageChildren() const {
        int n = 0;
        for (const platform::TImage* image : form->centralWidget()->findChildren<platform::TImage*>())
            n += image != form->Image2D && image != form->ProjectionStrip ? 1 : 0;
        return n;
    }
};

const std::vector<std::string> kAfterRun{"Aide.txt", "Help.txt", "work_file.csp", "work_file.sol"};
const std::vector<std::string> kWithoutSolution{"Aide.txt", "Help.txt", "work_file.csp"};

} // namespace

TEST_F(RunTest, GoldenProblemsOpenedAndRunWithoutView) {
    for (const char* name : {"g01_two_circles", "g03_trig_angle", "g04_piecewise", "g05_integer_boolean",
                             "g06_infeasible", "g09_minmax_exp_log", "g10_no_outputs"}) {
        SCOPED_TRACE(name);
        const std::string golden = dataFile(std::string("golden/") + name);
        const std::string problem = openCopy(golden + ".csp");
        const std::string before = readFileText(problem);
        form->BitBtnRun->click();
        form->WaitForRun();
        const std::vector<std::string> lines = memo();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(passesOf(lines[0], '.'), 0) << lines[0];
        EXPECT_EQ(results(), textLines(readFileText(golden + ".lines")));
        EXPECT_EQ(readFileText(wd("work_file.sol")), readFileText(golden + ".sol"));
        // Only the working problem file and the solution file stay; the problem file is not touched.
        EXPECT_EQ(workFiles(), kAfterRun);
        EXPECT_EQ(readFileText(problem), before);
        EXPECT_EQ(form->ProblemFileName, problem);
        expectEditing();
        EXPECT_TRUE(opened.empty());
        std::filesystem::remove(wd("work_file.sol"));
    }
}

TEST_F(RunTest, CompileFailureShowsTheMessageAloneInEveryViewMode) {
    form->ExpertModeClick();
    for (const char* name : {"g07_syntax_error", "g08_unused"}) {
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
            const std::string golden = dataFile(std::string("golden/") + name);
            openCopy(golden + ".csp");
            chooseView(mode, "x", "x");
            form->Run2->trigger();
            form->WaitForRun();
            // The message first; then the front end's own words and the row that holds the error.
            const std::string message = readFileText(golden + ".message");
            const std::string shown = form->MessageMemo->Text().toStdString();
            EXPECT_EQ(shown.substr(0, message.size()), message);
            if (std::string(name) == "g07_syntax_error") {
                EXPECT_EQ(shown.substr(message.size()), "ERREUR: parse error\nError in constraints, row 1: x + = 1\n");
                EXPECT_EQ(form->ListBoxConstraints->ItemIndex(), 0);
            }
            EXPECT_EQ(workFiles(), kWithoutSolution);
            expectEditing();
            EXPECT_EQ(imageChildren(), 0);
        }
    }
}

TEST_F(RunTest, EachRunCommandStartsARun) {
    enter({"x in [0,3]", "y in [-3,3]"}, {"x^2 + y^2 = 4", "y = x/2 + 1"});
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case {
        const char* name;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"run button", [this] { form->BitBtnRun->click();
 form->WaitForRun(); }},
        {"Run menu", [this] { form->Run2->trigger();
 form->WaitForRun(); }},
        {"F9", [this] { QTest::keyClick(form.get(), Qt::Key_F9); form->WaitForRun(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->MessageMemo->SetText("before");
        std::filesystem::remove(wd("work_file.sol"));
        c.start();
        const std::vector<std::string> lines = memo();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(passesOf(lines[0], '.'), 0) << lines[0];
        EXPECT_EQ(lines[1].rfind("x in [1.", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind("y in [1.", 0), 0u) << lines[2];
        EXPECT_TRUE(std::filesystem::exists(wd("work_file.sol")));
    }
}

TEST_F(RunTest, MemoSaysPleaseWaitBeforeTheWorkStarts) {
    enter({"x in [0,1]"}, {"x in [0.5,2]"});
    std::vector<QString> texts;
    QObject::connect(form->MessageMemo, &QPlainTextEdit::textChanged,
                     [&] { texts.push_back(form->MessageMemo->Text()); });
    form->Run2Click();
    form->WaitForRun();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Please wait during initialisation\t\n");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(results(), std::vector<std::string>{"x in [0.5;1]"});
}

TEST_F(RunTest, ExamplesRunInEachViewMode) {
    form->ExpertModeClick();
    const std::filesystem::path examples(QUARVANE_EXAMPLES);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(examples))
        if (entry.path().extension() == ".csp")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        openCopy(file);
        std::vector<std::string> names;
        for (const QString& line : form->ListBoxVariables->Items())
            names.push_back(line.section(' ', 0, 0).toStdString());
        ASSERT_GE(names.size(), 2u);
        const bool infeasible = file.find("infeasible") != std::string::npos;

        chooseView(0);
        form->BitBtnRun->click();
        form->WaitForRun();
        ASSERT_FALSE(memo().empty());
        EXPECT_EQ(passesOf(memo()[0], '.'), 0) << memo()[0];
        if (infeasible) {
            EXPECT_EQ(results(), std::vector<std::string>{"empty box: there is no solution in interval's domains"});
        } else {
            ASSERT_EQ(results().size(), names.size());
            for (std::size_t k = 0; k < names.size(); ++k)
                EXPECT_EQ(results()[k].rfind(names[k] + " in [", 0), 0u) << results()[k];
        }
        expectEditing();
        EXPECT_EQ(workFiles(), kAfterRun);
        const std::vector<std::string> withoutView = results();
        const std::string solution = readFileText(wd("work_file.sol"));

        // The 2-D and 1-D runs draw the same contraction, so they end on the same box.
        chooseView(1, names[1], names[0]);
        form->BitBtnRun->click();
        form->WaitForRun();
        expectDisplaying();
        EXPECT_TRUE(shown(form->Image2D));
        const std::vector<std::string> twoD = memo();
        ASSERT_FALSE(twoD.empty());
        const int passes = passesOf(twoD[0], '.');
        EXPECT_GE(passes, 1) << twoD[0];
        EXPECT_EQ(twoD.size(), infeasible ? 2u : names.size() + 1);

        chooseView(2);
        EXPECT_FALSE(shown(form->Image2D));
        form->BitBtnRun->click();
        form->WaitForRun();
        expectDisplaying();
        EXPECT_EQ(form->Projections.ProjectionImages.size(), names.size());
        EXPECT_EQ(imageChildren(), static_cast<int>(names.size()));
        const std::vector<std::string> oneD = memo();
        ASSERT_FALSE(oneD.empty());
        EXPECT_EQ(passesOf(oneD[0], '.'), passes) << oneD[0];
        EXPECT_EQ(std::vector<std::string>(oneD.begin() + 1, oneD.end()),
                  std::vector<std::string>(twoD.begin() + 1, twoD.end()));
        EXPECT_EQ(std::vector<std::string>(oneD.begin() + 1, oneD.end()), withoutView);
        EXPECT_EQ(readFileText(wd("work_file.sol")), solution);
        EXPECT_EQ(workFiles(), kAfterRun);
        chooseView(0);   // leaves the display state and frees the images
        expectEditing();
        EXPECT_EQ(imageChildren(), 0);
    }
}

TEST_F(RunTest, AxisChecksStopTheRunWithOneLine) {
    form->ExpertModeClick();
    enter({"x in [0,4]", "y in [2,2]", "z in [1,3]"}, {"x + y + z in [0,10]"});
    struct Case { const char* y; const char* x; const char* want; };
    const Case cases[] = {
        {"a", "b", "a Variable  don't exist"},
        {"z", "b", "b Variable  don't exist"},
        {"y", "q", "q Variable  don't exist"},
        {"y", "z", "y Variable can't be drawn"},
        {"x", "y", "y Variable can't be drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        chooseView(1, c.y, c.x);
        EXPECT_EQ(form->AxisVariableY, c.y);
        form->BitBtnRun->click();
        form->WaitForRun();
        EXPECT_EQ(memo(), std::vector<std::string>{c.want});
        EXPECT_EQ(workFiles(), kWithoutSolution);
        expectEditing();
    }

    // A failing check after a drawing leaves the window editing, not half in the display state.
    chooseView(1, "z", "x");
    form->BitBtnRun->click();
    form->WaitForRun();
    expectDisplaying();
    form->AxisVariableX = form->AxisVariableY;
    form->AxisVariableY = std::string(1, 'y');
    form->Run2->trigger();
    form->WaitForRun();
    EXPECT_EQ(memo(), std::vector<std::string>{"y Variable can't be drawn"});
    expectEditing();
}

TEST_F(RunTest, TwoDRunDrawsTheFinalBoxOnItsFrame) {
    form->ExpertModeClick();
    // Under the design layout Image2D becomes 2 x 313 by 3.5 x 89 = 626 x 311 pixels; the plot
    // inside it leaves room for the axes, and the frame [0,313] x [0,311] maps onto the plot.
    ASSERT_EQ(form->BitBtnSaisieVar->geometry(), QRect(16, 32, 313, 89));
    const plotArea area = repereLayout(626, 311, interval(0, 311), interval(0, 313));
    ASSERT_TRUE(area.hasAxes);
    const float ax = static_cast<float>(area.width / 313.0);
    const float ay = static_cast<float>(-area.height / 311.0);
    const float by = static_cast<float>(-static_cast<double>(ay) * 311);
    auto column = [&](double x) { return area.left + static_cast<int>(ax * x); };
    auto row = [&](double y) { return area.top + static_cast<int>(ay * y + static_cast<double>(by)); };
    struct Case {
        const char* name;
        const char* x;
        const char* y;
        double xlo, xhi, ylo, yhi;   // the final box
        const char* resultX;
        const char* resultY;
    };
    const Case cases[] = {
        {"box", "x in [100,200]", "y in [50,150]", 100, 200, 50, 150, "x in [100;200]", "y in [50;150]"},
        {"thin box", "x in [150,150]", "y in [50,150]", 150, 150, 50, 150, "x in [150;150]", "y in [50;150]"},
    };
    // The frame's own mapping, as the run recorded it: no equal scales, legend or marker.
    form->EqualScales1->setChecked(false);
    form->ViewMarks1->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter({"x in [0,313]", "y in [0,311]"}, {c.x, c.y});
        chooseView(1, "y", "x");
        form->Run2->trigger();
        form->WaitForRun();
        const std::vector<std::string> lines = memo();
        ASSERT_EQ(lines.size(), 3u);
        // The first pass with its backward sweep, one that narrows, one that moves nothing.
        EXPECT_EQ(passesOf(lines[0], '.'), 3) << lines[0];
        EXPECT_EQ(lines[1], c.resultX);
        EXPECT_EQ(lines[2], c.resultY);
        EXPECT_EQ(workFiles(), kAfterRun);

        expectDisplaying();
        EXPECT_TRUE(shown(form->Image2D));
        EXPECT_EQ(form->Image2D->geometry(), QRect(16, 32, 626, 311));
        EXPECT_TRUE(shown(form->LabelY));
        EXPECT_TRUE(shown(form->LabelX));
        EXPECT_EQ(form->LabelY->text(), "Y : y");
        EXPECT_EQ(form->LabelX->text(), "X : x");

        const platform::TImage* image = form->Image2D;
        ASSERT_EQ(image->Picture().size(), QSize(626, 311));
        // The screen shows exactly the recorded scene.
        EXPECT_EQ(image->Picture(), platform::sceneImage(form->Scene2D).convertToFormat(image->Picture().format()));
        // The final box: columns of x.lo to x.hi, rows of y.hi to y.lo, each one less.
        const QRect r(QPoint(column(c.xlo), row(c.yhi) - 1), QPoint(column(c.xhi), row(c.ylo) - 1));
        ASSERT_GT(r.height(), 50);
        for (QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            EXPECT_EQ(pixelAt(image, p.x(), p.y()), kYellow) << p.x() << "," << p.y();
        for (QPoint p : {r.topLeft() + QPoint(-1, 0), r.topLeft() + QPoint(0, -1), r.bottomRight() + QPoint(1, 0),
                         r.bottomRight() + QPoint(0, 1), QPoint(column(300), row(300)), QPoint(column(10), row(10))})
            EXPECT_EQ(pixelAt(image, p.x(), p.y()), kBlue) << p.x() << "," << p.y();
        // The first pass outlines the whole frame in aqua, at the frame's own pixel mapping.
        EXPECT_EQ(pixelAt(image, area.left, row(150)), kAqua);
        EXPECT_EQ(pixelAt(image, column(150), area.top + area.height - 1), kAqua);
        EXPECT_EQ(pixelAt(image, column(313), row(150)), kAqua);
        const int topEdge = area.top + static_cast<int>(ay * 311.0 + static_cast<double>(by) - 1);
        EXPECT_EQ(pixelAt(image, column(150), topEdge), kAqua);
        EXPECT_EQ(pixelAt(image, column(313) - 1, row(150)), kBlue);
        EXPECT_EQ(pixelAt(image, column(150), topEdge + 1), kBlue);
        // The axes: black lines along the left and bottom edges, white margins.
        EXPECT_EQ(pixelAt(image, area.left - 1, row(150)), QColor(Qt::black));
        EXPECT_EQ(pixelAt(image, column(150), area.top + area.height), QColor(Qt::black));
        EXPECT_EQ(pixelAt(image, 2, 2), QColor(Qt::white));
        // The marker, a red circle of radius 2 around the centre of the final box, shows on it.
        EXPECT_GT(countOf(image, QColor(Qt::red)), 0);
        if (r.width() > 4) {   // the marker lies inside: it and the final box make all the yellow
            EXPECT_EQ(countOf(image, kYellow) + countOf(image, QColor(Qt::red)), r.width() * r.height());
        }

        // A click on the drawing goes back to edit; the image keeps its drawing while hidden.
        sendMouse(form->Image2D, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        sendMouse(form->Image2D, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton);
        expectEditing();
        EXPECT_EQ(pixelAt(image, r.center().x(), r.center().y()), kYellow);
    }

    // A run started while the drawing shows leaves it first, so the editing controls end hidden.
    form->Run2->trigger();
    form->WaitForRun();
    form->Run2->trigger();
    form->WaitForRun();
    expectDisplaying();
    EXPECT_TRUE(shown(form->Image2D));
    EXPECT_EQ(memo().size(), 3u);
}

TEST_F(RunTest, OneDRunPaintsTheBarsAndGivesTheirHints) {
    form->ExpertModeClick();
    form->logoption1Click();   // the log option only concerns runs without view
    // Each bar is 300 rows high on [0,10]: a value v lies at row 300 - 30 v.
    enter({"x in [0,10]", "y in [2,2]", "z in [0,10]"}, {"x in [4,10]", "z in [4,6]", "y in [0,5]"});
    form->WideBars1->setChecked(false);   // the narrow bars of 10 by 300
    chooseView(2);
    form->BitBtnRun->click();
    form->WaitForRun();
    EXPECT_TRUE(opened.empty());
    const std::vector<std::string> lines = memo();
    ASSERT_EQ(lines.size(), 4u);
    // The first pass with its backward sweep, one that narrows, one that moves nothing.
    EXPECT_EQ(passesOf(lines[0], '.'), 3) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"x in [4;10]", "y in [2;2]", "z in [4;6]"}));
    expectDisplaying();
    EXPECT_FALSE(shown(form->Image2D));
    EXPECT_EQ(workFiles(), kAfterRun);

    ASSERT_EQ(form->Projections.ProjectionImages.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const platform::TImage* image = form->ProjectionImage(k + 1);
        EXPECT_EQ(image->parentWidget(), form->ProjectionStrip);   // scrolls with the names and scales
        EXPECT_EQ(image->geometry(), QRect(10 + 20 * k, 25, 10, 300)) << k;
        EXPECT_TRUE(shown(image));
        EXPECT_EQ(image->PopupMenu(), form->PopupMenu1);
    }
    EXPECT_EQ(form->Projections.VariableNames, (std::vector<std::string>{"notaparameter", "x", "y", "z"}));
    ASSERT_EQ(form->Projections.ReferenceBox.size(), 3);
    EXPECT_EQ(form->Projections.ReferenceBox.item(1).hi, 10);
    EXPECT_EQ(form->Projections.DisplayedBox.item(3).hi, 6);

    // Rows from the top: removed above the final domain in blue outlined black, the final
    // domain in yellow, removed below it in blue, the bar's bottom row black.
    struct Row { int image; int x; int y; QColor want; };
    const Row rows[] = {
        {1, 5, 0, kYellow},   {1, 5, 179, kYellow}, {1, 5, 180, kBlue},   {1, 5, 298, kBlue},
        {1, 5, 299, kBlack},  {1, 0, 250, kBlack},  {1, 9, 250, kBlack},  {1, 0, 100, kYellow},
        {3, 5, 0, kBlue},     {3, 5, 118, kBlue},   {3, 5, 119, kYellow}, {3, 5, 179, kYellow},
        {3, 5, 180, kBlue},   {3, 5, 299, kBlack},  {3, 0, 50, kBlack},   {3, 9, 50, kBlack},
        {3, 9, 150, kYellow},
    };
    for (const Row& r : rows)
        EXPECT_EQ(pixelAt(form->ProjectionImage(r.image), r.x, r.y), r.want)
            << "image " << r.image << " at " << r.x << "," << r.y;
    // Each piece spans the whole width of its bar.
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(pixelAt(form->ProjectionImage(3), x, 140), kYellow) << x;
        EXPECT_NE(pixelAt(form->ProjectionImage(3), x, 200), kYellow) << x;
    }
    // A single value has no height on its own scale: nothing is painted on its bar.
    const platform::TImage* single = form->ProjectionImage(2);
    EXPECT_EQ(countOf(single, kWhite), single->Picture().width() * single->Picture().height());

    // The hints name the variable and its final bounds.
    const char* const hints[] = {"x [4 , 10 ]", "y [2 , 2 ]", "z [4 , 6 ]"};
    for (int k = 0; k < 3; ++k) {
        platform::TImage* image = form->ProjectionImage(k + 1);
        sendMouse(image, QEvent::MouseMove, QPoint(5, 150), Qt::NoButton);
        EXPECT_EQ(image->toolTip().section('\n', 0, 0), hints[k]) << k;   // the bounds' causes follow
    }

    // The popup opens beside the pointer; Give Value adds that image's hint to the memo.
    platform::TImage* third = form->ProjectionImage(3);
    const QPoint popupAt(form->x() + third->x() + 4 + 10, form->y() + third->y() + 100 + 10);
    sendMouse(third, QEvent::MouseButtonPress, QPoint(4, 100), Qt::RightButton);
    sendMouse(third, QEvent::MouseButtonRelease, QPoint(4, 100), Qt::RightButton);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    EXPECT_EQ(form->PopupMenu1->pos(), popupAt);
    ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
    EXPECT_EQ(form->PopupMenu1->actions()[0]->text(), "Give Value");
    EXPECT_EQ(form->PopupMenu1->actions()[1], form->ExplainBar2);
    form->GiveValue2->trigger();
    form->PopupMenu1->hide();
    EXPECT_EQ(memo().size(), 5u);
    EXPECT_EQ(memo().back(), "Position under the pointer (not a result): z = 6.65;   domain z [4 , 6 ]");
    sendMouse(form->ProjectionImage(1), QEvent::MouseButtonRelease, QPoint(4, 100), Qt::LeftButton);
    form->GiveValue2->trigger();
    form->PopupMenu1->hide();
    EXPECT_EQ(memo().back(), "Position under the pointer (not a result): x = 6.65;   domain x [4 , 10 ]");

    // A second run replaces the images, and back to edit frees them.
    std::vector<QPointer<platform::TImage>> first;
    for (platform::TImage* image : projectionImages())
        first.emplace_back(image);
    form->Run2->trigger();
    form->WaitForRun();
    expectDisplaying();
    EXPECT_EQ(imageChildren(), 3);
    for (const auto& image : first)
        EXPECT_TRUE(image.isNull());
    std::vector<QPointer<platform::TImage>> second;
    for (platform::TImage* image : projectionImages())
        second.emplace_back(image);
    form->BitBtnRetourSaisie->click();
    expectEditing();
    EXPECT_EQ(imageChildren(), 0);
    for (const auto& image : second)
        EXPECT_TRUE(image.isNull());
    EXPECT_EQ(form->Projections.VariableNames.size(), 4u);   // the names and boxes stay until the next 1-D run
    EXPECT_EQ(form->Projections.DisplayedBox.size(), 3);
}

TEST_F(RunTest, EmptyBoxLineInEachLanguageAndViewMode) {
    form->ExpertModeClick();
    enter({"x in [0,1]", "y in [0,1]"}, {"x + y = 3"});
    form->ViewMarks1->setChecked(false);   // the legend's yellow swatch is no box
    form->WideBars1->setChecked(false);    // the narrow bars of 10 by 300
    struct Case { bool french; int mode; };
    const Case cases[] = {{false, 0}, {true, 0}, {false, 1}, {true, 1}, {false, 2}, {true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.french ? "French" : "English") + " mode " + std::to_string(c.mode));
        if (c.french)
            form->SpeedButtonVersionFrancaise->click();
        else
            form->SpeedButtonEnglishVersion->click();
        chooseView(c.mode, "y", "x");
        std::filesystem::remove(wd("work_file.sol"));
        form->BitBtnRun->click();
        form->WaitForRun();
        const std::vector<std::string> lines = memo();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_GE(passesOf(lines[0], '.'), c.mode == 0 ? 0 : 1) << lines[0];
        EXPECT_EQ(u8(lines[1]), c.french ? u8("Boite vide: Il n'y a pas de solution dans ces domaines intervalles")
                                         : u8("empty box: there is no solution in interval's domains"));
        EXPECT_TRUE(std::filesystem::exists(wd("work_file.sol")));
        if (c.mode == 0) {
            expectEditing();
        } else {
            expectDisplaying();
        }
        if (c.mode == 1) {   // an empty box draws nothing: the frame stays blue
            EXPECT_EQ(countOf(form->Image2D, kYellow), 0);
        }
        if (c.mode == 2) {   // the pass that empties the box paints every bar blue
            ASSERT_EQ(form->Projections.ProjectionImages.size(), 2u);
            for (platform::TImage* image : projectionImages()) {
                EXPECT_EQ(countOf(image, kYellow), 0);
                EXPECT_EQ(countOf(image, kBlue) + countOf(image, kBlack), 10 * 300);
                sendMouse(image, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
                EXPECT_TRUE(image->toolTip().startsWith(image == form->ProjectionImage(1) ? "x [" : "y ["))
                    << image->toolTip().toStdString();
            }
        }
    }
}

TEST_F(RunTest, MemoNumbersUseTheLocaleDecimalSeparator) {
    form->ExpertModeClick();
    const LocaleGuard french(QLocale(QLocale::French, QLocale::France));
    enter({"x in [-1,2]", "y in [0.25,8]"}, {"x in [-5,0.5]", "y in [0,1.5]"});
    form->BitBtnRun->click();
    form->WaitForRun();
    std::vector<std::string> lines = memo();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(passesOf(lines[0], ','), 0) << lines[0];
    EXPECT_EQ(lines[1], "x in [-1;0,5]");
    EXPECT_EQ(lines[2], "y in [0,25;1,5]");
    // The solution file keeps its own format.
    EXPECT_NE(readFileText(wd("work_file.sol")).find("x in [-1, 0.5]"), std::string::npos);

    chooseView(2);
    form->BitBtnRun->click();
    form->WaitForRun();
    ASSERT_EQ(memo().size(), 3u);
    EXPECT_GE(passesOf(memo()[0], ','), 1) << memo()[0];
    sendMouse(form->ProjectionImage(2), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(form->ProjectionImage(2)->toolTip().section('\n', 0, 0), "y [0,25 , 1,5 ]");
}

TEST_F(RunTest, EditorModeRunsTheProblemFileAndOpensTheSolution) {
    form->ExpertModeClick();
    form->UseEditorNotepad1->trigger();

    // Without a problem file nothing happens at all.
    form->BitBtnRun->click();
    form->WaitForRun();
    EXPECT_EQ(form->MessageMemo->Text(), u8("Aucune contraction n'a été demandée"));
    EXPECT_EQ(workFiles(), (std::vector<std::string>{"Aide.txt", "Help.txt"}));
    EXPECT_TRUE(opened.empty());

    // A problem with an output variable, which only a file can hold: the run compiles it as it is.
    const std::string golden = dataFile("golden/g02_output_defined");
    const std::string problem = openCopy(golden + ".csp");
    EXPECT_EQ(opened, std::vector<std::string>{problem});   // Open in editor mode
    EXPECT_EQ(form->ListBoxVariables->Count(), 0);
    form->Run2->trigger();
    form->WaitForRun();
    ASSERT_EQ(memo().size(), 1u);
    EXPECT_EQ(passesOf(memo()[0], '.'), 0) << memo()[0];
    EXPECT_EQ(readFileText(wd("work_file.sol")), readFileText(golden + ".sol"));
    EXPECT_EQ(opened.back(), wd("work_file.sol"));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(workFiles(), kAfterRun);
    EXPECT_FALSE(shown(form->ListBoxVariables));
    EXPECT_TRUE(shown(form->BitBtnRun));
}

TEST_F(RunTest, LogOptionHandsTheEditorACopyOfTheLog) {
    form->ExpertModeClick();
    form->logoption1->trigger();
    enter({"x in [0,3]", "y in [-3,3]"}, {"x^2 + y^2 = 4", "y = x/2 + 1"});
    form->BitBtnRun->click();
    form->WaitForRun();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wd("work_file_log3.txt"));
    EXPECT_TRUE(std::filesystem::exists(opened[0]));
    EXPECT_FALSE(std::filesystem::exists(wd("work_file.log3")));
    EXPECT_EQ(memo().size(), 3u);
}

// Run > Worklist propagation: unchecked at start, named in both languages, and a run with it
// checked still finds the golden problems' outcomes (a box, or the empty box line).
TEST_F(RunTest, WorklistItemChoosesTheScheduleOfTheRuns) {
    EXPECT_FALSE(form->WorklistPropagation1->isChecked());
    EXPECT_EQ(form->RunSchedule, scheduleKind::sweep);
    EXPECT_EQ(form->WorklistPropagation1->text().remove(QLatin1Char('&')), "Worklist propagation");
    form->SpeedButtonVersionFrancaise->click();
    EXPECT_EQ(form->WorklistPropagation1->text().remove(QLatin1Char('&')), u8("Propagation par liste de travail"));
    form->SpeedButtonEnglishVersion->click();
    form->WorklistPropagation1->trigger();
    EXPECT_EQ(form->RunSchedule, scheduleKind::worklist);
    for (const char* name : {"g01_two_circles", "g06_infeasible"}) {
        SCOPED_TRACE(name);
        const std::string golden = dataFile(std::string("golden/") + name);
        openCopy(golden + ".csp");
        form->BitBtnRun->click();
        form->WaitForRun();
        const std::vector<std::string> want = textLines(readFileText(golden + ".lines"));
        const std::vector<std::string> got = results();
        ASSERT_EQ(got.size(), want.size());
        if (want.size() == 1) {
            EXPECT_EQ(got, want);
        }
    }
    form->WorklistPropagation1->trigger();
    EXPECT_EQ(form->RunSchedule, scheduleKind::sweep);
}


namespace {

// x = y + 1 and y = x + 1 have no solution, and each pass moves the bounds by 2 only: without a
// stop the run would go on for some hundred million passes.
const std::initializer_list<const char*> kEndlessVariables{"x in [0,1e9]", "y in [0,1e9]"};
const std::initializer_list<const char*> kEndlessConstraints{"x = y + 1", "y = x + 1"};

// Handles the window's events until the condition holds (or a few seconds have gone).
bool handleEventsUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace

TEST_F(RunTest, EscStopsARunThatWouldNotEndAndTheWindowStaysResponsive) {
    EXPECT_EQ(form->StopRun1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(form->StopRun1->isEnabled());
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        enter(kEndlessVariables, kEndlessConstraints);
        chooseView(mode, "y", "x");
        form->Run2Click();
        ASSERT_TRUE(form->RunInProgress());
        // While it works: the status bar counts the passes, Stop is offered, the cursor is busy,
        // and the window still takes commands.
        // Some passes counted: the status bar is sampled, so any count from 5 up will do.
        const auto passesShown = [&] {
            const QString text = form->StatusProgress->text();
            if (!text.startsWith("Passes: ")) return false;
            bool number = false;
            const long long passes = text.mid(8).section(' ', 0, 0).toLongLong(&number);
            return number && passes >= 5;
        };
        ASSERT_TRUE(handleEventsUntil(passesShown)) << form->StatusProgress->text().toStdString();
        EXPECT_TRUE(form->StatusProgress->text().contains("Movement: ")) << form->StatusProgress->text().toStdString();
        EXPECT_TRUE(form->StatusProgress->text().contains("Time: ")) << form->StatusProgress->text().toStdString();
        EXPECT_TRUE(shown(form->ButtonStop));
        EXPECT_TRUE(form->StopRun1->isEnabled());
        EXPECT_EQ(form->cursor().shape(), Qt::BusyCursor);
        form->FontSize1->trigger();
        form->ChangeFont1->trigger();
        EXPECT_TRUE(form->RunInProgress());
        form->StopRun1->trigger();   // Esc
        form->WaitForRun();
        const std::vector<std::string> lines = memo();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].rfind("Contraction stopped after ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("computation time : ", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind("x in [", 0), 0u) << lines[2];
        EXPECT_FALSE(shown(form->ButtonStop));
        EXPECT_FALSE(form->StopRun1->isEnabled());
        EXPECT_TRUE(form->Run2->isEnabled());
        EXPECT_NE(form->cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(std::filesystem::exists(wd("work_file.sol")));
        if (mode != 0)
            form->BitBtnRetourSaisieClick();
    }
}

TEST_F(RunTest, BackToEditAndClosingStopARunFirst) {
    enter(kEndlessVariables, kEndlessConstraints);
    chooseView(1, "y", "x");
    form->Run2Click();
    ASSERT_TRUE(handleEventsUntil([&] { return form->DisplayStateShowing(); }));
    form->BitBtnRetourSaisie->click();
    EXPECT_FALSE(form->RunInProgress());
    expectEditing();
    EXPECT_EQ(memo().front().rfind("Contraction stopped after ", 0), 0u);

    form->show();
    form->Run2Click();
    ASSERT_TRUE(form->RunInProgress());
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->RunInProgress());
}

TEST_F(RunTest, EditorModeWithoutAnEditorShowsTheResultsItself) {
    openCopy(dataFile("golden/g01_two_circles.csp"));
    form->ExpertModeClick();
    form->UseEditorNotepad1Click();
    form->EditorLauncher = [](const std::string&) { return false; };
    form->Run2Click();
    form->WaitForRun();
    const std::vector<std::string> lines = memo();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "The editor could not be started: " + wd("work_file.sol"));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              textLines(readFileText(dataFile("golden/g01_two_circles.lines"))));
}

TEST_F(RunTest, AProblemWithConstantsVectorsAndLoopsOpensSavesAndRuns) {
    const std::string source = dir.file("chain.csp");
    const std::string text = "Constants\r\nn = 3\r\nc = 0.5\r\nInput variables\r\nx[1..n] in [-1,1]\r\n"
                             "Output variables\r\nConstraints\r\nx[1] = c\r\n"
                             "for i = 1..n-1: x[i+1] = x[i]^2 - c\r\nBisected variables\r\nx[1..2]\r\nEnd\r\n";
    writeFile(source, text);
    openChoice = source;
    form->Open1->trigger();
    // The constants are kept as the file has them; the lists hold the vector and the loop lines.
    EXPECT_EQ(form->ListBoxVariables->Items(), QStringList{"x[1..n] in [-1,1]"});
    EXPECT_EQ(form->ListBoxConstraints->Items(),
              (QStringList{"x[1] = c", "for i = 1..n-1: x[i+1] = x[i]^2 - c"}));
    form->Save1Click();
    EXPECT_EQ(readFileText(source), text);

    // A constraint added through the list goes with the constraints, not after the constants.
    form->ListBoxConstraints->Add(QStringLiteral("x[3] in [-1, 0]"));
    form->Save1Click();
    EXPECT_NE(readFileText(source).find("x[i]^2 - c\r\nx[3] in [-1, 0]\r\nBisected"), std::string::npos)
        << readFileText(source);

    chooseView(0);
    form->BitBtnRun->click();
    form->WaitForRun();
    EXPECT_EQ(results(), (std::vector<std::string>{"x[1] in [0.4999999;0.5000001]",
                                                   "x[2] in [-0.25000019999999;-0.24999979999999]",
                                                   "x[3] in [-0.437500199999965;-0.437499799999965]"}))
        << form->MessageMemo->Text().toStdString();
}

TEST_F(RunTest, TheDialogsTakeVectorFormsCheckedAgainstTheProblem) {
    writeFile(dir.file("v.csp"), "Constants\nn = 4\nInput variables\nx[1..n] in [0,1]\nOutput variables\nConstraints\nx[1] = 0\nEnd\n");
    openChoice = dir.file("v.csp");
    form->Open1->trigger();
    const std::string constants = constantsSectionText(form->ProblemLayout);
    EXPECT_EQ(constants, "Constants\nn = 4\n");
    EXPECT_TRUE(checkVariableEntry("y[1..n]", "[0,2]", constants).ok());
    EXPECT_TRUE(checkVariableEntry("y[1..3]", "[0,1], [0,2], [0,3]", constants).ok());
    EXPECT_EQ(checkVariableEntry("y[1..m]", "[0,1]", constants).fault, entryFault::badVectorForm);
    EXPECT_EQ(checkVariableEntry("sin[1..2]", "[0,1]", constants).fault, entryFault::reservedName);
    EXPECT_EQ(checkVariableEntry("y[1..2]", "[0,", constants).fault, entryFault::badDomain);
    const std::vector<std::string> variables{"x[1..n] in [0,1]"};
    EXPECT_TRUE(checkConstraintEntry("for i = 1..n-1: x[i+1] = x[i]^2", constants, variables).ok());
    EXPECT_TRUE(checkConstraintEntry("sum(i = 1..n, x[i]) = 1", constants, variables).ok());
    EXPECT_TRUE(checkConstraintEntry("x = y", constants, variables).ok());
    const entryCheck outside = checkConstraintEntry("x[n+1] = 0", constants, variables);
    EXPECT_EQ(outside.fault, entryFault::badVectorForm);
    EXPECT_EQ(entryFaultText(outside, language::english),
              "Not a valid vector form: the index 5 is out of the range of x (declared 1..4)");
    EXPECT_EQ(checkConstraintEntry("for i = 1..n: x[i] = = 1", constants, variables).fault, entryFault::badConstraint);
    // The relations, pi, real exponents and the new functions are the language's too.
    for (const char* line : {"x <= 1", "0 <= x + y <= 2", "asin(x) = pi/6", "x^1.5 + atan2(y, x) >= 0.5",
                             "cosh(x) - cbrt(y) < 3", "x[2]^(1/3) = 0.5"})
        EXPECT_TRUE(checkConstraintEntry(line, constants, variables).ok()) << line;
    EXPECT_FALSE(checkConstraintEntry("x != 1", constants, variables).ok());

    // Typed into the constraint dialog of the open problem, a loop line is added as it is.
    TFormSaisieCtr dialog(*form);
    dialog.EditConstraint->setText(QStringLiteral("for i = 2..n: x[i] = x[i-1] / 2"));
    EXPECT_TRUE(dialog.BitBtnOKCtr->isEnabled()) << dialog.LabelFault->text().toStdString();
    dialog.BitBtnOKCtrClick();
    EXPECT_EQ(form->ListBoxConstraints->Items(), (QStringList{"x[1] = 0", "for i = 2..n: x[i] = x[i-1] / 2"}));
    dialog.EditConstraint->setText(QStringLiteral("x[0] = 1"));
    EXPECT_FALSE(dialog.BitBtnOKCtr->isEnabled());
}
