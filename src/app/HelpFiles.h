// The help files shipped inside the program and their copies in the working directory.
#pragma once
#include <string>

// Writes Help.txt and Aide.txt into directory when they are missing there; an existing file
// is kept as it is. Failures are silent.
void installMissingHelpFiles(const std::string& directory);
