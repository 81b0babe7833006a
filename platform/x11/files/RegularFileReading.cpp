// POSIX side of openRegularFileForReading: the file is opened non-blocking, so
// that a FIFO without a writer or a device cannot hold the open, and refused
// unless fstat calls it a regular file. Checking the open descriptor, not the
// path, leaves no window in which the path could be swapped.
#include "presets/RegularFileReading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora {
namespace {

class PosixFileBuffer final : public FileReadBuffer {
public:
    explicit PosixFileBuffer(int fd) : fd_(fd) {}
    ~PosixFileBuffer() override { ::close(fd_); }
    PosixFileBuffer(const PosixFileBuffer&) = delete;
    PosixFileBuffer& operator=(const PosixFileBuffer&) = delete;

protected:
    std::ptrdiff_t readSome(char* to, std::size_t room) override {
        for (;;) {
            const ssize_t got = ::read(fd_, to, room);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int fd_;
};

} // namespace

std::unique_ptr<std::streambuf> openRegularFileForReading(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    try {
        return std::make_unique<PosixFileBuffer>(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

} // namespace quillora
