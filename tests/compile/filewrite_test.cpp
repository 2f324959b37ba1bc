// Checked writes: every compile stage and the solution file report a file they cannot write,
// and a replaced file is never seen cut.
#include "compile/filewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "compile/contractor.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

// A private character device of the memory driver in folder: minor 3 takes every byte as
// /dev/null does, minor 7 none, as /dev/full. False where the test may not make or open one
// (no CAP_MKNOD, a folder mounted nodev).
bool makeDevice(const fs::path& path, unsigned minor) {
    if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, minor)) != 0) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A private device that takes no byte in folder (every write fails as on a full disk), or ""
// where the test may not make one.
std::string fullDeviceIn(const fs::path& folder) {
    const fs::path path = folder / "full";
    return makeDevice(path, 7) ? path.string() : std::string();
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const char* const PROBLEM =
    "Input variables\r\nx in [0,3]\r\nOutput variables\r\ny in [0,10]\r\nConstraints\r\n"
    "y = x^2 + 1.5\r\nx*x = 2\r\nEnd\r\n";

class FileWriteTest : public QuietFrontEnd {
protected:
    TempDir dir;
};

}  // namespace

TEST_F(FileWriteTest, EachCompileStageReportsAFullDiskByFileAndReason) {
    TempDir devices;
    const std::string fullDevice = fullDeviceIn(devices.path);
    if (fullDevice.empty()) GTEST_SKIP() << "no private device can be made here";
    // One intermediate file at a time leads to the full device; the run must stop with a
    // message naming it, never go on with what a cut file holds.
    for (const char* extension : {"in", "out", "cst", "dag"}) {
        SCOPED_TRACE(extension);
        writeFile(dir.path / "p.csp", PROBLEM);
        const std::string lost = dir.file(std::string("p.") + extension);
        fs::create_symlink(fullDevice, lost);
        {
            contractor c(dir.file("p.csp"));
            EXPECT_NE(c.compileMessage.find("cannot write " + lost + ": No space left on device\n"), std::string::npos)
                << c.compileMessage;
            EXPECT_TRUE(c.nodes.empty());
        }
        // The contractor removed its files, the link among them, and nothing else.
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"p.csp"});
        frontEnd.reset();
    }
}

TEST_F(FileWriteTest, SolutionFileIsReplacedWholeOrKept) {
    writeFile(dir.path / "p.csp", PROBLEM);
    contractor c(dir.file("p.csp"));
    ASSERT_EQ(c.compileMessage, "");
    box inputs, outputs;
    (void)c.loadDomains(inputs, outputs);
    c.contractToFixpoint(inputs, outputs, 1e-4);

    // A folder in the solution's place: the reason, and the folder untouched.
    fs::create_directory(dir.path / "p.sol");
    EXPECT_EQ(c.writeSolution(inputs, outputs), "cannot write " + dir.file("p.sol") + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(dir.path / "p.sol"));
    fs::remove(dir.path / "p.sol");

    // An old solution is replaced; its permissions stay and no other file is left.
    writeFile(dir.path / "p.sol", "old solution");
    fs::permissions(dir.path / "p.sol", fs::perms(0604));
    EXPECT_EQ(c.writeSolution(inputs, outputs), "");
    const std::string solution = readFile(dir.path / "p.sol");
    EXPECT_EQ(solution.rfind("-----------Solutions----------\nInput Variables\nx in [", 0), 0u) << solution;
    EXPECT_EQ(fs::status(dir.path / "p.sol").permissions(), fs::perms(0604));

    // A link to the solution stays a link; the file it names gets the new text.
    fs::rename(dir.path / "p.sol", dir.path / "target.sol");
    fs::create_symlink("target.sol", dir.path / "p.sol");
    writeFile(dir.path / "target.sol", "older");
    EXPECT_EQ(c.writeSolution(inputs, outputs), "");
    EXPECT_TRUE(fs::is_symlink(dir.path / "p.sol"));
    EXPECT_EQ(readFile(dir.path / "target.sol"), solution);
    const std::vector<std::string> want{"p.csp", "p.cst", "p.dag", "p.in", "p.log3", "p.out", "p.sol", "target.sol"};
    EXPECT_EQ(filesIn(dir.path), want);
}

