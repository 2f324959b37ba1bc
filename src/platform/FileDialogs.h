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
};

// Converts a "description|pattern|description|pattern" filter to the toolkit's form.
std::string toolkitFilter(const std::string& filter);

// The chosen path, or nothing when the dialog is cancelled.
std::optional<std::string> promptOpenFile(QWidget* parent, const FileDialogOptions& options);
std::optional<std::string> promptSaveFile(QWidget* parent, const FileDialogOptions& options);

} // namespace platform
