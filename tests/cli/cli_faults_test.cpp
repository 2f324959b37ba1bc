// quarvane-cli when things go wrong: an unusable temporary folder, full disks, a FIFO, a
// signal; outputs that are devices, FIFOs, links or folders; pavings stopped, failed or run side
// by side; and the run's limits, the JSON report and the standard input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

// Runs quarvane-cli as a child process under broken conditions and checks its exit status, its two
// output streams and the files it leaves. A test lays files out in a temporary folder, builds a
// launch with launchIn, then either runs it to its end or holds it as a cliProcess to signal it or
// bound its wait. Small tmpfs disks, FIFOs and device nodes supply the faults. The mount namespace
// behind the disks is shared state of the whole test process: it is entered once, by the first
// smallDisk, and stays for the tests that follow.
const char* const USER_FILES[] = {"p.in", "p.out", "p.dag", "p.cst", "p.log1", "p.log2", "p.log3"};

// Each pass brings both bounds halfway to x = y = 2.
const char* const HALVING_PROBLEM =
    "Input variables\r\nx in [0,10]\r\ny in [0,10]\r\nOutput variables\r\nConstraints\r\n"
    "x = 0.5*y + 1\r\ny = 0.5*x + 1\r\nEnd\r\n";

// Its bounds move by a little at every pass for a very long time.
const char* const SLOW_PROBLEM =
    "Input variables\r\nx in [0,1e9]\r\ny in [0,1e9]\r\nOutput variables\r\nConstraints\r\n"
    "x = y + 0.001\r\ny = x + 0.001\r\nEnd\r\n";

// Sorted because a directory iterator gives no fixed order. Hidden files are listed too, so
// comparing with an exact list also proves that no temporary file was left behind.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The front end echoes the carriage returns of CR LF lines to standard error.
std::string withoutEchoedReturns(std::string text)
{
    // Drops every carriage return, wherever it stands, so that a message can be compared whole
    // whatever number of problem lines was echoed before it.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The problem and the user's own files of the intermediate names, beside it in `folder`.
void writeUserFiles(const fs::path& folder, const std::string& problem)
{
    // Each user file holds its own name, so a file that was overwritten, emptied or swapped with
    // another is told apart. p.sol is not among them: tests check that a failed run does not
    // create it.
    writeFile(folder / "p.csp", problem);
    for (const char* name : USER_FILES) writeFile(folder / name, std::string("mine: ") + name);
}

void expectUserFilesKept(const fs::path& folder, const std::string& problem)
{
    EXPECT_EQ(readFile(folder / "p.csp"), problem);
    for (const char* name : USER_FILES) EXPECT_EQ(readFile(folder / name), std::string("mine: ") + name) << name;
}

// A problem with one long comment line, of about `bytes` bytes.
std::string bulkyProblem(std::size_t bytes)
{
    // The comment line alone is 5 bytes longer than asked, with its slashes, space and line end.
    // The problem itself stays the small one, so only the room for the copy becomes scarce.
    return "// " + std::string(bytes, 'c') + "\r\n" + HALVING_PROBLEM;
}

bool writeWhole(const std::string& path, const std::string& text)
{
    // The file is closed even after a short write, because fclose stands first in the last
    // condition. Its result counts: a short text sits in the buffer until then, so a refusal by
    // the kernel shows only at the close. That also sends an id map in one write, as /proc
    // demands.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// Mounts of this test process's own, which no other process sees: as root a mount namespace,
// otherwise a user namespace too, where the process may mount.
bool ownMounts(std::string& why)
{
    // The outcome is kept for the life of the process, since a namespace is entered once for good.
    // Later calls skip the work and return the same answer with the same reason.
    static int state = 0;   // 1 done, -1 impossible
    static std::string reason;
    if (state == 0) {
        // Set to failure first, so that each early return below leaves the failure remembered;
        // only the last step turns it into success.
        state = -1;
        if (::unshare(CLONE_NEWNS) != 0) {
            // The ids are read before entering the user namespace: afterwards, until the maps are
            // written, the process sees the overflow ids instead of its own. That unshare also
            // demands a process with a single thread, so no reader thread may be running here.
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                reason = std::string("no mount namespace: ") + std::strerror(errno);
                why = reason;
                return false;
            }
            (void)writeWhole("/proc/self/setgroups", "deny");
            // A map line gives the id inside, the id outside and a count: user 1000 writes "0 1000
            // 1" and becomes root of its namespace. An unprivileged process may write gid_map only
            // after setgroups has been denied, hence the order.
            if (!writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
                || !writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
                reason = "cannot map the user into its namespace";
                why = reason;
                return false;
            }
        }
        // A new namespace copies the mounts with their sharing, so without this step a tmpfs
        // mounted later could spread to the rest of the system. The child processes inherit the
        // namespace and see the small disks.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
            why = reason;
            return false;
        }
        state = 1;
    }
    why = reason;
    return state == 1;
}