TEST(FileWrite, FailuresNameTheFileAndTheReason) {
    TempDir dir;
    const std::string missing = dir.file("no/such/file");
    EXPECT_EQ(writeFileText(missing, "x"), "cannot write " + missing + ": No such file or directory");
    EXPECT_EQ(replaceFileText(missing, "x"), "cannot write " + missing + ": No such file or directory");
    TempDir devices;
    if (const std::string fullDevice = fullDeviceIn(devices.path); !fullDevice.empty()) {
        EXPECT_EQ(writeFileText(fullDevice, "x"), std::string("cannot write ") + fullDevice + ": No space left on device");
        fileWriter out(fullDevice);
        out.write("first");
        out.write("second");
        EXPECT_EQ(out.finish(), std::string("cannot write ") + fullDevice + ": No space left on device");
    }
    EXPECT_EQ(writeFileText(dir.file("a"), "one"), "");
    EXPECT_EQ(writeFileText(dir.file("a"), "two", true), "");
    EXPECT_EQ(readFile(dir.path / "a"), "onetwo");
    EXPECT_EQ(fileKindText(S_IFREG), "");
    EXPECT_EQ(fileKindText(S_IFDIR), "a directory");
    EXPECT_EQ(fileKindText(S_IFIFO), "a FIFO (named pipe)");
}

TEST(FileWrite, ReaderOfAReplacedFileSeesOneWholeTextOrTheOther) {
    TempDir dir;
    const std::string path = dir.file("p.sol");
    // Texts long enough to need several writes each.
    const std::string first(300000, 'a');
    const std::string second(200000, 'b');
    ASSERT_EQ(replaceFileText(path, first), "");
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int k = 0; k < 100; ++k) EXPECT_EQ(replaceFileText(path, k % 2 == 0 ? second : first), "");
        writing = false;
    });
    int reads = 0;
    int cut = 0;
    while (writing) {
        const std::string seen = readFile(path);
        if (seen != first && seen != second) ++cut;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(cut, 0) << "of " << reads << " reads";
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"p.sol"});
}

TEST(FileWrite, ReplacementInPiecesHoldsThemInOrderOrLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("p.sol");
    ASSERT_EQ(replaceFileText(path, "old\n"), "");
    {
        fileReplacement abandoned(path);
        abandoned.write("never committed");
    }
    EXPECT_EQ(readFile(path), "old\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"p.sol"});
    // Short pieces past the buffer's size, and one piece longer than the buffer.
    std::string want;
    fileReplacement file(path);
    for (int k = 0; k < 20000; ++k) {
        const std::string piece = "line " + std::to_string(k) + "\n";
        file.write(piece);
        want += piece;
    }
    const std::string longPiece(200000, 'z');
    file.write(longPiece);
    want += longPiece;
    file.write("end\n");
    want += "end\n";
    ASSERT_EQ(file.commit(), "");
    EXPECT_EQ(readFile(path), want);
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"p.sol"});
}

// The solution file goes out in pieces as it is made; a long one is the same text whole.
TEST_F(FileWriteTest, LongSolutionFileIsWrittenWhole) {
    std::string text = "Input variables\n";
    std::string want = "-----------Solutions----------\nInput Variables\n";
    for (int k = 1; k <= 1300; ++k) {
        text.append("x").append(std::to_string(k)).append(" in [0,").append(std::to_string(k)).append("]\n");
        want.append("x").append(std::to_string(k)).append(" in [0, ").append(std::to_string(k)).append("] \n");
    }
    text += "Output variables\nConstraints\nx1 + x2 = 1\nEnd\n";
    want += "Output Variables\noutputvariable1 in 0\n";
    writeFile(dir.path / "p.csp", text);
    contractor c(dir.file("p.csp"));
    ASSERT_EQ(c.compileMessage, "");
    box inputs, outputs;
    c.loadDomains(inputs, outputs);
    ASSERT_EQ(c.writeSolution(inputs, outputs), "");
    EXPECT_EQ(readFile(dir.path / "p.sol"), want);
    EXPECT_EQ(c.solutionText(inputs, outputs), want);
}

