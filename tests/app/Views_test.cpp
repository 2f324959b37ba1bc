// The recorded views of the window: the scenes of a golden problem against stored shape lists,
// the screen against its recording, the replay of the passes, File > Export view, the 1-D
// strip's scrolling and Give Value; pictures of each when QUARVANE_SCREENSHOT_DIR is set.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <chrono>
#include <thread>
#include <tuple>

#include "app/MainWindows.h"
#include "app_testing.h"
#include "display/Projbox.h"
#include "display/Repere.h"
#include "display/axes.h"
#include "display/svg.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace {

// Runs the main window on small problems and compares the scenes it records with stored text, with
// the pixels on screen and with exported files. The fixture opens a copy of a problem in a
// temporary directory, replaces the editor launch and the file choice with functions of its own,
// and starts a run and waits for its end. Between two runs in one test, BitBtnRetourSaisieClick
// takes the window back to editing. The replay slider decides how many of the recorded shapes the
// 2-D view and its export contain.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened inserts nothing, so the result is an empty string and the caller
    // sees a mismatch instead of an error. Binary mode keeps line ends as they are on disk.
    text << in.rdbuf();
    return text.str();
}

// The stored shape list of a scene; QUARVANE_UPDATE_SCENES=1 writes it from the run instead.
std::string storedScene(const std::string& name, const std::string& now) {
    const std::string path = std::string(QUARVANE_TEST_DATA) + "/scenes/" + name;
    // In update mode the list is written and then read back below, so the caller's comparison
    // checks only the round trip through the file, not the earlier content.
    if (qEnvironmentVariable("QUARVANE_UPDATE_SCENES") == QStringLiteral("1"))
        writeFile(path, now);
    return readAll(path);
}

// Without the folder variable this returns at once and can't affect the result; with it, a picture
// that can't be written fails the test.
void savePicture(const QImage& picture, const QString& name) {
    const QString folder = qEnvironmentVariable("QUARVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// sendEvent calls the widget's handler before it returns and doesn't depend on keyboard focus, so
// the next line of a test can read the effect at once.
void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// QImage's == treats images of different formats as unequal, so pictures are brought to one format
// before they are compared.
QImage shown(const platform::TImage* image) { return image->Picture().convertToFormat(QImage::Format_RGB32); }

// Members are built in this order and destroyed in reverse, so the directory exists before the
// form and outlasts it.
struct ViewsTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::optional<std::string> exportChoice;

    void SetUp() override {
        form->EditorLauncher = [](const std::string&) { return true; };
        // The function reads exportChoice at the time of the call, so a test can change the target
        // between exports; an empty optional plays the cancelled dialog.
        form->ChooseExportFile = [this] { return exportChoice; };
    }
    void enterFile(const std::string& path) {
        writeFile(dir.file("problem.csp"), readAll(path));
        form->ButtonOpenClick(dir.file("problem.csp"));
    }
    // Mode and axes must be set before Run2Click starts the work, and WaitForRun must return
    // before results are read. These tests use mode 1 for the 2-D view and 2 for the 1-D bars,
    // which need no axis names. The y axis comes first.
    void run(int mode, const std::string& y = "", const std::string& x = "") {
        form->ViewMode = mode;
        form->AxisVariableY = y;
        form->AxisVariableX = x;
        form->Run2Click();
        form->WaitForRun();
    }
    // Needs at least one line in the memo, since back() on an empty list is undefined.
    std::string lastMemoLine() const { return form->MessageMemo->Lines().back().toStdString(); }
};

} // namespace