// A file system of a few kilobytes on a folder, for the time of a test.
struct smallDisk {
    fs::path path;
    // False when the namespace or the mount was refused; why then holds the reason, which the
    // tests give when they skip.
    bool mounted = false;
    std::string why;

    smallDisk(const fs::path& at, int kilobytes, bool readOnly = false) : path(at)
    {
        // The folder may exist already, which lets one test mount several disks on the same path
        // in turn, each unmounted at the end of its block.
        fs::create_directories(at);
        if (!ownMounts(why)) return;
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        // The size option is a ceiling on the file data: 16 gives "size=16k", or 16384 bytes,
        // after which writes fail with "No space left on device".
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", flags, options.c_str()) == 0;
        if (!mounted) why = std::string("cannot mount a small file system: ") + std::strerror(errno);
    }
    ~smallDisk()
    {
        // A detached unmount succeeds even while a file on the disk is still open, so a busy disk
        // does not stay in the way of removing the folder under it.
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    smallDisk(const smallDisk&) = delete;
    smallDisk& operator=(const smallDisk&) = delete;

    // Fills what room is left with one file.
    void fill() const
    {
        std::FILE* f = std::fopen((path / "filler").c_str(), "w");
        if (f == nullptr) return;
        const std::string block(512, 'f');
        // Each block is flushed at once, so the lack of room shows in the loop and not only at the
        // close. The loop ends on a failed write alone and so relies on the size limit of the
        // mount.
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
};

// The program starts inside the folder, so arguments can be relative and the expected messages can
// name files as "p.sol", without the random path. Environment, input and error device are left for
// the test to set.
cliLaunch launchIn(const TempDir& folder, std::vector<std::string> args)
{
    cliLaunch launch;
    launch.args = std::move(args);
    launch.directory = folder.path.string();
    return launch;
}

// The JSON object with its time blanked, for comparisons.
std::string withoutTime(const std::string& json)
{
    // The figure changes from run to run: "time_s": 0.0012 becomes "time_s": T. The result is no
    // longer JSON and serves only for comparing texts.
    return std::regex_replace(json, std::regex("\"time_s\": [0-9.e+-]+"), "\"time_s\": T");
}

}  // namespace

// The message is compared whole, so it must name the folder given in TMPDIR and the system's own
// reason. The untouched p.* files show that the run did not fall back to working beside the
// problem, where its intermediate names would collide with them.
TEST(CliFiles, UnusableTemporaryFolderLeavesTheUserFilesAlone)
{
    TempDir folder;
    writeUserFiles(folder.path, HALVING_PROBLEM);
    writeFile(folder.path / "plain", "a file, not a folder");
    struct Case { std::string tmpdir; std::string reason; };
    // The first folder does not exist; the second is a plain file, under which no folder can be
    // made. The two give different system errors.
    const Case cases[] = {
        {folder.file("missing"), "No such file or directory"},
        {folder.file("plain"), "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        cliLaunch launch = launchIn(folder, {"p.csp"});
        launch.environment = {{"TMPDIR", c.tmpdir}};
        const cliRun run = runCli(launch);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "cannot make a private folder for the run in " + c.tmpdir + ": " + c.reason + "\n");
        expectUserFilesKept(folder.path, HALVING_PROBLEM);
        EXPECT_FALSE(fs::exists(folder.path / "p.sol"));
    }
}

TEST(CliFiles, WhatIsNotARegularFileIsRefusedAtOnce)
{
    TempDir folder;
    // Both names end in .csp, so the refusal must come from the type of the file and not from its
    // name.
    fs::create_directory(folder.path / "folder.csp");
    ASSERT_EQ(::mkfifo((folder.path / "pipe.csp").c_str(), 0600), 0);
    TempDir scratch;
    struct Case { const char* name; const char* kind; };
    for (const Case& c : {Case{"folder.csp", "a directory"}, Case{"pipe.csp", "a FIFO (named pipe)"}}) {
        SCOPED_TRACE(c.name);
        cliLaunch launch = launchIn(folder, {c.name});
        launch.environment = {{"TMPDIR", scratch.path.string()}};
        // Started as a process of its own so that the wait can be bounded: a run that blocked on
        // the FIFO becomes a failure after 20 seconds instead of hanging the tests.
        cliProcess process(launch);
        // A FIFO without a writer would hold an open for reading forever.
        const cliRun run = process.wait(std::chrono::seconds(20));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("cannot read the problem file ") + c.name + ": it is " + c.kind
                               + ", not a problem file\n");
        // The scratch folder is used for nothing else, so anything in it would be a private folder
        // left by the refused run.
        EXPECT_TRUE(filesIn(scratch.path).empty());
    }
    EXPECT_EQ(filesIn(folder.path), (std::vector<std::string>{"folder.csp", "pipe.csp"}));
}

