// The About dialog: its texts and its two links.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/AboutForm.h"

// Pins the dialog's captions, fonts and fixed size, then its behaviour. LinkOpener is replaced
// before any click, so each opened target lands in a local list instead of reaching the desktop.
TEST(AboutDialog, TextsAndLinks) {
    TFormVersion dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Version");
    EXPECT_EQ(dialog.Label1->text(), "Quarvane");
    EXPECT_TRUE(dialog.Label1->font().bold());
    EXPECT_EQ(dialog.Label3->text(), "The Quarvane authors");
    EXPECT_EQ(dialog.Label2->text(), "Version 1.0");
    EXPECT_EQ(dialog.Label5->text(), "contact@quarvane.org");
    EXPECT_EQ(dialog.Label6->text(), "https://quarvane.org");
    EXPECT_TRUE(dialog.Label6->font().underline());
    EXPECT_EQ(dialog.size(), QSize(357, 243));

    std::vector<std::string> links;
    dialog.LinkOpener = [&](const std::string& url) { links.push_back(url); };
    dialog.show();
    // Label5 shows a bare address, yet its click must hand over that address with a mailto:
    // prefix.
    QTest::mouseClick(dialog.Label5, Qt::LeftButton);
    QTest::mouseClick(dialog.Label6, Qt::LeftButton);
    // Label1 is no link: its click must leave the list at two entries.
    QTest::mouseClick(dialog.Label1, Qt::LeftButton);
    EXPECT_EQ(links, (std::vector<std::string>{"mailto:contact@quarvane.org", "https://quarvane.org"}));
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
