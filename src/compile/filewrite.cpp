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
    const std::string target = replacementTarget(path);
    const std::string folder = folderOf(target);
    const std::string stem = folder + "/." + nameOf(target) + ".new-" + std::to_string(::getpid()) + "-";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + std::to_string(temporaryCounter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return writeFailure(path, systemReason(errno));

    // The new file takes the permissions of the one it replaces.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

    int error = 0;
    if (!writeAll(fd, text) || ::fsync(fd) != 0) error = errno;
    if (!closeChecked(fd) && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return writeFailure(path, systemReason(error));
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