TEST(CliFiles, FullOrReadOnlyDisksStopTheRunWithTheFileAndTheReason)
{
    TempDir folder;
    TempDir scratch;
    {
        // A temporary folder without room for the copy of the problem.
        const smallDisk disk(scratch.path / "small", 16);
        // Skipping returns from the whole test, so the blocks below run only where a first small
        // disk could be mounted.
        if (!disk.mounted) GTEST_SKIP() << disk.why;
        // Just over 40000 bytes against a disk of 16384: the private folder can still be made, but
        // the copy of the problem cannot fit.
        const std::string problem = bulkyProblem(40000);
        writeUserFiles(folder.path, problem);
        cliLaunch launch = launchIn(folder, {"p.csp"});
        launch.environment = {{"TMPDIR", disk.path.string()}};
        const cliRun run = runCli(launch);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // The private folder's name ends in a part that varies, so the message is checked in two
        // pieces, before and after it.
        EXPECT_TRUE(contains(run.err, "cannot copy the problem into the run's private folder: cannot write "
                                          + disk.path.string() + "/quarvane-run-"))
            << run.err;
        EXPECT_TRUE(contains(run.err, "/p.csp: No space left on device\n")) << run.err;
        expectUserFilesKept(folder.path, problem);
        EXPECT_FALSE(fs::exists(folder.path / "p.sol"));
        // The private folder must be gone as well, although the run failed while filling it.
        EXPECT_TRUE(filesIn(disk.path).empty());
    }
    {
        // A read-only temporary folder, which even a superuser cannot write.
        const smallDisk disk(scratch.path / "small", 16, true);
        writeUserFiles(folder.path, HALVING_PROBLEM);
        cliLaunch launch = launchIn(folder, {"p.csp"});
        launch.environment = {{"TMPDIR", disk.path.string()}};
        const cliRun run = runCli(launch);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "cannot make a private folder for the run in " + disk.path.string()
                               + ": Read-only file system\n");
        expectUserFilesKept(folder.path, HALVING_PROBLEM);
        EXPECT_FALSE(fs::exists(folder.path / "p.sol"));
    }
    {
        // Room for the copy, not for the compiled files: a stage that cannot write stops the
        // run, which never reports a box from cut files.
        const smallDisk disk(scratch.path / "small", 16);
        // Three hundred constraints, with coefficients from 0.25 to 299.25, make about 8.7 kB of
        // text. The copy fits in the 16 kB, and what is left is too little for the files compiled
        // from it.
        std::string problem = "Input variables\r\nx in [0,10]\r\ny in [0,10]\r\nOutput variables\r\nConstraints\r\n";
        for (int k = 0; k < 300; ++k) problem += "x + " + std::to_string(k) + ".25*y in [-1e6, 1e6]\r\n";
        problem += "End\r\n";
        writeUserFiles(folder.path, problem);
        cliLaunch launch = launchIn(folder, {"p.csp"});
        launch.environment = {{"TMPDIR", disk.path.string()}};
        const cliRun run = runCli(launch);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Which stage runs out of room first is left open: any of the four intermediate files may
        // be the one named, as long as the path lies in the private folder.
        EXPECT_TRUE(std::regex_search(run.err, std::regex("cannot write [^\n]*/quarvane-run-[^/]+/p\\.(in|out|cst|dag): "
                                                           "No space left on device\n")))
            << run.err;
        expectUserFilesKept(folder.path, problem);
        EXPECT_FALSE(fs::exists(folder.path / "p.sol"));
        EXPECT_TRUE(filesIn(disk.path).empty());
    }
    {
        // A full disk where the solution goes: the box is still printed, the old solution stays
        // whole and nothing is left beside it.
        const smallDisk disk(folder.path / "disk", 16);
        // The problem and the old solution are written before the filler, since nothing fits
        // afterwards. TMPDIR points to another disk, so the stages succeed and only the writing of
        // the solution fails.
        writeFile(disk.path / "p.csp", HALVING_PROBLEM);
        writeFile(disk.path / "p.sol", "the old solution\n");
        disk.fill();
        cliLaunch launch = launchIn(folder, {"disk/p.csp"});
        launch.environment = {{"TMPDIR", scratch.path.string()}};
        const cliRun run = runCli(launch);
        EXPECT_EQ(run.status, 2);
        // The bounds close in on x = 2, which solves both equations (2 = 0.5*2 + 1), so the lower
        // bound prints as 1.99 and more digits.
        EXPECT_TRUE(contains(run.out, "\nx in [1.99")) << run.out;
        EXPECT_EQ(withoutEchoedReturns(run.err), "cannot write disk/p.sol: No space left on device\n");
        EXPECT_EQ(readFile(disk.path / "p.sol"), "the old solution\n");
        EXPECT_EQ(filesIn(disk.path), (std::vector<std::string>{"filler", "p.csp", "p.sol"}));
    }
}