namespace {

// Reads what a FIFO or a listening socket receives until its writer closes it, on a thread of
// its own. text() is called once the writer is done: a writer that never came (a FIFO replaced
// by a file, say) then ends the reading with nothing rather than hanging the test.
class receiver {
public:
    receiver(const fs::path& path, bool socket) {
        if (socket) {
            fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 1) != 0)
                ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
        } else {
            if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make the FIFO " << path;
            // Open at once without a writer; poll tells of a writer that came and went.
            fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        thread_ = std::thread([this, socket] { receive(socket); });
    }
    ~receiver() {
        (void)text();
        if (fd_ >= 0) ::close(fd_);
    }
    receiver(const receiver&) = delete;
    receiver& operator=(const receiver&) = delete;

    const std::string& text() {
        writerDone_ = true;
        if (thread_.joinable()) thread_.join();
        return text_;
    }

private:
    int fd_ = -1;
    std::atomic<bool> writerDone_{false};
    std::thread thread_;
    std::string text_;

    // Waits for fd to be readable; false once the writer is done and nothing more comes.
    bool readable(int fd, short& events) {
        for (;;) {
            pollfd entry{fd, POLLIN, 0};
            const bool done = writerDone_;
            if (::poll(&entry, 1, 100) > 0) {
                events = entry.revents;
                return true;
            }
            if (done) return false;
        }
    }

    void receive(bool socket) {
        if (fd_ < 0) return;
        short events = 0;
        int from = fd_;
        if (socket) {
            if (!readable(fd_, events)) return;
            from = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (from < 0) return;
        }
        char block[4096];
        while (readable(from, events)) {
            const ssize_t n = ::read(from, block, sizeof block);
            if (n > 0) text_.append(block, static_cast<std::size_t>(n));
            else if (n == 0 && (socket || (events & POLLHUP) != 0)) break;
        }
        if (socket) ::close(from);
    }
};

// Compared whole, shown by size: the texts are long.
void expectReceived(receiver& from, const std::string& text) {
    const std::string& got = from.text();
    EXPECT_TRUE(got == text) << got.size() << " bytes received of " << text.size();
}

// How a file is written: whole, or in pieces with its start written again at the end, as the
// paving file is.
std::string writeEitherWay(const std::string& path, const std::string& text, bool inPieces) {
    if (!inPieces) return replaceFileText(path, text);
    fileReplacement file(path, true);
    file.write(std::string(8, '?'));
    file.write(text.substr(8));
    file.rewriteStart(text.substr(0, 8));
    return file.commit();
}

}  // namespace

