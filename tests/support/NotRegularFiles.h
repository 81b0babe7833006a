// POSIX test fixture: paths that name something other than a regular file
// (a FIFO without a writer, a listening Unix socket, /dev/zero, a folder),
// the things a reader must refuse at once, and a bounded run that proves a
// call returned instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quillora::test {

class NotRegularFiles {
public:
    struct Entry {
        std::string kind;
        std::filesystem::path path;
    };

    explicit NotRegularFiles(const std::filesystem::path& folder) : folder_(folder) {
        const auto fifo = folder / "pipe.vkb";
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
        const auto socketPath = folder / "socket.vkb";
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
            << socketPath;
        EXPECT_EQ(::listen(socket_, 1), 0);
        const auto subfolder = folder / "folder.vkb";
        std::filesystem::create_directory(subfolder);
        entries_ = {{"FIFO", fifo},
                    {"socket", socketPath},
                    {"/dev/zero", "/dev/zero"},
                    {"folder", subfolder}};
    }
    ~NotRegularFiles() {
        if (socket_ >= 0)
            ::close(socket_);
    }
    NotRegularFiles(const NotRegularFiles&) = delete;
    NotRegularFiles& operator=(const NotRegularFiles&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }

    // Runs `call` on another thread and waits at most `bound` for it. A call
    // stuck in opening the FIFO is set free by writers, so that the test
    // can fail instead of hanging.
    template <typename Call>
    bool returnsWithin(Call call, std::chrono::milliseconds bound = std::chrono::seconds(3)) {
        std::packaged_task<void()> task(std::move(call));
        std::future<void> done = task.get_future();
        std::thread runner(std::move(task));
        const bool inTime = done.wait_for(bound) == std::future_status::ready;
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int writer = ::open((folder_ / "pipe.vkb").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        runner.join();
        return inTime;
    }

private:
    std::filesystem::path folder_;
    int socket_ = -1;
    std::vector<Entry> entries_;
};

} // namespace quillora::test