TEST(CliFiles, SolutionFileThatCannotBeWrittenFailsTheRun)
{
    TempDir folder;
    writeFile(folder.path / "p.csp", HALVING_PROBLEM);
    fs::create_directory(folder.path / "p.sol");
    struct Case { std::vector<std::string> args; std::string err; };
    // Without --output the solution goes beside the problem as p.sol, which is a folder here. The
    // second case names a parent folder that does not exist.
    const Case cases[] = {
        {{"p.csp"}, "cannot write p.sol: Is a directory\n"},
        {{"--output", "no/such/place.sol", "p.csp"}, "cannot write no/such/place.sol: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(launchIn(folder, c.args));
        EXPECT_EQ(run.status, 2);
        // The contraction itself succeeded, so its result is still on standard output although the
        // status is 2.
        EXPECT_TRUE(contains(run.out, "computation time : 0 contraction in : ")) << run.out;
        EXPECT_EQ(withoutEchoedReturns(run.err), c.err);
    }
    EXPECT_TRUE(fs::is_directory(folder.path / "p.sol"));
    // The folder in the way must stay empty: no half-made file may be put inside it.
    EXPECT_TRUE(filesIn(folder.path / "p.sol").empty());
}

TEST(CliSignals, EachTerminatingSignalRemovesThePrivateFolder)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir folder;
        TempDir scratch;
        // The slow problem keeps the run busy, so the signal arrives during the contraction and
        // not after its end.
        writeUserFiles(folder.path, SLOW_PROBLEM);
        cliLaunch launch = launchIn(folder, {"p.csp"});
        launch.environment = {{"TMPDIR", scratch.path.string()}};
        cliProcess process(launch);
        // Signalled once the run contracts: its private folder holds the compiled DAG.
        bool running = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!running && std::chrono::steady_clock::now() < deadline) {
            // The private folder's name is not known in advance, so every entry of the scratch
            // folder is searched for p.log3, the file taken as the sign that the run has got far
            // enough.
            for (const auto& entry : fs::directory_iterator(scratch.path))
                if (fs::exists(entry.path() / "p.log3")) running = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(running);
        ASSERT_EQ(::kill(process.pid, signal), 0);
        const cliRun run = process.wait(std::chrono::seconds(20));
        // The process must end by the signal itself, not by an ordinary exit, so that a calling
        // shell can tell it was interrupted; the private folder has to be gone by then.
        EXPECT_EQ(run.signal, signal);
        EXPECT_TRUE(filesIn(scratch.path).empty());
        expectUserFilesKept(folder.path, SLOW_PROBLEM);
        EXPECT_FALSE(fs::exists(folder.path / "p.sol"));
    }
}

TEST(CliRun, TimeoutStopsASlowRunAtTheBoxReached)
{
    TempDir folder;
    writeFile(folder.path / "p.csp", SLOW_PROBLEM);
    // Together the equations ask for x = x + 0.002, so the bounds creep by thousandths across a
    // range of 1e9. A limit of 0.3 s is reached long before they come to rest.
    const cliRun run = runCli(launchIn(folder, {"--timeout", "0.3", "p.csp"}));
    EXPECT_EQ(run.status, 3);
    // The leading returns are those echoed from the problem's lines, and the pass count is left
    // open because it depends on the machine.
    EXPECT_TRUE(std::regex_match(run.err, std::regex("\r*quarvane-cli: stopped by --timeout 0.3 after [0-9]+ pass(es)?, "
                                                      "short of the fixed point: the box reached still holds every "
                                                      "solution\n")))
        << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("computation time : 0 contraction in : [0-9.E-]+\n"
                                                      "x in \\[[0-9.]+;[0-9.]+\\]\ny in \\[[0-9.]+;[0-9.]+\\]\n")))
        << run.out;
    EXPECT_NE(readFile(folder.path / "p.sol").find("x in ["), std::string::npos);

    // The same limit with the "=" spelling of the options: in JSON the reason for stopping becomes
    // the message field of the report.
    const cliRun json = runCli(launchIn(folder, {"--timeout=0.3", "--format=json", "p.csp"}));
    EXPECT_EQ(json.status, 3);
    EXPECT_TRUE(contains(json.out, "{\"status\": \"stopped\", \"inputs\": {\"x\": [")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"message\": \"stopped by --timeout 0.3 after ")) << json.out;
}

