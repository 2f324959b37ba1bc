// The private copy of a problem and the removal of its folder, also by a terminating signal.
#include "compile/privatecopy.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compile/filewrite.h"

namespace quarvane {

static_assert(sizeof(sigset_t) <= 128, "the saved signal mask must fit");

namespace {

// The private folder as the signal handler sees it: a fixed buffer, set while signals are held
// back, so that the handler never reads a half-written path.
char signalFolder[4096];
volatile std::sig_atomic_t signalFolderSet = 0;

// Removes every file of a folder, then the folder, with async-signal-safe calls only. Removing
// entries while the folder is read may hide some from that reading, so it reads again until a
// reading removes nothing.
void removeFolderFromHandler(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(alignof(struct dirent64)) char entries[8192];
    for (int round = 0; round < 64; ++round) {
        if (::lseek(fd, 0, SEEK_SET) != 0) break;
        bool removed = false;
        for (;;) {
            const ssize_t n = ::getdents64(fd, entries, sizeof entries);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                unsigned short length = 0;
                std::memcpy(&length, entries + at + offsetof(struct dirent64, d_reclen), sizeof length);
                const char* name = entries + at + offsetof(struct dirent64, d_name);
                const bool dot = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
                if (!dot && ::unlinkat(fd, name, 0) == 0) removed = true;
                if (length == 0) break;
                at += length;
            }
        }
        if (!removed) break;
    }
    ::close(fd);
    ::rmdir(folder);
}

extern "C" void removeFolderAndEnd(int signal)
{
    if (signalFolderSet != 0) removeFolderFromHandler(signalFolder);
    removeUnfinishedReplacements();
    // Ends the program by the same signal, so that its parent sees how it ended.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Copies the problem (a file, or the standard input) to `copy`. Only a regular file is read:
// a directory cannot be, and a FIFO or a device would block or never end. Returns "" or why not.
std::string copyProblem(const std::string& problemPath, const std::string& copy)
{
    const bool fromStdin = problemPath == STDIN_PROBLEM;
    const std::string shown = fromStdin ? std::string("the standard input") : "the problem file " + problemPath;
    int fd = STDIN_FILENO;
    if (!fromStdin) {
        // Opened without waiting, so that a FIFO is refused rather than waited on.
        fd = ::open(problemPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return "cannot read " + shown + ": " + systemReason(errno);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            const int error = errno;
            ::close(fd);
            return "cannot read " + shown + ": " + systemReason(error);
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            return "cannot read " + shown + ": it is " + fileKindText(info.st_mode) + ", not a problem file";
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    fileWriter out(copy);
    char block[1 << 16];
    std::string failure;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = "cannot read " + shown + ": " + systemReason(errno);
            break;
        }
        if (n == 0) break;
        out.write(std::string_view(block, static_cast<std::size_t>(n)));
    }
    if (!fromStdin) ::close(fd);
    const std::string written = out.finish();
    if (failure.empty() && !written.empty())
        failure = "cannot copy the problem into the run's private folder: " + written;
    return failure;
}

// The name of the private copy: the problem's own file name, so that its extension keeps its
// meaning for the base name; "stdin.csp" for the standard input.
std::string copyNameOf(const std::string& problemPath)
{
    if (problemPath == STDIN_PROBLEM) return "stdin.csp";
    const std::filesystem::path name = std::filesystem::path(problemPath).filename();
    return name.empty() || name == "." || name == ".." ? std::string("problem.csp") : name.string();
}

}  // namespace

terminatingSignalsHeld::terminatingSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    std::memcpy(previous_, &previous, sizeof previous);
}

terminatingSignalsHeld::~terminatingSignalsHeld()
{
    sigset_t previous;
    std::memcpy(&previous, previous_, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

privateProblemCopy::privateProblemCopy(const std::string& problemPath)
{
    // A problem that is not a regular file is refused before anything is made.
    if (problemPath != STDIN_PROBLEM) {
        struct stat info {};
        if (::stat(problemPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            failure = "cannot read the problem file " + problemPath + ": it is " + fileKindText(info.st_mode)
                      + ", not a problem file";
            return;
        }
    }
    const char* variable = std::getenv("TMPDIR");
    const std::string base = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    std::string pattern = (std::filesystem::path(base) / "quarvane-run-XXXXXX").string();
    {
        const terminatingSignalsHeld held;
        if (::mkdtemp(pattern.data()) == nullptr) {
            failure = "cannot make a private folder for the run in " + base + ": " + systemReason(errno);
            return;
        }
        folder = pattern;
        if (pattern.size() < sizeof signalFolder) {
            std::memcpy(signalFolder, pattern.c_str(), pattern.size() + 1);
            signalFolderSet = 1;
        }
    }
    const std::string copy = (std::filesystem::path(folder) / copyNameOf(problemPath)).string();
    failure = copyProblem(problemPath, copy);
    if (failure.empty()) path = copy;
}

privateProblemCopy::~privateProblemCopy()
{
    if (folder.empty()) return;
    {
        const terminatingSignalsHeld held;
        signalFolderSet = 0;
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void removePrivateFolderOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeFolderAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace quarvane
