// A recorded 2-D view gives the same pixels on the screen canvas and in the PNG, and an SVG
// document that parses with one element per shape it shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "display/Repere.h"
#include "display/svg.h"
#include "platform/Controls.h"
#include "platform/QtCanvas.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace {

box box2(interval x, interval y)
{
    box b(2);
    b.item(1) = x;
    b.item(2) = y;
    return b;
}

// A run's drawing on a 626 x 311 image: the frame, a few passes, the final box and its marker.
void drawRun(repereView& view)
{
    DrawRepereRect(view.frame, box2({-2, 3}, {0, 1e-3}), colours::blue, colours::blue, brushStyle::solid);
    view.picture.endStep();
    for (double shrink : {0.0, 0.5, 1.0}) {
        DrawRepereRect(view.frame, box2({-2 + shrink, 3 - shrink}, {0, 1e-3}), colours::blue, colours::aqua,
                       brushStyle::solid);
        DrawRepereRect(view.frame, box2({-1.5 + shrink, 2.5 - shrink}, {1e-4, 8e-4}), colours::yellow,
                       colours::yellow, brushStyle::solid);
        view.picture.endStep();
    }
    DrawRepereMarker(view.frame, 0.5, 4.5e-4, colours::red, 2);
}

}  // namespace

TEST(SceneQt, ScreenAndPngShowTheRecordedShapes)
{
    platform::TImage image;
    image.resize(626, 311);
    platform::QtCanvas screen(image);
    repereView view(626, 311, -2, 3, 0, 1e-3, "shoulder_angle", "elbow_angle_with_a_long_name", &screen);
    drawRun(view);
    const QImage png = platform::sceneImage(view.picture);
    EXPECT_EQ(image.Picture().convertToFormat(png.format()), png);
    // The axes' texts and the marker are there: black and red pixels.
    int black = 0, red = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            black += png.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
            red += png.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        }
    EXPECT_GT(black, 200);
    EXPECT_GT(red, 4);
    // A replay to an earlier pass repaints from the recording alone.
    screen.showScene(view.picture, view.picture.shapesAt(1));
    EXPECT_EQ(image.Picture().convertToFormat(png.format()),
              platform::sceneImage(view.picture, view.picture.shapesAt(1)));
    EXPECT_NE(image.Picture().convertToFormat(png.format()), png);

    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("view.png").toStdString();
    ASSERT_TRUE(platform::writePng(view.picture, path));
    EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(png.format()), png);
    EXPECT_FALSE(platform::writePng(view.picture, "/nonexistent-folder/view.png"));
}

TEST(SceneQt, SvgParsesWithOneElementPerShownShape)
{
    repereView view(626, 311, -2, 3, 0, 1e-3, "x<&>\"", "y", nullptr);
    drawRun(view);
    const std::string svg = svgOf(view.picture);
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    int elements = 0;
    int texts = 0;
    QString root;
    int clipPaths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (root.isEmpty()) root = xml.name().toString();
        const QString name = xml.name().toString();
        if (name == "clipPath") {   // its area is no shape of the picture
            ++clipPaths;
            xml.skipCurrentElement();
            continue;
        }
        if (xml.attributes().value(QStringLiteral("id")) == QStringLiteral("background")) continue;
        if (name == "rect" || name == "ellipse" || name == "line" || name == "text") ++elements;
        if (name == "text" && xml.readElementText() == QStringLiteral("x<&>\"")) ++texts;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    // The boxes each pass covers entirely are left out; the rest is one element per shape.
    const scene shown = visibleShapes(view.picture, view.picture.shapes.size());
    EXPECT_LT(shown.shapes.size(), view.picture.shapes.size());
    EXPECT_EQ(elements, static_cast<int>(shown.shapes.size()));
    EXPECT_EQ(platform::sceneImage(shown), platform::sceneImage(view.picture));
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(clipPaths, 1);   // the plot

    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("view.svg").toStdString();
    ASSERT_TRUE(writeSvg(view.picture, path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), svg);
    EXPECT_FALSE(writeSvg(view.picture, "/nonexistent-folder/view.svg"));
}