TEST_F(ViewsTest, GoldenProblemRecordsItsStoredShapesAndTheScreenShowsThem) {
    enterFile(std::string(QUARVANE_TEST_DATA) + "/golden/g01_two_circles.csp");
    run(1, "y", "x");
    ASSERT_TRUE(form->DisplayStateShowing());
    EXPECT_EQ(sceneText(form->Scene2D), storedScene("g01_two_circles_2d.txt", sceneText(form->Scene2D)));
    // The screen: the same passes on equal scales (the circles are round), with the legend.
    EXPECT_EQ(sceneText(form->Shown2D), storedScene("g01_two_circles_2d_shown.txt", sceneText(form->Shown2D)));
    EXPECT_EQ(shown(form->Image2D), platform::sceneImage(form->Shown2D));
    savePicture(shown(form->Image2D), "view2d_g01");

    form->BitBtnRetourSaisieClick();
    run(2);
    ASSERT_EQ(form->Projections.ProjectionImages.size(), 2u);
    EXPECT_EQ(sceneText(form->Projections.Picture), storedScene("g01_two_circles_1d.txt", sceneText(form->Projections.Picture)));
    // The strip with its bars on it, as the screen shows them, is the recorded view.
    const QImage strip = form->ProjectionStrip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(strip, platform::sceneImage(form->Projections.Picture));
    savePicture(strip, "view1d_g01");
}

