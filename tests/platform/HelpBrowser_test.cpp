// The help window: headings as contents, tables whose terms keep their lines, find round the end.
#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <QTest>

#include "platform/HelpBrowser.h"

namespace {

// Drives a help browser over one Markdown text and reads the outcome back from its public widgets:
// the contents list, the text view, the find field and the status label. The first three tests
// each build a fresh Browser, so no selection or scroll position passes between them. Where layout
// matters the window is sized and shown first, because line counts and scroll ranges depend on its
// width. The last test goes through showHelpFile and files on disk instead. The expected headings,
// counts and matches are tied to this text, so they change together.
const char* const kDocument =
    "# Guide\n\n"
    "A first paragraph long enough to wrap in a narrow window: it goes on and on with words "
    "that a reader would rather see on several lines than scroll sideways to read.\n\n"
    "## Keys\n\n"
    "| key | what it does in the window, said at some length |\n"
    "|---|---|\n"
    "| F9 | starts a contraction of the problem in the lists, with or without a view |\n"
    "| Esc | stops the run in progress after its current pass, keeping the box reached |\n\n"
    "    x in [0,1]   a code line that is longer than a narrow window is wide, kept whole\n\n"
    "## Files\n\n"
    "The needle is here.\n\n"
    "### Details\n\n"
    "And the needle again.\n\n"
    "Room to scroll.\n\nRoom to scroll.\n\nRoom to scroll.\n\nRoom to scroll.\n\nRoom to scroll.\n\n"
    "Room to scroll.\n\nRoom to scroll.\n\nRoom to scroll.\n\nRoom to scroll.\n\nRoom to scroll.\n";

// The strings go by position: the first is expected as the window title in the last test, and the
// last as the status after a failed find.
platform::helpTexts texts() { return {"Help", "Contents", "Find:", "Next", "Previous", "Not found"}; }

struct Browser {
    QWidget owner;
    // Members are initialised in the order they are declared, so owner must stay above this line
    // to be built before its address is used.
    platform::HelpBrowser* help = new platform::HelpBrowser(&owner);
    Browser() {
        help->setTexts(texts());
        help->setMarkdown(QString::fromUtf8(kDocument));
    }
};

} // namespace

TEST(HelpBrowser, HeadingsMakeTheContentsAndTakeTheViewToTheirSection) {
    Browser b;
    EXPECT_EQ(b.help->headings(), (QStringList{"Guide", "Keys", "Files", "Details"}));
    EXPECT_EQ(b.help->Contents->item(3)->text(), "    Details");   // level 3, indented twice
    // A height of 200 makes the text overflow, and the closing paragraphs leave enough below
    // "Files" for its heading to scroll right to the top.
    b.help->resize(500, 200);
    b.help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.help));
    // Rows count from 0: Guide, Keys, then Files at 2. Selecting the row in code is enough to move
    // the view, with no click.
    b.help->Contents->setCurrentRow(2);
    EXPECT_EQ(b.help->Text->textCursor().block().text(), "Files");
    EXPECT_GT(b.help->Text->verticalScrollBar()->value(), 0);
    // The heading is the first thing on the view.
    const QTextCursor top = b.help->Text->cursorForPosition(QPoint(5, 5));
    EXPECT_EQ(top.block().text(), "Files");
}

