// The standard open and save dialogs with a default extension, a filter and an initial folder.
#pragma once
#include <optional>
#include <string>

class QWidget;

namespace platform {

struct FileDialogOptions {
    std::string defaultExt;    // ".csp": added when the typed name has no extension
    std::string filter;        // "description|*.ext" pairs separated by "|"
    std::string initialDir;    // relative to the current directory unless absolute
    std::string title;         // the window title; the toolkit's own when empty
    std::string proposedName;  // the file name the dialog proposes, or ""
};

// Converts a "description|pattern|description|pattern" filter to the toolkit's form.
std::string toolkitFilter(const std::string& filter);

// The chosen path, or nothing when the dialog is cancelled.
std::optional<std::string> promptOpenFile(QWidget* parent, const FileDialogOptions& options);
std::optional<std::string> promptSaveFile(QWidget* parent, const FileDialogOptions& options);

// The folder of the example problems: the installed one beside the program
// (<prefix>/share/quarvane/Examples), then the system's data folders, then sourceTree (the
// source tree's Examples, for a program run from its build tree), then "Examples" in the current
// directory; "" when none exists.
std::string findExamplesFolder(const std::string& sourceTree);

// Whether a file may be replaced: it exists and can be written, or it does not exist; and the
// folder that holds it can be written (a save writes a new file beside it, then renames it).
bool canReplaceFile(const std::string& path);

} // namespace platform
