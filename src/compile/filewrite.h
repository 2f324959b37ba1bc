// Whole-file writes that report their failure: every stage of a run checks what it writes, so
// that a full disk or an unwritable folder never passes for a finished file.
#pragma once
#include <charconv>
#include <string>
#include <string_view>

namespace quarvane {

// Appends the decimal digits of v, with a leading '-' when it is negative, to text: the integers
// of every file the compiler writes. Inline, as the DAG writer calls it twice per node.
inline void appendInteger(std::string& text, long long v) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

// The system's text for an errno value ("No space left on device").
[[nodiscard]] std::string systemReason(int error);

// "cannot write PATH: REASON".
[[nodiscard]] std::string writeFailure(const std::string& path, const std::string& reason);

// Writes text to path, created or truncated (or appended to with `append`). Returns "" when
// every byte reached the file and it was closed without error, otherwise writeFailure's text.
[[nodiscard]] std::string writeFileText(const std::string& path, const std::string& text,
                                        bool append = false);

// A file written piece by piece, for texts too long to build whole first. The first failure is
// kept; later writes do nothing; finish closes the file and returns "" or writeFailure's text.
class fileWriter {
public:
    fileWriter(const std::string& path, bool append = false);
    ~fileWriter();
    fileWriter(const fileWriter&) = delete;
    fileWriter& operator=(const fileWriter&) = delete;

    void write(std::string_view text);
    [[nodiscard]] std::string finish();

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// Replaces path by a file holding text, so that a reader sees either the old file whole or the
// new one whole: the text goes to a new file beside it, which is then renamed over it. The old
// file's permissions are kept; a symbolic link is kept and its target replaced. On failure the
// old file is left as it was and the text says why (writeFailure).
[[nodiscard]] std::string replaceFileText(const std::string& path, const std::string& text);

// The same replacement for a text written piece by piece, so that a long one is never held
// whole: the pieces go to the new file beside path (buffered), and commit makes it path. The
// first failure is kept and later writes do nothing; a replacement never committed is removed
// by the destructor and leaves the old file as it was.
class fileReplacement {
public:
    explicit fileReplacement(const std::string& path);
    ~fileReplacement();
    fileReplacement(const fileReplacement&) = delete;
    fileReplacement& operator=(const fileReplacement&) = delete;

    void write(std::string_view text);
    // Flushes, syncs and closes the new file and renames it over path. Returns "" on success,
    // otherwise writeFailure's text for path (the new file is then removed).
    [[nodiscard]] std::string commit();

private:
    std::string path_, target_, temporary_;
    std::string buffer_;
    int fd_ = -1;
    int error_ = 0;
    bool done_ = false;

    void flush();
};

// What a file that is not a regular file is: "a directory", "a FIFO (named pipe)", "a socket",
// "a character device", "a block device"; "" for a regular file. `mode` is st_mode of stat.
[[nodiscard]] std::string fileKindText(unsigned mode);

}  // namespace quarvane
