// Directories, and the editor started with an argument list.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/Shell.h"

namespace {

struct TempDir {
    // Stays empty when mkdtemp fails, which is why the tests assert on it before they use it.
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvane_platform_XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so it needs a writable buffer.
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for a detached program to leave its mark; the wait bounds a hang, it is not a timing test.
bool waitForFile(const std::string& path) {
    // 500 tries 20 ms apart give the program about ten seconds.
    for (int i = 0; i < 500; ++i) {
        // The shell's redirection creates the file before printf writes to it, so existence alone
        // could let a test read an empty record.
        if (std::filesystem::exists(path) && !readAll(path).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

TEST(Shell, DirectoriesAndFiles) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string wd = dir.path + "/W_D";
    EXPECT_TRUE(platform::ensureDirectory(wd));
    EXPECT_TRUE(platform::ensureDirectory(wd));   // already there
    EXPECT_TRUE(std::filesystem::is_directory(wd));
    // At most one level is created: the parent "missing" is absent, so the call fails.
    EXPECT_FALSE(platform::ensureDirectory(dir.path + "/missing/W_D"));
    EXPECT_FALSE(platform::fileExists(wd));
    std::ofstream(wd + "/f.txt") << "x";
    EXPECT_TRUE(platform::fileExists(wd + "/f.txt"));
    const std::string cwd = platform::currentDirectory();
    EXPECT_EQ(cwd, std::filesystem::current_path().string());
    EXPECT_NE(cwd.back(), '/');
}

TEST(Shell, EditorGetsTheFileAsOneArgument) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string editor = dir.path + "/notepad.exe";
    const std::string record = dir.path + "/args.txt";
    {
        // The stream lives in its own block so that the script is flushed and closed before it is
        // started.
        std::ofstream script(editor);
        // The script records the argument count and then the arguments, a bar after each: one file
        // gives "1|file|", no file gives "0|".
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record << "'\n";
    }
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    // Characters a shell would act on reach the editor untouched.
    const std::string file = dir.path + "/my problem; $(touch pwned) `x` 'q'.csp";
    platform::openInEditor(editor, file);
    ASSERT_TRUE(waitForFile(record));
    EXPECT_EQ(readAll(record), "1|" + file + "|");
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    // Without this the wait would return at once with the record of the first start.
    std::filesystem::remove(record);
    platform::openInEditor(editor, "");   // the editor starts without a file
    ASSERT_TRUE(waitForFile(record));
    EXPECT_EQ(readAll(record), "0|");
}
