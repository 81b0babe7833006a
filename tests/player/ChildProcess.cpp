/*
 * Starts a program with posix_spawn and follows it until it ends, its output going to files that
 * can be read while it still runs. wait() is the one place that reaps the child and fills status_;
 * from then on the pid is neither signalled nor waited for, as the system may give it to another
 * process. running(), the destructor and waitForOutput() all learn of the end through it.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillora::test {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnvironment,
                           const std::filesystem::path& logPrefix,
                           const std::filesystem::path& input,
                           const std::filesystem::path& errorsTo)
    : out_(logPrefix.string() + ".out"), err_(logPrefix.string() + ".err") {
    // Extra entries go in first, and an inherited one is kept only if no extra has its name: with
    // HOME=/tmp/a given, an inherited HOME=/root is left out.
    std::vector<std::string> environment = extraEnvironment;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& extra : extraEnvironment)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            environment.push_back(entry);
    }
    // Both arrays only point into the strings of argv and environment, so neither may change
    // before posix_spawn has run.
    std::vector<char*> args, envs;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
        envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // This open happens in the child before the program starts, so with a FIFO it waits there
    // until someone opens the writing end.
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errorsTo.empty())
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    else
        posix_spawn_file_actions_addopen(&files, 2, errorsTo.c_str(), O_WRONLY | O_NOCTTY, 0);
    // Takes args[0] as a path, with no search through PATH, and returns the error number instead
    // of setting errno.
    int result = posix_spawn(&pid_, args[0], &files, nullptr, args.data(), envs.data());
    posix_spawn_file_actions_destroy(&files);
    if (result != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(result));
}

ChildProcess::~ChildProcess() {
    if (running()) {
        signal(SIGKILL);
        wait(std::chrono::seconds(5));
    }
}

bool ChildProcess::running() {
    if (status_)
        return false;
    return !wait(std::chrono::milliseconds(0)).has_value();
}

void ChildProcess::signal(int number) {
    if (!status_)
        kill(pid_, number);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        // The child is asked before the clock, so even a timeout of zero notices one that has
        // ended. An end by SIGKILL, number 9, gives 137.
        if (waitpid(pid_, &raw, WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        else if (std::chrono::steady_clock::now() >= end)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (output().find(text) == std::string::npos) {
        // The text may have arrived between the last read and the end of the child, so one more
        // read decides.
        if (std::chrono::steady_clock::now() >= end || !running())
            return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string ChildProcess::output() const {
    return readFile(out_);
}

std::string ChildProcess::errors() const {
    return readFile(err_);
}

} // namespace quillora::test
