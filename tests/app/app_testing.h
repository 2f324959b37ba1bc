// Helpers of the window tests: a temporary current directory, and acting on the next modal
// dialog once it is open.
#pragma once
#include <functional>
#include <string>

#include <QDialog>

// A fresh temporary folder made the current directory; the destructor goes back and removes it.
struct TempCwd {
    TempCwd();
    ~TempCwd();
    TempCwd(const TempCwd&) = delete;
    TempCwd& operator=(const TempCwd&) = delete;
    std::string path;
    std::string previous;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Runs action on the next modal dialog as soon as it is shown (before exec() returns). When the
// action leaves it open, the dialog is rejected, so a test never hangs.
void onNextDialog(std::function<void(QDialog&)> action);

// Writes text to a file as it is, bytes for bytes.
void writeFile(const std::string& path, const std::string& text);
