// The shell's services: current directory, directory creation, and "open" on files and links.
#pragma once
#include <string>

namespace platform {

// The current directory, with "/" as separator and no trailing separator.
std::string currentDirectory();

// Creates the directory when it does not exist; failure is silent. True when it exists after.
bool ensureDirectory(const std::string& path);

// Creates the directory and its missing parents; true when it exists after.
bool ensureDirectoryPath(const std::string& path);

// Whether a file exists at path.
bool fileExists(const std::string& path);

// Opens a file for editing and does not wait: with the program `editor` when it exists and is
// executable (the file as its one argument, none when file is empty), otherwise with the
// desktop's default application for the file. True when a program was started for it.
bool openInEditor(const std::string& editor, const std::string& file);

// Whether a directory exists and a file can be created in it.
bool isWritableDirectory(const std::string& path);

// The user's own data folder for this program (under XDG_DATA_HOME, ~/.local/share by
// default), without a trailing separator.
std::string userDataDirectory();

// Hands a link (mailto:, https:) to the desktop's handler; failures are silent.
void openUrl(const std::string& url);

} // namespace platform
