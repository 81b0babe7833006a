// A program the tests start and stop by its process id: argument vector and
// environment of the test's choosing, standard output and error captured in
// files. No shell is involved.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillora::test {

class ChildProcess {
public:
    // `extraEnvironment` entries ("NAME=value") are added to, or replace,
    // the test's own environment. Standard input reads `input` (a FIFO the
    // test writes commands into, say). Standard error goes to `errorsTo`
    // when given (a terminal, say), and errors() is then empty.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::vector<std::string>& extraEnvironment,
                 const std::filesystem::path& logPrefix,
                 const std::filesystem::path& input = "/dev/null",
                 const std::filesystem::path& errorsTo = {});
    ~ChildProcess(); // kills what is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }
    bool running();
    void signal(int number);
    // The exit status, or nothing if it has not ended in time. A program
    // ended by a signal answers 128 + the signal's number.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Waits until standard output holds `text`, or the time has passed.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    std::string output() const;
    std::string errors() const;

private:
    int pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path out_, err_;
};

std::string readFile(const std::filesystem::path& path);

} // namespace quillora::test
