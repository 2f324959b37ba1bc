// The headless run: a private copy of the problem, compilation, the fixpoint, the solution file.
#include "runs/headlessrun.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compile/contractor.h"
#include "compile/filewrite.h"
#include "runs/contractionrun.h"

namespace {

// The private folder as the signal handler sees it: a fixed buffer, set while signals are held
// back, so that the handler never reads a half-written path.
char signalFolder[4096];
volatile std::sig_atomic_t signalFolderSet = 0;

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime.
class terminatingSignalsHeld {
public:
    terminatingSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~terminatingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    terminatingSignalsHeld(const terminatingSignalsHeld&) = delete;
    terminatingSignalsHeld& operator=(const terminatingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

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
    // Ends the program by the same signal, so that its parent sees how it ended.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A private folder for the intermediate files of one headless run, removed with its contents,
// also when a terminating signal ends the program (removePrivateFolderOnSignals).
class privateFolder {
public:
    std::filesystem::path path;
    std::string failure;     // why there is no folder

    privateFolder()
    {
        const char* variable = std::getenv("TMPDIR");
        const std::string base = variable != nullptr && *variable != '\0' ? variable : "/tmp";
        std::string pattern = (std::filesystem::path(base) / "quarvane-run-XXXXXX").string();
        const terminatingSignalsHeld held;
        if (::mkdtemp(pattern.data()) == nullptr) {
            failure = "cannot make a private folder for the run in " + base + ": " + systemReason(errno);
            return;
        }
        path = pattern;
        if (pattern.size() < sizeof signalFolder) {
            std::memcpy(signalFolder, pattern.c_str(), pattern.size() + 1);
            signalFolderSet = 1;
        }
    }
    ~privateFolder()
    {
        if (path.empty()) return;
        {
            const terminatingSignalsHeld held;
            signalFolderSet = 0;
        }
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    privateFolder(const privateFolder&) = delete;
    privateFolder& operator=(const privateFolder&) = delete;
};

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

// baseName + "sol" of a problem path, by the contractor's rule for extensions.
std::string solutionPathOf(const std::string& problemPath)
{
    const std::size_t n = problemPath.size();
    if (n >= 4 && problemPath[n - 4] == '.' && problemPath[n - 3] == 'c'
        && (problemPath[n - 2] == 't' || problemPath[n - 2] == 's')
        && (problemPath[n - 1] == 'r' || problemPath[n - 1] == 'p'))
        return problemPath.substr(0, n - 3) + "sol";
    return problemPath + "sol";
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

contractionOptions headlessOptions::defaultContraction()
{
    contractionOptions options;
    options.tolerance = PRECISION_WITHOUT_VIEW;
    return options;
}

headlessResult runWithoutView(const std::string& problemPath, const headlessOptions& options)
{
    headlessResult result;
    result.status = HEADLESS_FAILED;
    // A problem that is not a regular file is refused before anything is made.
    if (problemPath != STDIN_PROBLEM) {
        struct stat info {};
        if (::stat(problemPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            result.message = "cannot read the problem file " + problemPath + ": it is " + fileKindText(info.st_mode)
                             + ", not a problem file";
            return result;
        }
    }
    // The contractor writes and then deletes base + "in", "out", "dag", "cst" and "log3". It
    // runs on a copy in a private folder, never beside the problem, so that files of those names
    // there are left alone.
    const privateFolder folder;
    if (!folder.failure.empty()) {
        result.message = folder.failure;
        return result;
    }
    const std::string copy = (folder.path / copyNameOf(problemPath)).string();
    result.message = copyProblem(problemPath, copy);
    if (!result.message.empty()) return result;

    contractor problem(copy);
    const long t1 = processClockMilliseconds();
    if (!problem.compileMessage.empty()) {
        result.message = problem.compileMessage;
        return result;
    }
    (void)problem.loadDomains(result.inputs, result.outputs);
    result.contraction = problem.contractToFixpoint(result.inputs, result.outputs, options.contraction);
    const long t2 = processClockMilliseconds();
    result.seconds = elapsedSeconds(t1, t2);
    result.inputNames = problem.inputNames;
    result.outputNames = problem.outputNames;
    result.lines.push_back(timeLine(0, result.seconds, options.decimalSeparator));
    for (const std::string& line : resultLines(result.inputs, result.outputs, result.inputNames, options.english,
                                               options.decimalSeparator))
        result.lines.push_back(line);
    if (noSolution(result.inputs, result.outputs)) result.status = HEADLESS_EMPTY;
    else if (result.contraction.stoppedEarly) result.status = HEADLESS_STOPPED;
    else result.status = HEADLESS_OK;

    const std::string solution = !options.solutionPath.empty() ? options.solutionPath
                                 : problemPath == STDIN_PROBLEM ? std::string()
                                                                : solutionPathOf(problemPath);
    if (!solution.empty()) {
        // Held back while the new file is made and renamed, so that a signal never leaves it
        // half made beside the user's files.
        const terminatingSignalsHeld held;
        const std::string failure = replaceFileText(solution, problem.solutionText(result.inputs, result.outputs));
        if (failure.empty()) {
            result.solutionPath = solution;
        } else {
            result.message = failure;
            result.status = HEADLESS_FAILED;
        }
    }
    return result;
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
