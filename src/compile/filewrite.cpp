// Checked whole-file writes and the atomic replacement of a file.
#include "compile/filewrite.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvane {

namespace {

// Writes all of text to fd; false with errno set when a write fails.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Closes fd and keeps the first error: a full disk often shows only at close.
bool closeChecked(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
}

// The file a path finally names: a symbolic link is followed to its target, so that replacing
// the file keeps the link. A path that is not a link, or a link that cannot be resolved, is
// used as it is.
std::string replacementTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

std::string systemReason(int error) {
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string writeFailure(const std::string& path, const std::string& reason) {
    return "cannot write " + path + ": " + reason;
}

fileWriter::fileWriter(const std::string& path, bool append) : path_(path) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) error_ = errno;
}

fileWriter::~fileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void fileWriter::write(std::string_view text) {
    if (error_ != 0 || fd_ < 0) return;
    if (!writeAll(fd_, text)) error_ = errno;
}

std::string fileWriter::finish() {
    if (fd_ >= 0) {
        if (!closeChecked(fd_) && error_ == 0) error_ = errno;
        fd_ = -1;
    }
    return error_ == 0 ? std::string() : writeFailure(path_, systemReason(error_));
}

std::string writeFileText(const std::string& path, const std::string& text, bool append) {
    fileWriter out(path, append);
    out.write(text);
    return out.finish();
}

std::string replaceFileText(const std::string& path, const std::string& text) {
    fileReplacement file(path);
    file.write(text);
    return file.commit();
}

namespace {

// Pieces are gathered up to this size before they go to the file.
constexpr std::size_t REPLACEMENT_BUFFER = 1 << 16;

}  // namespace

fileReplacement::fileReplacement(const std::string& path) : path_(path), target_(replacementTarget(path)) {
    const std::string stem = folderOf(target_) + "/." + nameOf(target_) + ".new-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = stem + std::to_string(temporaryCounter++);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // The new file takes the permissions of the one it replaces.
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd_, old.st_mode & 07777);
}

fileReplacement::~fileReplacement() {
    if (done_ || fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
}

void fileReplacement::flush() {
    if (error_ == 0 && !writeAll(fd_, buffer_)) error_ = errno;
    buffer_.clear();
}

void fileReplacement::write(std::string_view text) {
    if (error_ != 0 || done_) return;
    if (buffer_.size() + text.size() > REPLACEMENT_BUFFER) {
        flush();
        if (text.size() > REPLACEMENT_BUFFER) {
            if (error_ == 0 && !writeAll(fd_, text)) error_ = errno;
            return;
        }
    }
    buffer_.append(text);
}

std::string fileReplacement::commit() {
    if (done_) return error_ == 0 ? std::string() : writeFailure(path_, systemReason(error_));
    done_ = true;
    if (fd_ < 0) return writeFailure(path_, systemReason(error_));
    flush();
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    if (!closeChecked(fd_) && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_ != 0) {
        ::unlink(temporary_.c_str());
        return writeFailure(path_, systemReason(error_));
    }
    return {};
}

std::string fileKindText(unsigned mode) {
    const mode_t m = static_cast<mode_t>(mode);
    if (S_ISREG(m)) return {};
    if (S_ISDIR(m)) return "a directory";
    if (S_ISFIFO(m)) return "a FIFO (named pipe)";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISCHR(m)) return "a character device";
    if (S_ISBLK(m)) return "a block device";
    return "not a regular file";
}

}  // namespace quarvane
