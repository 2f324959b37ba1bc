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

#include "app/MainWindows.h"
#include "app_testing.h"
#include "display/Projbox.h"
#include "display/Repere.h"
#include "display/axes.h"
#include "display/svg.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stored shape list of a scene; QUARVANE_UPDATE_SCENES=1 writes it from the run instead.
std::string storedScene(const std::string& name, const std::string& now) {
    const std::string path = std::string(QUARVANE_TEST_DATA) + "/scenes/" + name;
    if (qEnvironmentVariable("QUARVANE_UPDATE_SCENES") == QStringLiteral("1"))
        writeFile(path, now);
    return readAll(path);
}

void savePicture(const QImage& picture, const QString& name) {
    const QString folder = qEnvironmentVariable("QUARVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

QImage shown(const platform::TImage* image) { return image->Picture().convertToFormat(QImage::Format_RGB32); }

struct ViewsTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::optional<std::string> exportChoice;

    void SetUp() override {
        form->EditorLauncher = [](const std::string&) { return true; };
        form->ChooseExportFile = [this] { return exportChoice; };
    }
    void enterFile(const std::string& path) {
        writeFile(dir.file("problem.csp"), readAll(path));
        form->ButtonOpenClick(dir.file("problem.csp"));
    }
    void run(int mode, const std::string& y = "", const std::string& x = "") {
        form->ViewMode = mode;
        form->AxisVariableY = y;
        form->AxisVariableX = x;
        form->Run2Click();
        form->WaitForRun();
    }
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
    EXPECT_GE(form->LabelY->width(), form->LabelY->sizeHint().width());
    EXPECT_LE(form->LabelY->x() + form->LabelY->width(), form->centralWidget()->width());
    // Not under the view: above it.
    EXPECT_FALSE(form->LabelY->geometry().intersects(form->Image2D->geometry()));
    // The names are in the picture as well, whole.
    const std::string svg = svgOf(form->Scene2D);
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
    run(1, "b", "a");
    EXPECT_EQ(form->LabelY->x(), 648);
}
