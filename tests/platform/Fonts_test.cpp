// Point and pixel sizes as the form library converts them at 96 pixels per inch.
#include <gtest/gtest.h>
#include <QLabel>

#include "platform/Fonts.h"

TEST(Fonts, PointsAndPixels) {
    struct Case { int pixels, points; };
    const Case fromPixels[] = {{11, 8}, {13, 10}, {14, 11}, {15, 11}, {17, 13}, {20, 15}, {9, 7}, {12, 9}};
    for (const Case& c : fromPixels)
        EXPECT_EQ(platform::pointsFromPixels(c.pixels), c.points) << c.pixels;
    const Case fromPoints[] = {{9, 7}, {12, 9}, {15, 11}, {17, 13}, {20, 15}};
    for (const Case& c : fromPoints)
        EXPECT_EQ(platform::pixelsFromPoints(c.points), c.pixels) << c.points;
    // Every reachable size comes back unchanged through pixels.
    for (int points : {7, 9, 11, 13, 15})
        EXPECT_EQ(platform::pointsFromPixels(platform::pixelsFromPoints(points)), points);
}

TEST(Fonts, SizeChangesKeepWeightAndColour) {
    QLabel label("Résultats");
    platform::setDesignFont(&label, 15, true, QColor(0, 128, 0));
    EXPECT_EQ(label.font().pixelSize(), 15);
    EXPECT_EQ(platform::fontPoints(&label), 11);
    const int narrow = label.width();
    platform::setFontPoints(&label, 15);
    EXPECT_EQ(platform::fontPoints(&label), 15);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_GT(label.width(), narrow);   // the label grows with its text
    EXPECT_FALSE(platform::designFontFamily().isEmpty());
}
