/*
 * Takes an exclusive flock on the file "lock" in the state folder and keeps its descriptor open
 * for the object's life, since closing it gives the lock up. A refused attempt closes its own
 * descriptor and leaves fd_ at -1, so take can be called again.
 */
#include "StateLock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillora::player {

StateLock::~StateLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

StateLock::Outcome StateLock::take() {
    if (fd_ >= 0)
        return Outcome::held;
    holder_.reset();
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        problem_ = error.message();
        return Outcome::unavailable;
    }
    // Close-on-exec: a dialog the editor starts must not keep the lock alive.
    const std::filesystem::path file = folder_ / "lock";
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        problem_ = std::strerror(errno);
        return Outcome::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because pread and close may overwrite errno before it is reported.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char text[24] = {};
            const ssize_t got = ::pread(fd, text, sizeof(text) - 1, 0);
            long pid = 0;
            // Parsing stops at the newline, so "4711\n" gives 4711; an empty file leaves holder_
            // empty.
            if (got > 0 && std::from_chars(text, text + got, pid).ec == std::errc() && pid > 0)
                holder_ = pid;
        }
        ::close(fd);
        problem_ = std::strerror(why);
        return why == EWOULDBLOCK ? Outcome::heldByAnother : Outcome::unavailable;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written only under the lock, so a refused player never wipes the holder's number.
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // Held all the same; only the others' message loses the number.
    }
    fd_ = fd;
    return Outcome::held;
}

} // namespace quillora::player