TEST(CliRun, LongRunShowsItsPassCountOnATerminal)
{
    // A pseudo-terminal stands in for the user's. O_NOCTTY keeps it from becoming the controlling
    // terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no terminal";
    // Copied into a string because ptsname returns a buffer that its next call overwrites.
    const std::string terminal = ::ptsname(master);
    TempDir folder;
    writeFile(folder.path / "p.csp", SLOW_PROBLEM);
    cliLaunch launch = launchIn(folder, {"--timeout", "1.5", "p.csp"});
    launch.errorDevice = terminal;
    cliProcess process(launch);
    int wstatus = 0;
    // The terminal is read while the program runs, since its buffer is small and a writer would
    // block once it is full. The raw wait status comes back through wstatus.
    const std::string shown = readTerminalUntilExit(master, process, 20, wstatus);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 3);
    EXPECT_TRUE(std::regex_search(shown, std::regex("\rquarvane-cli: pass [0-9]+"))) << shown;
    // The count is cleared before the stop line.
    EXPECT_TRUE(contains(shown, "\rquarvane-cli: stopped by --timeout 1.5")) << shown;
}

TEST(CliRun, JsonReportOfEachOutcome)
{
    TempDir folder;
    writeFile(folder.path / "half.csp", HALVING_PROBLEM);
    // With x at least 1 and y - x not negative, y starts at 1 and has no upper bound. An infinite
    // bound is written as the string "+oo", since JSON has no number for it.
    writeFile(folder.path / "open.csp", "Input variables\r\nx in [1,2]\r\ny in [-oo,+oo]\r\nOutput variables\r\n"
                                        "Constraints\r\ny - x in [0, +oo]\r\nEnd\r\n");
    // x = 3 lies outside [1,2], so no box is left: the variables become null and the status is 1,
    // which keeps "no solution" apart from an error.
    writeFile(folder.path / "none.csp", "Input variables\r\nx in [1,2]\r\nOutput variables\r\nConstraints\r\n"
                                        "x = 3\r\nEnd\r\n");
    writeFile(folder.path / "bad.csp", "Input variables\r\nx in [1,2]\r\nOutput variables\r\nConstraints\r\n"
                                       "x = = 3\r\nEnd\r\n");
    struct Case { std::vector<std::string> args; int status; std::string json; };
    // One case for each exit status: 0 for a box, 1 for none, 2 for an error (twice) and 3 for a
    // stopped run. In the last, y in [0,10] gives x in [1,6], which gives y in [1.5,4]; the
    // expected bounds lie 2e-7 outside that.
    const Case cases[] = {
        {{"--format", "json", "open.csp"}, 0,
         "{\"status\": \"ok\", \"inputs\": {\"x\": [1, 2], \"y\": [1, \"+oo\"]}, \"outputs\": {\"#1\": [0, \"+oo\"]}, "
         "\"schedule\": \"sweep\", \"passes\": 2, \"time_s\": T}\n"},
        {{"--format=json", "none.csp"}, 1,
         "{\"status\": \"empty\", \"inputs\": {\"x\": null}, \"outputs\": {\"outputvariable1\": null}, "
         "\"schedule\": \"sweep\", \"passes\": 0, \"time_s\": T}\n"},
        {{"--format=json", "bad.csp"}, 2,
         "{\"status\": \"error\", \"inputs\": {}, \"outputs\": {}, \"schedule\": \"sweep\", \"passes\": 0, "
         "\"time_s\": T, \"message\": \"line : 4 Grammatical error \"}\n"},
        {{"--format=json", "missing.csp"}, 2,
         "{\"status\": \"error\", \"inputs\": {}, \"outputs\": {}, \"schedule\": \"sweep\", \"passes\": 0, "
         "\"time_s\": T, \"message\": \"cannot read the problem file missing.csp: No such file or directory\"}\n"},
        {{"--format=json", "--max-passes=1", "half.csp"}, 3,
         "{\"status\": \"stopped\", \"inputs\": {\"x\": [1.4999997999999999, 4.0000002], \"y\": [1.4999997999999999, 4.0000002]}, \"outputs\": "
         "{\"outputvariable1\": [0, 0], \"outputvariable2\": [0, 0]}, \"schedule\": \"sweep\", \"passes\": 1, "
         "\"time_s\": T, \"message\": \"stopped by --max-passes 1 after 1 pass, short of the fixed point: the box "
         "reached still holds every solution\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const cliRun run = runCli(launchIn(folder, c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(withoutTime(run.out), c.json);
    }
}

TEST(CliRun, StandardInputWritesASolutionOnlyWhereOutputSays)
{
    TempDir folder;
    TempDir scratch;
    cliLaunch launch = launchIn(folder, {"-"});
    launch.input = HALVING_PROBLEM;
    launch.environment = {{"TMPDIR", scratch.path.string()}};
    const cliRun run = runCli(launch);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, "\nx in [1.99")) << run.out;
    // A problem from standard input has no name to derive p.sol from, so without --output no file
    // may appear in the folder.
    EXPECT_TRUE(filesIn(folder.path).empty());

    writeFile(folder.path / "p.csp", HALVING_PROBLEM);
    const cliRun fromFile = runCli(launchIn(folder, {"p.csp"}));
    // The launch is reused with its input and its TMPDIR; only the arguments change.
    launch.args = {"--output", "from_stdin.sol", "-"};
    const cliRun saved = runCli(launch);
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(readFile(folder.path / "from_stdin.sol"), readFile(folder.path / "p.sol"));
    // The first line carries the computation time, which differs between runs, so both texts are
    // compared from their first line end on.
    EXPECT_EQ(fromFile.out.substr(fromFile.out.find('\n')), saved.out.substr(saved.out.find('\n')));
    EXPECT_TRUE(filesIn(scratch.path).empty());
}

