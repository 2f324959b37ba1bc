// Message boxes and viewers of the program: the unsaved-changes question and a text viewer.
#pragma once
#include <string>

#include <QString>

class QWidget;

namespace platform {

enum class saveChoice { save, discard, cancel };

// The question before unsaved changes would be lost, with the buttons Save, Discard and
// Cancel; closing the box counts as Cancel.
saveChoice askSaveChanges(QWidget* parent, const QString& title, const QString& question);

// Shows a text file in a read-only viewer window of the program that stays open beside the
// main window. False when the file cannot be read.
bool showTextFile(QWidget* parent, const QString& title, const std::string& path);

// Tells the user something in a modal box with one OK button.
void showMessage(QWidget* parent, const QString& title, const QString& text);

} // namespace platform
