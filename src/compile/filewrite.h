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
// file's permissions are kept; a symbolic link is kept and the file it names replaced. A path
// that names (or links to) a device, a FIFO or a socket is written into directly, as a shell's
// redirection does: `/dev/null` discards the text and stays a device. A directory is refused.
// On failure the old file is left as it was and the text says why (writeFailure).
[[nodiscard]] std::string replaceFileText(const std::string& path, const std::string& text);

// The same replacement for a text written piece by piece, so that a long one is never held
// whole: the pieces go to the new file beside path (buffered), and commit makes it path. The
// first failure is kept and later writes do nothing; a replacement never committed is removed
// by the destructor, or by removeUnfinishedReplacements when a signal ends the program, and
// leaves the old file as it was. The new file's name is `.NAME.new-PID-N`, made with O_EXCL,
// so that concurrent replacements of one file each write their own and the last to commit wins.
// A device, FIFO or socket is written into directly; while that is opened and written, the
// terminating signals this thread holds back come through, since nothing is left half made.
class fileReplacement {
public:
    // With `rewritable`, rewriteStart may write over the start of the text before commit. A
    // target written directly cannot be, so its pieces then wait in an unnamed scratch file of
    // the temporary folder and go to the target at commit.
    explicit fileReplacement(const std::string& path, bool rewritable = false);
    ~fileReplacement();
    fileReplacement(const fileReplacement&) = delete;
    fileReplacement& operator=(const fileReplacement&) = delete;

    void write(std::string_view text);
    // Writes text over the first text.size() bytes written so far (a header whose counts are
    // known only at the end); only for a replacement made rewritable.
    void rewriteStart(std::string_view text);
    // Flushes, syncs and closes the new file and renames it over path. Returns "" on success,
    // otherwise writeFailure's text for path (the new file is then removed).
    [[nodiscard]] std::string commit();
    // False when the pieces have nowhere to go (the target or the new file could not be
    // opened); commit then says why.
    [[nodiscard]] bool opened() const { return fd_ >= 0 && error_ == 0 && failure_.empty(); }

private:
    std::string path_, target_, temporary_;
    std::string buffer_;
    std::string failure_;   // a failure that has its own text, not only errno's
    int fd_ = -1;           // where the pieces go: the new file, the target or the scratch file
    int targetFd_ = -1;     // with a scratch file: the target it goes to at commit
    int error_ = 0;
    int slot_ = -1;         // the new file's entry among those a signal removes
    bool direct_ = false;
    bool rewritable_ = false;
    bool done_ = false;

    void openDirect();
    void writeOut(std::string_view text);
    void flush();
    [[nodiscard]] std::string failureText() const;
};

// For a signal handler that ends the program: removes the new files of every replacement not
// yet committed, so that none is left beside the user's files. Async-signal-safe.
void removeUnfinishedReplacements();

// What a file that is not a regular file is: "a directory", "a FIFO (named pipe)", "a socket",
// "a character device", "a block device"; "" for a regular file. `mode` is st_mode of stat.
[[nodiscard]] std::string fileKindText(unsigned mode);

}  // namespace quarvane
