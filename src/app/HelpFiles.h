// The help files shipped inside the program, their copies in the working directory, and the
// help window that shows them.
#pragma once
#include <string>

#include "app/LanguageTables.h"

class QWidget;

// Writes Help.txt and Aide.txt into directory when they are missing there, or when they are
// copies of the earlier plain-text help; any other file is kept as it is. Failures are silent.
void installMissingHelpFiles(const std::string& directory);

// The help file of a language in directory: Help.txt in English, Aide.txt in French.
[[nodiscard]] std::string helpFilePath(const std::string& directory, language lang);

// Shows that file as a document in owner's help window (one per owner), the window's own texts
// in lang. False when the file cannot be read.
bool showHelpDocument(QWidget* owner, const std::string& directory, language lang);