namespace {

// The solutions fill a ring with an area, 1 <= x^2 + y^2 <= 2, so the number of boxes grows as eps
// shrinks. The tests set the length of a paving through eps alone.
const char* const RING_PROBLEM = "Input variables\r\nx in [-2,2]\r\ny in [-2,2]\r\nOutput variables\r\nConstraints\r\n"
                                 "x^2 + y^2 in [1,2]\r\nEnd\r\n";

// A private character device of the memory driver: minor 3 takes every byte as /dev/null does,
// minor 7 none, as /dev/full. False where the test may not make or open one.
bool makeDevice(const fs::path& path, unsigned minor)
{
    // Making a device node takes a privilege that an ordinary user, or root inside a user
    // namespace, does not have. Callers treat false as a case to leave out, not as a failure.
    if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, minor)) != 0) return false;
    // Opening is tried as well, because on a file system mounted without devices the node can be
    // made but not opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A FIFO read on a thread of its own while a run writes into it. text() is called once the run
// has ended: a run that never opened the FIFO then ends the reading with nothing.
class fifoReader {
public:
    // The FIFO is open for reading before the constructor returns, so a run started afterwards
    // finds a reader and does not block when it opens the FIFO to write. The thread holds this
    // object's address, hence no copies.
    explicit fifoReader(const fs::path& path)
    {
        if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make the FIFO " << path;
        // Open at once without a writer; poll tells of a writer that came and went.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this] {
            char block[65536];
            while (fd_ >= 0) {
                pollfd entry{fd_, POLLIN, 0};
                // The flag is read before the poll on purpose. If it was already set and the poll
                // still finds nothing in 100 ms, nothing more can come; read after the poll, it
                // could hide bytes written between the timeout and the flag.
                const bool ended = writerEnded_;
                if (::poll(&entry, 1, 100) <= 0) {
                    if (ended) break;
                    continue;
                }
                const ssize_t n = ::read(fd_, block, sizeof block);
                // Bytes still in the FIFO are read before its end is believed: a closed writer
                // ends the loop only when a read returns 0 and the poll reported the hang-up.
                if (n > 0) text_.append(block, static_cast<std::size_t>(n));
                else if (n == 0 && (entry.revents & POLLHUP) != 0) break;
            }
        });
    }
    // Goes through text() so that the thread is joined first: destroying a running thread would
    // end the program, and the descriptor must not close while the thread polls it.
    ~fifoReader()
    {
        (void)text();
        if (fd_ >= 0) ::close(fd_);
    }
    fifoReader(const fifoReader&) = delete;
    fifoReader& operator=(const fifoReader&) = delete;

    // Joining the thread before text_ is returned makes the text complete and lets it do without a
    // lock. A second call finds nothing to join and returns the same text.
    const std::string& text()
    {
        writerEnded_ = true;
        if (thread_.joinable()) thread_.join();
        return text_;
    }

private:
    int fd_ = -1;
    std::atomic<bool> writerEnded_{false};
    std::thread thread_;
    std::string text_;
};

// The hidden new files of replacements in a folder.
std::vector<std::string> newFilesIn(const fs::path& folder)
{
    // Both marks are needed: a name such as ".p.pav.new-1" counts, while "p.new-1" does not, as it
    // is not hidden.
    std::vector<std::string> names;
    for (const std::string& name : filesIn(folder))
        if (name.rfind('.', 0) == 0 && contains(name, ".new-")) names.push_back(name);
    return names;
}

}  // namespace

