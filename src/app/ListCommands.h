// The editing commands of a problem list, on plain data: delete, cut, copy, paste.
#pragma once
#include <string>
#include <vector>

// A list's lines and its selected line (-1 for none).
struct editList {
    std::vector<std::string> lines;
    int selected = -1;
};

// Deletes the selected line; the line above it becomes selected, or the first line when the
// first was deleted, or none when the list is left empty. Without a selection nothing happens.
void deleteSelected(editList& list);

// Puts the selected line into clipboard and deletes it; without a selection nothing happens.
void cutSelected(editList& list, std::string& clipboard);

// Puts the selected line into clipboard; without a selection nothing happens.
void copySelected(const editList& list, std::string& clipboard);

// Inserts the clipboard's line before the selected line, or appends it without a selection.
// An empty clipboard does nothing. The clipboard keeps its line; the selection follows its line.
void pasteClipboard(editList& list, const std::string& clipboard);

// What a typed character does in a list: Backspace deletes, Enter edits, c copies, v pastes,
// x cuts; any other character does nothing.
enum class listKey { none, remove, edit, copy, paste, cut };
[[nodiscard]] listKey listKeyFor(char32_t typed);
