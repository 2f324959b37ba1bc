// Checked writes: every compile stage and the solution file report a file they cannot write,
// and a replaced file is never seen cut.
#include "compile/filewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "compile/contractor.h"
#include "quiet_frontend.h"
#include "support/file_testing.h"

using namespace quarvane;

namespace fs = std::filesystem;

namespace {

// A device that takes no byte: every write to it fails as on a full disk.
const char* const FULL_DEVICE = "/dev/full";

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
    if (!fs::exists(FULL_DEVICE)) GTEST_SKIP() << FULL_DEVICE << " is missing";
    // One intermediate file at a time leads to the full device; the run must stop with a
    // message naming it, never go on with what a cut file holds.
    for (const char* extension : {"in", "out", "cst", "dag"}) {
        SCOPED_TRACE(extension);
        writeFile(dir.path / "p.csp", PROBLEM);
        const std::string lost = dir.file(std::string("p.") + extension);
        fs::create_symlink(FULL_DEVICE, lost);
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
    if (fs::exists(FULL_DEVICE)) {
        EXPECT_EQ(writeFileText(FULL_DEVICE, "x"), std::string("cannot write ") + FULL_DEVICE + ": No space left on device");
        fileWriter out(FULL_DEVICE);
        out.write("first");
        out.write("second");
        EXPECT_EQ(out.finish(), std::string("cannot write ") + FULL_DEVICE + ": No space left on device");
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