TEST(CliOutputs, WhatIsNotARegularFileIsWrittenIntoAndStaysWhatItIs)
{
    struct Output { const char* what; std::vector<std::string> args; const char* path; std::string head; };
    // head is what the written output must begin with. The paving names no output file: it goes to
    // p.pav, after the problem's name.
    const Output outputs[] = {
        {"solution", {"--output", "out.sol"}, "out.sol", "-----------Solutions----------\n"},
        {"svg", {"--svg", "out.svg"}, "out.svg", "<?xml "},
#ifndef QUARVANE_NO_PNG
        {"png", {"--png", "out.png"}, "out.png", "\x89PNG\r\n"},
#endif
        {"paving", {"--pave", "--eps", "0.1"}, "p.pav", "paving schedule=worklist "},
    };
    // Regular files are replaced through a new file beside them; for these kinds a replacement
    // would turn the FIFO, link or device into a plain file, so the output must go into what is
    // there.
    enum class kind { fifo, link, nullDevice, fullDevice, folder };
    bool devicesMade = true;
    for (const Output& output : outputs) {
        for (const kind k : {kind::fifo, kind::link, kind::nullDevice, kind::fullDevice, kind::folder}) {
            SCOPED_TRACE(std::string(output.what) + " into kind " + std::to_string(static_cast<int>(k)));
            TempDir folder;
            writeFile(folder.path / "p.csp", RING_PROBLEM);
            const fs::path target = folder.path / output.path;
            std::unique_ptr<fifoReader> reader;
            // The reader must exist before the run starts, or the run would wait for one when it
            // opens the FIFO.
            if (k == kind::fifo) reader = std::make_unique<fifoReader>(target);
            if (k == kind::link) {
                writeFile(folder.path / "kept", "old");
                // The link's target is relative to its own folder. The output has to arrive in
                // "kept" while the link stays a link.
                fs::create_symlink("kept", target);
            }
            if (k == kind::nullDevice || k == kind::fullDevice) {
                if (!makeDevice(target, k == kind::nullDevice ? 3 : 7)) {
                    // Only this combination is left out; the others still run, and the test
                    // reports the gap at its end.
                    devicesMade = false;
                    continue;
                }
            }
            if (k == kind::folder) fs::create_directory(target);
            std::vector<std::string> args = output.args;
            args.push_back("p.csp");
            const cliRun run = runCli(launchIn(folder, args));
            const std::string reason = k == kind::fullDevice ? "No space left on device" : "Is a directory";
            if (k == kind::fullDevice || k == kind::folder) {
                EXPECT_EQ(run.status, 2);
                EXPECT_TRUE(contains(run.err, std::string("cannot write ") + output.path + ": " + reason + "\n"))
                    << run.err;
            } else {
                EXPECT_EQ(run.status, 0) << run.err;
            }
            if (k == kind::fifo) {
                // A search backwards from position 0 can match only at the start, so this tests a
                // prefix without scanning the whole output.
                EXPECT_TRUE(reader->text().rfind(output.head, 0) == 0) << reader->text().substr(0, 80);
                EXPECT_TRUE(fs::is_fifo(target));
            }
            if (k == kind::link) {
                EXPECT_TRUE(fs::is_symlink(target));
                EXPECT_TRUE(readFile(folder.path / "kept").rfind(output.head, 0) == 0);
            }
            if (k == kind::nullDevice || k == kind::fullDevice) {
                EXPECT_TRUE(fs::is_character_file(target));
            }
            if (k == kind::folder) {
                EXPECT_TRUE(fs::is_directory(target) && fs::is_empty(target));
            }
            // Whether the writing succeeded or failed, no hidden new file may remain beside the
            // output.
            EXPECT_EQ(newFilesIn(folder.path), std::vector<std::string>{});
        }
    }
    if (!devicesMade) GTEST_SKIP() << "no private device nodes here: the device cases were left out";
}

TEST(CliPave, SignalDuringThePavingLeavesTheOldFileWhole)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir folder;
        TempDir scratch;
        writeFile(folder.path / "p.csp", RING_PROBLEM);
        const std::string old = "paving schedule=sweep precision=0.1 (the old paving)\ninner [1, 2] [1, 2]\n";
        writeFile(folder.path / "p.pav", old);
        // So fine an eps makes the paving long enough for the signal to arrive while boxes are
        // still being written.
        cliLaunch launch = launchIn(folder, {"--pave", "--eps", "1e-6", "--threads", "2", "p.csp"});
        launch.environment = {{"TMPDIR", scratch.path.string()}};
        cliProcess process(launch);
        // Signalled once the paving has written a good many boxes, wherever it writes them.
        bool writing = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!writing && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : filesIn(folder.path)) {
                std::error_code error;
                // On an error file_size returns the largest value, which would pass the size test,
                // so the error is checked too: a file can vanish after it was listed. The old
                // paving is far below 1000000 bytes and cannot be mistaken for the new one.
                if (fs::file_size(folder.path / name, error) > 1000000 && !error) writing = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(writing);
        ASSERT_EQ(::kill(process.pid, signal), 0);
        const cliRun run = process.wait(std::chrono::seconds(20));
        EXPECT_EQ(run.signal, signal);
        // The old file must be the same byte for byte, which holds only if the new boxes went to
        // another file until the paving was complete.
        EXPECT_EQ(readFile(folder.path / "p.pav"), old);
        EXPECT_EQ(filesIn(folder.path), (std::vector<std::string>{"p.csp", "p.pav"}));
        EXPECT_TRUE(filesIn(scratch.path).empty());
    }
}

