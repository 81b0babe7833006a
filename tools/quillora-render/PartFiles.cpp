#include "PartFiles.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::render {

namespace {

constexpr std::string_view kPrefix = ".quillora-render-";
constexpr std::string_view kSuffix = ".part";

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process ID from a name of ours, or 0 for any other name.
pid_t writerOf(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return 0;
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::string_view pid = name.substr(0, name.find('-'));
    if (!allDigits(pid) || (pid.size() < name.size() && !allDigits(name.substr(pid.size() + 1))))
        return 0;
    pid_t value = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    return error == std::errc() && end == pid.data() + pid.size() ? value : 0;
}

bool runs(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

int createPartFile(const std::string& folder, std::string& path) {
    // Short, so that any name the target may have still leaves room.
    const std::string base = folder + "/" + std::string(kPrefix) + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = base;
        if (attempt > 0)
            path.append("-").append(std::to_string(attempt));
        path.append(kSuffix);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Where the file system has no locks, the file is never taken for stale.
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    path.clear();
    return -1;
}

void removeStalePartFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int at = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer <= 0 || writer == getpid() || runs(writer))
            continue;
        const int fd =
            openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // The lock proves that no writer holds the file; the name must still
        // be the file locked when it is removed.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            unlinkat(at, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

} // namespace quillora::render
