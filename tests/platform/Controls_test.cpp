// The list box, memo and image controls.
#include <gtest/gtest.h>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "platform/Controls.h"
#include "platform/Fonts.h"

using platform::TListBox;

TEST(ListBox, ItemsSelectionAndBounds) {
    TListBox list;
    list.SetItems({"a", "b", "c"});
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    // The new line goes in above the selected "c", so the index has to rise from 2 to 3 for the
    // same text to stay selected.
    list.Insert(0, "z");
    EXPECT_EQ(list.Items(), (QStringList{"z", "a", "b", "c"}));
    EXPECT_EQ(list.ItemIndex(), 3);   // the selection stays on its line
    list.Insert(99, "end");
    // The list ends at index 4 here, so these three calls name lines that do not exist and must
    // change nothing, whereas the insert at 99 above was taken as an append.
    list.Delete(99);
    list.Delete(-1);
    list.Replace(7, "x");
    EXPECT_EQ(list.Items(), (QStringList{"z", "a", "b", "c", "end"}));
    EXPECT_EQ(list.Item(5), "");
    EXPECT_EQ(list.Item(-1), "");
    // An index past the end clears the selection instead of keeping the old one.
    list.SetItemIndex(9);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItems({"q"});
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(ListBox, TopIndexScrollsByLines) {
    TListBox list;
    // The row height follows from this font and the number of visible rows from the height of 185,
    // so the 27 expected below depends on both.
    list.setFont(platform::designFont(11));
    list.setGeometry(0, 0, 180, 185);
    list.show();
    for (int i = 0; i < 40; ++i)
        list.Add(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(list.TopIndex(), 0);
    list.SetTopIndex(10);
    EXPECT_EQ(list.TopIndex(), 10);
    list.SetTopIndex(40);   // out of range: ignored
    EXPECT_EQ(list.TopIndex(), 10);
    // 185 pixels less the border hold 13 whole rows of 13 pixels: the last top line is 27.
    list.SetTopIndex(39);
    EXPECT_EQ(list.TopIndex(), 27);
}

TEST(ListBox, KeyPressGetsPlainCharactersOnly) {
    TListBox list;
    list.SetItems({"a", "b"});
    QString typed;
    list.OnKeyPress = [&](QChar c) { typed += c; };
    QTest::keyClick(&list, 'c');
    QTest::keyClick(&list, 'C');
    // Control and Alt combinations must not reach the handler, while Backspace and Return arrive
    // as the characters \b and \r.
    QTest::keyClick(&list, 'c', Qt::ControlModifier);
    QTest::keyClick(&list, 'v', Qt::AltModifier);
    QTest::keyClick(&list, Qt::Key_Backspace);
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Down);   // no character
    EXPECT_EQ(typed, QStringLiteral("cC\b\r"));
}

TEST(ListBox, DoubleClickReportsAfterSelecting) {
    TListBox list;
    list.setGeometry(0, 0, 180, 185);
    list.SetItems({"a", "b", "c"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // -2 is neither a line nor the -1 of an empty selection, so it would show that the handler was
    // never called.
    int selectedWhenCalled = -2;
    list.OnDblClick = [&] { selectedWhenCalled = list.ItemIndex(); };
    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(selectedWhenCalled, 1);
}

TEST(Memo, LinesAddAfterTheText) {
    platform::TMemo memo;
    memo.SetText("Please wait during initialisation\t\n");
    EXPECT_EQ(memo.Text(), "Please wait during initialisation\t\n");
    memo.Clear();
    memo.AddLine("first");
    memo.AddLine("second");
    EXPECT_EQ(memo.Lines(), (QStringList{"first", "second"}));
    memo.SetText("no end");
    memo.AddLine("next");
    EXPECT_EQ(memo.Lines(), (QStringList{"no end", "next"}));
    memo.SetText("ends\n");
    // Text that already ends with a newline gets no second one: "ends\n" plus an empty line is
    // "ends\n\n", and "last" then follows with its own newline.
    memo.AddLine("");
    memo.AddLine("last");
    EXPECT_EQ(memo.Text(), "ends\n\nlast\n");
}

TEST(Image, PictureFollowsTheSizeAndKeepsTheDrawing) {
    platform::TImage image;
    image.resize(40, 30);
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    EXPECT_EQ(image.ClientWidth(), 40);
    EXPECT_EQ(image.Picture().size(), QSize(40, 30));
    {
        // The block ends the painter before the resize below has to change the picture it draws
        // on.
        QPainter p(&image.Picture());
        p.fillRect(0, 0, 10, 10, Qt::blue);
    }
    image.repaintNow();
    image.resize(80, 60);
    EXPECT_EQ(image.Picture().size(), QSize(80, 60));
    EXPECT_EQ(image.Picture().pixelColor(5, 5), QColor(Qt::blue));
    // (70, 50) lies outside the old 40 by 30 picture, so growing has to fill the new area with
    // white.
    EXPECT_EQ(image.Picture().pixelColor(70, 50), QColor(Qt::white));
    image.resize(20, 20);   // shrinking keeps the part that still fits
    EXPECT_EQ(image.Picture().pixelColor(5, 5), QColor(Qt::blue));

    std::vector<QPoint> moves, ups;
    int clicks = 0;
    image.OnMouseMove = [&](int x, int y) { moves.emplace_back(x, y); };
    image.OnMouseUp = [&](int x, int y) { ups.emplace_back(x, y); };
    image.OnClick = [&] { ++clicks; };
    QTest::mouseMove(&image, QPoint(3, 4));
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(6, 7));
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(8, 9));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), QPoint(3, 4));
    // The right button's release at (8, 9) is reported here although it makes no click.
    EXPECT_EQ(ups, (std::vector<QPoint>{QPoint(6, 7), QPoint(8, 9)}));
    EXPECT_EQ(clicks, 1);   // a click is the left button only
}
