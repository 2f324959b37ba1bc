// The list editing commands.
#include "app/ListCommands.h"

namespace {

// Edits a plain copy of a list's lines and selection, without any widget. The commands ask
// hasSelection before they use the index, so -1 or an index past the end counts as no selection;
// pasting then appends.
bool hasSelection(const editList& list) {
    return list.selected >= 0 && list.selected < static_cast<int>(list.lines.size());
}

} // namespace

void deleteSelected(editList& list) {
    if (!hasSelection(list))
        return;
    const int gone = list.selected;
    list.lines.erase(list.lines.begin() + gone);
    if (list.lines.empty())
        list.selected = -1;
    else
        list.selected = gone > 0 ? gone - 1 : 0;
}

void cutSelected(editList& list, std::string& clipboard) {
    if (!hasSelection(list))
        return;
    clipboard = list.lines[list.selected];
    deleteSelected(list);
}

void copySelected(const editList& list, std::string& clipboard) {
    if (hasSelection(list))
        clipboard = list.lines[list.selected];
}

void pasteClipboard(editList& list, const std::string& clipboard) {
    if (clipboard.empty())
        return;
    if (hasSelection(list)) {
        // The selection stays on the line it was on, which moves down by one.
        list.lines.insert(list.lines.begin() + list.selected, clipboard);
        ++list.selected;
    } else
        list.lines.push_back(clipboard);
}

// The letters match in lower case only, so a typed C gives none.
listKey listKeyFor(char32_t typed) {
    switch (typed) {
    case U'\b': return listKey::remove;
    case U'\r': return listKey::edit;
    case U'c': return listKey::copy;
    case U'v': return listKey::paste;
    case U'x': return listKey::cut;
    default: return listKey::none;
    }
}
