#include "OutputTarget.h"

#include "PartFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::render {

namespace {

std::runtime_error failure(const std::string& name, const std::string& why) {
    return std::runtime_error(name + ": " + why);
}

std::string reason(int error) {
    return std::strerror(error);
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a dangling symbolic link names, where the new file goes.
std::string endOfLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat s {};
        if (lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof(target) - 1);
        if (n < 0)
            return path;
        std::string next(target, static_cast<size_t>(n));
        path = next[0] == '/' ? next : parentOf(path) + "/" + next;
    }
    throw std::runtime_error(path + ": too many levels of symbolic links");
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(const struct stat& a, const std::string& other) {
    struct stat b {};
    return stat(other.c_str(), &b) == 0 && sameFile(a, b);
}

// The input that `target` is, if any.
const std::string* inputAt(const struct stat& target, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (sameFile(target, input))
            return &input;
    return nullptr;
}

// Regular files only: a device that answers lseek (/dev/null) has no header
// to come back to.
bool canRewrite(int fd, const struct stat& s) {
    const int flags = fcntl(fd, F_GETFL);
    return S_ISREG(s.st_mode) && flags >= 0 && (flags & O_APPEND) == 0 &&
           lseek(fd, 0, SEEK_CUR) >= 0;
}

} // namespace

OutputTarget::OutputTarget(const std::string& path, const std::vector<std::string>& inputs)
    : name_(path == "-" ? "standard output" : path) {
    if (path == "-") {
        if (isatty(STDOUT_FILENO))
            throw failure(name_, "is a terminal; redirect it to a file or a program");
        struct stat s {};
        if (fstat(STDOUT_FILENO, &s) != 0)
            throw failure(name_, "is not open");
        if (const std::string* input = inputAt(s, inputs))
            throw failure(name_, "is the input file " + *input + "; redirect it elsewhere");
        fd_ = STDOUT_FILENO;
        standardOutput_ = sharesStandardOutput_ = true;
        seekable_ = canRewrite(fd_, s);
        start_ = seekable_ ? lseek(fd_, 0, SEEK_CUR) : 0;
        return;
    }
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) {
        if (errno != ENOENT)
            throw failure(name_, "cannot write (" + reason(errno) + ")");
        openBeside(endOfLinks(path), false, 0, 0, 0);
        return;
    }
    struct stat out {};
    sharesStandardOutput_ = fstat(STDOUT_FILENO, &out) == 0 && sameFile(out, s);
    if (const std::string* input = inputAt(s, inputs))
        throw failure(name_, "is the input file " + *input + "; give another -o");
    if (S_ISDIR(s.st_mode))
        throw failure(name_, "is a directory");
    if (S_ISSOCK(s.st_mode))
        throw failure(name_, "is a socket; cannot write to it");
    if (!S_ISREG(s.st_mode)) {
        openInPlace(path);
        return;
    }
    // Marked read-only: kept so even for root, who could write it anyway.
    if ((s.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw failure(name_, "is read-only; not replaced");
    const int probe = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (probe < 0)
        throw failure(name_, "cannot write (" + reason(errno) + "); not replaced");
    close(probe);
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr)
        throw failure(name_, "cannot write (" + reason(errno) + ")");
    openBeside(real, true, s.st_mode & 07777, s.st_uid, s.st_gid);
}

void OutputTarget::openInPlace(const std::string& path) {
    // A FIFO waits here for its reader, as any writer would.
    fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 && errno == EINTR)
        throw failure(name_, "interrupted while waiting for a reader; nothing written");
    if (fd_ < 0)
        throw failure(name_, "cannot write (" + reason(errno) + ")");
    // Binary on a terminal garbles it, under a device name as under `-`.
    if (isatty(fd_)) {
        close(fd_);
        fd_ = -1;
        throw failure(name_, "is a terminal; give a file, or -o - into a program");
    }
    struct stat s {};
    seekable_ = fstat(fd_, &s) == 0 && canRewrite(fd_, s);
}

void OutputTarget::openBeside(const std::string& real, bool exists, unsigned mode, unsigned owner,
                              unsigned group) {
    real_ = real;
    // In the target's folder, so that the rename is atomic; what killed
    // renders left there goes first.
    removeStalePartFiles(parentOf(real));
    fd_ = createPartFile(parentOf(real), temporary_);
    if (fd_ < 0)
        throw failure(name_, "cannot write (" + reason(errno) + ")");
    seekable_ = true;
    replaces_ = exists;
    if (exists) {
        // The replacement keeps what the old file was: its permissions and,
        // where we may, its owner.
        fchmod(fd_, mode);
        if (fchown(fd_, owner, group) != 0) {
            // Only root may give a file away; an ordinary user's file is its own.
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
}

OutputTarget::~OutputTarget() {
    if (fd_ >= 0 && !standardOutput_)
        close(fd_);
    if (!temporary_.empty())
        unlink(temporary_.c_str());
}

void OutputTarget::commit() {
    if (standardOutput_)
        return;
    const int fd = fd_;
    fd_ = -1;
    // On a full disk or quota the error may show only when the data leave.
    int error = !temporary_.empty() && fsync(fd) != 0 ? errno : 0;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw failure(name_, "cannot finish the file (" + reason(error) + ")" + keptNote());
    if (temporary_.empty())
        return;
    if (rename(temporary_.c_str(), real_.c_str()) != 0)
        throw failure(name_, "cannot write (" + reason(errno) + ")");
    temporary_.clear();
}

} // namespace quillora::render
