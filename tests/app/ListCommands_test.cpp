// List editing commands on plain data.
#include <gtest/gtest.h>

#include "app/ListCommands.h"

namespace {
// Exercises the editing commands on an editList, a vector of lines plus a selected index where -1
// means no selection, so no window is needed. Delete, cut, copy and paste change the list or a
// clipboard string in place, and listKeyFor maps a typed character to one of them. Every case
// starts from its own copy of a list, so the order of cases does not matter.
const std::vector<std::string> abcd{"a", "b", "c", "d"};
}

// The selection moves up by one but stops at 0 while lines remain, and becomes -1 once the list is
// empty. An index outside the list changes nothing, not even the index itself.
TEST(ListCommands, DeleteSelectsTheLineAbove) {
    struct Case { const char* name; std::vector<std::string> lines; int selected; std::vector<std::string> after; int selectedAfter; };
    const Case cases[] = {
        {"middle line", abcd, 2, {"a", "b", "d"}, 1},
        {"first line", abcd, 0, {"b", "c", "d"}, 0},
        {"last line", abcd, 3, {"a", "b", "c"}, 2},
        {"only line", {"a"}, 0, {}, -1},
        {"no selection", abcd, -1, abcd, -1},
        {"selection out of range", abcd, 7, abcd, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editList list{c.lines, c.selected};
        deleteSelected(list);
        EXPECT_EQ(list.lines, c.after);
        EXPECT_EQ(list.selected, c.selectedAfter);
    }
}

TEST(ListCommands, PastePutsTheLineBeforeTheSelection) {
    // With no selection the pasted line goes to the end.
    editList list{abcd, -1};
    pasteClipboard(list, "new");
    EXPECT_EQ(list.lines, (std::vector<std::string>{"a", "b", "c", "d", "new"}));

    list = editList{abcd, 2};
    pasteClipboard(list, "new");
    EXPECT_EQ(list.lines, (std::vector<std::string>{"a", "b", "new", "c", "d"}));
    // The insertion pushes "c" from index 2 to 3, and the selection must follow it.
    EXPECT_EQ(list.lines[list.selected], "c");

    list = editList{abcd, 1};
    // An empty clipboard adds no blank line.
    pasteClipboard(list, "");
    EXPECT_EQ(list.lines, abcd);
}

TEST(ListCommands, CutThenPasteTwiceGivesTwoCopies) {
    editList list{abcd, 1};
    std::string clipboard = "old";
    // Cutting index 1 moves the selection to 0, on "a". Each paste then inserts before "a" and
    // keeps it selected, which puts both copies at the top.
    cutSelected(list, clipboard);
    EXPECT_EQ(clipboard, "b");
    EXPECT_EQ(list.lines, (std::vector<std::string>{"a", "c", "d"}));
    pasteClipboard(list, clipboard);
    pasteClipboard(list, clipboard);
    EXPECT_EQ(list.lines, (std::vector<std::string>{"b", "b", "a", "c", "d"}));
    EXPECT_EQ(clipboard, "b");

    // Without a selection, cut and copy leave both the list and the clipboard alone.
    list = editList{abcd, -1};
    cutSelected(list, clipboard);
    copySelected(list, clipboard);
    EXPECT_EQ(list.lines, abcd);
    EXPECT_EQ(clipboard, "b");
    list.selected = 3;
    copySelected(list, clipboard);
    EXPECT_EQ(clipboard, "d");
    EXPECT_EQ(list.lines, abcd);
}

TEST(ListCommands, OnlyPlainCharactersCount) {
    struct Case { char32_t typed; listKey command; };
    const Case cases[] = {
        {U'\b', listKey::remove}, {U'\r', listKey::edit}, {U'c', listKey::copy},
        {U'v', listKey::paste},   {U'x', listKey::cut},   {U'C', listKey::none},
        {U'V', listKey::none},    {U'X', listKey::none},  {U'\x03', listKey::none},
        {U'\x16', listKey::none}, {U'\n', listKey::none}, {U'd', listKey::none},
        {U' ', listKey::none},    {U'\x7f', listKey::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.typed));
        EXPECT_EQ(listKeyFor(c.typed), c.command);
    }
}