TEST(HelpBrowser, TermsAndCodeKeepTheirLinesWhileDescriptionsWrap) {
    Browser b;
    // This width has to be narrow enough to wrap the paragraph and both descriptions and to make
    // the code line overflow.
    b.help->resize(420, 400);
    b.help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.help));
    // Handles events still pending after the window appears, so that lines are counted on a
    // settled layout.
    QCoreApplication::processEvents();
    QTextDocument* document = b.help->Text->document();
    int terms = 0, descriptions = 0, code = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        ASSERT_NE(block.layout(), nullptr);
        const QString text = block.text();
        SCOPED_TRACE(text.toStdString());
        if (text.startsWith("A first paragraph")) {
            EXPECT_GT(block.layout()->lineCount(), 1);
        }
        // currentTable() is null outside a table, so headings, paragraphs and code skip the column
        // checks.
        if (const QTextTable* table = QTextCursor(block).currentTable()) {
            const int column = table->cellAt(block.position()).column();
            const int row = table->cellAt(block.position()).row();
            if (column == 0) {
                ++terms;
                EXPECT_EQ(block.layout()->lineCount(), 1);
            } else if (row > 0) {
                // The row stays one row: its description wraps inside its cell.
                ++descriptions;
                EXPECT_GT(block.layout()->lineCount(), 1);
            }
        }
        if (text.contains("x in [0,1]")) {
            ++code;
            EXPECT_EQ(block.layout()->lineCount(), 1);
        }
    }
    // Column 0 counts its header, so the terms are "key", "F9" and "Esc", while descriptions leave
    // row 0 out. Without these totals the loop would pass even if it met none of these blocks.
    EXPECT_EQ(terms, 3);
    EXPECT_EQ(descriptions, 2);
    EXPECT_EQ(code, 1);
    // The code line does not fit: it scrolls sideways.
    EXPECT_GT(b.help->Text->horizontalScrollBar()->maximum(), 0);
}

TEST(HelpBrowser, FindGoesRoundTheEndAndSaysWhenNothingMatches) {
    Browser b;
    auto at = [&] { return b.help->Text->textCursor().block().text(); };
    b.help->FindField->setText("needle");   // typing finds the first one
    EXPECT_EQ(at(), "The needle is here.");
    EXPECT_EQ(b.help->Text->textCursor().selectedText(), "needle");
    EXPECT_TRUE(b.help->findNext());
    EXPECT_EQ(at(), "And the needle again.");
    EXPECT_TRUE(b.help->findNext());   // round the end
    EXPECT_EQ(at(), "The needle is here.");
    EXPECT_TRUE(b.help->findNext(true));   // round the start, backwards
    EXPECT_EQ(at(), "And the needle again.");
    // Going round either end still counts as a find, so no message is left.
    EXPECT_TRUE(b.help->FindStatus->text().isEmpty());

    b.help->FindField->setText("haystack");
    EXPECT_FALSE(b.help->findNext());
    EXPECT_EQ(b.help->FindStatus->text(), "Not found");
    EXPECT_EQ(at(), "And the needle again.");   // the last find stays selected
    // Emptying the field must also drop the old message, although no later search has succeeded.
    b.help->FindField->clear();
    EXPECT_TRUE(b.help->FindStatus->text().isEmpty());
}

TEST(HelpBrowser, OneWindowPerOwnerShowsTheLastFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("Help.txt"), second = dir.filePath("Aide.txt");
    for (const auto& [path, text] : {std::pair{first, "# One\n"}, std::pair{second, "# Deux\n## Trois\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed, and its data flushed, when f goes out of scope at the end of each
        // turn, before showHelpFile reads it.
        f.write(text);
    }
    QWidget owner;
    // A file that cannot be read must fail without leaving an empty window under owner, which the
    // next check confirms.
    EXPECT_FALSE(platform::showHelpFile(&owner, texts(), dir.filePath("missing.txt").toStdString()));
    EXPECT_EQ(owner.findChild<platform::HelpBrowser*>(), nullptr);
    ASSERT_TRUE(platform::showHelpFile(&owner, texts(), first.toStdString()));
    ASSERT_TRUE(platform::showHelpFile(&owner, texts(), second.toStdString()));
    const auto windows = owner.findChildren<platform::HelpBrowser*>();
    // This one stops the test on failure because the lines below index windows[0].
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->windowTitle(), "Help");
    EXPECT_EQ(windows[0]->headings(), (QStringList{"Deux", "Trois"}));
    windows[0]->close();
}
