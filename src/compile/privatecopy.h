// A private copy of a problem file: a folder of its own in the temporary directory, where a
// run compiles the copy and makes and removes its intermediate files, so that no file beside the
// user's problem is ever touched.
#pragma once
#include <string>

namespace quarvane {

// The problem path that names the standard input.
inline constexpr const char* STDIN_PROBLEM = "-";

// Makes the folder and copies the problem (a file, or the standard input for STDIN_PROBLEM) into
// it under the problem's own file name ("stdin.csp" for the standard input). Only a regular file
// is read: a directory, a FIFO or a device is refused at once, and so is a folder that cannot be
// made or filled; `failure` then says why and `path` is empty. The destructor removes the folder
// with everything in it.
class privateProblemCopy {
public:
    explicit privateProblemCopy(const std::string& problemPath);
    ~privateProblemCopy();
    privateProblemCopy(const privateProblemCopy&) = delete;
    privateProblemCopy& operator=(const privateProblemCopy&) = delete;

    std::string path;        // the copy
    std::string folder;      // the private folder
    std::string failure;     // "" when the copy is there
};

// Makes SIGINT, SIGTERM and SIGHUP remove the private folder of the copy that exists, and the new
// files of replacements not yet committed (removeUnfinishedReplacements), before the program
// ends by the signal. A signal the program was started ignoring stays ignored.
void removePrivateFolderOnSignals();

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime, so that a file made in steps (a new
// file renamed over an old one) is never left half made by a signal.
class terminatingSignalsHeld {
public:
    terminatingSignalsHeld();
    ~terminatingSignalsHeld();
    terminatingSignalsHeld(const terminatingSignalsHeld&) = delete;
    terminatingSignalsHeld& operator=(const terminatingSignalsHeld&) = delete;

private:
    unsigned char previous_[128];   // the signal mask before, a sigset_t
};

}  // namespace quarvane
