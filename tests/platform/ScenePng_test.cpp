// The PNG bytes the command-line runner writes: the scene's pixels, losslessly, with the
// toolkit's message handler given back afterwards.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include "platform/SceneImage.h"
#include "platform/ScenePng.h"

using namespace quarvane;

namespace {

shape rectangle(int x1, int y1, int x2, int y2, colour brush, colour pen)
{
    shape s;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
    s.brush = brush;
    s.pen = pen;
    return s;
}

int noted = 0;
void noteMessage(QtMsgType, const QMessageLogContext&, const QString&) { ++noted; }

}  // namespace

TEST(ScenePng, BytesDecodeToTheScenePixels)
{
    scene s;
    s.width = 120;
    s.height = 45;
    s.background = colours::white;
    s.shapes.push_back(rectangle(5, 5, 60, 40, colours::aqua, colours::blue));
    s.shapes.push_back(rectangle(50, 2, 118, 30, colours::yellow, colours::yellow));
    shape line = rectangle(0, 44, 119, 0, colours::white, colours::red);
    line.kind = shapeKind::line;
    s.shapes.push_back(line);
    shape label = rectangle(60, 30, 0, 0, colours::white, colours::black);
    label.kind = shapeKind::text;
    label.text = "x₁ élan";
    label.anchor = textAnchor::middle;
    s.shapes.push_back(label);

    const QtMessageHandler before = qInstallMessageHandler(noteMessage);
    std::string bytes;
    ASSERT_TRUE(platform::encodeScenePng(s, bytes));
    // The handler in place before the call is the one in place after it.
    qWarning("after the picture");
    EXPECT_EQ(noted, 1);
    EXPECT_EQ(qInstallMessageHandler(before), noteMessage);

    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(bytes), "PNG"));
    const QImage expected = platform::sceneImage(s);
    EXPECT_EQ(decoded.convertToFormat(expected.format()), expected);
    EXPECT_NE(expected, platform::sceneImage(s, 3));   // the text is drawn

    // An empty scene is still a picture of one pixel.
    scene empty;
    ASSERT_TRUE(platform::encodeScenePng(empty, bytes));
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(bytes), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(1, 1));
}