TEST(FileWrite, WhatIsNotARegularFileIsWrittenIntoAndStaysWhatItIs) {
    // Long enough to fill a pipe's buffer several times over.
    std::string text = "HEADER!\n";
    for (int k = 0; k < 40000; ++k) text += "box " + std::to_string(k) + "\n";
    for (const bool inPieces : {false, true}) {
        SCOPED_TRACE(inPieces ? "in pieces" : "whole");
        TempDir dir;
        {
            receiver fifo(dir.path / "fifo", false);
            EXPECT_EQ(writeEitherWay(dir.file("fifo"), text, inPieces), "");
            expectReceived(fifo, text);
        }
        {
            receiver socket(dir.path / "socket", true);
            EXPECT_EQ(writeEitherWay(dir.file("socket"), text, inPieces), "");
            expectReceived(socket, text);
        }
        {
            // Through a link: the link stays and so does the FIFO it names.
            receiver fifo(dir.path / "fifo2", false);
            fs::create_symlink("fifo2", dir.path / "link");
            EXPECT_EQ(writeEitherWay(dir.file("link"), text, inPieces), "");
            expectReceived(fifo, text);
            EXPECT_TRUE(fs::is_symlink(dir.path / "link"));
        }
        EXPECT_TRUE(fs::is_fifo(dir.path / "fifo"));
        EXPECT_TRUE(fs::is_socket(dir.path / "socket"));
        EXPECT_TRUE(fs::is_fifo(dir.path / "fifo2"));
        const bool devices = makeDevice(dir.path / "null", 3) && makeDevice(dir.path / "full", 7);
        if (devices) {
            EXPECT_EQ(writeEitherWay(dir.file("null"), text, inPieces), "");
            EXPECT_EQ(writeEitherWay(dir.file("full"), text, inPieces),
                      "cannot write " + dir.file("full") + ": No space left on device");
            EXPECT_TRUE(fs::is_character_file(dir.path / "null"));
            EXPECT_TRUE(fs::is_character_file(dir.path / "full"));
        }
        // No new file was made beside any of them.
        std::vector<std::string> want{"fifo", "fifo2", "link", "socket"};
        if (devices) want = {"fifo", "fifo2", "full", "link", "null", "socket"};
        EXPECT_EQ(filesIn(dir.path), want);
        if (!devices) GTEST_SKIP() << "no private device nodes here: the device cases were left out";
    }
}

TEST(FileWrite, LinksAreFollowedToTheFileTheyNameAndKept) {
    TempDir dir;
    fs::create_directory(dir.path / "sub");
    writeFile(dir.path / "sub/real.sol", "old");
    fs::permissions(dir.path / "sub/real.sol", fs::perms(0640));
    // A chain of links, relative to each link's folder; a link to a name not made yet; a loop.
    fs::create_symlink("sub/hop", dir.path / "chain");
    fs::create_symlink("real.sol", dir.path / "sub/hop");
    fs::create_symlink("sub/later.sol", dir.path / "dangling");
    fs::create_symlink("loop2", dir.path / "loop1");
    fs::create_symlink("loop1", dir.path / "loop2");
    EXPECT_EQ(replaceFileText(dir.file("chain"), "new"), "");
    EXPECT_EQ(readFile(dir.path / "sub/real.sol"), "new");
    EXPECT_EQ(fs::status(dir.path / "sub/real.sol").permissions(), fs::perms(0640));
    EXPECT_EQ(replaceFileText(dir.file("dangling"), "made"), "");
    EXPECT_EQ(readFile(dir.path / "sub/later.sol"), "made");
    EXPECT_EQ(replaceFileText(dir.file("loop1"), "x"),
              "cannot write " + dir.file("loop1") + ": Too many levels of symbolic links");
    for (const char* link : {"chain", "sub/hop", "dangling", "loop1", "loop2"})
        EXPECT_TRUE(fs::is_symlink(dir.path / link)) << link;
    EXPECT_EQ(filesIn(dir.path / "sub"), (std::vector<std::string>{"hop", "later.sol", "real.sol"}));
}

TEST(FileWrite, RewrittenStartReachesTheFileOnlyWhenItIsCommitted) {
    TempDir dir;
    const std::string path = dir.file("p.pav");
    ASSERT_EQ(replaceFileText(path, "old paving\n"), "");
    {
        fileReplacement abandoned(path, true);
        abandoned.write("status=incomplete\nbox\n");
        abandoned.rewriteStart("status=complete  ");
    }
    EXPECT_EQ(readFile(path), "old paving\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"p.pav"});

    fileReplacement file(path, true);
    file.write("status=incomplete\n");
    // Pieces past the buffer, so that the start is written again in the file, not in memory.
    const std::string boxes(300000, 'b');
    file.write(boxes);
    file.rewriteStart("status=complete  ");
    EXPECT_EQ(readFile(path), "old paving\n");
    ASSERT_EQ(file.commit(), "");
    EXPECT_EQ(readFile(path), "status=complete  \n" + boxes);
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"p.pav"});
}
