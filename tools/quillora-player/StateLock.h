// One player at a time saves its session in a state folder: an advisory lock
// (flock) on a file in the folder, held for the process's life and let go by
// the system however the process ends (SIGKILL included). The file names its
// holder's process id for the others' message. Calls only the file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quillora::player {

class StateLock {
public:
    enum class Outcome { held, heldByAnother, unavailable };

    explicit StateLock(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // Main thread. Makes the folder if need be and tries to take the lock
    // without waiting; may be asked again while not held.
    Outcome take();
    bool held() const { return fd_ >= 0; }
    // After heldByAnother: the holder's process id, when its file names one.
    std::optional<long> holder() const { return holder_; }
    // After unavailable: why, in a few words.
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    std::optional<long> holder_;
    std::string problem_;
};

} // namespace quillora::player
