// DAG file writer and loader: exact lines, round trips, and lines that do not follow the format.
#include "compile/dagfile.h"
#include "support/file_testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

using namespace quarvane;

namespace {

// An expected node, listed in the order of a DAG line, so that {'*', 0, 0} stands for the line
// "*#0#0".
struct Triple {
    char code;
    int arg1;
    int arg2;
};

// The size check comes first because the loop indexes nodes by the length of want. A failed
// ASSERT_EQ leaves only this helper, and the calling test goes on.
void expectNodes(const dag& nodes, const std::vector<Triple>& want) {
    ASSERT_EQ(nodes.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        const nodedag& n = nodes[k];
        if (n.code != want[k].code || n.arg1 != want[k].arg1 || n.arg2 != want[k].arg2) {
            ADD_FAILURE() << "node " << k << " is " << n.code << "#" << n.arg1 << "#" << n.arg2
                          << ", expected " << want[k].code << "#" << want[k].arg1 << "#"
                          << want[k].arg2;
            // One difference is enough: a lost line would shift all the nodes after it and report
            // each of them.
            return;
        }
    }
}

TEST(DagFile, WritesEveryLineWithItsLineBreakAndLoadsTheTriples) {
    TempDir dir;
    const std::string path = dir.file("p.dag");
    // y = x*x - 2 with input x and output y.
    const std::vector<std::string> lines = {"i#1#-1", "N#1#-1", "*#0#0", "-#2#1", "o#1#3"};
    EXPECT_EQ(writeDagFile(path, lines), "");
    EXPECT_EQ(readFile(path), "i#1#-1\nN#1#-1\n*#0#0\n-#2#1\no#1#3\n");

    dag nodes;
    loadDag(nodes, path);
    expectNodes(nodes, {{'i', 1, -1}, {'N', 1, -1}, {'*', 0, 0}, {'-', 2, 1}, {'o', 1, 3}});

    // The nodes written back give the same file, and so do nodes with large operands.
    const std::string again = dir.file("q.dag");
    EXPECT_EQ(writeDagNodes(again, nodes), "");
    EXPECT_EQ(readFile(again), readFile(path));
    // 2147483647 is the largest 32-bit int, so these are the longest positive operands to be
    // written.
    const dag wide = {{'i', 2147483647, -1}, {'^', 0, 2147483647}, {'-', 1, 0}};
    EXPECT_EQ(writeDagNodes(again, wide), "");
    EXPECT_EQ(readFile(again), "i#2147483647#-1\n^#0#2147483647\n-#1#0\n");
    // An empty dag is no error: it cuts the file from the write before to zero bytes.
    EXPECT_EQ(writeDagNodes(again, dag{}), "");
    EXPECT_EQ(readFile(again), "");
}

TEST(DagFile, WritingTruncatesAnOlderFile) {
    TempDir dir;
    const std::string path = dir.file("p.dag");
    EXPECT_EQ(writeDagFile(path, {"i#1#-1", "i#2#-1", "+#0#1"}), "");
    // The new text is a prefix of the old one, so lines left over from a write without truncation
    // would show up behind it.
    EXPECT_EQ(writeDagFile(path, {"i#1#-1"}), "");
    EXPECT_EQ(readFile(path), "i#1#-1\n");
    EXPECT_EQ(writeDagFile(path, {}), "");
    EXPECT_EQ(readFile(path), "");
}

TEST(DagFile, LoadReplacesWhatTheDagHeld) {
    TempDir dir;
    // Three old nodes against one line in the file: appending would give four nodes, and
    // overwriting in place would leave three.
    dag nodes = {{'+', 4, 5}, {'-', 6, 7}, {'*', 8, 9}};
    writeFile(dir.file("one.dag"), "o#3#17\n");
    loadDag(nodes, dir.file("one.dag"));
    expectNodes(nodes, {{'o', 3, 17}});

    writeFile(dir.file("empty.dag"), "");
    loadDag(nodes, dir.file("empty.dag"));
    EXPECT_TRUE(nodes.empty());

    // Filled again because the load of the empty file left nothing, and the check after the
    // missing file would then pass without any clearing.
    nodes = {{'+', 4, 5}};
    loadDag(nodes, dir.file("missing.dag"));
    EXPECT_TRUE(nodes.empty());
}

TEST(DagFile, ReadsOperandsAsAtolWouldAndNeverOverflows) {
    struct Case {
        const char* line;
        Triple want;
    };
    // A missing first operand reads as 0 and a missing second one as -1, while an operand without
    // digits is 0. Values beyond an int stop at its limits. The lowest int is written as
    // -2147483647 - 1 because 2147483648 alone does not fit an int.
    const Case cases[] = {
        {"i#1#-1", {'i', 1, -1}},
        {"^#12#3", {'^', 12, 3}},
        {"-#+7#-0", {'-', 7, 0}},
        {"+#2#3\r", {'+', 2, 3}},                         // a carriage return ends the number
        {"S#5", {'S', 5, -1}},                            // no second "#"
        {"S", {'S', 0, -1}},                              // nothing after the code
        {"/#x#y", {'/', 0, 0}},                           // no digits
        {"*#99999999999999#-99999999999999", {'*', 2147483647, -2147483647 - 1}},
        {"M#2147483647#-2147483648", {'M', 2147483647, -2147483647 - 1}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(dir.file("p.dag"), std::string(c.line) + "\n");
        dag nodes;
        loadDag(nodes, dir.file("p.dag"));
        expectNodes(nodes, {c.want});
    }
}

TEST(DagFile, LoadsAnUnterminatedLastLine) {
    TempDir dir;
    writeFile(dir.file("p.dag"), "i#1#-1\nN#1#-1");
    dag nodes;
    EXPECT_EQ(loadDag(nodes, dir.file("p.dag")), "");
    expectNodes(nodes, {{'i', 1, -1}, {'N', 1, -1}});
}

// A line whose code no node has is an error naming that line, and no node is kept.
TEST(DagFile, UnknownCodeIsAnErrorWithItsLine) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"i#1#-1\n\nN#1#-1\n", ":2: line without a node code\n"},
        {"i#1#-1\nN#1#-1\nW#0#1\n", ":3: unknown node code 'W'\n"},
        {"=#0#0\n", ":1: unknown node code '='\n"},
        {"i#1#-1\n\x01#0#-1\n", ":2: unknown node code (byte 1)\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.file("p.dag");
        writeFile(path, c.text);
        // The node held before the load must go as well, not just those read ahead of the bad
        // line.
        dag nodes = {{'i', 1, -1}};
        EXPECT_EQ(loadDag(nodes, path), path + c.want);
        EXPECT_TRUE(nodes.empty());
    }
}