TEST_F(ViewsTest, ReplayStepsThroughThePassesWithTheKeys) {
    enterFile(std::string(QUARVANE_EXAMPLES) + "/robot_arm.csp");
    run(1, "b", "a");
    const scene& s = form->Scene2D;
    const int last = static_cast<int>(s.lastStep());
    ASSERT_GE(last, 3);
    QSlider* slider = form->SliderPasses;
    EXPECT_TRUE(platform::visible(slider));
    EXPECT_EQ(form->focusWidget(), slider);
    EXPECT_EQ(slider->maximum(), last);
    EXPECT_EQ(slider->value(), last);
    const QImage final = shown(form->Image2D);
    savePicture(final, "view2d_robot_arm");

    // The picture at a pass: the shapes of the recording up to it, drawn again for the screen.
    auto redrawn = [&](int pass) {
        repereRendering how;
        how.horizontal = form->ShownX;
        how.vertical = form->ShownY;
        how.markResult = false;
        const scene again = renderRepere(s, s.shapesAt(static_cast<std::size_t>(pass)), form->Image2D->width(),
                                         form->Image2D->height(), how);
        std::vector<shape> plotted;
        for (const shape& d : again.shapes)
            if (d.clipped) plotted.push_back(d);
        return plotted;
    };
    auto plottedShown = [&] {
        std::vector<shape> plotted;
        for (const shape& d : form->Shown2D.shapes)
            if (d.clipped && d.inPlot) plotted.push_back(d);
        return plotted;
    };
    key(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(plottedShown(), redrawn(0));   // the initial box
    EXPECT_EQ(shown(form->Image2D), platform::sceneImage(form->Shown2D));
    EXPECT_EQ(form->StatusPass->text(), QStringLiteral("pass 0 / %1").arg(last));
    QImage previous = shown(form->Image2D);
    for (int pass = 1; pass <= 3; ++pass) {
        key(slider, Qt::Key_Right);
        EXPECT_EQ(slider->value(), pass);
        const QImage now = shown(form->Image2D);
        EXPECT_EQ(plottedShown(), redrawn(pass));
        EXPECT_EQ(now, platform::sceneImage(form->Shown2D));
        EXPECT_EQ(form->StatusPass->text(), QStringLiteral("pass %1 / %2").arg(pass).arg(last));
        EXPECT_NE(now, previous) << pass;
        previous = now;
        if (pass == 1)
            savePicture(now, "view2d_robot_arm_pass1");
    }
    key(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 2);
    key(slider, Qt::Key_End);
    EXPECT_EQ(shown(form->Image2D), final);

    // Back to edit hides the slider with the view.
    form->BitBtnRetourSaisieClick();
    EXPECT_FALSE(platform::visible(slider));
}

TEST_F(ViewsTest, ExportWritesTheViewAsFarAsItsReplayHasGone) {
    form->ExportView1->trigger();
    EXPECT_EQ(lastMemoLine(), "No view to export: run a contraction in the 1-D or 2-D view first");

    enterFile(std::string(QUARVANE_EXAMPLES) + "/robot_arm.csp");
    run(1, "b", "a");
    key(form->SliderPasses, Qt::Key_Home);
    key(form->SliderPasses, Qt::Key_Right);
    exportChoice = dir.file("pass1.svg");
    form->ExportView1->trigger();
    // What the screen shows: pass 1, with its legend.
    EXPECT_EQ(readAll(dir.file("pass1.svg")), svgOf(form->Shown2D));
    EXPECT_NE(readAll(dir.file("pass1.svg")).find(">removed by the passes</text>"), std::string::npos);
    exportChoice = dir.file("pass1.PNG");
    form->ExportView1->trigger();
    EXPECT_EQ(QImage(QString::fromStdString(dir.file("pass1.PNG"))).convertToFormat(QImage::Format_RGB32),
              shown(form->Image2D));

    exportChoice = dir.file("view.txt");
    form->ExportView1->trigger();
    EXPECT_EQ(lastMemoLine(), "Could not write " + dir.file("view.txt") + " (a .png or .svg file)");
    EXPECT_FALSE(std::filesystem::exists(dir.file("view.txt")));
    exportChoice.reset();   // cancelled: nothing written, nothing said
    const int lines = form->MessageMemo->Lines().size();
    form->ExportView1->trigger();
    EXPECT_EQ(form->MessageMemo->Lines().size(), lines);

    form->BitBtnRetourSaisieClick();
    run(2);
    exportChoice = dir.file("bars.svg");
    form->ExportView1->trigger();
    EXPECT_EQ(readAll(dir.file("bars.svg")), svgOf(form->Projections.Picture));
    EXPECT_NE(readAll(dir.file("bars.svg")).find(">b</text>"), std::string::npos);
}

TEST_F(ViewsTest, WideOneDViewScrollsAndGivesTheValueUnderThePointer) {
    QStringList variables;
    for (int k = 1; k <= 60; ++k)
        variables << QStringLiteral("v%1 in [0,%2]").arg(k).arg(k);
    form->ListBoxVariables->SetItems(variables);
    form->ListBoxConstraints->SetItems({QStringLiteral("v60 = 2*v1 + 30")});
    form->show();
    run(2);
    ASSERT_EQ(form->Projections.ProjectionImages.size(), 60u);
    EXPECT_EQ(form->Projections.Picture.width, barLeft(61) + BAR_LEFT);
    EXPECT_EQ(form->ProjectionStrip->width(), form->Projections.Picture.width);
    QApplication::processEvents();   // the scroll area lays its bars out
    QScrollBar* across = form->ProjectionArea->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    EXPECT_TRUE(across->isVisible());
    across->setValue(across->maximum());
    savePicture(form->grab().toImage(), "view1d_wide_scrolled");

    // The last bar, scrolled into view: its popup opens beside the pointer on the screen.
    platform::TImage* last = form->ProjectionImage(static_cast<int>(form->Projections.ProjectionImages.size()));
    const QPoint onScreen = last->mapTo(form->centralWidget(), QPoint(0, 0));
    EXPECT_LT(onScreen.x() + last->width(), form->centralWidget()->width());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 150), QPointF(last->mapToGlobal(QPoint(5, 150))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(last, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 150), QPointF(last->mapToGlobal(QPoint(5, 150))),
                   Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(last, &up);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->GiveValue2->trigger();
    form->PopupMenu1->hide();
    // Row 150 on [0, 60]: the middle of the row, said to be the pointer's place, not a result.
    const double value = 60 - 150.5 * 60 / last->height();
    EXPECT_EQ(lastMemoLine(), "Position under the pointer (not a result): v60 = " + tickText(value, 60.0 / last->height())
                                  + ";   domain v60 [30 , 32 ]")
        << lastMemoLine();

    // A narrower or taller window keeps the strip within it, above the results.
    form->resize(500, form->height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(form->ProjectionArea->width(), form->centralWidget()->width());
    EXPECT_EQ(form->ProjectionArea->y() + form->ProjectionArea->height(), form->Bevel3->y() - 2);
}

TEST_F(ViewsTest, LongAxisNamesShowWhole) {
    form->show();
    form->ListBoxVariables->SetItems({QStringLiteral("shoulder_angle in [0,1.5707963]"),
                                      QStringLiteral("elbow_angle_bent in [0,3.1415926]")});
    form->ListBoxConstraints->SetItems({QStringLiteral("cos(shoulder_angle) + 0.8*cos(shoulder_angle + elbow_angle_bent) = 1.2"),
                                        QStringLiteral("sin(shoulder_angle) + 0.8*sin(shoulder_angle + elbow_angle_bent) = 0.9")});
    run(1, "elbow_angle_bent", "shoulder_angle");
    ASSERT_TRUE(platform::visible(form->LabelY));
    EXPECT_EQ(form->LabelY->text(), "Y : elbow_angle_bent");
    // A width of at least the size hint means the label's text isn't clipped, and the next check
    // keeps its right edge inside the window.
    EXPECT_GE(form->LabelY->width(), form->LabelY->sizeHint().width());
    EXPECT_LE(form->LabelY->x() + form->LabelY->width(), form->centralWidget()->width());
    // Not under the view: above it.
    EXPECT_FALSE(form->LabelY->geometry().intersects(form->Image2D->geometry()));
    // The names are in the picture as well, whole.
    const std::string svg = svgOf(form->Scene2D);
    // The tag ends on both sides of the name make the search fail for a shortened name or one
    // split over two elements.
    EXPECT_NE(svg.find(">elbow_angle_bent</text>"), std::string::npos);
    EXPECT_NE(svg.find(">shoulder_angle</text>"), std::string::npos);
    savePicture(form->grab().toImage(), "main_run2d_long_names");
    const QString folder = qEnvironmentVariable("QUARVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        exportChoice = QDir(folder).filePath(QStringLiteral("view2d_long_names.svg")).toStdString();
        form->ExportView1->trigger();
        EXPECT_TRUE(std::filesystem::exists(*exportChoice));
    }
    // A short name afterwards goes back to the label's own place.
    form->BitBtnRetourSaisieClick();
    form->ListBoxVariables->SetItems({QStringLiteral("a in [0,1]"), QStringLiteral("b in [0,1]")});
    form->ListBoxConstraints->SetItems({QStringLiteral("a + b = 1")});
    // Runs in the same window that has just placed the label for a long name, so a position kept
    // from that run would show.
    run(1, "b", "a");
    EXPECT_EQ(form->LabelY->x(), 648);
}

TEST_F(ViewsTest, TwoDViewZoomsPansFitsAndReadsThePointer) {
    form->show();
    enterFile(std::string(QUARVANE_EXAMPLES) + "/robot_arm.csp");
    run(1, "b", "a");
    ASSERT_TRUE(form->FitResult1->isEnabled());
    const interval homeX = form->ShownX, homeY = form->ShownY;
    // The domains of a and b are comparable: one pixel is the same length on both axes.
    const plotArea area = repereLayout(form->Image2D->width(), form->Image2D->height(), homeY, interval());
    EXPECT_NEAR((homeX.hi - homeX.lo) / area.width, (homeY.hi - homeY.lo) / area.height, 1e-12);
    // The larger side of the last yellow box, in pixels.
    auto yellowWidth = [&] {
        int widest = 0;
        for (const shape& d : form->Shown2D.shapes)
            if (d.inPlot && d.kind == shapeKind::rectangle && d.brush == colours::yellow)
                widest = std::max(std::abs(d.x2 - d.x1), std::abs(d.y2 - d.y1));
        return widest;
    };
    EXPECT_LT(yellowWidth(), RESULT_VISIBLE_PIXELS);
    const auto redLines = [&] {
        int n = 0;
        for (const shape& d : form->Shown2D.shapes) n += d.kind == shapeKind::line && d.pen == colours::red;
        return n;
    };
    EXPECT_EQ(redLines(), 4);   // too small to see: marked

    // F fits the result: it fills most of the view, and its marker goes.
    EXPECT_EQ(form->FitResult1->shortcut(), QKeySequence(Qt::Key_F));
    form->FitResult1->trigger();
    EXPECT_GT(yellowWidth(), 100);
    EXPECT_EQ(redLines(), 0);
    EXPECT_EQ(shown(form->Image2D), platform::sceneImage(form->Shown2D));

    // The pointer's place in the status bar, on the scale shown.
    const QPoint middle(area.left + area.width / 2, area.top + area.height / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(middle), QPointF(form->Image2D->mapToGlobal(middle)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Image2D, &move);
    double x = 0, y = 0;
    ASSERT_TRUE(plotPointAt(form->Image2D->width(), form->Image2D->height(), form->ShownX, form->ShownY, middle.x(),
                            middle.y(), x, y));
    EXPECT_TRUE(form->StatusPointer->text().startsWith(QStringLiteral("pointer at a = 0.1279"))) << form->StatusPointer->text().toStdString();

    // The wheel zooms about the pointer; a drag pans without leaving the view.
    const interval fittedX = form->ShownX;
    QWheelEvent wheel(QPointF(middle), QPointF(form->Image2D->mapToGlobal(middle)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Image2D, &wheel);
    EXPECT_NEAR(width(form->ShownX), width(fittedX) * 0.64, width(fittedX) * 1e-9);
    const interval zoomedX = form->ShownX;
    const plotArea zoomed = repereLayout(form->Image2D->width(), form->Image2D->height(), form->ShownY, interval());
    for (auto [type, at, buttons] : {std::tuple{QEvent::MouseButtonPress, middle, Qt::LeftButton},
                                     std::tuple{QEvent::MouseMove, middle + QPoint(50, 0), Qt::LeftButton},
                                     std::tuple{QEvent::MouseButtonRelease, middle + QPoint(50, 0), Qt::NoButton}}) {
        QMouseEvent e(type, QPointF(at), QPointF(form->Image2D->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(form->Image2D, &e);
    }
    EXPECT_TRUE(form->DisplayStateShowing());   // a drag is no click
    EXPECT_NEAR(form->ShownX.lo, zoomedX.lo - 50 * width(zoomedX) / zoomed.width, width(zoomedX) * 1e-6);
    savePicture(shown(form->Image2D), "view2d_robot_arm_fitted");

    // Ctrl+0 goes back to the whole frame; without equal scales each axis fills the plot.
    form->WholeFrame1->trigger();
    EXPECT_EQ(form->ShownX.lo, homeX.lo);
    EXPECT_EQ(form->ShownX.hi, homeX.hi);
    form->EqualScales1->trigger();
    EXPECT_EQ(form->ShownX.lo, form->Scene2D.plot.x0);
    EXPECT_EQ(form->ShownY.hi, form->Scene2D.plot.y1);
    form->EqualScales1->trigger();

    // In French the legend and the readout say it in French.
    form->SpeedButtonVersionFrancaise->click();
    EXPECT_NE(svgOf(form->Shown2D).find("boîte atteinte"), std::string::npos);
    EXPECT_EQ(form->EqualScales1->text().remove(QLatin1Char('&')),
              QString::fromUtf8("Échelles égales pour des axes comparables"));
    form->SpeedButtonEnglishVersion->click();

    // Back to edit: F is a letter again for the lists.
    form->BitBtnRetourSaisieClick();
    EXPECT_FALSE(form->FitResult1->isEnabled());
}

TEST_F(ViewsTest, TwoDViewGrowsWithTheWindowDuringARun) {
    form->show();
    // Each pass takes a five-hundredth off: thousands of passes, each drawn.
    form->ListBoxVariables->SetItems({QStringLiteral("x in [0,100]"), QStringLiteral("y in [0,100]")});
    form->ListBoxConstraints->SetItems({QStringLiteral("x = 0.999*y"), QStringLiteral("y = 0.999*x")});
    form->ViewMode = 1;
    form->AxisVariableY = "y";
    form->AxisVariableX = "x";
    form->Run2Click();
    // The run waits for the window after a few passes: it is still working when the view shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!platform::visible(form->Image2D) && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(platform::visible(form->Image2D));
    ASSERT_TRUE(form->RunInProgress());
    const QSize before = form->Image2D->size();
    form->resize(form->width() + 240, form->height() + 160);
    QApplication::processEvents();
    EXPECT_TRUE(form->RunInProgress());
    EXPECT_GT(form->Image2D->width(), before.width());
    EXPECT_GT(form->Image2D->height(), before.height());
    EXPECT_EQ(form->Image2D->geometry(), form->Image2DBounds());
    // The axis captions stay in sight, off the grown view.
    for (QLabel* label : {form->LabelY, form->LabelX})
        EXPECT_FALSE(label->geometry().intersects(form->Image2D->geometry())) << label->text().toStdString();
    // Drawn again for its new size, axes included, and shown so: as soon as the events of the
    // resize are handled (a few rounds where the sanitizers slow the run down).
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((form->Shown2D.width != form->Image2D->width() || form->Shown2D.height != form->Image2D->height()) &&
           form->RunInProgress() && std::chrono::steady_clock::now() < drawn)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(form->Shown2D.width, form->Image2D->width());
    EXPECT_EQ(form->Shown2D.height, form->Image2D->height());
    EXPECT_EQ(form->Image2D->Picture().size(), form->Image2D->size());
    savePicture(form->grab().toImage(), "main_run2d_grown");
    form->WaitForRun();
    EXPECT_EQ(form->Shown2D.width, form->Image2D->width());
    EXPECT_EQ(shown(form->Image2D), platform::sceneImage(form->Shown2D));
    EXPECT_EQ(form->SliderPasses->width(), form->Image2D->width());
}

TEST_F(ViewsTest, FortyVariablesUseTheWidthClearOfTheControls) {
    QStringList variables;
    for (int k = 1; k <= 40; ++k)
        variables << QStringLiteral("v%1 in [0,100]").arg(k);
    form->ListBoxVariables->SetItems(variables);
    form->ListBoxConstraints->SetItems({QStringLiteral("v1 = v2 + 99"), QStringLiteral("v40 = 2*v39")});
    form->resize(1000, 900);
    form->show();
    QApplication::processEvents();
    run(2);
    ASSERT_EQ(form->Projections.ProjectionImages.size(), 40u);
    const platform::TImage* first = form->ProjectionImage(1);
    const platform::TImage* last = form->ProjectionImage(40);
    // Wider and higher than the narrow bars, and all within the window.
    EXPECT_GT(first->width(), BAR_WIDTH);
    EXPECT_GT(first->height(), BAR_HEIGHT);
    EXPECT_LE(last->mapTo(form->centralWidget(), QPoint(last->width(), 0)).x(), form->centralWidget()->width());
    // No control that stays in sight covers the strip of bars.
    for (QWidget* w : form->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w == form->ProjectionArea) continue;
        EXPECT_FALSE(w->geometry().intersects(form->ProjectionArea->geometry())) << w->objectName().toStdString();
    }
    // Every bar shows its remainder in yellow, and no bar is mostly black.
    for (int k = 1; k <= 40; ++k) {
        const QImage bar = shown(form->ProjectionImage(k));
        int yellow = 0, black = 0;
        for (int row = 0; row < bar.height(); ++row) {
            const QRgb c = bar.pixel(bar.width() / 2, row);
            yellow += c == qRgb(255, 255, 0);
            black += c == qRgb(0, 0, 0);
        }
        EXPECT_GE(yellow, REMAINDER_MIN_ROWS) << k;
        EXPECT_LT(black, bar.height() / 10) << k;
    }
    savePicture(form->grab().toImage(), "view1d_forty");
}