TEST(CliPave, ConcurrentPavingsOfOneProblemLeaveOneOfThemWhole)
{
    TempDir folder;
    writeFile(folder.path / "p.csp", RING_PROBLEM);
    const std::vector<std::string> fine{"--pave", "--eps", "2e-4", "--threads", "2", "p.csp"};
    const std::vector<std::string> coarse{"--pave", "--eps", "3e-4", "--threads", "2", "p.csp"};
    // Each paving is first made alone as a reference. The comparison below needs a paving to come
    // out the same in each run, even with two threads.
    ASSERT_EQ(runCli(folder, fine).status, 0);
    const std::string finePaving = readFile(folder.path / "p.pav");
    ASSERT_EQ(runCli(folder, coarse).status, 0);
    const std::string coarsePaving = readFile(folder.path / "p.pav");
    // Were the two pavings equal, the rounds below could not tell one whole file from a mixture.
    ASSERT_NE(finePaving, coarsePaving);
    // Repeated because the way the two runs overlap changes from one time to the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        cliProcess first(launchIn(folder, fine));
        // Both are started before either is waited for, so they work on the same p.pav at the same
        // time.
        cliProcess second(launchIn(folder, coarse));
        EXPECT_EQ(first.wait().status, 0);
        EXPECT_EQ(second.wait().status, 0);
        const std::string seen = readFile(folder.path / "p.pav");
        EXPECT_TRUE(seen == finePaving || seen == coarsePaving) << seen.size() << " bytes, neither paving";
        EXPECT_EQ(filesIn(folder.path), (std::vector<std::string>{"p.csp", "p.pav"}));
    }
}

TEST(CliPave, FullDiskKeepsTheOldPavingAndSaysWhy)
{
    TempDir folder;
    TempDir scratch;
    // Declared after the folder and so destroyed before it: the disk is unmounted by the time the
    // folder under it goes.
    const smallDisk disk(folder.path / "disk", 64);
    if (!disk.mounted) GTEST_SKIP() << disk.why;
    writeFile(disk.path / "p.csp", RING_PROBLEM);
    const std::string old = "paving schedule=sweep (the old paving)\n";
    writeFile(disk.path / "p.pav", old);
    disk.fill();
    cliLaunch launch = launchIn(folder, {"--pave", "--eps", "0.01", "disk/p.csp"});
    launch.environment = {{"TMPDIR", scratch.path.string()}};
    const cliRun run = runCli(launch);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, "quarvane-cli: cannot write disk/p.pav: No space left on device\n")) << run.err;
    // The line announcing the written boxes must not appear when the file was not written.
    EXPECT_FALSE(contains(run.out, "boxes written to")) << run.out;
    EXPECT_EQ(readFile(disk.path / "p.pav"), old);
    EXPECT_EQ(filesIn(disk.path), (std::vector<std::string>{"filler", "p.csp", "p.pav"}));
}

TEST(CliPave, InfiniteBoundsPrintAsOoInEveryText)
{
    TempDir folder;
    // The constraint asks for x >= 1e308 + 1e308, and 2e308 is beyond the largest double, about
    // 1.8e308. The lower bound becomes infinite like the upper one, so the box of x prints as a
    // single "oo".
    writeFile(folder.path / "p.csp", "Input variables\r\nx in [1, +oo]\r\ny in [0, 1]\r\nOutput variables\r\n"
                                     "Constraints\r\nx - 1e308 in [1e308, +oo]\r\ny = 0.5\r\n"
                                     "Projected variables\r\nx\r\nEnd\r\n");
    const cliRun text = runCli(folder, {"--pave", "--schedule", "sweep", "p.csp"});
    EXPECT_EQ(text.status, 0) << text.err;
    const std::string pav = readFile(folder.path / "p.pav");
    EXPECT_TRUE(contains(text.out, "  cluster 1 (1 box): x in oo y in [")) << text.out;
    EXPECT_TRUE(contains(text.out, "\nprojection of x: oo\n")) << text.out;
    EXPECT_TRUE(contains(pav, "\nboundary oo [")) << pav;
    // Neither text may show "inf", the spelling the standard library gives to an infinite double.
    for (const std::string& output : {text.out, pav}) {
        EXPECT_FALSE(contains(output, "inf")) << output;
    }
    // JSON has no infinity: the strings of the contraction's report.
    const cliRun json = runCli(folder, {"--pave", "--schedule", "sweep", "--format", "json", "p.csp"});
    EXPECT_TRUE(contains(json.out, "{\"label\": \"boundary\", \"box\": {\"x\": [\"+oo\", \"+oo\"], \"y\": [")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"projections\": {\"x\": [[\"+oo\", \"+oo\"]]}")) << json.out;
}