TEST(DagFile, LargeFilesRoundTripAcrossReadBlocks) {
    TempDir dir;
    std::vector<std::string> lines;
    std::vector<Triple> want;
    // Lines of varying length so that many of them straddle the loader's read blocks.
    for (int k = 0; k < 200000; ++k) {
        const char code = "+-*/Mm^S"[k % 8];
        // The product stays within an int: 199999 * 7919 is 1583792081. The remainder has one to
        // seven digits, which varies the line length.
        const int a = k * 7919 % 1000003;
        // Every third line, from k = 0 on, has no second operand; k = 1 gives 0 and k = 2 gives 1.
        const int b = k % 3 == 0 ? -1 : k - 1;
        lines.push_back(std::string(1, code) + "#" + std::to_string(a) + "#" + std::to_string(b));
        want.push_back({code, a, b});
    }
    EXPECT_EQ(writeDagFile(dir.file("big.dag"), lines), "");
    dag nodes;
    loadDag(nodes, dir.file("big.dag"));
    expectNodes(nodes, want);
    // Written from the nodes, across the writer's blocks, the file is the same.
    EXPECT_EQ(writeDagNodes(dir.file("again.dag"), nodes), "");
    // Compared inside EXPECT_TRUE so that a difference does not print both large files.
    EXPECT_TRUE(readFile(dir.file("again.dag")) == readFile(dir.file("big.dag")));
}

}  // namespace
