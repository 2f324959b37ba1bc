// Checked whole-file writes and the atomic replacement of a file.
#include "compile/filewrite.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quarvane {

namespace {

// Writes all of text to fd, at its file position or, when offset is not negative, at offset
// (the file position unchanged); false with errno set when a write fails.
bool writeAll(int fd, std::string_view text, off_t offset = -1) {
    while (!text.empty()) {
        const ssize_t n = offset < 0 ? ::write(fd, text.data(), text.size())
                                     : ::pwrite(fd, text.data(), text.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
        if (offset >= 0) offset += n;
    }
    return true;
}

// Closes fd and keeps the first error: a full disk often shows only at close.
bool closeChecked(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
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

// The file a path finally names: symbolic links are followed one by one, also to a name that
// does not exist yet, so that replacing the file keeps every link. `error` is set for a loop of
// links or a link that cannot be read.
std::string replacementTarget(const std::string& path, int& error) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
        if (n < 0) {
            error = errno;
            return path;
        }
        if (n == 0 || static_cast<std::size_t>(n) >= sizeof link) {
            error = n == 0 ? ENOENT : ENAMETOOLONG;
            return path;
        }
        const std::string next(link, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    error = ELOOP;
    return path;
}

// Makes a rename in folder last: the folder's entry is synced as the file's data was.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// The signal mask of this thread while it opens and writes a device, FIFO or socket: the
// terminating signals come through, so that a FIFO nobody reads can be interrupted (nothing is
// left half made), and SIGPIPE is held back, so that a reader gone away is a failed write
// (EPIPE) with its reason rather than the end of the program. A SIGPIPE raised meanwhile is
// taken off before the mask is restored.
class directWriteSignals {
public:
    directWriteSignals() {
        sigset_t pending;
        sigemptyset(&pending);
        (void)::sigpending(&pending);
        pipeWasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_SETMASK, nullptr, &previous_);
        sigset_t mask = previous_;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&mask, signal);
        sigaddset(&mask, SIGPIPE);
        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    }
    ~directWriteSignals() {
        // The caller reads errno of its write after this.
        const int savedErrno = errno;
        if (!pipeWasPending_) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec none{0, 0};
            while (::sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = savedErrno;
    }
    directWriteSignals(const directWriteSignals&) = delete;
    directWriteSignals& operator=(const directWriteSignals&) = delete;

private:
    sigset_t previous_;
    bool pipeWasPending_ = false;
};

// The new files of replacements in progress, as a signal handler sees them: fixed buffers, each
// with a state that the handler reads and claims atomically, so that it never reads a path
// being written. Replacements beyond the slots still work; a signal may then leave their new
// file behind.
constexpr int UNFINISHED_SLOTS = 32;
enum : int { SLOT_FREE = 0, SLOT_FILLING = 1, SLOT_SET = 2, SLOT_TAKEN = 3 };
struct unfinishedSlot {
    std::atomic<int> state{SLOT_FREE};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots' states");
unfinishedSlot unfinished[UNFINISHED_SLOTS];

// Enters path (made absolute, as the handler must find it from any folder); -1 when no slot is
// free or the path is too long.
int enterUnfinished(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        char folder[PATH_MAX];
        if (::getcwd(folder, sizeof folder) == nullptr) return -1;
        absolute = std::string(folder) + "/" + path;
    }
    if (absolute.size() >= PATH_MAX) return -1;
    for (int k = 0; k < UNFINISHED_SLOTS; ++k) {
        int expected = SLOT_FREE;
        if (!unfinished[k].state.compare_exchange_strong(expected, SLOT_FILLING, std::memory_order_acquire)) continue;
        std::memcpy(unfinished[k].path, absolute.c_str(), absolute.size() + 1);
        unfinished[k].state.store(SLOT_SET, std::memory_order_release);
        return k;
    }
    return -1;
}

// Frees a slot, unless a handler has taken it (the program is then ending).
void leaveUnfinished(int& slot) {
    if (slot < 0) return;
    int expected = SLOT_SET;
    unfinished[slot].state.compare_exchange_strong(expected, SLOT_FREE, std::memory_order_acq_rel);
    slot = -1;
}

// An unnamed file in the temporary folder for pieces that must wait; -1 with errno set when
// none can be made.
int scratchFile(std::string& folder) {
    const char* variable = std::getenv("TMPDIR");
    folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = folder + "/quarvane-scratch-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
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

fileReplacement::fileReplacement(const std::string& path, bool rewritable)
    : path_(path), rewritable_(rewritable) {
    int error = 0;
    target_ = replacementTarget(path, error);
    if (error != 0) {
        error_ = error;
        return;
    }
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        error_ = EISDIR;
        return;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        direct_ = true;
        openDirect();
        return;
    }
    const std::string stem = folderOf(target_) + "/." + nameOf(target_) + ".new-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = stem + std::to_string(temporaryCounter++);
        // Entered before it exists, so that a signal at any point after finds it.
        slot_ = enterUnfinished(temporary_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int openError = errno;
        leaveUnfinished(slot_);
        errno = openError;
        if (openError != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
        return;
    }
    // The new file takes the permissions of the one it replaces.
    if (exists) (void)::fchmod(fd_, old.st_mode & 07777);
}

void fileReplacement::openDirect() {
    int fd = -1;
    {
        const directWriteSignals signals;
        struct stat info {};
        if (::stat(target_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            if (target_.size() >= sizeof address.sun_path) {
                errno = ENAMETOOLONG;
            } else {
                std::memcpy(address.sun_path, target_.c_str(), target_.size() + 1);
                fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                    const int connectError = errno;
                    ::close(fd);
                    fd = -1;
                    errno = connectError;
                }
            }
        } else {
            do fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            while (fd < 0 && errno == EINTR);
        }
    }
    if (fd < 0) {
        error_ = errno;
        return;
    }
    if (!rewritable_) {
        fd_ = fd;
        return;
    }
    targetFd_ = fd;
    std::string folder;
    fd_ = scratchFile(folder);
    if (fd_ < 0) failure_ = writeFailure(path_, "cannot make a scratch file in " + folder + ": " + systemReason(errno));
}

fileReplacement::~fileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (targetFd_ >= 0) ::close(targetFd_);
    if (!done_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    leaveUnfinished(slot_);
}

std::string fileReplacement::failureText() const {
    if (!failure_.empty()) return failure_;
    return error_ == 0 ? std::string() : writeFailure(path_, systemReason(error_));
}

// Writes text where the pieces go: a device, FIFO or socket under directWriteSignals.
void fileReplacement::writeOut(std::string_view text) {
    if (error_ != 0 || !failure_.empty() || fd_ < 0 || text.empty()) return;
    bool written = false;
    if (direct_ && targetFd_ < 0) {
        const directWriteSignals signals;
        written = writeAll(fd_, text);
    } else {
        written = writeAll(fd_, text);
    }
    if (!written) error_ = errno;
}

void fileReplacement::flush() {
    writeOut(buffer_);
    buffer_.clear();
}

void fileReplacement::write(std::string_view text) {
    if (error_ != 0 || !failure_.empty() || done_) return;
    if (buffer_.size() + text.size() > REPLACEMENT_BUFFER) {
        flush();
        // A piece longer than the buffer goes out at once, never copied.
        if (text.size() > REPLACEMENT_BUFFER) {
            writeOut(text);
            return;
        }
    }
    buffer_.append(text);
}

void fileReplacement::rewriteStart(std::string_view text) {
    if (error_ != 0 || !failure_.empty() || done_ || fd_ < 0) return;
    if (direct_ && targetFd_ < 0) {
        error_ = ESPIPE;
        return;
    }
    flush();
    if (error_ == 0 && !writeAll(fd_, text, 0)) error_ = errno;
}

std::string fileReplacement::commit() {
    if (done_) return failureText();
    done_ = true;
    if (fd_ < 0) {
        if (error_ == 0 && failure_.empty()) error_ = EBADF;
        return failureText();
    }
    flush();
    if (!direct_) {
        if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
        if (!closeChecked(fd_) && error_ == 0) error_ = errno;
        fd_ = -1;
        if (error_ == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
        if (error_ != 0) ::unlink(temporary_.c_str());
        else syncFolder(folderOf(target_));
        leaveUnfinished(slot_);
        return failureText();
    }
    const directWriteSignals signals;
    if (targetFd_ >= 0) {
        // The pieces waited in the scratch file; they go to the target now, in order.
        if (error_ == 0 && ::lseek(fd_, 0, SEEK_SET) != 0) error_ = errno;
        char block[REPLACEMENT_BUFFER];
        while (error_ == 0) {
            const ssize_t n = ::read(fd_, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error_ = errno;
                break;
            }
            if (n == 0) break;
            if (!writeAll(targetFd_, std::string_view(block, static_cast<std::size_t>(n)))) error_ = errno;
        }
        ::close(fd_);
        fd_ = targetFd_;
        targetFd_ = -1;
    }
    if (!closeChecked(fd_) && error_ == 0) error_ = errno;
    fd_ = -1;
    return failureText();
}

void removeUnfinishedReplacements() {
    for (unfinishedSlot& slot : unfinished) {
        int expected = SLOT_SET;
        if (slot.state.compare_exchange_strong(expected, SLOT_TAKEN, std::memory_order_acquire)) ::unlink(slot.path);
    }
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
